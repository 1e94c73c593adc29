#pragma once

// TValueWnd: asks for one line of text (section VALUEWND). The base of the
// small dialogs that ask for a link, an image address or a template name.
// OK is enabled while the trimmed text is not empty, or always when empty
// values are allowed (the default); Enter in the edit acts as OK only while
// OK is enabled.

#include <QDialog>
#include <QString>
#include <functional>

#include "shell/toolkit/base_form.h"

class QLineEdit;
class QPushButton;

class TValueWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TValueWnd(QWidget* parent = nullptr);

    // The edit's text trimmed of blanks.
    virtual QString GetValue() const;
    virtual void SetValue(const QString& text);
    // Enables OK by the rule above.
    virtual void UpdateOK();
    virtual void SetAllowEmpty(bool allow);
    // Why OK cannot take the value (GetValue); an empty text when it can.
    // OK then shows the reason and keeps the window open, the cursor in the
    // field. None: OK takes every value.
    std::function<QString(const QString& value)> Refusal;

    QLineEdit* EValue = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Focuses the edit and updates OK before the window shows.
    void showEvent(QShowEvent* event) override;

  private:
    bool FAllowEmpty = true;
};
