/*
 * Answers Qt's requests for print dialog texts from the program's own language section. A request
 * passes two filters, first the class that asks and then the exact English text, and only a hit in
 * both leads to a lookup by key; everything else gets a null string, on which Qt goes on to its
 * other translators.
 */
#include "shell/toolkit/print_dialog_texts.h"

#include <cstring>
#include <string>

#include "platform/translation/lookup.h"

namespace {

constexpr const char* kPrintDialogSection = "QTPRINTDIALOG";

// Pairs the literal Qt passes to its translation call with the key in our section. The source must
// match Qt's wording character for character, or the entry is never found.
struct TQtText {
    const char* source;
    const char* key;
};

// Qt's English texts of the dialog and the key of each.
constexpr TQtText kQtTexts[] = {
    {"Pages", "Pages"},
    {"Specify pages or ranges separated by commas. Ranges are specified by two numbers "
     "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "PagesHint"},
    {"Double Sided Printing", "DoubleSided"},
    {"Off", "DoubleSidedOff"},
    {"Long side binding", "LongSideBinding"},
    {"Short side binding", "ShortSideBinding"},
    {"Invalid Pages Definition", "InvalidPages"},
    {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' "
     "to define ranges and make sure ranges do not intersect with each other.",
     "InvalidPagesText"},
    {"Page Setup Conflicts", "PageSetupConflicts"},
    {"There are conflicts in page setup options. Do you want to fix them?",
     "PageSetupConflictsText"},
    {"Advanced Option Conflicts", "AdvancedConflicts"},
    {"There are conflicts in some advanced options. Do you want to fix them?",
     "AdvancedConflictsText"},
    {"Duplex Settings Conflicts", "DuplexConflicts"},
    {"There are conflicts in duplex settings. Do you want to fix them?", "DuplexConflictsText"},
    {"There are conflicts in some options. Please fix them.", "OptionsConflictText"},
};

// The print dialog's classes: its own, its pages, its printer properties.
bool PrintDialogContext(const char* context) {
    // Compares only the start of the class name: "QPrintPropertiesDialog" passes through "QPrint",
    // while "QPushButton" matches no prefix and is refused.
    for (const char* prefix : {"QPrint", "QUnixPrint", "QPageSetup", "QCups"})
        if (std::strncmp(context, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

}  // namespace

QString TPrintDialogTexts::translate(const char* context, const char* sourceText,
                                     const char* /*disambiguation*/, int /*n*/) const {
    // The class is checked before the text because sources such as "Off" or "Pages" are common
    // words that other windows may use with another meaning.
    if (context == nullptr || sourceText == nullptr || !PrintDialogContext(context))
        return {};
    for (const TQtText& text : kQtTexts)
        if (std::strcmp(text.source, sourceText) == 0)
            return QString::fromStdString(GLS_LngStr(kPrintDialogSection, text.key));
    // A print dialog text that is not in the table is left to Qt as well.
    return {};
}
