// The invoice editors' part in sending a document by e-mail, driven through
// the editor's "Send by e-mail..." command against a small e-mail service
// that stands in for the send window and the sender: what the window is
// filled with, what the sender gets, and the typed address kept with the
// invoice.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

#include "database/run_database.h"
#include "editor_fixture.h"
#include "editors/regular_invoice_wnd.h"
#include "editors/serial_no_frame.h"
#include "masterdata/customer_frame.h"
#include "model/customer.h"
#include "recording_output.h"
#include "shell/services/email_service.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

// What the sender was given when it was asked to send.
struct TSentMessage {
    std::string Login, Password, From, ReplyTo, DescriptiveName, Host, MailAgent;
    int Port = 0;
    bool UseSSL = false;
    bool ReturnReceipt = false;
    int Priority = -1;
    std::string FontFace;
    int FontSize = 0;
    std::string Recipient, Subject, Content;
    std::vector<std::string> AttachmentPaths, AttachmentNames;
};

class TNotingSender : public TEmailSender {
  public:
    explicit TNotingSender(std::vector<TSentMessage>* sent) : FSent(sent) {}
    void Send(TSendEmailProgressWnd&) override {
        FSent->push_back({Login, Password, From, ReplyTo, DescriptiveName, Host, MailAgent, Port,
                          UseSSL, ReturnReceipt, Priority, FontFace, FontSize, Recipient, Subject,
                          Content, AttachmentPaths, AttachmentNames});
    }

  private:
    std::vector<TSentMessage>* FSent;
};

// The send window keeps its values between showings as the real one does;
// `userEdits` stands for what the user types before pressing Send.
class TStandInEmail : public TEmailService {
  public:
    bool ShowSendEmailWindow(QWidget*) override {
        shown.push_back(values);
        if (userEdits)
            userEdits(values);
        return send;
    }
    TSendEmailValues GetSendEmailValues() const override { return values; }
    void SetSendEmailValues(const TSendEmailValues& v, TMessageTemplates&) override { values = v; }
    bool AskSMTPPassword(QWidget*, std::string& password) override {
        password = "typed-secret";
        return true;
    }
    bool AskCertificatePassword(QWidget*, std::string&) override { return false; }
    bool AskSignatureOptions(QWidget*, TSignatureOptions&) override { return false; }
    std::unique_ptr<TEmailSender> MakeSender() override {
        return std::make_unique<TNotingSender>(&sent);
    }

    TSendEmailValues values;
    bool send = true;
    std::function<void(TSendEmailValues&)> userEdits;
    std::vector<TSendEmailValues> shown;
    std::vector<TSentMessage> sent;
};

class InvoiceEmail : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        output = std::make_shared<TRecordingOutput>();
        output->writePdf = true;
        email = std::make_shared<TStandInEmail>();
        TestSession().SetDocumentOutput(output);
        TestSession().SetEmailService(email);
        output->sheet = std::make_shared<TSheetMm>(210, 297);
        settings_.ConfigureSMTP = true;
        settings_.Login = "biuro";
        settings_.Password = "settings-secret";
        settings_.From = "biuro@zenit.example";
        settings_.ReplyTo = "ksiegowosc@zenit.example";
        settings_.DescriptiveName = "Hurtownia Zenit";
        settings_.Host = "smtp.zenit.example";
        settings_.Port = 587;
        settings_.UseSSL = true;
        settings_.ReturnReceipt = true;
        settings_.Priority = 1;
        settings_.DefaultFontFace = "Verdana";
        settings_.DefaultFontSize = 11;
        invoice = NewInvoice(u"FV/8/2026");
        invoice->GetData()->GetRecipient()->VatId = u"526-000-12-46";
        invoice->GetData()->GetRecipient()->Email = u"stary@lipa.example";
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        editor->GivenObject = invoice.get();
        editor->SetMode(2);
        editor->SerialNoFrame->ESerialNo->setText("FV/8/2026");
        editor->show();
        seam_->Log.clear();
    }
    void TearDown() override {
        editor.reset();
        invoice.reset();
        DestroyKeptWindows();
        EditorTest::TearDown();
    }

    // "Send by e-mail..." as the user chooses it; no box may appear.
    void SendByEmail() {
        ASSERT_TRUE(editor->popEmail->isEnabled());
        TBoxAnswers boxes;
        editor->popEmail->trigger();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    }

    std::shared_ptr<TRecordingOutput> output;
    std::shared_ptr<TStandInEmail> email;
    std::unique_ptr<TRegularInvoice> invoice;
    std::unique_ptr<TRegularInvoiceWnd> editor;
};

