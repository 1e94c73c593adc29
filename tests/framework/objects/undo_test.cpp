// Undo groups with a small project of the test's own (the program has none):
// recording changes and list steps, undoing them, redo groups, and releasing
// the elements that only a removal step still holds.

#include "framework/objects/undo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "list_test_objects.h"

namespace {

// Keeps at most one group open. Recording code asks NewUndoAction for a step in it, and
// EndUndoGroup either moves the group to Groups or destroys it.
class TTestProject : public TDBAppProject {
  public:
    TTestProject() : TDBAppProject(ObjectType::kCustomer) {}
    // Beginning again while a group is open destroys that group with its steps.
    void BeginUndoGroup(int32_t groupId) override { Open = std::make_unique<TUndoGroup>(groupId); }
    // Null outside a group, which tells the caller that there is nothing to record into.
    TUndoAction* NewUndoAction() override { return Open ? Open->AddAction() : nullptr; }
    // With keep true a group must be open, or Groups would gain a null entry.
    void EndUndoGroup(bool keep) override {
        if (keep)
            Groups.push_back(std::move(Open));
        // After the move Open is already null; the reset matters for a group that is not kept.
        Open.reset();
        ++Ended;
    }

    std::unique_ptr<TUndoGroup> Open;
    std::vector<std::unique_ptr<TUndoGroup>> Groups;
    int Ended = 0;
};

// Gives each test a head with three lines, ids 1 to 3, placed under a project so that its edits
// can be recorded.
class UndoTest : public ::testing::Test {
  protected:
    UndoTest() {
        head = new TListHead();
        head->SetParent(projectHolder.get());  // the project owns it
        for (int i = 0; i < 3; ++i)
            head->Lines->AddNew()->Id = static_cast<uint32_t>(i + 1);
    }
    // The project goes first, and with it the head and its lines, so that the count below sees any
    // line left behind. From here on project and head dangle.
    ~UndoTest() override {
        projectHolder.reset();
        EXPECT_EQ(TCountedLine::Live, 0);
    }

    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < head->Lines->GetCount(); ++i)
            ids.push_back(head->Lines->GetItem(i)->Id);
        return ids;
    }

    TTestClassesRegistered classes;
    // Declared after classes, so that this registration is the one in force for the type when the
    // constructor body calls AddNew, and the lines are counted ones.
    TClassRegistered lines{ObjectType::kRegInvoiceRecord,
                           [](bool) { return std::make_unique<TCountedLine>(); }};
    std::unique_ptr<TTestProject> projectHolder = std::make_unique<TTestProject>();
    // Bound to the object in projectHolder, so it must be declared after it.
    TTestProject& project = *projectHolder;
    TListHead* head;
};

TEST(UndoWithoutProject, NothingIsRecordedAndTheEditsStillHappen) {
    TTestClassesRegistered classes;
    TListHead head;
    EXPECT_EQ(head.Lines->GetProject(), nullptr);
    head.RecordChangeGroup(1);
    TBasicDataObject* added = head.Lines->AddNewGrouped(1);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(head.Lines->RemoveGrouped(2, added));
    EXPECT_EQ(head.Lines->GetCount(), 0);
    // A removed line leaves the list's count but keeps the list as its parent.
    EXPECT_EQ(added->GetParent(), head.Lines);
}

TEST_F(UndoTest, AChangeGroupRestoresTheValuesBefore) {
    head->Number = u"FV 1";
    // Must come before the edit: the step keeps the values of this moment, "FV 1".
    head->RecordChangeGroup(5);
    head->Number = u"FV 2";
    ASSERT_EQ(project.Groups.size(), 1u);
    TUndoGroup& group = *project.Groups[0];
    EXPECT_EQ(group.Id, 5);
    ASSERT_EQ(group.GetCount(), 1);
    EXPECT_EQ(group.GetAction(0)->Kind, ukChange);
    EXPECT_EQ(group.GetAction(0)->Owner, head);
    // The step holds an object other than the head, so the next edit of the head does not
    // overwrite the old values.
    EXPECT_NE(group.GetAction(0)->Object, head);

    group.Undo();
    EXPECT_EQ(head->Number.GetText(), u"FV 1");
}

