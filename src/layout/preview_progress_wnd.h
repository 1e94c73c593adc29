#pragma once

// TPreviewProgressWnd: the small window shown while one preview, print or
// PDF job runs. It is a tool window without a close box, on top of the
// others, centred on the screen and application-modal, so that the other
// windows take no input while a job pumps events to let Cancel through.
// Its continue switch is set when it is made and when it is shown; Cancel
// (the button or Escape) clears it and hides the window. GUI thread only.

#include <QDialog>

#include "shell/toolkit/base_form.h"

class QLabel;
class QPushButton;

class TPreviewProgressWnd : public QDialog, public TBaseForm {
    Q_OBJECT

  public:
    explicit TPreviewProgressWnd(QWidget* parent = nullptr);

    // Caption and message for the job that follows (section
    // PREVIEWPROGRESSWND).
    void SetForPreview();
    void SetForPrinting();
    void SetForPDF();

    // False once the user cancelled since the window was last shown.
    bool Continue() const { return FContinue; }

    // Escape cancels like the button.
    void reject() override;

    QLabel* LMessage = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // Sets the continue switch, centres the window and focuses Cancel.
    void showEvent(QShowEvent* event) override;

  private:
    void SetTexts(const char* captionKey, const char* messageKey);
    void BCancelClick();

    bool FContinue = true;
};
