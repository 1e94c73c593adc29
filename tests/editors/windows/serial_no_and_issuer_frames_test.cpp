// The number frame (numbering modes, colours, the typed and the grey
// number, duplicates, a missing template, the search) and the issuer frame
// (its text by kind, the default seller, the seller window and storing).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "editor_fixture.h"
#include "editors/issuer_frame.h"
#include "editors/serial_no_frame.h"
#include "lists/pick/invoices_pick_wnd.h"
#include "lists/select_result_frame.h"
#include "masterdata/seller_wnd.h"
#include "model/rr_invoice.h"
#include "shell/settings/serial_no_templates.h"
#include "support/window_services.h"
#include "test_invoice_wnd.h"
#include "windows/gui_test_support.h"

namespace {

// The colour the number is shown in: grey for a proposal, navy once typed.
QColor NumberColor(const TSerialNoFrame& frame) {
    // The field's palette carries the state, so the tests compare this colour with kNumberGrey and
    // kNumberNavy.
    return frame.ESerialNo->palette().color(QPalette::Text);
}

// Calls ShowNumber on a bare frame, or goes through a whole invoice editor where storing, typing
// or the search matters. The outcome depends on the numbering mode, on whether the document is
// new, stored or a duplicate, and on the templates in the settings. The requests noted in
// seam_->Log show whether the frame had to ask for a number.
class SerialNoFrame : public EditorTest {
  protected:
    // The frame sits in a window holding the test's services, as in an
    // editor; made once the test's settings are the run's, which those
    // services hold.
    void SetUp() override {
        EditorTest::SetUp();
        window = std::make_unique<TTestServicesWindow>();
        // The window is the frame's parent and deletes it, so there is no delete here and the
        // pointer is dead once the window is reset.
        frame = new TSerialNoFrame(window.get());
    }
    void TearDown() override {
        // The window goes before the base class takes down what its services refer to.
        window.reset();
        EditorTest::TearDown();
    }
    std::unique_ptr<TTestServicesWindow> window;
    TSerialNoFrame* frame = nullptr;
};

TEST_F(SerialNoFrame, ModeNoneLeavesANewDocumentsFieldEmpty) {
    settings_.SerialNoMode = 0;
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/1/2026");
    // Emptied after the invoice is made, so that the log covers ShowNumber alone.
    seam_->Log.clear();
    frame->ShowNumber(*invoice, 0, 0.0);
    // The invoice carries "FV/1/2026", yet the field is empty: a new document's own number is not
    // shown in this mode.
    EXPECT_EQ(frame->GetText(), "");
    EXPECT_EQ(NumberColor(*frame), kNumberNavy);
    EXPECT_TRUE(seam_->Log.empty());
    // These are the document kinds the search offers: kind 1 is in the set and kind 2 is not.
    EXPECT_TRUE(frame->SearchKinds.Contains(1));
    EXPECT_FALSE(frame->SearchKinds.Contains(2));
}

TEST_F(SerialNoFrame, ModeLastNumberIsGreyTypingTurnsItNavyAndTheGreyTextIsStored) {
    settings_.SerialNoMode = 1;
    // Stored before SetMode, so that there is a last number to propose. It is proposed as it
    // stands, not counted up.
    StoreInvoice(u"FV/5/2026");
    TTestInvoiceWnd editor;
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    editor.GivenObject = invoice.get();
    editor.SetMode(2);
    EXPECT_EQ(editor.SerialNoFrame->GetText(), "FV/5/2026");
    EXPECT_EQ(NumberColor(*editor.SerialNoFrame), kNumberGrey);
    // Validation writes the field's text into the document, so a proposal the user leaves
    // untouched still becomes its number.
    ASSERT_TRUE(editor.ValidateObject(true));
    EXPECT_EQ(Utf8(invoice->GetData()->Number.GetValue()), "FV/5/2026");

    // Shown before the focus is set, since the typing below is meant to reach the field as a
    // user's would.
    editor.show();
    editor.SerialNoFrame->ESerialNo->setFocus();
    editor.SerialNoFrame->ESerialNo->end(false);
    QTest::keyClicks(editor.SerialNoFrame->ESerialNo, "b");
    EXPECT_EQ(NumberColor(*editor.SerialNoFrame), kNumberNavy);
    EXPECT_EQ(editor.SerialNoFrame->GetText(), "FV/5/2026b");
}

TEST_F(SerialNoFrame, ModeAutomaticProposesTheNumberOfTheDateOfIssue) {
    // The mode is not set here, so the test runs on the fixture's own, which proposes a number
    // from the template.
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    frame->ShowNumber(*invoice, 0, 0.0);
    const QString march = frame->GetText();
    EXPECT_EQ(NumberColor(*frame), kNumberNavy);
    EXPECT_TRUE(march.startsWith("FV/")) << march.toStdString();
    EXPECT_TRUE(march.contains("03")) << march.toStdString();
    // Dates count in days, so adding 31 to a day in March gives one in April; the month in the
    // proposal goes from 03 to 04.
    invoice->GetData()->IssueDate = kToday + 31;  // in April
    frame->ShowNumber(*invoice, 0, 0.0);
    EXPECT_NE(frame->GetText(), march);
    EXPECT_TRUE(frame->GetText().contains("04")) << frame->GetText().toStdString();

    // A stored document keeps its own number, unless its kind changed.
    invoice->Id = 12;
    invoice->GetData()->Number = u"FV/old";
    frame->ShowNumber(*invoice, 0, 0.0);
    EXPECT_EQ(frame->GetText(), "FV/old");
    // The second argument is compared with the document's kind: 0 and 1 leave "FV/old" in place,
    // while 6 differs from it and brings a new proposal.
    frame->ShowNumber(*invoice, 1, 0.0);
    EXPECT_EQ(frame->GetText(), "FV/old");
    frame->ShowNumber(*invoice, 6, 0.0);
    EXPECT_TRUE(frame->GetText().startsWith("FV/")) << frame->GetText().toStdString();
    // Needed beside the prefix check, which "FV/old" would pass as well.
    EXPECT_NE(frame->GetText(), "FV/old");
}

TEST_F(SerialNoFrame, ADuplicateShowsItsStoredNumberWithoutAsking) {
    // Without the Duplicate flag each mode would show something else: nothing in mode 0, a grey
    // last number in mode 1, a fresh proposal in mode 2.
    for (int mode : {0, 1, 2}) {
        settings_.SerialNoMode = mode;
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"FV/3/2025");
        invoice->GetData()->Duplicate = true;
        seam_->Log.clear();
        frame->ShowNumber(*invoice, 0, 0.0);
        EXPECT_EQ(frame->GetText(), "FV/3/2025");
        EXPECT_EQ(NumberColor(*frame), kNumberNavy);
        EXPECT_TRUE(seam_->Log.empty());
    }
}

