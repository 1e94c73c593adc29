// Replacing the whole data through the one service: the copy first, then
// the replacement, then the data file, then one message; nothing replaced
// without the copy; the message says so when the data file could not be
// written; no write in between.

#include "shell/services/data_replacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/customer.h"
#include "model/model_registration.h"
#include "services/services_fixture.h"
#include "shell/services/run_session.h"

namespace {

const std::string kCopy = "backup before test 20120203 140530.bck";

class DataReplacement : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        RegisterModelClasses();
        NoteDataFileHoldsData(services_);
        files_.Written = [this](const std::string& name) {
            steps_.push_back(name == "zm.dat" ? "write" : name == kCopy ? "copy" : name);
        };
        boxes_.Shown = [this](const std::string& text) { steps_.push_back("message: " + text); };
    }
    TReplacementTexts Texts() const {
        TReplacementTexts texts;
        texts.CopyFailed = [](const std::string& copy, const std::string& reason) {
            return textconv::Utf8ToUtf16("no copy " + copy + " " + reason);
        };
        texts.Done = [](const std::string& kept) {
            return textconv::Utf8ToUtf16("done, kept " +
                                         std::filesystem::path(kept).filename().string());
        };
        texts.DoneInMemory = [](const std::string&) { return std::u16string(u"in memory"); };
        return texts;
    }
    // Replaces the data: a customer goes in, and the end of a command
    // meanwhile writes nothing.
    void Replace() {
        steps_.push_back("replace");
        TCustomer customer;
        customer.Name = u"Replaced";
        TestDatabase().Storage().Insert(customer);
        // The end of a command meanwhile: no write shows in the steps.
        WriteChangedData(services_);
    }

    std::vector<std::string> steps_;
};

TEST_F(DataReplacement, CopyThenReplaceThenWriteThenOneMessage) {
    EXPECT_TRUE(ReplaceData(
        services_, folder_.Path(kCopy), [this] { Replace(); }, Texts()));
    EXPECT_EQ(steps_, (std::vector<std::string>{"copy", "replace", "write",
                                                "message: done, kept " + kCopy}));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].Flags, translation::kMbInformation);
    EXPECT_TRUE(FileHoldsData());
}

TEST_F(DataReplacement, AFullDiskAtTheDataFileIsToldInsteadOfSuccess) {
    files_.Full = "zm.dat";
    EXPECT_FALSE(ReplaceData(
        services_, folder_.Path(kCopy), [this] { Replace(); }, Texts()));
    ASSERT_EQ(steps_.size(), 3u);
    EXPECT_EQ(steps_[0], "copy");
    EXPECT_EQ(steps_[1], "replace");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    const std::string& told = boxes_.boxes[0].Text;
    EXPECT_EQ(told.rfind("in memory", 0), 0u) << told;
    EXPECT_NE(told.find("could not be written"), std::string::npos) << told;
    EXPECT_NE(told.find("No space"), std::string::npos) << told;
    EXPECT_EQ(told.find("done"), std::string::npos) << told;
    EXPECT_EQ(boxes_.boxes[0].Flags, translation::kMbWarning);
    // The end of the command does not tell it again; the next change and
    // the shutdown try again.
    EXPECT_FALSE(WriteChangedData(services_));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_TRUE(DataFileBehind(services_));
    files_.Full.clear();
    TCustomer customer;
    customer.Name = u"Next";
    TestDatabase().Storage().Insert(customer);
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_TRUE(FileHoldsData());
}

TEST_F(DataReplacement, WithoutTheCopyNothingIsReplacedNorWritten) {
    files_.Full = kCopy;
    bool replaced = false;
    EXPECT_FALSE(ReplaceData(
        services_, folder_.Path(kCopy), [&] { replaced = true; }, Texts()));
    EXPECT_FALSE(replaced);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].Text.rfind("no copy", 0), 0u) << boxes_.boxes[0].Text;
    EXPECT_EQ(boxes_.boxes[0].Flags, translation::kMbError);
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
}

TEST_F(DataReplacement, AReplacementInStepsReachesTheDataFileOnlyWhole) {
    TDataReplacement replacement(services_, Texts());
    ASSERT_TRUE(replacement.KeepCopy(folder_.Path(kCopy)));
    EXPECT_EQ(std::filesystem::path(replacement.KeptCopy()).filename().string(), kCopy);
    Replace();
    Replace();
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    EXPECT_TRUE(replacement.Finish(u"all in", u"not in"));
    EXPECT_EQ(steps_,
              (std::vector<std::string>{"copy", "replace", "replace", "write", "message: all in"}));
    EXPECT_TRUE(FileHoldsData());
}

TEST_F(DataReplacement, AReplacementBeforeTheDataFileWasReadWritesItAndArmsTheRule) {
    // The conversion of an earlier version's files: no data file yet, no
    // copy, the rule not yet armed.
    session_.DataFileWrites().HeldStamp.reset();
    files_.Full = "zm.dat";
    {
        TDataReplacement replacement(services_, {});
        Replace();
        EXPECT_FALSE(replacement.Finish(u"converted", u"converted in memory"));
    }
    EXPECT_TRUE(DataFileBehind(services_));
    files_.Full.clear();
    TCustomer customer;
    customer.Name = u"Next";
    TestDatabase().Storage().Insert(customer);
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_TRUE(FileHoldsData());
}

}  // namespace