TEST_F(InvoiceEmail, TheWindowIsFilledFromTheSettingsAndTheInvoice) {
    email->send = false;
    email->values.StoreAttachment = true;
    email->values.Sign = true;
    email->values.SignEnabled = false;
    email->values.Subject = "left from before";
    email->values.Content = "old body";
    email->values.AttachmentPath = "  " + folder_.Folder().string() + "/old/FV_1.pdf  ";
    SendByEmail();
    ASSERT_EQ(email->shown.size(), 1u);
    const TSendEmailValues& shown = email->shown[0];
    EXPECT_EQ(shown.Priority, 0);
    EXPECT_TRUE(shown.ReturnReceipt);
    EXPECT_EQ(shown.FontFace, "Verdana");
    EXPECT_EQ(shown.FontSize, 11);
    EXPECT_EQ(shown.Recipient, "stary@lipa.example");
    EXPECT_EQ(shown.Subject, "FV/8/2026");
    EXPECT_EQ(shown.Content, "");
    EXPECT_TRUE(shown.SignEnabled);
    // The user's last choices stay.
    EXPECT_TRUE(shown.StoreAttachment);
    EXPECT_TRUE(shown.Sign);
    EXPECT_EQ(shown.AttachmentPath, folder_.Folder().string() + "/old/FV_8_2026_5260001246.pdf");
    // Cancelled: nothing stored, nothing written.
    EXPECT_EQ(seam_->Count(4), 0);
    EXPECT_TRUE(output->pdfs.empty());
    EXPECT_FALSE(editor->Printed);
}

TEST_F(InvoiceEmail, ThePriorityOfTheSettingsMapsToTheWindowsOption) {
    const struct {
        int settings;
        int window;
    } table[] = {{1, 0}, {2, 1}, {3, 2}, {0, 2}, {4, 2}};
    email->send = false;
    for (const auto& row : table) {
        SCOPED_TRACE(row.settings);
        email->values.Priority = 2;  // what the window held before
        settings_.Priority = row.settings;
        SendByEmail();
        ASSERT_FALSE(email->shown.empty());
        EXPECT_EQ(email->shown.back().Priority, row.window);
    }
}

TEST_F(InvoiceEmail, TheDefaultTemplateGivesSubjectAndBodyAndABlankSubjectFallsBackToTheNumber) {
    const struct {
        const char* title;
        bool marked;
        const char* subject;
        const char* body;
    } table[] = {
        {"Faktura od Hurtowni Zenit", true, "Faktura od Hurtowni Zenit", "Dzień dobry,\r\nfaktura"},
        {"   ", true, "FV/8/2026", "Dzień dobry,\r\nfaktura"},
        {"", true, "FV/8/2026", "Dzień dobry,\r\nfaktura"},
        {"Faktura od Hurtowni Zenit", false, "FV/8/2026", ""},
    };
    email->send = false;
    for (const auto& row : table) {
        SCOPED_TRACE(row.title);
        settings_.MessageTemplates->Clear();
        TMessageTemplate* chosen =
            settings_.MessageTemplates->Add("Zwykła", row.title, "Dzień dobry,\r\nfaktura");
        settings_.MessageTemplates->SetDefault(row.marked ? chosen : nullptr);
        SendByEmail();
        ASSERT_FALSE(email->shown.empty());
        EXPECT_EQ(email->shown.back().Subject, row.subject);
        EXPECT_EQ(email->shown.back().Content, row.body);
    }
}

TEST_F(InvoiceEmail, WithoutAFolderInTheWindowTheAttachmentGoesToTheDocumentsFolder) {
    email->send = false;
    for (const char* held : {"", "   ", "FV_1.pdf"}) {
        SCOPED_TRACE(held);
        email->values.AttachmentPath = held;
        SendByEmail();
        ASSERT_FALSE(email->shown.empty());
        const std::string documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
        ASSERT_FALSE(documents.empty());
        EXPECT_EQ(email->shown.back().AttachmentPath, documents + "/FV_8_2026_5260001246.pdf");
    }
}