TEST_F(SerialNoFrame, AKindWithoutTemplateNumbersWithTheBareCounter) {
    TSerialNoTemplates none;
    // Copying an empty list over the settings' templates leaves no entry for the invoice's kind.
    settings_.SerialNoTemplates->Copy(none);
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    frame->ShowNumber(*invoice, 0, 0.0);
    // With no prefix, suffix or width to apply, the first number is the plain "1".
    EXPECT_EQ(frame->GetText(), "1");
}

// The field of an editor used for one document after another never keeps
// the number it showed before: that one is in use.
TEST_F(SerialNoFrame, AFailedProposalEmptiesTheFieldShowsWhyAndEndsTheFilling) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    // Stands for the number of the document shown before; it must not survive a failed proposal.
    frame->ESerialNo->setText("FV/7/2026");
    seam_->FailExAction = 1;
    {
        TBoxAnswers answers;
        // In the automatic mode the failure is reported in a box and does not leave ShowNumber.
        EXPECT_NO_THROW(frame->ShowNumber(*invoice, 0, 0.0));
        EXPECT_EQ(answers.texts, std::vector<std::string>{"The store refused the document."});
    }
    EXPECT_EQ(frame->GetText(), "");
    EXPECT_FALSE(frame->Filling);

    settings_.SerialNoMode = 1;
    seam_->FailExAction = 2;
    frame->ESerialNo->setText("FV/7/2026");
    // With the last-number mode the failure reaches the caller as an exception instead. Both ways
    // out must still empty the field and reset Filling.
    EXPECT_THROW(frame->ShowNumber(*invoice, 0, 0.0), std::exception);
    EXPECT_EQ(frame->GetText(), "");
    EXPECT_FALSE(frame->Filling);
}

