#pragma once

// The fixture of the editor-base tests: the real request server over the
// real storage behind a seam that logs every request and, when asked,
// answers every create request with FAIL; an application whose data folder
// is a scratch folder (so the data file is really written); settings of the
// test's own; the currencies PLN (1), EUR (2) and USD (3); and the answers
// to the message boxes the code under test shows.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/network/database_client.h"
#include "framework/network/post_array.h"
#include "framework/network/reply.h"
#include "framework/network/request_server.h"
#include "framework/objects/object_factory.h"
#include "model/currency.h"
#include "model/model_registration.h"
#include "model/payment_terms.h"
#include "model/regular_invoice.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_application.h"
#include "support/scratch_folder.h"
#include "support/test_clock.h"
#include "support/test_database.h"
#include "windows/gui_test_support.h"

inline std::string Utf8(const std::u16string& text) {
    return textconv::Utf16ToUtf8(text);
}

// 2026-03-02 10:00.
// How many objects of a list are live (-1 when there is no list).
inline int Live(const TBasicObjectList* list) {
    return list != nullptr ? list->GetActiveCount() : -1;
}

inline constexpr TDateTime kNow = 46083.0 + 10.0 / 24.0;
inline constexpr TDateTime kToday = 46083.0;

// Logs every request and passes it to the real server, except the create
// requests while FailCreate is set and the service requests of FailExAction:
// those are answered FAIL. It stands between the client it is handed and
// that client's server while it lives.
class TRequestSeam : public Network::TRequestServer {
  public:
    explicit TRequestSeam(Network::TDatabaseClient& client)
        : FClient(client), FReal(client.SetServer(this)) {}
    ~TRequestSeam() override { FClient.SetServer(FReal); }
    TRequestSeam(const TRequestSeam&) = delete;
    TRequestSeam& operator=(const TRequestSeam&) = delete;

    void Process(const std::vector<std::string>& requestLines, std::string& reply) override {
        Network::TPostArray parsed;
        parsed.Parse(requestLines);
        Log.push_back(parsed);
        const bool failService = FailExAction != 0 && parsed.GetInteger("action") == 51 &&
                                 parsed.GetInteger("exaction") == FailExAction;
        if ((FailCreate && parsed.GetInteger("action") == 4) || failService) {
            Network::TReplyWriter writer(reply);
            writer.WriteFail(1, u"The store refused the document.");
            return;
        }
        FReal->Process(requestLines, reply);
    }
    void ExecuteQuery(TQueryRequest& request) override { FReal->ExecuteQuery(request); }
    void LoadObject(TBasicDataObject* object) override { FReal->LoadObject(object); }
    uint64_t ChangeStamp() const override { return FReal->ChangeStamp(); }

    // The logged requests of action 51 with that sub-action.
    std::vector<const Network::TPostArray*> Service(int exAction) const {
        std::vector<const Network::TPostArray*> found;
        for (const Network::TPostArray& request : Log)
            if (request.GetInteger("action") == 51 && request.GetInteger("exaction") == exAction)
                found.push_back(&request);
        return found;
    }
    // The logged requests of the action (for objects of the type, when
    // given).
    int Count(int action, int objectType = 0) const {
        int count = 0;
        for (const Network::TPostArray& request : Log)
            count += request.GetInteger("action") == action &&
                             (objectType == 0 || request.GetInteger("objecttype") == objectType)
                         ? 1
                         : 0;
        return count;
    }

    std::vector<Network::TPostArray> Log;
    bool FailCreate = false;
    // A sub-action of action 51 answered FAIL; 0 for none.
    int FailExAction = 0;

  private:
    Network::TDatabaseClient& FClient;
    Network::TRequestServer* FReal;
};

// Answers every message box that comes up while it lives: the next answer
// of the queue (Yes, OK or, for the save-changes question of a closing
// editor, Discard when it is empty; a question with buttons named by what
// they do, its action), and notes each box's text.
class TBoxAnswers {
  public:
    explicit TBoxAnswers(std::deque<QMessageBox::StandardButton> answers = {})
        : FAnswers(std::move(answers)) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
        FTimer.start();
    }
    TBoxAnswers(const TBoxAnswers&) = delete;
    TBoxAnswers& operator=(const TBoxAnswers&) = delete;
    std::vector<std::string> texts;

  private:
    void Answer() {
        QMessageBox* box = TakeBoxToAnswer();
        if (box == nullptr)
            return;
        texts.push_back(box->text().toStdString());
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (!FAnswers.empty()) {
            answer = FAnswers.front();
            FAnswers.pop_front();
        }
        QAbstractButton* button = box->button(answer);
        if (button == nullptr)
            button = box->button(QMessageBox::Yes);
        if (button == nullptr)
            button = box->button(QMessageBox::Ok);
        if (button == nullptr)
            button = box->button(QMessageBox::Discard);
        // A question whose buttons are named by what they do: its action.
        for (QAbstractButton* named : box->buttons())
            if (button == nullptr && box->buttonRole(named) == QMessageBox::AcceptRole)
                button = named;
        if (button != nullptr)
            button->click();
    }
    std::deque<QMessageBox::StandardButton> FAnswers;
    QTimer FTimer;
    // The save-changes question is this answerer's while it lives.
    TOwnChangesAnswers FOwn;
};