// An address typed in the send window other than the buyer's becomes the
// buyer's only when the user says so; the question names the buyer, the
// stored address and the typed one, and Enter and Escape keep the stored
// one. The message goes to the typed address whatever the answer.
TEST_F(InvoiceEmail, TheTypedAddressReplacesTheBuyersOnlyAfterTheQuestion) {
    invoice->GetData()->GetRecipient()->Name = u"Sklep Pod Lipą";
    const struct {
        const char* what;
        const char16_t* stored;
        const char* typed;
        std::function<void(QMessageBox*)> answer;  // null: no question
        const char* kept;
        const char* storedShown;
    } cases[] = {
        {"Enter", u"stary@lipa.example", " nowy@lipa.example ",
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, "stary@lipa.example",
         "stary@lipa.example"},
        {"Escape", u"stary@lipa.example", "nowy@lipa.example",
         [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, "stary@lipa.example",
         "stary@lipa.example"},
        {"Change", u"stary@lipa.example", " nowy@lipa.example",
         [](QMessageBox* box) {
             for (QAbstractButton* button : box->buttons())
                 if (button->text() == "Change")
                     button->click();
         },
         "nowy@lipa.example", "stary@lipa.example"},
        {"none stored, Change", u"", "nowy@lipa.example",
         [](QMessageBox* box) {
             for (QAbstractButton* button : box->buttons())
                 if (button->text() == "Change")
                     button->click();
         },
         "nowy@lipa.example", "(none)"},
        {"the stored address typed", u"stary@lipa.example", "  stary@lipa.example", nullptr,
         "stary@lipa.example", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        invoice->GetData()->GetRecipient()->Email = c.stored;
        // No address stored: neither on the document nor for the buyer in
        // the customers list, which an earlier case's save may have filled.
        if (std::u16string(c.stored).empty()) {
            std::vector<uint32_t> ids;
            TestDatabase().Storage().FindDuplicates(*invoice->GetData()->GetRecipient(),
                                                    TDuplicateCheck{3, 1}, ids);
            for (const uint32_t id : ids) {
                TCustomer listed;
                listed.Id = id;
                listed.LoadFrom(client->RequiredServer(), 0);
                listed.Email = u"";
                listed.MarkAllChanged();
                listed.SaveWithChildren(TestDatabase().Client(), true, std::nullopt);
                listed.LoadFrom(client->RequiredServer(), 0);
                ASSERT_EQ(Utf8(listed.Email.GetValue()), "");
            }
        }
        email->userEdits = [&c](TSendEmailValues& values) { values.Recipient = c.typed; };
        // The question about the address, and any other (the customers
        // list's own question when the save would change it, answered by
        // Enter: keep).
        std::vector<std::string> asked;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            const std::string text = box->text().toStdString();
            if (!text.starts_with("Store the address typed")) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            asked.push_back(text);
            if (c.answer)
                c.answer(box);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        timer.start();
        const size_t sentBefore = email->sent.size();
        editor->popEmail->trigger();
        timer.stop();
        if (c.storedShown == nullptr) {
            EXPECT_EQ(asked, std::vector<std::string>{});
        } else {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0],
                      "Store the address typed in the send window as the buyer's e-mail address? "
                      "The message goes to the typed address either way.\n\n"
                      "Buyer: Sklep Pod Lipą\nStored now: " +
                          std::string(c.storedShown) +
                          "\nAfter the change: nowy@lipa.example\n\n"
                          "\u201cKeep\u201d leaves the stored data as they are.");
        }
        EXPECT_EQ(Utf8(invoice->GetData()->GetRecipient()->Email.GetValue()), c.kept);
        ASSERT_NE(invoice->Id, 0u);
        std::unique_ptr<TRegularInvoice> stored = LoadInvoice(invoice->Id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(Utf8(stored->GetData()->GetRecipient()->Email.GetValue()), c.kept);
        ASSERT_EQ(email->sent.size(), sentBefore + 1);
        EXPECT_EQ(email->sent.back().Recipient, c.typed);
    }
}

TEST_F(InvoiceEmail, TheTypedAddressIsStoredWithTheInvoiceAndTheSenderGetsTheAccount) {
    // The buyer had no address: nothing to replace, the typed one is taken
    // after the question's Change.
    invoice->GetData()->GetRecipient()->Email = u"";
    TBoxAnswers change({QMessageBox::Yes});
    email->userEdits = [](TSendEmailValues& values) {
        values.Recipient = "  nowy@lipa.example ";
        values.Subject = "Faktura FV/8/2026";
        values.Content = "W załączeniu faktura.";
        values.Priority = 2;  // the user lowered it in the window
        values.ReturnReceipt = false;
        values.StoreAttachment = false;
    };
    editor->popEmail->trigger();
    EXPECT_EQ(change.texts.size(), 1u);
    EXPECT_EQ(Utf8(invoice->GetData()->GetRecipient()->Email.GetValue()), "nowy@lipa.example");
    ASSERT_NE(invoice->Id, 0u);
    std::unique_ptr<TRegularInvoice> stored = LoadInvoice(invoice->Id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Utf8(stored->GetData()->GetRecipient()->Email.GetValue()), "nowy@lipa.example");

    ASSERT_EQ(email->sent.size(), 1u);
    const TSentMessage& sent = email->sent[0];
    EXPECT_EQ(sent.Login, "biuro");
    EXPECT_EQ(sent.Password, "settings-secret");
    EXPECT_EQ(sent.From, "biuro@zenit.example");
    EXPECT_EQ(sent.ReplyTo, "ksiegowosc@zenit.example");
    EXPECT_EQ(sent.DescriptiveName, "Hurtownia Zenit");
    EXPECT_EQ(sent.Host, "smtp.zenit.example");
    EXPECT_EQ(sent.Port, 587);
    EXPECT_TRUE(sent.UseSSL);
    EXPECT_EQ(sent.MailAgent, MyApp()->GetTitle());
    EXPECT_FALSE(sent.MailAgent.empty());
    // The window's choices are what is sent.
    EXPECT_EQ(sent.Priority, 2);
    EXPECT_FALSE(sent.ReturnReceipt);
    EXPECT_EQ(sent.FontFace, "Verdana");
    EXPECT_EQ(sent.FontSize, 11);
    EXPECT_EQ(sent.Recipient, "  nowy@lipa.example ");
    EXPECT_EQ(sent.Subject, "Faktura FV/8/2026");
    // A temporary attachment reaches the recipient under the invoice's name.
    ASSERT_EQ(sent.AttachmentPaths.size(), 1u);
    EXPECT_EQ(sent.AttachmentPaths[0], output->pdfFiles.back());
    EXPECT_EQ(sent.AttachmentNames, (std::vector<std::string>{"FV_8_2026_5260001246.pdf"}));
    EXPECT_FALSE(output->pdfParams.back().ImageMode);  // the attachment's text stays text
    EXPECT_FALSE(output->pdfParams.back().AskForFile);
    EXPECT_TRUE(editor->Printed);
}

TEST_F(InvoiceEmail, AKeptAttachmentIsWrittenWhereTheWindowSaysAndKeepsItsOwnName) {
    const std::string kept = folder_.Folder().string() + "/faktura-dla-lipy.pdf";
    email->userEdits = [&](TSendEmailValues& values) {
        values.StoreAttachment = true;
        values.AttachmentPath = kept;
    };
    SendByEmail();
    ASSERT_EQ(email->sent.size(), 1u);
    EXPECT_EQ(output->pdfFiles.back(), kept);
    EXPECT_EQ(email->sent[0].AttachmentPaths, (std::vector<std::string>{kept}));
    EXPECT_TRUE(email->sent[0].AttachmentNames.empty());
}

TEST_F(InvoiceEmail, AnInvoiceWithoutPurchaserAddressGivesAnEmptyRecipient) {
    invoice->GetData()->GetRecipient()->Email = u"";
    email->send = false;
    email->values.Recipient = "someone@else.example";
    SendByEmail();
    ASSERT_EQ(email->shown.size(), 1u);
    EXPECT_EQ(email->shown[0].Recipient, "");
}

// "Keep the stored customer" answers the question for the document: it
// used to come back on every save and every e-mail of the same invoice. It
// is asked again only once the purchaser's data change.
TEST_F(InvoiceEmail, TheCustomerQuestionOnceAnsweredComesBackOnlyWhenThePurchaserChanges) {
    settings_.CustomersAutoSave = true;
    TCustomer stored;
    stored.Name = u"Sklep Pod Lipą";
    stored.Address = u"Rynek 2, Kraków";
    stored.VatId = u"526-000-12-46";
    const uint32_t storedId =
        stored.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::optional<int32_t>(0));
    const auto storedAddress = [this, storedId] {
        TCustomer customer;
        customer.Id = storedId;
        customer.LoadFrom(client->RequiredServer(), 0);
        return Utf8(customer.Address.GetValue());
    };
    const std::string prompt = "Saving this document changes the customers list:";
    // Every box that comes up while `command` runs, each answered by Enter.
    const auto boxesOf = [](const std::function<void()>& command) {
        std::vector<std::string> texts;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&texts] {
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
        command();
        return texts;
    };
    const auto sendByEmail = [this] { editor->popEmail->trigger(); };

    std::vector<std::string> asked = boxesOf(sendByEmail);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].starts_with(prompt)) << asked[0];
    EXPECT_NE(asked[0].find("\"Rynek 2, Kraków\" becomes \"Rynek 1, Kraków\""), std::string::npos)
        << asked[0];
    EXPECT_EQ(storedAddress(), "Rynek 2, Kraków");
    ASSERT_NE(invoice->Id, 0u);
    // Sent again, saved: not asked again.
    EXPECT_EQ(boxesOf(sendByEmail), std::vector<std::string>{});
    EXPECT_EQ(email->sent.size(), 2u);
    EXPECT_EQ(boxesOf([this] { QTest::mouseClick(editor->BSave, Qt::LeftButton); }),
              std::vector<std::string>{});
    EXPECT_FALSE(editor->isVisible());
    // Opened again from the list and saved: still the same answer.
    const uint32_t id = editor->StoredId;
    ASSERT_NE(id, 0u);
    const auto reopen = [this, id] {
        editor->GivenObject = nullptr;
        editor->StoredId = id;
        editor->SetMode(1);
        editor->show();
    };
    reopen();
    EXPECT_EQ(boxesOf([this] { QTest::mouseClick(editor->BSave, Qt::LeftButton); }),
              std::vector<std::string>{});
    // The purchaser's address typed anew: the question comes back, naming it.
    reopen();
    editor->PurchaserFrame->MAddress->setPlainText("Rynek 3, Kraków");
    asked = boxesOf([this] { QTest::mouseClick(editor->BSave, Qt::LeftButton); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("\"Rynek 2, Kraków\" becomes \"Rynek 3, Kraków\""), std::string::npos)
        << asked[0];
    EXPECT_EQ(storedAddress(), "Rynek 2, Kraków");
}

