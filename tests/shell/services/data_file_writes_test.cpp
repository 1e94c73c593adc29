// The rule that puts every change of stored data into the data file
// (WriteChangedData): nothing before the data file was read, every change
// after it, a failure told once per change, nothing while a replacement
// holds the writes.

#include <gtest/gtest.h>

#include <string>

#include "model/customer.h"
#include "model/model_registration.h"
#include "services/services_fixture.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"

namespace {

// Each test plays the end of a command by calling WriteChangedData itself, after inserting
// customers into the shared test database to make the data change. NoteDataFileHoldsData is the
// starting point for the rule: a change counts as behind the file only after it. The outcome is
// read from three places: the writes counted through the recording file system, the data file
// compared with the storage, and the boxes shown.
class DataFileWrites : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        RegisterModelClasses();
    }
    void AddCustomer(const char16_t* name) {
        TCustomer customer;
        customer.Name = name;
        TestDatabase().Storage().Insert(customer);
    }
    int Writes() const { return writes_; }

    // Goes up only in tests that set files_.Written, and only after a rename has put a file in
    // place, so a refused write is not counted.
    int writes_ = 0;
};

TEST_F(DataFileWrites, NothingIsWrittenBeforeTheDataFileWasRead) {
    files_.Written = [this](const std::string&) { ++writes_; };
    AddCustomer(u"Early");
    EXPECT_FALSE(DataFileBehind(services_));
    // True means that nothing is left to write, not that a write took place.
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 0);
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
}

TEST_F(DataFileWrites, EveryChangeAfterTheReadIsWrittenOnce) {
    files_.Written = [this](const std::string&) { ++writes_; };
    // Takes the data as it stands for what the file holds, though no zm.dat exists here, so the
    // call that follows has nothing to write.
    NoteDataFileHoldsData(services_);
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 0) << "nothing changed";
    AddCustomer(u"First");
    EXPECT_TRUE(DataFileBehind(services_));
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 1);
    EXPECT_TRUE(FileHoldsData());
    EXPECT_FALSE(DataFileBehind(services_));
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 1) << "the file holds the data already";
    AddCustomer(u"Second");
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 2);
    EXPECT_TRUE(FileHoldsData());
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(DataFileWrites, AFailedWriteIsToldOncePerChangeAndTriedAgainAfterTheNext) {
    NoteDataFileHoldsData(services_);
    // The refusal comes at the rename onto zm.dat, as an EFileError with ENOSPC, which is why the
    // box must speak of space.
    files_.Full = "zm.dat";
    AddCustomer(u"First");
    EXPECT_FALSE(WriteChangedData(services_));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].Text.find("could not be written"), std::string::npos)
        << boxes_.boxes[0].Text;
    EXPECT_NE(boxes_.boxes[0].Text.find("space"), std::string::npos) << boxes_.boxes[0].Text;
    EXPECT_EQ(boxes_.boxes[0].Flags, translation::kMbWarning);
    EXPECT_TRUE(session_.DataFolderWriteFailed());
    // The end of the next command, nothing changed meanwhile: not told again.
    EXPECT_FALSE(WriteChangedData(services_));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    // Being told does not settle the change: it stays pending until a write succeeds.
    EXPECT_TRUE(DataFileBehind(services_));
    // Space again, and the next change: the file takes both.
    files_.Full.clear();
    AddCustomer(u"Second");
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_TRUE(FileHoldsData());
}

TEST_F(DataFileWrites, AProtectedDataFileIsToldWithItsReasonAndNotWritten) {
    NoteDataFileHoldsData(services_);
    // No fault is set in files_, so the refusal below can come only from this protection.
    session_.SetDataFileProtected("written by a later version");
    AddCustomer(u"First");
    EXPECT_FALSE(WriteChangedData(services_));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].Text.find("written by a later version"), std::string::npos)
        << boxes_.boxes[0].Text;
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
}

TEST_F(DataFileWrites, AHoldKeepsTheWritesBackUntilItEnds) {
    files_.Written = [this](const std::string&) { ++writes_; };
    NoteDataFileHoldsData(services_);
    {
        const TDataFileWriteHold hold(session_);
        AddCustomer(u"Half");
        // False because the change is still pending, but unlike a failed write a hold shows no
        // box.
        EXPECT_FALSE(WriteChangedData(services_));
        EXPECT_EQ(Writes(), 0);
        EXPECT_TRUE(boxes_.boxes.empty());
    }
    // The hold ended with the block above, and the customer inserted under it is written without a
    // further change.
    EXPECT_TRUE(WriteChangedData(services_));
    EXPECT_EQ(Writes(), 1);
    EXPECT_TRUE(FileHoldsData());
}

}  // namespace
