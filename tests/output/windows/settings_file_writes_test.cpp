// The rule that every command ends with its changes of the settings in the
// settings file, whichever window made them: every key the settings file
// holds, changed by a command, is on disk when the command returns and
// reads back the same; the windows that keep a choice in the settings
// outside the settings window, driven through their own buttons, leave it on
// disk when their command returns; a write that fails is told once, not at
// every event after it. Nothing here writes the settings file itself: the
// program's rule does, as the test's services install it
// (TestWindowServices).

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "editors/margin_scheme_wnd.h"
#include "every_window.h"
#include "framework/core/file_system.h"
#include "layout/digital_signature_wnd.h"
#include "lists/object_list_base_wnd.h"
#include "lists/reports/export_report_wnd.h"
#include "lists/reports/list_report_dialogs.h"
#include "lists/reports/print_report_format_wnd.h"
#include "shell/main_window/main_window.h"
#include "shell/services/application_services.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/settings_window/settings_wnd.h"
#include "shell/toolkit/services_window.h"
#include "shell/toolkit/window_manager.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_clock.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// A key of the settings file as the settings write it.
struct TStoredKey {
    std::string section;
    std::string key;
    std::string value;
};

// Every key of a stored form (TMySettings::StoredForm), in its order.
std::vector<TStoredKey> KeysOf(const std::string& form) {
    std::vector<TStoredKey> keys;
    std::string section;
    size_t start = 0;
    while (start < form.size()) {
        size_t end = form.find('\n', start);
        if (end == std::string::npos)
            end = form.size();
        std::string line = form.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
        } else if (const size_t equals = line.find('='); equals != std::string::npos) {
            keys.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
        }
    }
    return keys;
}

// Values to try for a key in place of `value`: another number near it for a
// number, another text for a text.
std::vector<std::string> OtherValues(const std::string& value) {
    std::vector<std::string> values;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (!value.empty() && end != nullptr && *end == '\0') {
        const long whole = static_cast<long>(number);
        for (long other : {whole + 1, whole - 1, 0L, 1L, 2L, 3L, 31L, 32L})
            values.push_back(std::to_string(other));
        values.push_back("7.5");
    }
    values.push_back(value + "Zmiana");
    values.push_back("Zmiana");
    values.push_back(TMySettings::EncodePassword("Hasło", kDefaultPasswordKey));
    return values;
}

// A window holding the given services, for a dialog shown over a window of
// those services (the signature options over a list).
class TServicesHolderForTest : public QWidget, public TServicesWindow {
  public:
    explicit TServicesHolderForTest(const TApplicationServices& services)
        : TServicesWindow(services) {}
};

class SettingsFileWrites : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        // The start-up always sets the interface language.
        settings_.GUILanguage = 0;
        RegisterAllWindows(TestSession(), TestSteadyClock());
        previousXdi_ = SetXDI(&xdi_);
        // The start-up has read the settings file: it holds the settings as
        // they are.
        ASSERT_TRUE(SaveSettingsNow(Services()));
    }
    void TearDown() override {
        button_.reset();
        DestroyKeptWindows();
        SetXDI(previousXdi_);
        EditorTest::TearDown();
    }
    const TApplicationServices& Services() const { return TestWindowServices(); }
    std::string SettingsFile() const { return folder_.Path("zm.ini"); }
    // The settings as the settings file on disk gives them to a new run.
    std::string FormOnDisk() const {
        TMySettings reread;
        reread.LoadFromFile(RealFileSystem(), SettingsFile());
        return reread.StoredForm();
    }
    // Runs `command` as the user's command it is in the program: the
    // handler of a click on a button shown once for the test.
    void Click(const std::function<void()>& command) {
        if (!button_) {
            button_ = std::make_unique<QPushButton>("Command");
            QObject::connect(button_.get(), &QPushButton::clicked, [this] { command_(); });
            button_->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(button_.get()));
        }
        command_ = command;
        QTest::mouseClick(button_.get(), Qt::LeftButton);
        command_ = {};
    }

    std::unique_ptr<QPushButton> button_;
    std::function<void()> command_;

    TXDI xdi_;
    TXDI* previousXdi_ = nullptr;
};

