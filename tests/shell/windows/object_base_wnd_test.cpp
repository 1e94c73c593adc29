/*
 * Runs an object editor through opening, saving, printing, previewing, PDF, e-mail and signing,
 * with customers stored through a test server and with fakes in place of the output and the mail
 * windows. The fixture puts both fakes into the test session, where the window's commands find
 * them. The base class calls back into the editor's overrides, which note each call in a journal,
 * so a test can compare the order of steps as well as the outcome. The mail fake answers its
 * windows from queues, and these must be filled before the command runs, because the command goes
 * through its dialogs before it returns.
 */
#include "shell/toolkit/object_base_wnd.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "model/customer.h"
#include "model/model_registration.h"
#include "platform/translation/lookup.h"
#include "shell/services/application_services.h"
#include "shell/services/email_service.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"
#include "windows/recording_document_output.h"

namespace {

// An editor of customers that notes the protocol calls in a journal.
class TCustomerTestWnd : public TObjectBaseWnd, public TServicesWindow {
  public:
    TCustomerTestWnd() : TServicesWindow(TestWindowServices()) {
        setObjectName("CustomerTestWnd");
        // Mode 1 makes its object from this type, so it has to be set before SetMode(1); with 0
        // that call throws std::logic_error.
        TypeId = ObjectType::kCustomer;
        // The name the output is given when a PDF is made without e-mail.
        DocumentFileName = "customer";
    }
    // The base runs first because it makes CurrentObject, which the load then fills. The journal
    // entry comes last, so an opening that throws leaves no entry.
    void SetMode(int mode) override {
        TObjectBaseWnd::SetMode(mode);
        // Id 0 means a new, unsaved customer, so there is nothing to load and the object keeps its
        // empty fields.
        if (mode == 1 && StoredId != 0)
            CurrentObject->LoadFrom(Services().Database.Server(), 1);
        journal.push_back("mode " + std::to_string(mode));
    }
    // Notes the call before it looks at saveSucceeds, so a refused save still shows in the
    // journal. On refusal neither the object nor StoredId changes.
    bool SaveObject(bool accepting) override {
        journal.push_back(accepting ? "save accepting" : "save");
        if (!saveSucceeds)
            return false;
        // The cast is unchecked. It holds because TypeId makes mode 1 create a TCustomer, and an
        // object given from outside has to be one too.
        auto& customer = static_cast<TCustomer&>(*CurrentObject);
        customer.Name = nameToSave;
        customer.ChangedColumns.Include(422);
        // Id 0 inserts and any other id updates. The insert's id goes to StoredId, so that the
        // next SetMode(1) loads the stored row into a fresh object.
        if (customer.Id == 0) {
            StoredId =
                customer.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
        } else {
            customer.SaveWithChildren(TestDatabase().Client(), false, std::nullopt);
        }
        return true;
    }
    bool ValidateObject(bool) override {
        journal.push_back("validate");
        return valid;
    }
    // Writes one line with id and name. The id shows which instance was printed: an unsaved object
    // would give "id 0 ...", the reopened one its stored id.
    void BuildDocument(const TPrinterPage&, TMarkupLines& markup) override {
        const auto& customer = static_cast<const TCustomer&>(*CurrentObject);
        markup.push_back("id " + std::to_string(customer.Id) + " " +
                         QString::fromStdU16String(customer.Name.GetValue()).toStdString());
    }
    // Replaces the whole set of values in the session's e-mail service, Content included. A second
    // call would therefore wipe what the user typed, which the test of the cancelled password
    // relies on to notice one.
    void PrepareEmail() override {
        journal.push_back("prepare");
        TSendEmailValues values;
        values.Recipient = "buyer@example.com";
        values.Subject = "FV 1/2026";
        TestSession().EmailService()->SetSendEmailValues(values,
                                                         *Services().Settings.MessageTemplates);
    }
    // Fills in the account but no password; that comes from the password window or from the
    // account the session remembers.
    void FillEmail(TEmailSender& sender) override {
        sender.Login = "office";
        sender.Host = "smtp.example.com";
        sender.From = "office@example.com";
    }
    void EmailAccepted() override { journal.push_back("accepted"); }
    void PdfSaved() override { journal.push_back("pdf saved"); }

