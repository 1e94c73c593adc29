// The main of the output tests: a QApplication on the offscreen platform and
// the English GUI texts active, so errors can be compared with their texts.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/translation/language_registry.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    translation::LoadEmbeddedGUILanguages();
    if (!translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load() ||
        !translation::ActivateGUILang(translation::kLangEnglish))
        return 2;
    return RUN_ALL_TESTS();
}
