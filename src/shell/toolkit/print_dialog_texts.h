#pragma once

// Texts of Qt's print dialog that Qt's own translations lack: its catalogue
// of a language may be older than the dialog, which then shows those texts
// in English ("Pages", "Double Sided Printing", the page-range hint and its
// warnings). This translator gives them from section QTPRINTDIALOG of the
// active interface language; what the section lacks falls through to Qt's
// catalogue and then to Qt's English.

#include <QString>
#include <QTranslator>

class TPrintDialogTexts : public QTranslator {
  public:
    using QTranslator::QTranslator;

    // The active interface language's text for Qt's `sourceText` in one of
    // the print dialog's classes (`context` "QPrintDialog",
    // "QPrintSettingsOutput", ...); a null string for any other text and
    // where the language has none.
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};