TEST_F(UndoTest, ListStepsRecordPositionsAndUndoReversesThem) {
    TBasicDataObject* added = head->Lines->AddNewGrouped(1);
    added->Id = 9;
    TBasicDataObject* second = head->Lines->GetItem(1);
    EXPECT_TRUE(head->Lines->RemoveGrouped(2, second));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 3, 9}));
    ASSERT_EQ(project.Groups.size(), 2u);
    const TUndoAction& addition = *project.Groups[0]->GetAction(0);
    // Kind names what the undo will do, not the edit made: an addition is recorded as ukDelete, a
    // removal as ukInsert.
    EXPECT_EQ(addition.Kind, ukDelete);
    EXPECT_EQ(addition.Index, 3);
    EXPECT_EQ(addition.Object, added);
    const TUndoAction& removal = *project.Groups[1]->GetAction(0);
    EXPECT_EQ(removal.Kind, ukInsert);
    // Id 2 stood at position 1 when it was removed, and goes back there.
    EXPECT_EQ(removal.Index, 1);
    EXPECT_EQ(removal.Owner, head->Lines);

    project.Groups[1]->Undo();
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 3, 9}));
    project.Groups[0]->Undo();
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(added->GetParent(), head->Lines);  // out of the list, not destroyed
}

TEST_F(UndoTest, ARedoGroupMadeBeforeTheUndoBringsTheEditsBack) {
    head->Number = u"before";
    // Opened by hand so that both edits land in one group; the calls below only add their steps to
    // it.
    project.BeginUndoGroup(7);
    head->RecordChange();
    head->Number = u"after";
    TBasicDataObject* added = head->Lines->InsertNewRecorded(0);
    added->Id = 9;
    project.EndUndoGroup(true);
    TUndoGroup& group = *project.Groups[0];

    // The redo group snapshots the owner as it stands now.
    std::unique_ptr<TUndoGroup> redo = group.MakeRedoGroup();
    EXPECT_EQ(redo->Id, 7);
    ASSERT_EQ(redo->GetCount(), 2);
    // The steps stand in reverse: the change was recorded first and the insertion second, while
    // here the insertion leads.
    EXPECT_EQ(redo->GetAction(0)->Kind, ukInsert);
    EXPECT_EQ(redo->GetAction(0)->Index, 0);
    EXPECT_EQ(redo->GetAction(0)->Object, added);
    EXPECT_EQ(redo->GetAction(1)->Kind, ukChange);

    // Runs only after the redo group exists, because it takes "after" out of the head.
    group.Undo();
    EXPECT_EQ(head->Number.GetText(), u"before");
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 3}));

    redo->Undo();
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{9, 1, 2, 3}));
    EXPECT_EQ(head->Number.GetText(), u"after");
}

TEST_F(UndoTest, AGroupWhoseStepDidNothingIsDropped) {
    // Never in the list, so its removal fails. It also raises the live count, but dies with the
    // test body, before the fixture's destructor checks for zero.
    TCountedLine stranger;
    EXPECT_FALSE(head->Lines->RemoveGrouped(3, &stranger));
    EXPECT_TRUE(project.Groups.empty());
    // The group was begun and ended once, just not kept.
    EXPECT_EQ(project.Ended, 1);
}

TEST_F(UndoTest, ReleaseDestroysTheElementsOnlyARemovalStepHolds) {
    head->Lines->AddNewGrouped(1);
    EXPECT_TRUE(head->Lines->RemoveGrouped(2, head->Lines->GetItem(0)));
    // Three lines from the fixture and one added; the removed one is out of the list but still
    // alive.
    EXPECT_EQ(TCountedLine::Live, 4);

    project.Groups[0]->ReleaseAll();  // a step that adds: nothing to release
    EXPECT_EQ(TCountedLine::Live, 4);
    project.Groups[1]->ReleaseAll();
    EXPECT_EQ(TCountedLine::Live, 3);
    // The list's children are now just the lines it shows, as the removed one is gone from them
    // too.
    EXPECT_EQ(head->Lines->GetChildCount(), 3);
    // The step forgets the destroyed line, so no dangling pointer stays in the group.
    EXPECT_EQ(project.Groups[1]->GetAction(0)->Object, nullptr);
}

}  // namespace