    // Calls in the order they came; the tests compare it whole, so a new entry in an override
    // changes their expected lists.
    std::vector<std::string> journal;
    bool saveSucceeds = true;
    bool valid = true;
    std::u16string nameToSave = u"Hurtownia Zenit";
};

// Whether each PDF the output was asked for went through the save dialog.
std::vector<bool> AskedForFile(const TRecordingOutput& output) {
    std::vector<bool> asked;
    // One entry for each requested PDF, in order: {false} means a single PDF written straight to a
    // given path, without the dialog.
    for (const TPDFParams& params : output.pdfParams)
        asked.push_back(params.AskForFile);
    return asked;
}

// Stands in for the mail connection. A new sender is made for each message, so the records live in
// the e-mail fake and are reached through borrowed pointers, which must outlive the sender.
class TRecordingSender : public TEmailSender {
  public:
    TRecordingSender(std::vector<std::string>* sent, std::deque<std::string>* failures,
                     QWidget* editor)
        : FSent(sent), FFailures(failures), FEditor(editor) {}
    void Send(TSendEmailProgressWnd& progress) override {
        // These states can be seen only while the message is being sent: afterwards the editor is
        // enabled again, the progress window hidden and a temporary attachment deleted.
        EXPECT_TRUE(progress.isVisible());
        EXPECT_FALSE(FEditor->isEnabled());
        for (const std::string& path : AttachmentPaths)
            EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
        // Each queued text fails one send. It is taken off the queue before the throw, so the next
        // send meets the next text or succeeds, and a failed message is not added to FSent.
        if (!FFailures->empty()) {
            const std::string message = FFailures->front();
            FFailures->pop_front();
            throw std::runtime_error(message);
        }
        FSent->push_back(Recipient + " " + Subject + " " + Login + "@" + Host + " " +
                         (Password.empty() ? "no password" : "password"));
    }

  private:
    std::vector<std::string>* FSent;
    std::deque<std::string>* FFailures;
    QWidget* FEditor;
};

// The e-mail windows answered from queues; the send window's values stand
// in for what the user typed.
class TRecordingEmail : public TEmailService {
  public:
    // Copies the values before any edit, so shownValues holds what each window opened with. The
    // edits are applied only on a yes, and appear in the next showing if the command keeps them.
    bool ShowSendEmailWindow(QWidget*) override {
        shownValues.push_back(values);
        const bool answer = Next(sendAnswers);
        if (answer && userEdits)
            userEdits(values);
        return answer;
    }
    TSendEmailValues GetSendEmailValues() const override { return values; }
    void SetSendEmailValues(const TSendEmailValues& v, TMessageTemplates&) override { values = v; }
    // The count goes up before the answer is read, so a cancelled window counts as asked. On a
    // cancel the caller's password is left as it was.
    bool AskSMTPPassword(QWidget*, std::string& password) override {
        ++smtpAsked;
        if (!Next(smtpAnswers))
            return false;
        password = "smtp-secret";
        return true;
    }
    bool AskCertificatePassword(QWidget*, std::string& password) override {
        ++certificateAsked;
        if (!Next(certificateAnswers))
            return false;
        password = certificatePassword;
        return true;
    }
    // Unlike the password windows, this one hands over its options even when the answer is no; the
    // caller has to go by the result.
    bool AskSignatureOptions(QWidget*, TSignatureOptions& options) override {
        ++signatureAsked;
        options = signature;
        return Next(signatureAnswers);
    }
    // The sender points into this object and uses editor without a null check, so editor must be
    // set before the first send.
    std::unique_ptr<TEmailSender> MakeSender() override {
        return std::make_unique<TRecordingSender>(&sent, &sendFailures, editor);
    }

