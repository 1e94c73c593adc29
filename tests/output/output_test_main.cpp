// The main of the output tests: a QApplication on the offscreen platform,
// each test in a run of its own with the English GUI texts active, so errors
// can be compared with their texts.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/translation/language_registry.h"
#include "support/fresh_run.h"

namespace {

bool ActivateEnglish() {
    translation::LoadEmbeddedGUILanguages();
    return translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load() &&
           translation::ActivateGUILang(translation::kLangEnglish);
}

void ActivateEnglishInTheRun() {
    if (!ActivateEnglish())
        ADD_FAILURE() << "the English GUI texts did not load";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    RunEachTestInAFreshRun();
    AddToEachFreshRun(&ActivateEnglishInTheRun);
    return RUN_ALL_TESTS();
}
