#pragma once

// TMarginSchemeWnd ("Margin scheme"): asks which margin scheme of the VAT act
// the business sells under, when a margin invoice is about to be saved and
// none is chosen yet. OK stays disabled until a scheme is picked; Cancel and
// Esc choose nothing. GUI thread only.

#include <QDialog>

#include "shell/toolkit/base_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class TMarginSchemeWnd : public QDialog, public TBaseForm {
  public:
    // Its texts: section MARGINSCHEMEWND of the language file; the schemes'
    // names are those the settings page gives them.
    static constexpr const char* kTextSection = "MARGINSCHEMEWND";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    explicit TMarginSchemeWnd(QWidget* parent = nullptr);
    ~TMarginSchemeWnd() override;

    // The scheme picked (TMarginScheme); 0 while none is.
    int Scheme() const;

    void OnShellLoaded() override;

    QLabel* LExplanation = nullptr;
    QLabel* LMarginScheme = nullptr;
    QComboBox* CBMarginScheme = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BCancel = nullptr;
};

// True when the business's margin scheme is chosen: already, or now in the
// window above, the choice then kept in the settings and written to the
// settings file at once (a file that cannot be written is told, the choice
// holding until the program ends). False when the user chose none: the
// caller saves nothing.
bool EnsureMarginSchemeChosen(QWidget* parent);