    // Takes one answer off the queue; an empty queue counts as a cancel. A window shown more often
    // than the test planned is thus refused, and a command that returns to the send window still
    // comes to an end.
    static bool Next(std::deque<bool>& answers) {
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QWidget* editor = nullptr;
    TSendEmailValues values;
    // Plays the user's typing at each accepted showing; left empty, the values stay as they were
    // prepared.
    std::function<void(TSendEmailValues&)> userEdits;
    std::vector<TSendEmailValues> shownValues;
    std::deque<bool> sendAnswers, smtpAnswers, certificateAnswers, signatureAnswers;
    int smtpAsked = 0, certificateAsked = 0, signatureAsked = 0;
    std::string certificatePassword = "cert-secret";
    TSignatureOptions signature;
    std::vector<std::string> sent;
    std::deque<std::string> sendFailures;
};

// The editor is a member, so it is built before SetUp runs, while the session gets its fakes in
// SetUp. The fixture shares ownership of both fakes, so a test can take one out of the session and
// still inspect it or put it back.
class ObjectBaseWndTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        output = std::make_shared<TRecordingOutput>();
        // The tests look for real files on disk, both during a send and afterwards, so the output
        // has to write them.
        output->writePdf = true;
        email = std::make_shared<TRecordingEmail>();
        email->editor = &editor;
        TestSession().SetDocumentOutput(output);
        TestSession().SetEmailService(email);
        // Notes the path in place of starting a viewer and reports success. The lambda holds the
        // fixture's address, so it must not be called once the fixture is gone.
        SetFileOpener([this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        });
    }
    // Registered windows outlast the command that showed them: the progress window can still be
    // found, hidden, after a send.
    void TearDown() override { DestroyKeptWindows(); }