// A purchaser tax id with a bad check digit is asked about once in each
// output command, though sending validates before the send window and again
// when it stores the invoice; No stops the command before anything leaves.
TEST_F(InvoiceEmail, ADoubtfulTaxIdIsAskedOnceAndNoStopsTheCommand) {
    const std::string question =
        "Purchaser's VAT ID \"526-000-12-47\" seems to be incorrect. Continue anyway?";
    const struct {
        const char* command;
        QMessageBox::StandardButton answer;
    } table[] = {{"email", QMessageBox::Yes}, {"email", QMessageBox::No},
                 {"pdf", QMessageBox::Yes},   {"pdf", QMessageBox::No},
                 {"print", QMessageBox::Yes}, {"print", QMessageBox::No}};
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << row.command << " " << row.answer);
        const std::size_t shownBefore = email->shown.size();
        const std::size_t sentBefore = email->sent.size();
        const std::size_t pdfsBefore = output->pdfs.size();
        const std::size_t printedBefore = output->printed.size();
        const int storesBefore = seam_->Count(4) + seam_->Count(5);
        editor->PurchaserFrame->ENIP->setText("526-000-12-47");
        {
            TBoxAnswers boxes({row.answer, row.answer, row.answer});
            const std::string command = row.command;
            if (command == "email")
                editor->popEmail->trigger();
            else if (command == "pdf") {
                // The fake output would write the file under the proposed
                // name into the working folder.
                output->writePdf = false;
                editor->popSaveAsPdf->trigger();
                output->writePdf = true;
            } else
                QTest::mouseClick(editor->BPrint, Qt::LeftButton);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{question});
        }
        const bool yes = row.answer == QMessageBox::Yes;
        const bool mailed = std::string(row.command) == "email";
        EXPECT_EQ(email->shown.size() - shownBefore, mailed && yes ? 1u : 0u);
        EXPECT_EQ(email->sent.size() - sentBefore, mailed && yes ? 1u : 0u);
        EXPECT_EQ(output->pdfs.size() - pdfsBefore,
                  std::string(row.command) != "print" && yes ? 1u : 0u);
        EXPECT_EQ(output->printed.size() - printedBefore,
                  std::string(row.command) == "print" && yes ? 1u : 0u);
        EXPECT_EQ(seam_->Count(4) + seam_->Count(5) > storesBefore, yes);
    }
}

}  // namespace