// Every key the settings file holds, found from what the settings write:
// each changed in turn by a command is on disk when the command returns, and
// a new run reads the settings as they are.
TEST_F(SettingsFileWrites, EveryKeyChangedByACommandIsOnDiskWhenTheCommandReturns) {
    const std::string source = folder_.Path("changed.ini");
    const std::vector<TStoredKey> keys = KeysOf(settings_.StoredForm());
    ASSERT_GT(keys.size(), 200u);
    // Each key waits with the values still to try for it; a command changes
    // one key of each section at once (each command costs a full write),
    // each to its next value: keys of one section may be read together (the
    // block grid, a form's kind and recipient), those of different sections
    // never are.
    struct TPending {
        const TStoredKey* stored;
        std::vector<std::string> values;
    };
    std::vector<TPending> pending;
    for (const TStoredKey& stored : keys)
        pending.push_back({&stored, OtherValues(stored.value)});
    std::vector<std::string> unchanged;
    int commands = 0;
    while (!pending.empty()) {
        const std::string before = settings_.StoredForm();
        TIniFile file;
        file.LoadFromBytes(before);
        std::vector<bool> changing(pending.size(), false);
        std::set<std::string> sections;
        for (size_t i = 0; i < pending.size(); ++i)
            if (sections.insert(pending[i].stored->section).second) {
                changing[i] = true;
                file.WriteString(pending[i].stored->section, pending[i].stored->key,
                                 pending[i].values.front());
            }
        std::ofstream(source, std::ios::binary | std::ios::trunc) << file.SaveToBytes();
        // The command changes the settings as a window does: in the
        // settings object, nowhere else.
        Click([&] { settings_.LoadFromFile(RealFileSystem(), source); });
        ++commands;
        TIniFile was;
        was.LoadFromBytes(before);
        TIniFile held;
        held.LoadFromBytes(settings_.StoredForm());
        TIniFile onDisk;
        ASSERT_TRUE(onDisk.LoadFromFile(RealFileSystem(), SettingsFile()));
        std::vector<TPending> next;
        for (size_t i = 0; i < pending.size(); ++i) {
            TPending& key = pending[i];
            const std::string& section = key.stored->section;
            const std::string& name = key.stored->key;
            if (changing[i] && held.ReadRaw(section, name, "") != was.ReadRaw(section, name, "")) {
                EXPECT_EQ(onDisk.ReadRaw(section, name, "<none>"), held.ReadRaw(section, name, ""))
                    << section << "/" << name << ": the change is not on disk";
                continue;
            }
            if (changing[i])
                key.values.erase(key.values.begin());
            if (key.values.empty())
                unchanged.push_back(section + "/" + name);
            else
                next.push_back(std::move(key));
        }
        pending = std::move(next);
    }
    EXPECT_LT(commands, static_cast<int>(keys.size()));
    // A new run reads the settings as they are.
    EXPECT_EQ(FormOnDisk(), settings_.StoredForm());
    // Keys a file can change only together with others: a cell of the
    // block grid and the block an alignment is for (a grid or a set of
    // alignments that loses a required block is read as the default one),
    // and the recipient of a form, which follows its kind.
    std::vector<std::string> together = {"SPECIALS/RemittancePurpose"};
    for (int item = 1; item <= 9; ++item)
        together.push_back("INVOICE_MATRIX/AlignmentItem" + std::to_string(item));
    for (int item : {1, 2, 3, 4, 5, 9, 10})
        together.push_back("INVOICE_MATRIX/MatrixItem" + std::to_string(item));
    EXPECT_EQ(unchanged, together);
}