    // A customer stored through the real server; its id.
    uint32_t StoreCustomer(const std::u16string& name) {
        TCustomer customer;
        customer.Name = name;
        return customer.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    // Reads into a new object from the server, so the result shows what was stored and not what
    // the editor holds in memory.
    std::u16string StoredName(uint32_t id) {
        TCustomer customer;
        customer.Id = id;
        customer.LoadFrom(client->RequiredServer(), 1);
        return customer.Name.GetValue();
    }
    int32_t CustomerCount() { return storage->Count(ObjectType::kCustomer); }

    std::shared_ptr<TRecordingOutput> output;
    std::shared_ptr<TRecordingEmail> email;
    std::vector<std::string> opened;
    TCustomerTestWnd editor;
};

// The text of the next message box, which is then closed.
std::shared_ptr<QString> CloseNextBox() {
    // Call this before the command that opens the box, since that command does not return until
    // the box is closed. The text is shared with the callback, which fills it later; it stays
    // empty if no box appears.
    auto text = std::make_shared<QString>();
    WhenModalShows([text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        *text = box->text();
        // The text is copied first, because the click closes the box.
        ClickBoxButton(box, QMessageBox::Ok);
    });
    return text;
}

TEST_F(ObjectBaseWndTest, ModeOneLoadsAStoredObjectAndMakesAnUnsavedOneForIdZero) {
    const uint32_t id = StoreCustomer(u"Kowalski i S-ka");
    editor.StoredId = id;
    editor.SetMode(1);
    ASSERT_NE(editor.CurrentObject, nullptr);
    // In mode 1 the window owns the object through NewObject, and CurrentObject merely points at
    // it.
    EXPECT_EQ(editor.CurrentObject, editor.NewObject.get());
    EXPECT_EQ(editor.CurrentObject->Id, id);
    EXPECT_EQ(static_cast<TCustomer*>(editor.CurrentObject)->Name.GetValue(), u"Kowalski i S-ka");

    editor.StoredId = 0;
    editor.SetMode(1);
    EXPECT_EQ(editor.CurrentObject->Id, 0u);
    EXPECT_EQ(static_cast<TCustomer*>(editor.CurrentObject)->Name.GetValue(), u"");

    // In mode 2 the window edits the caller's own object, not a copy, so the two addresses must be
    // equal. Printed is set by hand to show that a change of mode clears it.
    TCustomer given;
    editor.GivenObject = &given;
    editor.Printed = true;
    editor.SetMode(2);
    EXPECT_EQ(editor.CurrentObject, &given);
    EXPECT_FALSE(editor.Printed);
}

TEST_F(ObjectBaseWndTest, ModeOneOfATypeWithoutAClassThrows) {
    editor.TypeId = 0;
    EXPECT_THROW(editor.SetMode(1), std::logic_error);
}

TEST_F(ObjectBaseWndTest, PrintWithSaveFirstInsertsANewObjectAndPrintsTheReopenedOne) {
    editor.StoredId = 0;
    editor.SetMode(1);
    // Kept for its address alone: the reopening replaces the window's object, so this pointer must
    // not be followed after Print.
    const TBasicDataObject* unsaved = editor.CurrentObject;
    const int32_t before = CustomerCount();

    editor.Print(true, true);

    EXPECT_EQ(CustomerCount(), before + 1);
    ASSERT_NE(editor.StoredId, 0u);
    EXPECT_EQ(StoredName(editor.StoredId), u"Hurtownia Zenit");
    // The window edits a fresh instance that bears the new id.
    EXPECT_NE(editor.CurrentObject, unsaved);
    EXPECT_EQ(editor.CurrentObject->Id, editor.StoredId);
    ASSERT_EQ(output->printed.size(), 1u);
    EXPECT_EQ(output->printed[0],
              TMarkupLines{"id " + std::to_string(editor.StoredId) + " Hurtownia Zenit"});
    EXPECT_TRUE(editor.Printed);
    // With both flags true, Print saves and reopens in mode 1 before it prints; "validate" does
    // not appear on this path.
    EXPECT_EQ(editor.journal, (std::vector<std::string>{"mode 1", "save", "mode 1"}));
}

TEST_F(ObjectBaseWndTest, PrintStopsWhenTheSaveOrTheValidationFails) {
    editor.SetMode(1);
    editor.saveSucceeds = false;
    editor.Print(true, true);
    // The second Print has both flags false and so validates where the first one saved. It stops
    // there, which is why the refused save and the failed validation leave one entry each and no
    // second "mode 1".
    editor.valid = false;
    editor.Print(false, false);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_FALSE(editor.Printed);
    EXPECT_EQ(editor.journal, (std::vector<std::string>{"mode 1", "save", "validate"}));
}

TEST_F(ObjectBaseWndTest, PreviewNeverSavesButItsPrintCommandPrintsWithTheSameFlags) {
    editor.SetMode(1);
    // 0 stands for a preview closed without printing, 1 for its print command.
    output->previewResult = 0;
    editor.Preview(true, true);
    EXPECT_EQ(output->previewed.size(), 1u);
    EXPECT_TRUE(output->printed.empty());
    EXPECT_EQ(editor.StoredId, 0u);

    output->previewResult = 1;
    editor.Preview(true, true);
    ASSERT_EQ(output->printed.size(), 1u);
    EXPECT_NE(editor.StoredId, 0u);
    EXPECT_EQ(editor.CurrentObject->Id, editor.StoredId);
    // The first "validate" is the closed preview. The second preview validates too, and its print
    // command then adds "save" and "mode 1"; had the flags been lost, a third "validate" would
    // stand there.
    EXPECT_EQ(editor.journal,
              (std::vector<std::string>{"mode 1", "validate", "validate", "save", "mode 1"}));
}

TEST_F(ObjectBaseWndTest, DiscardLeavesTheStoreUnchanged) {
    const uint32_t id = StoreCustomer(u"Bez zmian");
    const int32_t before = CustomerCount();
    editor.StoredId = id;
    editor.SetMode(1);
    // Changes the object in memory only, so the stored name must still be the old one after
    // Discard.
    static_cast<TCustomer*>(editor.CurrentObject)->Name = u"Edited but abandoned";
    EXPECT_TRUE(editor.Discard());
    EXPECT_EQ(CustomerCount(), before);
    EXPECT_EQ(StoredName(id), u"Bez zmian");
}

TEST_F(ObjectBaseWndTest, WithoutRegisteredOutputEachCommandShowsOneErrorAndChangesNothing) {
    TestSession().SetDocumentOutput(nullptr);
    editor.SetMode(1);
    const int32_t before = CustomerCount();
    for (int command = 0; command < 3; ++command) {
        // Each call handles a single box, so it is set up anew for every command.
        auto text = CloseNextBox();
        if (command == 0)
            editor.Print(true, true);
        else if (command == 1)
            editor.Preview(true, true);
        else
            editor.DoPDF(true, true, false, false, false);
        EXPECT_EQ(*text, QString::fromStdU16String(GLS_LngStrW("OBJECTBASEWND", "ErrorNoOutput")));
        // The comparison above would also hold for two empty texts, so this makes sure that a
        // message was really shown.
        EXPECT_FALSE(text->isEmpty());
    }
    EXPECT_EQ(CustomerCount(), before);
    // The output is looked for before anything else: no command got as far as validating or
    // saving.
    EXPECT_EQ(editor.journal, std::vector<std::string>{"mode 1"});

    // E-mail needs its own seam too.
    TestSession().SetDocumentOutput(output);
    TestSession().SetEmailService(nullptr);
    auto text = CloseNextBox();
    editor.DoPDF(true, true, false, false, true);
    EXPECT_FALSE(text->isEmpty());
    EXPECT_TRUE(output->pdfFiles.empty());
}

TEST_F(ObjectBaseWndTest, PdfWithoutEmailAsksForTheFileAndOpensIt) {
    editor.SetMode(1);
    const std::string chosen = QDir::tempPath().toStdString() + "/zelmora-chosen.pdf";
    // The path the save dialog gives back. The output is asked for "customer", but the file that
    // is opened is the chosen one.
    output->chosenFile = chosen;
    editor.DoPDF(false, false, true, false, false);
    ASSERT_EQ(output->pdfFiles, std::vector<std::string>{"customer"});
    EXPECT_EQ(AskedForFile(*output), std::vector<bool>{true});
    EXPECT_EQ(opened, std::vector<std::string>{chosen});
    EXPECT_TRUE(editor.Printed);
    EXPECT_EQ(editor.journal.back(), "pdf saved");
    std::remove(chosen.c_str());
}

TEST_F(ObjectBaseWndTest, ACancelledSendWindowStopsBeforeAnythingIsSaved) {
    editor.SetMode(1);
    email->sendAnswers = {false};
    editor.DoPDF(true, true, false, false, true);
    // Neither "accepted" nor "save" follows, although the flags ask for a save: the send window
    // comes first, and a cancel there leaves the new customer unsaved.
    EXPECT_EQ(editor.journal, (std::vector<std::string>{"mode 1", "prepare"}));
    EXPECT_TRUE(output->pdfFiles.empty());
    EXPECT_EQ(editor.StoredId, 0u);
}

TEST_F(ObjectBaseWndTest, ACancelledSmtpPasswordDeletesTheTemporaryPdfAndReturnsToTheKeptEntries) {
    editor.SetMode(1);
    // The first yes leads to the password window; its cancel brings the send window back, and the
    // no then ends the command.
    email->sendAnswers = {true, false};
    email->smtpAnswers = {false};
    email->userEdits = [](TSendEmailValues& values) { values.Content = "Dzień dobry"; };
    editor.DoPDF(true, true, false, false, true);

    ASSERT_EQ(output->pdfFiles.size(), 1u);
    const std::string temporary = output->pdfFiles[0];
    EXPECT_FALSE(temporary.empty());
    EXPECT_EQ(AskedForFile(*output), std::vector<bool>{false});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(temporary)));
    EXPECT_EQ(email->smtpAsked, 1);
    ASSERT_EQ(email->shownValues.size(), 2u);
    // The second showing has what the user typed, not a fresh preparation.
    EXPECT_EQ(email->shownValues[1].Content, "Dzień dobry");
    EXPECT_EQ(email->shownValues[1].Recipient, "buyer@example.com");
    // "prepare" and "save" stand here once: the second showing was cancelled before it could save
    // again, and it used the kept values.
    EXPECT_EQ(editor.journal, (std::vector<std::string>{"mode 1", "prepare", "accepted", "save",
                                                        "mode 1", "pdf saved"}));
    EXPECT_TRUE(email->sent.empty());
}

