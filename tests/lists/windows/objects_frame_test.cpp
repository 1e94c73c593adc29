// The object grid frame over a list of products: adding, picking from a pick
// window over the real products query (copies, several at once, cancelled),
// deleting rows, value changes and the column layout.

#include "lists/objects_frame.h"
#include "database/run_database.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include "framework/core/clock.h"
#include "framework/core/smart_list_dictionary.h"
#include "framework/objects/object_list.h"
#include "list_window_fixture.h"
#include "master_list_columns.h"
#include "model/product.h"
#include "support/test_database.h"
#include "support/window_services.h"

namespace {

// Drives the object grid frame through its buttons, public methods and hooks, against products
// stored in a test database. The fixture ties one frame to an in-memory product list and to a pick
// window over the products query, so a pick travels from selected query rows to objects in the
// list and on to grid rows. Tests assign hooks that record or veto a step, then compare the list,
// the grid and the returned pointer. The product frame below counts its stores and can refuse
// them, which lets a test watch write-back without a form around it.
QString NameOf(const TBasicDataObject* object) {
    return QString::fromStdU16String(static_cast<const TProduct*>(object)->Name.GetValue());
}

// One text column: the product's name.
class TProductLinesFrame : public TObjectsFrame {
  public:
    using TObjectsFrame::TObjectsFrame;
    // The row's Data pointer is the link from grid to list: it holds the object itself, so the
    // unchecked cast relies on the row having been built from a product.
    void FillRow(TSmartListItem* row) override {
        row->SetValues(0, NameOf(static_cast<TBasicDataObject*>(row->Data)));
        ++filled;
    }
    // Writes column 0 back to the product. The name is set and the counter raised even when
    // storeAnswer is false, so a refusal affects the result the frame sees, not the object.
    bool StoreRow(TSmartListItem* row, bool) override {
        auto* product = static_cast<TProduct*>(row->Data);
        product->Name = ValueToText(row->GetValues(0)).toStdU16String();
        ++stored;
        return storeAnswer;
    }
    // Clears first, so that a repeated call does not pile up columns. FillRow and StoreRow address
    // the name as column 0, so Name has to stay first; Note is neither filled nor stored.
    void SetupColumns() override {
        List->Columns->Clear();
        for (const char* caption : {"Name", "Note"}) {
            TSmartListColumn* column = List->Columns->Add();
            column->SetDataType(dtStr);
            column->SetCaption(caption);
            column->SetWidth(100);
        }
    }
    // The prefix shows which route a pick took: a copied "Nakrętka" becomes "Copy of Nakrętka",
    // while a loaded one keeps its plain name.
    void CopyPicked(TBasicDataObject* source, TBasicDataObject* target) override {
        static_cast<TProduct*>(target)->Name =
            u"Copy of " + static_cast<TProduct*>(source)->Name.GetValue();
    }
    int filled = 0, stored = 0;
    bool storeAnswer = true;
};

// A pick window of products as the registers build theirs.
class TProductsPickTestWnd : public TObjectListBaseWnd {
  public:
    TProductsPickTestWnd() : TObjectListBaseWnd(TestWindowServices()) {
        setObjectName("ProductsPickTestWnd");
        auto* layout = new QVBoxLayout(this);
        Frame = new TSelectResultFrame(this);
        layout->addWidget(Frame);
        SetSelectResultFrame(Frame);
        APick = new QAction("Pick", this);
        BindActions();
        PickWindow = true;
        ObjectType = ObjectType::kProduct;
        Query->SetQuery(Dbstorage::QueryKind::kProducts);
        Query->SetOrderMode(TSelectQuery::kOrderNone);
        // Names the query column that identifies a picked row; the ids seen while loading are
        // compared with those returned when the products were stored.
        Frame->IdField = kProductId;
    }
    TSelectResultFrame* Frame = nullptr;
};

class ObjectsFrameTest : public ListWindowTest {
  protected:
    // Stores four products in a fixed order, so ids[0] belongs to "Śruba" and ids[3] to "Wkręt".
    // Tests pick by row index and expect row i to be the product ids[i].
    void SetUp() override {
        ListWindowTest::SetUp();
        for (const char16_t* name : {u"Śruba", u"Nakrętka", u"Podkładka", u"Wkręt"}) {
            TProduct product;
            product.Name = name;
            product.Unit = u"szt.";
            ids.push_back(product.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                                     std::optional<int32_t>(0)));
        }
        frame.resize(430, 180);
        frame.SetObjectList(&list);
        frame.PickWindow = &pickWindow;
        frame.Rebuild();
        frame.show();
    }
    // Shows the pick window through the frame and, when it comes up, selects
    // the rows and picks (or cancels).
    TBasicDataObject* PickRows(const std::vector<int>& rows, bool pick = true) {
        // Registered before Pick is called, because the modal window comes up inside that call and
        // must be answered from there.
        WhenModalShows([this, rows, pick](QWidget* modal) {
            ASSERT_EQ(modal, &pickWindow);
            EXPECT_EQ(pickWindow.Frame->GetMultiSelect(), frame.MultiPick);
            // The same window serves several picks in one test, so rows left selected by an
            // earlier pick would otherwise be picked again.
            pickWindow.Frame->ClearSelection();
            for (int row : rows)
                pickWindow.Frame->AddSelectedIndex(row);
            pickWindow.Frame->SelectionChanged();
            if (pick)
                pickWindow.APick->trigger();
            else
                pickWindow.reject();
        });
        // Gives the last object added, or null when the pick was cancelled or vetoed.
        return frame.Pick();
    }
    std::vector<QString> ListNames() const {
        std::vector<QString> names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(NameOf(list.GetItem(i)));
        return names;
    }

