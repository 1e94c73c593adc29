#pragma once

// The pieces the use cases' tests hand the services: a scratch data folder
// for the data file, the test's database, settings and clock, a session of
// their own, a file system that records what it writes (and refuses the
// file a test names, as a full disk would), and message boxes that record
// what they show.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "platform/translation/shells.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editing.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "support/test_paths.h"

// The real file system, telling each file a write put in place (its name
// without the folder) to `Written`, and refusing the write of the file
// named `Full` with ENOSPC.
class TRecordingFileSystem final : public TFileSystem {
  public:
    std::function<void(const std::string& name)> Written;
    std::string Full;

    std::string ReadFile(const std::string& path, uint64_t maxBytes) override {
        return RealFileSystem().ReadFile(path, maxBytes);
    }
    std::unique_ptr<TWritableFile> CreateUniqueFile(const std::string& prefix,
                                                    std::string& createdPath) override {
        return RealFileSystem().CreateUniqueFile(prefix, createdPath);
    }
    void SetReplacementPermissions(const std::string& path, const std::string& target,
                                   files::TNewFileAccess access) override {
        RealFileSystem().SetReplacementPermissions(path, target, access);
    }
    void Rename(const std::string& from, const std::string& to) override {
        const std::string name = std::filesystem::path(to).filename().string();
        if (!Full.empty() && name == Full)
            throw EFileError("Cannot write", to, ENOSPC);
        RealFileSystem().Rename(from, to);
        if (Written)
            Written(name);
    }
    void Remove(const std::string& path) override { RealFileSystem().Remove(path); }
    void SyncFolder(const std::string& folder) override { RealFileSystem().SyncFolder(folder); }
};

// Every box shown, answered Yes.
class TShownBoxes final : public translation::TMessageBoxes {
  public:
    struct TShown {
        std::string Text;
        int Flags;
    };
    std::function<void(const std::string& text)> Shown;

    int MsgBox(const std::u16string& text, int flags) override {
        boxes.push_back({textconv::Utf16ToUtf8(text), flags});
        if (Shown)
            Shown(boxes.back().Text);
        return translation::kIdYes;
    }

    std::vector<TShown> boxes;
};

// The use cases show no editor.
class TNoEditing final : public TDocumentEditing {
  public:
    void RequireEditor(TDocumentKind) const override { ADD_FAILURE() << "an editor was asked for"; }
    TEditorRun ShowEditor(TDocumentKind, TBasicDataObject*, uint32_t, QWidget*) const override {
        ADD_FAILURE() << "an editor was shown";
        return {};
    }
    void RefreshOpenList(const std::string&) const override {}
};

// The program's folders in a scratch folder.
class TServicesTestApplication final : public TMyApplication {
  public:
    explicit TServicesTestApplication(std::string folder) : FFolder(std::move(folder) + "/") {}
    std::string GetDirectory() const override { return FFolder; }
    std::string GetDataDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(GLS_LoadShell(std::string(ZELMORA_SOURCE_DIR) + "/resources/lang/en.lng"));
        SetMyApp(&app_);
        translation::SetMessageBoxes(&boxes_);
    }
    void TearDown() override { translation::SetMessageBoxes(nullptr); }

    std::string DataFile() const { return folder_.Path("zm.dat"); }
    // Whether the data file holds the test database as it is now.
    bool FileHoldsData() {
        return std::filesystem::exists(DataFile()) &&
               TestDatabase().Storage().FileHoldsImage(RealFileSystem(), DataFile());
    }

    TScratchFolder folder_;
    TServicesTestApplication app_{folder_.Folder().string()};
    TMySettings settings_;
    TShownBoxes boxes_;
    TRecordingFileSystem files_;
    const TNoEditing editing_;
    TRunSession session_;
    const TApplicationServices services_{
        settings_, TestDatabase().Storage(), app_,    TestClock(), files_,
        editing_,  TestDatabase(),           session_};
};