namespace {

// The buyer of the customers list and of the documents below, stored with
// its address on two lines as the customer window keeps it.
uint32_t StoreLakoweCustomer() {
    TCustomer stored;
    stored.Name = u"Zakład Łąkowe";
    stored.Address = u"ul. Źródlana 138\r\n58-237 Gdańsk";
    stored.VatId = u"526-000-12-46";
    stored.Email = u"zaklad@lakowe.test";
    return stored.CreateWithChildren(TestDatabase().Client(), std::nullopt,
                                     std::optional<int32_t>(0));
}

std::unique_ptr<TCustomer> LoadedCustomer(Network::TRequestServer& server, uint32_t id) {
    auto customer = std::make_unique<TCustomer>();
    customer->Id = id;
    customer->LoadFrom(server, 0);
    return customer;
}

// Every box that comes up while it lives, each answered by Enter (for the
// customers list's question: keep the stored customer).
class TEnterAnswers {
  public:
    TEnterAnswers() {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QMessageBox* box = TakeBoxToAnswer();
            if (box == nullptr)
                return;
            texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        FTimer.start();
    }
    std::vector<std::string> texts;

  private:
    QTimer FTimer;
};

}  // namespace

// A buyer's copy that reads as the stored customer (its address on one line
// where the list has two, spaces doubled, no e-mail as a converted document
// has none) changes nothing in the list: saving, printing, a PDF, a signed
// PDF and an e-mail ask nothing, of a stored (converted) document and of a
// new one alike; the send window proposes the stored customer's address.
TEST_F(InvoiceEmail, ABuyerThatReadsAsTheStoredCustomerAsksNothing) {
    settings_.CustomersAutoSave = true;
    const uint32_t customerId = StoreLakoweCustomer();
    const auto fillBuyer = [](TRegularInvoice& document) {
        TCustomer& buyer = *document.GetData()->GetRecipient();
        buyer.Name = u"Zakład  Łąkowe";
        buyer.Address = u"ul. Źródlana 138\n58-237  Gdańsk ";
        buyer.VatId = u"526-000-12-46";
        buyer.Email = u"";
        buyer.BankAccount = u"";
    };
    std::unique_ptr<TRegularInvoice> converted = NewInvoice(u"FV 9001/2012");
    fillBuyer(*converted);
    const uint32_t convertedId =
        converted->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    editor.reset();
    fillBuyer(*invoice);
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a stored document" : "a new document");
        editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
        if (stored) {
            editor->StoredId = convertedId;
            editor->SetMode(1);
        } else {
            editor->GivenObject = invoice.get();
            editor->SetMode(2);
            editor->SerialNoFrame->ESerialNo->setText("FV/8/2026");
        }
        editor->show();
        email->shown.clear();
        for (const char* command : {"print", "pdf", "signed pdf", "e-mail", "save"}) {
            SCOPED_TRACE(command);
            TEnterAnswers boxes;
            if (std::string(command) == "print")
                QTest::mouseClick(editor->BPrint, Qt::LeftButton);
            else if (std::string(command) == "pdf")
                editor->popSaveAsPdf->trigger();
            else if (std::string(command) == "signed pdf")
                editor->popSaveAsSignedPdf->trigger();
            else if (std::string(command) == "e-mail")
                editor->popEmail->trigger();
            else
                QTest::mouseClick(editor->BSave, Qt::LeftButton);
            EXPECT_EQ(boxes.texts, std::vector<std::string>{});
        }
        ASSERT_EQ(email->shown.size(), 1u);
        EXPECT_EQ(email->shown[0].Recipient, "zaklad@lakowe.test");
        const std::unique_ptr<TCustomer> kept =
            LoadedCustomer(client->RequiredServer(), customerId);
        EXPECT_EQ(Utf8(kept->Email.GetValue()), "zaklad@lakowe.test");
        EXPECT_EQ(Utf8(kept->Address.GetValue()), "ul. Źródlana 138\r\n58-237 Gdańsk");
        EXPECT_EQ(Utf8(kept->Name.GetValue()), "Zakład Łąkowe");
        editor.reset();
    }
}

