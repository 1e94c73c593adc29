/*
 * Holds a document language active between construction and destruction, keeping only the GUI
 * language code that the destructor passes back.
 */
#include "layout/document_language_scope.h"

#include "platform/translation/language_registry.h"

TDocumentLanguageScope::TDocumentLanguageScope(int code, int guiLanguage)
    : FGUILanguage(guiLanguage) {
    translation::ActivateDocLang(code);
}

TDocumentLanguageScope::~TDocumentLanguageScope() {
    if (!translation::ActivateGUILang(FGUILanguage))
        translation::ActivateGUILang(translation::LoadedGUILanguage());
}
