#pragma once

// What the e-mail window tests share: English texts, a settings object of
// the test's own over a scratch data folder, the e-mail windows registered
// with the e-mail service, and an answerer of the message boxes they show.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QToolButton>
#include <functional>

#include "output/email_windows.h"
#include "shell/services/email_service.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/value_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/output_window_fixture.h"

class EmailWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ZELMORA_HOME", folder_.Folder().c_str(), 1);
        UseEnglishGuiTexts();
        SetSettings(&settings_);
        RegisterEmailWindows(TestSession());
    }

    template <typename T>
    static T* Child(QWidget* parent, const char* name) {
        T* child = parent->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Answers the next single-value dialog with `value` (OK) or Cancel.
    static void AnswerValue(const QString& value, bool ok = true) {
        WhenModalShows([value, ok](QWidget* modal) {
            auto* dialog = qobject_cast<TValueWnd*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            dialog->EValue->setText(value);
            (ok ? dialog->BOK : dialog->BCancel)->click();
        });
    }

    TScratchFolder folder_;
    TMySettings settings_;
    TBoxAnswerer boxes_;
};