    std::vector<uint32_t> ids;
    TBasicObjectList list{ObjectType::kProduct, nullptr, 0};
    TProductsPickTestWnd pickWindow;
    // The frame takes the clock in its constructor and holds pointers to the list and the pick
    // window. Members are destroyed in reverse order, so declaring the frame last makes it go
    // first.
    const TFixedClock clock{45000.5};
    TProductLinesFrame frame{clock};
};

TEST_F(ObjectsFrameTest, AVetoedNewObjectIsNotAdded) {
    int created = 0;
    // The hook receives an object that already exists; refusing it must leave neither a list entry
    // nor a grid row.
    frame.OnObjectCreated = [&](TObjectsFrame& sender, TBasicDataObject* object, bool& allow) {
        EXPECT_EQ(&sender, &frame);
        EXPECT_NE(object, nullptr);
        ++created;
        allow = false;
    };
    frame.BAdd->click();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(frame.List->GetCount(), 0);

    frame.OnObjectCreated = nullptr;
    std::vector<TBasicDataObject*> added;
    frame.OnObjectAdded = [&](TObjectsFrame&, TBasicDataObject* object) {
        added.push_back(object);
    };
    TBasicDataObject* object = frame.AddNew();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsNew);
    // One pointer has to turn up everywhere: returned by AddNew, held by the list, stored in the
    // row's Data and passed to OnObjectAdded.
    EXPECT_EQ(list.GetItem(0), object);
    ASSERT_EQ(frame.List->GetCount(), 1);
    EXPECT_EQ(frame.List->Items->GetItems(0)->Data, object);
    EXPECT_EQ(added, std::vector<TBasicDataObject*>{object});
}

TEST_F(ObjectsFrameTest, PickingThreeRowsAddsThreeCopiesInSelectionOrder) {
    frame.MultiPick = true;
    std::vector<uint32_t> loading;
    // At this point the object carries the stored product's id; the objects that end up in the
    // list have id 0.
    frame.OnBeforeLoadPicked = [&](TObjectsFrame&, TBasicDataObject* object) {
        loading.push_back(object->Id);
    };
    TBasicDataObject* last = PickRows({0, 2, 3});
    EXPECT_EQ(loading, (std::vector<uint32_t>{ids[0], ids[2], ids[3]}));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(ListNames(), (std::vector<QString>{"Śruba", "Podkładka", "Wkręt"}));
    EXPECT_EQ(last, list.GetItem(2));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetItem(i)->Id, 0u);  // new copies, not the stored products
        EXPECT_TRUE(list.GetItem(i)->IsNew);
    }
    EXPECT_EQ(frame.List->GetCount(), 3);
    EXPECT_EQ(ValueToText(frame.List->Items->GetItems(1)->GetValues(0)), "Podkładka");
    EXPECT_EQ(pickWindow.parentWidget(), nullptr);  // the popup parent is cleared again
}

TEST_F(ObjectsFrameTest, PickCopiesLoadsThePickWindowsTypeAndCopies) {
    frame.PickCopies = true;
    int picked = 0;
    // Refuses the first pick and allows later ones: picked becomes 1, so 1 != 1 is false, then 2
    // != 1 is true.
    frame.OnPicked = [&](TObjectsFrame&, TBasicDataObject*, bool& allow) { allow = ++picked != 1; };
    TBasicDataObject* last = PickRows({1});
    EXPECT_EQ(last, nullptr);  // vetoed
    EXPECT_EQ(list.GetCount(), 0);
    last = PickRows({1});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(ListNames(), std::vector<QString>{"Copy of Nakrętka"});
}