TEST_F(ObjectBaseWndTest, ASentMessageRemembersTheAccountAndTheNextOneAsksNoPassword) {
    editor.SetMode(1);
    email->sendAnswers = {true, true};
    // There is one answer for two messages. If the second message asked again, the empty queue
    // would cancel it and sent would hold a single entry.
    email->smtpAnswers = {true};
    editor.DoPDF(true, true, false, false, true);
    editor.DoPDF(false, false, false, false, true);

    EXPECT_EQ(email->smtpAsked, 1);
    EXPECT_EQ(email->sent, (std::vector<std::string>{
                               "buyer@example.com FV 1/2026 office@smtp.example.com password",
                               "buyer@example.com FV 1/2026 office@smtp.example.com password"}));
    EXPECT_EQ(TestSession().SmtpAccount().Login, "office");
    EXPECT_EQ(TestSession().SmtpAccount().Host, "smtp.example.com");
    for (const std::string& path : output->pdfFiles)
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_TRUE(editor.isEnabled());
    // The progress window is hidden after the send, not destroyed, so the registry still finds it.
    EXPECT_FALSE(GetWindow("TSendEmailProgressWnd")->isVisible());
}

TEST_F(ObjectBaseWndTest, AFailedSendShowsItsMessageAndKeepsAStoredAttachment) {
    editor.SetMode(1);
    const std::string kept = QDir::tempPath().toStdString() + "/zelmora-attachment.pdf";
    // A stored attachment is written to the user's path in place of a temporary one, and it stays
    // there even though the send fails.
    email->userEdits = [kept](TSendEmailValues& values) {
        values.StoreAttachment = true;
        values.AttachmentPath = kept;
    };
    email->sendAnswers = {true, false};
    email->smtpAnswers = {true};
    email->sendFailures = {"Connection refused by smtp.example.com."};
    auto text = CloseNextBox();
    editor.DoPDF(false, false, false, false, true);

    EXPECT_EQ(*text, "Connection refused by smtp.example.com.");
    EXPECT_EQ(output->pdfFiles, std::vector<std::string>{kept});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(kept)));
    EXPECT_EQ(email->shownValues.size(), 2u);
    // The password was typed and accepted, but the account is remembered only after a successful
    // send, so a wrong password is not reused.
    EXPECT_TRUE(TestSession().SmtpAccount().Password.empty());
    EXPECT_TRUE(editor.isEnabled());
    std::remove(kept.c_str());
}

