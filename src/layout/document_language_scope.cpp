#include "layout/document_language_scope.h"

#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"

TDocumentLanguageScope::TDocumentLanguageScope(int code) {
    translation::ActivateDocLang(code);
}

TDocumentLanguageScope::~TDocumentLanguageScope() {
    if (!translation::ActivateGUILang(Settings().GUILanguage))
        translation::ActivateGUILang(translation::LoadedGUILanguage());
}