TEST_F(SerialNoFrame, TheSearchHandsThePickedDocumentToTheEditor) {
    settings_.SerialNoMode = 0;
    const uint32_t storedId = StoreInvoice(u"FV/4/2026");
    TTestInvoiceWnd editor;
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    // The search is tried on a duplicate, which takes its number from a document issued earlier.
    invoice->GetData()->Duplicate = true;
    editor.GivenObject = invoice.get();
    editor.SetMode(2);
    editor.show();
    // isVisible() is true once the editor itself is shown, so this check has to follow show().
    ASSERT_TRUE(editor.SerialNoFrame->SBSearch->isVisible());
    bool picked = false;
    WhenModalShows([&](QWidget* modal) {
        auto* pick = dynamic_cast<TInvoicesPickWnd*>(modal);
        ASSERT_NE(pick, nullptr);
        EXPECT_TRUE(pick->DocumentKinds.Contains(1));
        pick->SelectResultFrame->SelectIndex(0);
        // Called by hand after the index is set, so that the pick window has taken in the
        // selection before BPick is clicked.
        pick->SelectResultFrame->SelectionChanged();
        // Set after the checks above, so it stays false if the wrong window opened and the
        // callback returned early.
        picked = true;
        pick->BPick->click();
    });
    QTest::mouseClick(editor.SerialNoFrame->SBSearch, Qt::LeftButton);
    EXPECT_TRUE(picked);
    EXPECT_EQ(editor.SerialNoFrame->GetText(), "FV/4/2026");
    // The invoice had lines of its own, so a count of two shows that the picked document's lines
    // replaced them and were not added.
    EXPECT_EQ(invoice->GetRecords()->GetActiveCount(), 2);
    (void)storedId;
}

// Points the frame at a document's issuer and presses its buttons. Load and Redraw turn the issuer
// into text, the default button copies the seller from the settings into the document, and the
// edit button goes through the seller window. Document has to be set before Load or Redraw.
class IssuerFrame : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        settings_.Phone = "22 111 22 33";
        settings_.IDNo = "ABC123";
        settings_.IDIssuer = "";
        settings_.Accounts = {"11 1111 1111", "33 3333 3333"};
        // The index counts from zero, so the default account is "33 3333 3333".
        settings_.DefaultAccount = 1;
        window = std::make_unique<TTestServicesWindow>();
        frame = new TIssuerFrame(window.get());
    }
    QString Text() const { return frame->MIssuer->toPlainText(); }
    void TearDown() override {
        window.reset();
        EditorTest::TearDown();
    }
    // The frame sits in a window holding the test's services, as in an
    // editor: its default seller comes from their settings.
    std::unique_ptr<TTestServicesWindow> window;
    TIssuerFrame* frame = nullptr;
};

TEST_F(IssuerFrame, DefaultKeepsTaxIdAndPeselAndReplacesTheRest) {
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    // A reference into the invoice: the frame changes the document's issuer in place, so the
    // results can be read here.
    TCustomer& issuer = *invoice->GetIssuer();
    issuer.VatId = u"1111111111";
    issuer.Pesel = u"44051401359";
    issuer.Fax = u"22 999";
    issuer.IdIssuer = u"Urząd";
    frame->Document = invoice.get();
    frame->Load();
    QTest::mouseClick(frame->BDefault, Qt::LeftButton);
    EXPECT_EQ(Utf8(issuer.Name.GetText()), "Hurtownia Zenit");
    EXPECT_EQ(Utf8(issuer.Phone.GetValue()), "22 111 22 33");
    // The old fax and ID issuer are overwritten even with empty values, so nothing of the former
    // seller is left beside the new name.
    EXPECT_EQ(Utf8(issuer.Fax.GetValue()), "");
    EXPECT_EQ(Utf8(issuer.IdIssuer.GetValue()), "");
    EXPECT_EQ(Utf8(issuer.BankAccount.GetValue()), "33 3333 3333");
    EXPECT_EQ(Utf8(issuer.VatId.GetValue()), "1111111111");
    EXPECT_EQ(Utf8(issuer.Pesel.GetValue()), "44051401359");
    // Taking the default seller does not count as an edit, unlike accepting the seller window.
    EXPECT_FALSE(frame->Edited);
    EXPECT_TRUE(Text().contains("account.: 33 3333 3333"));
}

