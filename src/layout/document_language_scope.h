#pragma once

// The document language for the life of a scope: a script writes a
// document's dates and numbers in the document's language, and the user's
// GUI language comes back however the writing ends.

class TDocumentLanguageScope {
  public:
    // Activates document language `code`; a code the registry lacks leaves
    // the active language as it is. `guiLanguage` is the user's GUI language
    // the script was given (its settings'), -1 when it was given none.
    TDocumentLanguageScope(int code, int guiLanguage);
    // Activates `guiLanguage`, or the GUI language last loaded when the
    // registry has no language of that code. Never throws.
    ~TDocumentLanguageScope();
    TDocumentLanguageScope(const TDocumentLanguageScope&) = delete;
    TDocumentLanguageScope& operator=(const TDocumentLanguageScope&) = delete;

  private:
    int FGUILanguage;
};