TEST_F(ObjectBaseWndTest, ACertificateTypedInOtherLetterCaseReusesTheRememberedPassword) {
    editor.SetMode(1);
    output->chosenFile = QDir::tempPath().toStdString() + "/zelmora-signed.pdf";
    email->signatureAnswers = {true, true, true};
    // Three signings but two answers: the middle one has to manage without asking.
    email->certificateAnswers = {true, true};

    email->signature.CertificateFile = "/home/firm/Certs/Firm.p12";
    editor.DoPDF(false, false, false, true, false);
    email->signature.CertificateFile = "/HOME/FIRM/certs/firm.P12";
    // Would turn up in the second signing if the password window were shown again, so it tells a
    // reused password from a newly typed one.
    email->certificatePassword = "not asked";
    editor.DoPDF(false, false, false, true, false);
    email->signature.CertificateFile = "/home/firm/other.p12";
    email->certificatePassword = "other-secret";
    editor.DoPDF(false, false, false, true, false);

    EXPECT_EQ(email->certificateAsked, 2);
    ASSERT_EQ(output->signings.size(), 3u);
    EXPECT_TRUE(output->signings[0].CertificatePassword == "cert-secret");
    EXPECT_TRUE(output->signings[1].CertificatePassword == "cert-secret");
    // Letter case is ignored only when comparing with the remembered file; the path handed to the
    // signing stays as the user typed it.
    EXPECT_EQ(output->signings[1].CertificateFile, "/HOME/FIRM/certs/firm.P12");
    EXPECT_TRUE(output->signings[2].CertificatePassword == "other-secret");
    // The PDF is signed in place: input and output are the same file.
    EXPECT_EQ(output->signings[0].InputFile, output->chosenFile);
    EXPECT_EQ(output->signings[0].OutputFile, output->chosenFile);
    EXPECT_EQ(output->signings[0].FieldName, "Digital signature");
    EXPECT_EQ(TestSession().PDFCertificateFile(), "/home/firm/other.p12");
    EXPECT_EQ(opened.size(), 3u);
    std::remove(output->chosenFile.c_str());
}

