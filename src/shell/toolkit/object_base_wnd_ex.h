#pragma once

// TObjectBaseWndEx: a small editor of one business object with a Save and a
// Cancel button under a body that the subclass fills (the payment window is
// one). It stores the object itself when it edits a stored or a new object
// (modes 1 and 3); an object given by its caller (mode 2) is only written
// to by ValidateObject and left to the caller to store.
// Texts: section OBJECTBASEWND. GUI thread only.

#include <QString>

#include "shell/toolkit/object_base_wnd.h"

class QPushButton;

class TObjectBaseWndEx : public TObjectBaseWnd {
    Q_OBJECT

  public:
    // Its texts: section OBJECTBASEWND of the language file.
    static constexpr const char* kTextSection = "OBJECTBASEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // An empty body, the two buttons (Cancel also on Escape) and an empty
    // standard caption.
    explicit TObjectBaseWndEx(QWidget* parent = nullptr);

    // The base's SetMode; in mode 1 with a stored id the object is loaded
    // for editing; then the caption is set and UpdateView(true) runs. Passes
    // on what loading throws.
    void SetMode(int mode) override;
    // ValidateObject(true) first: false stops with false. In modes 1 and 3
    // the object is updated with all its columns (a stored id) or inserted
    // (the new id is kept in StoredId); a refused request is shown in an
    // error box and answers false. Other modes store nothing. True otherwise.
    bool SaveObject(bool accepting) override;
    // The button texts from OBJECTBASEWND.
    void OnShellLoaded() override;

    // The caption of the window.
    QString StandardCaption;

    QWidget* Body = nullptr;
    QPushButton* BSave = nullptr;
    QPushButton* BCancel = nullptr;

  protected:
    // OK closes only when Accept succeeds; any other result closes after
    // Discard. What either throws is shown and keeps the window open.
    void done(int result) override;

  private:
    void UpdateCaption();
};
