#pragma once

// What the designer's window tests share: the English GUI texts, a settings
// object of their own in place of the program's, and answering the message
// box the code under test shows next.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <memory>

#include "database/app_server_fixture.h"
#include "shell/settings/my_settings.h"
#include "windows/gui_test_support.h"

namespace designertest {

// A fresh settings object answers Settings() for the test's length.
class TSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseEnglishGuiTexts();
        SetSettings(&settings);
    }

    TMySettings settings;
};

// Closes the next message box that comes up and writes its text into
// `*text` (which must outlive the box).
inline void AnswerNextBox(QString* text) {
    WhenModalShows([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "expected a message box, got " << modal->metaObject()->className();
            return;
        }
        *text = box->text();
        box->done(QMessageBox::Ok);
    });
}

}  // namespace designertest
