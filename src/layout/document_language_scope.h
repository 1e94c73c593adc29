#pragma once

// The document language for the life of a scope: a script writes a
// document's dates and numbers in the document's language, and the user's
// GUI language comes back however the writing ends.

class TDocumentLanguageScope {
  public:
    // Activates document language `code`; a code the registry lacks leaves
    // the active language as it is.
    explicit TDocumentLanguageScope(int code);
    // Activates the GUI language of the settings, or the GUI language last
    // loaded when the settings name none the registry has. Never throws.
    ~TDocumentLanguageScope();
    TDocumentLanguageScope(const TDocumentLanguageScope&) = delete;
    TDocumentLanguageScope& operator=(const TDocumentLanguageScope&) = delete;
};