TEST_F(IssuerFrame, DefaultFillsTheTaxIdAndPeselADocumentLacks) {
    settings_.NIP = "725-18-01-126";
    settings_.PESEL = "80010112345";
    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    TCustomer& issuer = *invoice->GetIssuer();
    // A tax ID of blanks counts as missing, just like the empty PESEL below: it gets no line in
    // the text and is filled from the settings.
    issuer.VatId = u" ";
    issuer.Pesel = u"";
    frame->Document = invoice.get();
    frame->Load();
    EXPECT_FALSE(Text().contains("VAT ID"));
    QTest::mouseClick(frame->BDefault, Qt::LeftButton);
    EXPECT_EQ(Utf8(issuer.VatId.GetValue()), "725-18-01-126");
    EXPECT_EQ(Utf8(issuer.Pesel.GetValue()), "80010112345");
    // The filled-in data also satisfies the document's own check for a missing supplier.
    EXPECT_EQ(invoice->CheckBlanks() & kBlankSupplier, 0u);
    EXPECT_TRUE(Text().contains("VAT ID: 725-18-01-126"));
    frame->resize(360, 160);
    SaveScreenshot(frame, "issuer_frame_default_fills_nip");
}

TEST_F(IssuerFrame, PeselAndIdentityDocumentOnlyOnRRInvoices) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(ObjectType::kRRInvoice, false);
    auto& rr = static_cast<TRRInvoice&>(*object);
    rr.GetData()->Kind = 3u;
    TCustomer& issuer = *rr.GetIssuer();
    issuer.Name = u"Jan Rolnik";
    issuer.Pesel = u"44051401359";
    issuer.IdIssuer = u"Wójt";
    frame->Document = &rr;
    frame->Load();
    // Compared whole, because the empty fields must leave no line behind: there is no address, tax
    // ID or account here.
    EXPECT_EQ(Text().toStdString(), "Jan Rolnik\nPESEL: 44051401359\nid's issuer: Wójt");
    issuer.IdNumber = u"ABC123";
    // Redraw picks up a change made directly in the document, with no new Load.
    frame->Redraw();
    EXPECT_TRUE(Text().contains("identity document: ABC123"));
    // No date of issue, no line for it; a date shows.
    EXPECT_FALSE(Text().contains("id's date of issue"));
    issuer.IdDate = 41000.0;
    frame->Redraw();
    EXPECT_TRUE(Text().contains("id's date of issue: "));

    std::unique_ptr<TRegularInvoice> invoice = NewInvoice(u"");
    invoice->GetIssuer()->Pesel = u"44051401359";
    invoice->GetIssuer()->IdNumber = u"ABC123";
    frame->Document = invoice.get();
    frame->Redraw();
    // The same PESEL and identity number are now in a VAT invoice and must not appear. The account
    // is the invoice's own, not the default one from the settings.
    EXPECT_EQ(Text().toStdString(),
              "Hurtownia Zenit\nul. Długa 5, Warszawa\nVAT ID: 5260001246\naccount.: 11 1111 1111");
}

TEST_F(IssuerFrame, EditTakesTheSellerWindowAndStoreMakesItDefaultOnlyWhenAsked) {
    std::unique_ptr<TBasicDataObject> object = CreateDataObject(ObjectType::kRRInvoice, false);
    auto& rr = static_cast<TRRInvoice&>(*object);
    rr.GetData()->Kind = 3u;
    rr.GetData()->PrintedBy = 1u;
    rr.GetIssuer()->Name = u"Jan Rolnik";
    rr.GetIssuer()->Address = u"Wola 1";
    frame->Document = &rr;
    frame->Load();
    // The order matters: once the ticked pass has stored the default, the settings hold "Jan
    // Rolnik", and the check that they do not yet would fail in any later pass.
    for (bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        QString caption;
        WhenModalShows([&](QWidget* modal) {
            auto* seller = dynamic_cast<TSellerWnd*>(modal);
            ASSERT_NE(seller, nullptr);
            caption = seller->windowTitle();
            seller->CBMakeDefault->setChecked(makeDefault);
            seller->BOK->click();
        });
        QTest::mouseClick(frame->BEdit, Qt::LeftButton);
        EXPECT_EQ(caption, "Supplier");
        // The caption "Supplier" applies to this one opening; afterwards the registered window has
        // its usual title again.
        EXPECT_EQ(GetWindow("TSellerWnd", TestWindowServices())->windowTitle(), "Seller");
        EXPECT_TRUE(frame->Edited);
        // Accepting the window changes the document at most; the settings wait for Store, even
        // with the box ticked.
        EXPECT_NE(settings_.Name, "Jan Rolnik");
        frame->Store();
        // Covers both passes: the name reaches the settings exactly when the box was ticked.
        EXPECT_EQ(settings_.Name == "Jan Rolnik", makeDefault);
        frame->Load();
        EXPECT_FALSE(frame->Edited);
    }
}

}  // namespace