// The windows that keep a choice in the settings outside the settings
// window, each driven through its own button as the user drives it: the
// choice is on disk when the command that opened the window returns.
TEST_F(SettingsFileWrites, EachWindowsChoiceIsOnDiskWhenItsCommandReturns) {
    settings_.MarginScheme = 0;
    settings_.View = 0;
    ASSERT_TRUE(SaveSettingsNow(Services()));
    const struct {
        const char* window;
        std::function<void()> command;
        std::function<bool()> changed;
    } windows[] = {
        {"TInvoicesListPaymentsWnd",
         [] {
             const std::unique_ptr<QWidget> options =
                 CreateRegisteredWindow("TInvoicesListPaymentsWnd", TestWindowServices());
             options->show();
             auto* days = options->findChild<QSpinBox*>("UDOverdue");
             ASSERT_NE(days, nullptr);
             options->findChild<QCheckBox*>("CBShowPaymentCol")->setChecked(true);
             days->setValue(17);
             options->findChild<QPushButton*>("BOK")->click();
         },
         [this] { return settings_.PaymentOverdue == 17 && settings_.ShowPaymentTerms; }},
        {"TSaveDocsWnd",
         [this] {
             const std::unique_ptr<QWidget> options =
                 CreateRegisteredWindow("TSaveDocsWnd", TestWindowServices());
             options->show();
             auto* directory = options->findChild<QLineEdit*>("EDirectory");
             ASSERT_NE(directory, nullptr);
             directory->setText(QString::fromStdString(folder_.Folder().string()));
             options->findChild<QPushButton*>("BStart")->click();
         },
         [this] { return settings_.PDFMultipleSaveDirectory == folder_.Folder().string(); }},
        {"TCustomersListWnd report format",
         [] {
             const std::unique_ptr<QWidget> made =
                 CreateRegisteredWindow("TCustomersListWnd", TestWindowServices());
             auto* list = dynamic_cast<TObjectListBaseWnd*>(made.get());
             ASSERT_NE(list, nullptr);
             auto* dialog = GetWindowAs<TPrintReportWnd>(kPrintReportWndClass);
             ASSERT_NE(dialog, nullptr);
             list->PrepareReportWnd(*dialog);
             WhenModalShows([&](QWidget* modal) {
                 auto* format = dynamic_cast<TPrintReportFormatWnd*>(modal);
                 ASSERT_NE(format, nullptr);
                 format->SetFontSize(15);
                 format->BOK->click();
             });
             dialog->BFormat->click();
             CancelModalActions();
         },
         [this] { return settings_.ReportFontSize == 15; }},
        {"TDigitalSignatureWndEx",
         [] {
             auto* holder = new TServicesHolderForTest(TestWindowServices());
             const std::unique_ptr<QWidget> over(holder);
             TDigitalSignatureWndEx window(holder);
             window.show();
             window.ESignatureLocation->setText(" Gdańsk ");
             window.BStore->click();
         },
         [this] { return settings_.SignatureLocation == "Gdańsk"; }},
        {"TFV192VRK12 advanced view",
         [] {
             // The question whether to switch is answered Yes.
             TBoxAnswers answers;
             TFV192VRK12 main(TestWindowServices());
             auto* advanced = main.findChild<QAction*>("AAdvancedView");
             ASSERT_NE(advanced, nullptr);
             advanced->trigger();
         },
         [this] { return settings_.View == 1; }},
        {"TMarginSchemeWnd",
         [] {
             WhenModalShows([](QWidget* modal) {
                 auto* window = dynamic_cast<TMarginSchemeWnd*>(modal);
                 ASSERT_NE(window, nullptr);
                 window->CBMarginScheme->setCurrentIndex(2);
                 window->BOK->click();
             });
             EXPECT_NE(AskMarginScheme(TestWindowServices(), nullptr), 0);
             CancelModalActions();
         },
         [this] { return settings_.MarginScheme != 0; }},
        {"TSettingsWnd",
         [] {
             auto* window = GetWindowAs<TSettingsWnd>("TSettingsWnd", TestWindowServices());
             ASSERT_NE(window, nullptr);
             window->show();
             auto* backup = window->findChild<QCheckBox*>("CBDoAutobackup");
             ASSERT_NE(backup, nullptr);
             backup->setChecked(false);
             window->findChild<QPushButton*>("BOK")->click();
         },
         [this] { return !settings_.DoAutobackup; }},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.window);
        const std::string before = settings_.StoredForm();
        ASSERT_EQ(FormOnDisk(), before);
        Click(window.command);
        EXPECT_TRUE(window.changed()) << "the window did not change its setting";
        EXPECT_NE(settings_.StoredForm(), before);
        EXPECT_EQ(FormOnDisk(), settings_.StoredForm()) << "the change is not on disk";
    }
    DestroyKeptWindows();
}

// A settings file that cannot be written is told once per change: not at
// every event after it, and again at the next change.
TEST_F(SettingsFileWrites, AFailedWriteIsToldOncePerChange) {
    std::filesystem::remove(SettingsFile());
    // A folder where the settings file should be: no write can succeed.
    std::filesystem::create_directory(SettingsFile());
    std::vector<std::string> boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QMessageBox* box = TakeBoxToAnswer()) {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    watch.start(5);
    Click([this] { settings_.Place = "Radom"; });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("zm.ini"), std::string::npos) << boxes[0];
    // Commands that change nothing more, and the events between them.
    for (int command = 0; command < 5; ++command)
        Click([] {});
    QTest::qWait(50);
    EXPECT_EQ(boxes.size(), 1u);
    Click([this] { settings_.Place = "Kielce"; });
    EXPECT_EQ(boxes.size(), 2u);
    // Once the file can be written again, the next command writes it.
    watch.stop();
    std::filesystem::remove(SettingsFile());
    Click([this] { settings_.Place = "Sandomierz"; });
    EXPECT_EQ(FormOnDisk(), settings_.StoredForm());
}

}  // namespace