// The names of the enabled, shown, named widgets that take Tab focus from
// `start` on, in order, until the chain comes back to it (unnamed inner
// widgets, such as a combo's edit, left out).
inline std::vector<std::string> TabChain(QWidget* start) {
    std::vector<std::string> names;
    QWidget* widget = start;
    do {
        if (widget->isEnabled() && widget->isVisible() && !widget->objectName().isEmpty() &&
            (widget->focusPolicy() & Qt::TabFocus) != 0)
            names.push_back(widget->objectName().toStdString());
        widget = widget->nextInFocusChain();
    } while (widget != start && names.size() < 100);
    return names;
}

class EditorTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        SetMyApp(&app_);
        SetSettings(&settings_);
        // The tests' desktop has no program for saved files: a file an editor
        // opens after saving it counts as opened, unless a test records it.
        SetFileOpener([](const QString&) { return true; });
        seam_ = std::make_unique<TRequestSeam>(*client);
        AddCurrency(u"PLN", 1, 1.0);
        AddCurrency(u"EUR", 1, 4.3125);
        AddCurrency(u"USD", 1, 3.9876);
        settings_.Name = "Hurtownia Zenit";
        settings_.Address = "ul. Długa 5\r\n00-001 Warszawa";
        settings_.NIP = "5260001246";
        // A seller of second-hand goods, who chose the scheme before.
        settings_.MarginScheme = 2;
        settings_.SerialNoMode = 2;
        settings_.RemittanceAutoCreate = true;
        settings_.RemittanceAutoCreateOption = 4;
        settings_.PaymentReceiptAutoCreate = true;
        settings_.PaymentReceiptAutoCreateOption = 2;
    }

    void AddCurrency(const std::u16string& iso, uint32_t denominator, double rate) {
        TCurrency currency;
        currency.IsoCode = iso;
        currency.Sign = iso;
        currency.Denominator = denominator;
        currency.CurrentRate = rate;
        currency.RateDate = kToday - 1;
        currency.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // A new VAT invoice with the number, two lines (net 100.00 and 200.00 at
    // 23 %), payment information kept, "paid in cash", both parties filled.
    std::unique_ptr<TRegularInvoice> NewInvoice(const std::u16string& number) {
        std::unique_ptr<TBasicDataObject> object =
            CreateDataObject(ObjectType::kRegularInvoice, false);
        std::unique_ptr<TRegularInvoice> invoice(static_cast<TRegularInvoice*>(object.release()));
        TBasicDocumentData& data = *invoice->GetData();
        data.Kind = 1u;
        data.Number = number;
        data.Currency = 1u;
        data.IssueDate = kToday;
        // As the program dates a new invoice: its VAT date is its date of
        // issue (an invoice without one lies in no month of the register).
        invoice->GetInvoiceData()->VatDate = kToday;
        invoice->GetSaleData()->SaleDate = kToday - 2;
        invoice->GetInvoiceData()->PaymentInfoKept = true;
        invoice->GetInvoiceData()->CalcMode = 3u;
        invoice->GetPaymentTerms()->Mode = 2u;
        TCustomer& issuer = *data.GetIssuer();
        issuer.Name = u"Hurtownia Zenit";
        issuer.Address = u"ul. Długa 5, Warszawa";
        issuer.VatId = u"5260001246";
        issuer.BankAccount = u"11 1111 1111";
        TCustomer& recipient = *data.GetRecipient();
        recipient.Name = u"Sklep Pod Lipą";
        recipient.Address = u"Rynek 1, Kraków";
        recipient.BankAccount = u"22 2222 2222";
        for (int i = 0; i < 2; ++i) {
            auto* line = static_cast<TRegInvoiceRecord*>(invoice->GetRecords()->AddNew());
            line->IsNew = true;
            line->GetProduct()->Name = i == 0 ? u"Młotek" : u"Piła";
            line->GetProduct()->Unit = u"szt.";
            line->GetProduct()->TaxRate = 23.0;
            line->GetProduct()->CalcBy = 1u;
            line->GetProduct()->NetPrice = (i + 1) * 1000000;
            line->GetProduct()->ComputeOtherPrice();
            line->GetQuantity()->Quantity = 1.0;
        }
        return invoice;
    }

    // Stores a new invoice with the number straight through the object
    // model; its id.
    uint32_t StoreInvoice(const std::u16string& number) {
        std::unique_ptr<TRegularInvoice> invoice = NewInvoice(number);
        return invoice->CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }

    // The stored invoice of the id, loaded; null when it is not stored.
    std::unique_ptr<TRegularInvoice> LoadInvoice(uint32_t id) {
        auto invoice = std::unique_ptr<TRegularInvoice>(static_cast<TRegularInvoice*>(
            CreateDataObject(ObjectType::kRegularInvoice, false).release()));
        invoice->Id = id;
        try {
            invoice->LoadFrom(client->RequiredServer(), 0);
        } catch (const std::exception&) {
            return nullptr;
        }
        return invoice;
    }

    std::string DataFileBytes() const {
        std::ifstream in(MyApp()->GetDataDirectory() + MyApp()->GetDataFileName(),
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
    TMySettings settings_;
    std::unique_ptr<TRequestSeam> seam_;
    TClockAt now_{TestClock(), kNow};
};