TEST_F(ObjectsFrameTest, CancellingThePickWindowAddsNothing) {
    EXPECT_EQ(PickRows({0}, false), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    bool asked = false;
    // A second way to stop a pick, earlier than cancelling: the veto comes before the window, so
    // no modal handler is registered for this call.
    frame.OnBeforePick = [&](TObjectsFrame&, bool& allow) {
        asked = true;
        allow = false;
    };
    EXPECT_EQ(frame.Pick(), nullptr);  // no window comes up
    EXPECT_TRUE(asked);
}

TEST_F(ObjectsFrameTest, DeletingRowsAsksUnlessUpdating) {
    TBasicDataObject* first = frame.AddNew();
    TBasicDataObject* second = frame.AddNew();
    int asked = 0, changed = 0;
    frame.OnDeleting = [&](TObjectsFrame&, TBasicDataObject*, bool& allow) {
        ++asked;
        allow = false;
    };
    frame.OnListChanged = [&](TObjectsFrame&) { ++changed; };
    frame.List->Items->Delete(frame.List->Items->GetItems(0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame.List->GetCount(), 2);  // vetoed: row and object stay
    EXPECT_EQ(list.GetActiveCount(), 2);

    // The refusing OnDeleting hook is still set. With Updating on it is not asked, so asked stays
    // at 1 and the row goes.
    frame.Updating = true;
    frame.List->Items->Delete(frame.List->Items->GetItems(0));
    frame.Updating = false;
    EXPECT_EQ(asked, 1);
    // One change over both deletes: the vetoed one reports nothing.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(frame.List->GetCount(), 1);
    EXPECT_EQ(list.IndexOfItem(first), -1);  // a new object leaves the list
    EXPECT_EQ(list.GetItem(0), second);
}

TEST_F(ObjectsFrameTest, FillingRaisesNoChangesAndAutoStoreWritesBack) {
    std::vector<int> changes;
    frame.OnObjectChanged = [&](TObjectsFrame&, TBasicDataObject*, int column) {
        changes.push_back(column);
    };
    // Objects added straight to the list bypass the frame, so the grid shows them only after
    // Rebuild.
    list.AddNew();
    list.AddNew();
    static_cast<TProduct*>(list.GetItem(0))->Name = u"Klej";
    frame.Rebuild();
    EXPECT_EQ(frame.List->GetCount(), 2);
    // FillRow writes cells with SetValues, the same call that counts as an edit further down, so
    // filling has to be told apart from editing.
    EXPECT_TRUE(changes.empty());

    frame.AutoStore = true;
    // With AutoStore on, a single cell change reports its column and runs StoreRow at once, with
    // no call to StoreRows.
    frame.List->Items->GetItems(1)->SetValues(0, QString("Taśma"));
    EXPECT_EQ(changes, std::vector<int>{0});
    EXPECT_EQ(NameOf(list.GetItem(1)), "Taśma");
    EXPECT_EQ(frame.stored, 1);
    EXPECT_FALSE(frame.Updating);
    EXPECT_FALSE(frame.Storing);

    frame.storeAnswer = false;
    // A refusal from StoreRow comes through as the result of StoreRows.
    EXPECT_FALSE(frame.StoreRows(false));
    frame.storeAnswer = true;
    EXPECT_TRUE(frame.StoreRows(false));
}

TEST_F(ObjectsFrameTest, ButtonsUnderTheGridFollowEnabling) {
    frame.SetEnabled(false);
    EXPECT_FALSE(frame.BAdd->isEnabled());
    EXPECT_FALSE(frame.SBPick->isEnabled());
    EXPECT_FALSE(frame.List->isEnabled());
    frame.SetEnabled(true);
    frame.AddNew();
    frame.resize(500, 240);
    // The grid gives up one and a quarter button heights at the bottom: with a button 24 high, 240
    // - 30 leaves 210.
    EXPECT_EQ(frame.List->height(), static_cast<int>(240 - 1.25 * frame.BAdd->height()));
    // QRect's bottom is y + height - 1, so a button touching the lower edge of a frame 240 high
    // ends at 239.
    EXPECT_EQ(frame.BAdd->geometry().bottom(), 239);
    SaveScreenshot(&frame, "objects_frame");
}

}  // namespace
