#pragma once

// TMarginSchemeWnd ("Margin scheme"): asks which margin scheme of the VAT act
// a margin invoice is issued under, when it is about to be saved and none is
// chosen yet. OK stays disabled until a scheme is picked; Cancel and
// Esc choose nothing. GUI thread only.

#include <QDialog>

#include "shell/toolkit/base_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
struct TApplicationServices;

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

// The scheme the user picks in the window above (TMarginScheme), 0 when the
// user chooses none (the caller then saves nothing). When the settings name
// no scheme yet, the one picked becomes theirs, the default of new margin
// invoices, written to the settings file at once (a file that cannot be
// written is told, the choice holding until the program ends).
int AskMarginScheme(const TApplicationServices& services, QWidget* parent);