// A buyer changed in the document asks once, naming only what reads
// otherwise; a value left blank (the e-mail a converted document lacks) is
// never offered to empty the stored one, and the send window's question
// names the stored address, not "(none)".
TEST_F(InvoiceEmail, AChangedBuyerAsksOnceAndNeverOffersAnEmptyValue) {
    settings_.CustomersAutoSave = true;
    const uint32_t customerId = StoreLakoweCustomer();
    std::unique_ptr<TRegularInvoice> converted = NewInvoice(u"FV 9003/2012");
    TCustomer& buyer = *converted->GetData()->GetRecipient();
    buyer.Name = u"Zakład Łąkowe";
    buyer.Address = u"ul. Źródlana 138 58-237 Gdańsk";
    buyer.VatId = u"526-000-12-46";
    buyer.Email = u"";
    buyer.BankAccount = u"";
    const uint32_t id =
        converted->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    editor.reset();
    editor = std::make_unique<TRegularInvoiceWnd>(TestWindowServices());
    editor->StoredId = id;
    editor->SetMode(1);
    editor->show();
    editor->PurchaserFrame->MAddress->setPlainText("ul. Źródlana 140\n58-237 Gdańsk");
    email->userEdits = [](TSendEmailValues& values) { values.Recipient = "nowy@lakowe.test"; };
    std::vector<std::string> asked;
    for (const char* command : {"e-mail", "pdf", "save"}) {
        SCOPED_TRACE(command);
        TEnterAnswers boxes;
        if (std::string(command) == "e-mail")
            editor->popEmail->trigger();
        else if (std::string(command) == "pdf")
            editor->popSaveAsPdf->trigger();
        else
            QTest::mouseClick(editor->BSave, Qt::LeftButton);
        asked.insert(asked.end(), boxes.texts.begin(), boxes.texts.end());
    }
    // The send window's question and the customers list's, each once.
    ASSERT_EQ(asked.size(), 2u) << ::testing::PrintToString(asked);
    EXPECT_NE(asked[0].find("Stored now: zaklad@lakowe.test"), std::string::npos) << asked[0];
    EXPECT_TRUE(asked[1].starts_with("Saving this document changes the customers list:"))
        << asked[1];
    EXPECT_NE(asked[1].find("\"ul. Źródlana 138 58-237 Gdańsk\" becomes "
                            "\"ul. Źródlana 140 58-237 Gdańsk\""),
              std::string::npos)
        << asked[1];
    // Nothing else is named: not the e-mail, never an empty value.
    EXPECT_EQ(asked[1].find("\"\""), std::string::npos) << asked[1];
    EXPECT_EQ(asked[1].find("zaklad@lakowe.test"), std::string::npos) << asked[1];
    const std::unique_ptr<TCustomer> kept = LoadedCustomer(client->RequiredServer(), customerId);
    EXPECT_EQ(Utf8(kept->Email.GetValue()), "zaklad@lakowe.test");
    EXPECT_EQ(Utf8(kept->Address.GetValue()), "ul. Źródlana 138\r\n58-237 Gdańsk");
}