TEST_F(ObjectBaseWndTest, AFailedSigningShowsItsMessageAndReturnsToTheSendWindow) {
    editor.SetMode(1);
    // Here the signature is asked for in the send window, not by DoPDF's fourth argument, which is
    // false.
    email->userEdits = [](TSendEmailValues& values) { values.Sign = true; };
    email->sendAnswers = {true, false};
    email->signatureAnswers = {true};
    email->certificateAnswers = {true};
    email->signature.CertificateFile = "/home/firm/firm.p12";
    output->signFailures = {"The certificate password is wrong."};
    auto text = CloseNextBox();
    editor.DoPDF(false, false, false, false, true);

    EXPECT_EQ(*text, "The certificate password is wrong.");
    EXPECT_EQ(email->shownValues.size(), 2u);
    // As with the mail account, a password that failed is not remembered, so the next signing asks
    // anew.
    EXPECT_TRUE(TestSession().PDFCertificatePassword().empty());
    EXPECT_TRUE(email->sent.empty());
    ASSERT_EQ(output->pdfFiles.size(), 1u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(output->pdfFiles[0])));
}

// A certificate file that cannot sign is told, naming it, before its
// password is asked; nothing is signed and the send window comes back.
TEST_F(ObjectBaseWndTest, ACertificateFileThatCannotSignIsToldBeforeThePasswordIsAsked) {
    editor.SetMode(1);
    email->userEdits = [](TSendEmailValues& values) { values.Sign = true; };
    email->sendAnswers = {true, false};
    email->signatureAnswers = {true};
    // A yes is ready, so a password window shown too early would be answered and counted; the
    // count of 0 below shows that the file was checked first.
    email->certificateAnswers = {true};
    email->signature.CertificateFile = "/home/firm/notes.txt";
    output->badCertificate = "/home/firm/notes.txt";
    auto text = CloseNextBox();
    editor.DoPDF(false, false, false, false, true);

    EXPECT_EQ(*text, "The file /home/firm/notes.txt is no certificate file.");
    EXPECT_EQ(email->certificateAsked, 0);
    EXPECT_TRUE(output->signings.empty());
    EXPECT_EQ(email->shownValues.size(), 2u);
    EXPECT_TRUE(email->sent.empty());
}

TEST_F(ObjectBaseWndTest, ACancelledSignatureWindowWithoutEmailStopsBeforeThePdf) {
    editor.SetMode(1);
    email->signatureAnswers = {false};
    editor.DoPDF(false, false, false, true, false);
    // The one answer was used up, so the signature window was really shown; with no send window to
    // go back to, its cancel ends the command before a PDF is made.
    EXPECT_EQ(email->signatureAnswers.size(), 0u);
    EXPECT_EQ(email->signatureAsked, 1);
    EXPECT_TRUE(output->pdfFiles.empty());
}

TEST_F(ObjectBaseWndTest, EnableControlsWalksGroupBoxesAndChangesTheControlsInside) {
    // Each widget is owned by its Qt parent, so the editor deletes the whole tree and the test
    // frees nothing.
    auto* group = new QGroupBox("Dane", &editor);
    auto* name = new QLineEdit(group);
    auto* count = new QSpinBox(group);
    auto* inner = new QGroupBox("Opcje", group);
    auto* option = new QCheckBox("Opcja", inner);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(name);
    layout->addWidget(count);
    layout->addWidget(inner);

    editor.EnableControls(&editor, false);
    // The boxes themselves must stay enabled: in Qt a widget inside a disabled parent counts as
    // disabled, so enabling a single control in the box would have no effect.
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(count->isEnabled());
    EXPECT_FALSE(option->isEnabled());

    // Starts at the group this time and still reaches the check box in the nested one, so the walk
    // works from any container and goes down through the levels.
    editor.EnableControls(group, true);
    EXPECT_TRUE(name->isEnabled());
    EXPECT_TRUE(option->isEnabled());
}

}  // namespace
