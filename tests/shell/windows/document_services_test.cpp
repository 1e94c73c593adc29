// The document services against the real request server and storage: new
// sale and payment documents with the defaults of the settings, corrections,
// clones and duplicates, the package clone, printing the attached payment
// documents, and the client side of the document service requests. The
// editors are recording doubles registered under the editors' class names.

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/app_server_fixture.h"
#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "framework/network/database_client.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/typed_properties.h"
#include "model/correction_invoice.h"
#include "model/correction_note.h"
#include "model/daily_report.h"
#include "model/document_kind.h"
#include "model/margin_invoice.h"
#include "model/model_registration.h"
#include "model/new_document_dates.h"
#include "model/payment_document.h"
#include "model/payment_terms.h"
#include "model/receipt.h"
#include "model/regular_invoice.h"
#include "model/rr_invoice.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/services/document_editing.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/payment_documents.h"
#include "shell/services/run_session.h"
#include "shell/services/sale_documents.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/serial_no_templates.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/window_registry.h"
#include "support/scratch_folder.h"
#include "support/test_database.h"
#include "windows/gui_test_support.h"
#include "windows/recording_document_output.h"
#include "windows/recording_editor.h"

namespace {

// 2026-03-02 10:00.
constexpr TDateTime kNow = 46083.0 + 10.0 / 24.0;
// The whole-day part of kNow. Document dates are compared with it by exact equality, so a time of
// day left in a date, such as the 10 hours of kNow, would make the comparison fail.
constexpr TDateTime kToday = 46083.0;
constexpr TDateTime kEarlier = 45658.0;  // 2025-01-01
// A day of a clock of its own, other than the one fixed for the whole run.
constexpr TDateTime kOtherDay = 46162.0;  // 2026-05-20

std::string Utf8(const std::u16string& text) {
    return textconv::Utf16ToUtf8(text);
}

// Field id to value of every date of a document and its parts that a new
// document starts at the day it is made (SetNewDocumentDates): issue,
// duplicate, VAT, sale, due, a daily report's sale, a correction's corrected
// issue and sale.
void CollectNewDocumentDates(const TBasicDataObject& object, std::map<int32_t, TDateTime>& dates) {
    // The result is keyed by field id, so when two parts of one document hold the same field, the
    // part visited last gives the value. Ids outside this set are passed over.
    static const std::set<int32_t> kDatedAsNew = {94, 99, 138, 164, 182, 622, 643, 644};
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i)
        if (const auto* date = dynamic_cast<const TDateProperty*>(object.GetPropertyAt(i)))
            if (kDatedAsNew.count(date->GetFieldId()) != 0)
                dates[date->GetFieldId()] = date->GetValue();
    // Parts are searched by recursion, but lists are left out: attached payment documents have
    // issue dates of their own, which could overwrite the document's under the same field id.
    for (int32_t i = 0; i < object.GetChildCount(); ++i) {
        const TBasicDataObject* child = object.GetChildAt(i);
        if (child != nullptr && !child->IsObjectList())
            CollectNewDocumentDates(*child, dates);
    }
}

// Answers message boxes without showing them and keeps what was asked, so a test can both steer a
// question and check its text and flags.
class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int flags) override {
        shown.push_back(Utf8(text) + " [" + std::to_string(flags) + "]");
        // Without a prepared answer the reply is Yes, so code that asks a question goes on.
        // Prepared answers are used up from the front, one per box: after {kIdNo} the first box
        // gets No and the second gets Yes.
        if (answers.empty())
            return translation::kIdYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> shown;
    std::deque<int> answers;
};

// Points both directories at a scratch folder, so that a data file written by the services lands
// there and a test can look for it.
class TScratchApplication : public TMyApplication {
  public:
    explicit TScratchApplication(std::string folder) : FFolder(std::move(folder) + "/") {}
    std::string GetDirectory() const override { return FFolder; }
    std::string GetDataDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

// Gives each test its own settings, message boxes, session and services on top of the server
// fixture, with recording editors under the editors' class names. A test usually changes
// settings_, sets an editor's inspect callback, calls a service and then compares what the
// callback gathered.
class DocumentServices : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        RegisterModelClasses();
        SetMyApp(&app_);
        // The start-up has read the data file: what changes from here on
        // goes into it.
        NoteDataFileHoldsData(services_);
        translation::SetMessageBoxes(&boxes_);
        for (const auto& [className, typeId] : kDocumentEditors) {
            // A structured binding cannot be captured by a lambda before C++20, and the factory
            // may run after the loop has moved on, so it holds its own copy of the type id.
            const uint32_t type = typeId;
            RegisterWindow(className, [type] { return std::make_unique<TRecordingEditor>(type); });
        }
        settings_.Name = "Hurtownia Zenit";
        settings_.Address = "ul. Długa 5\r\n00-001 Warszawa";
        settings_.NIP = "526-000-12-46";
        settings_.PESEL = "80010112345";
        settings_.Phone = "22 111 22 33";
        settings_.Fax = "22 111 22 34";
        settings_.Email = "biuro@zenit.pl";
        settings_.Website = "www.zenit.pl";
        settings_.IDNo = "ABC123456";
        settings_.IDIssuer = "Prezydent m.st. Warszawy";
        settings_.IDDate = 40000.0;
        settings_.Accounts = {"11 1111 1111", "22 2222 2222"};
        // Counted from zero: 1 picks the second account, "22 2222 2222".
        settings_.DefaultAccount = 1;
        settings_.Place = "Warszawa";
        settings_.DocsLanguage = 1;
        settings_.Unit = "kg";
        settings_.TaxRate = 8.0;
        settings_.TaxRateRR = 7.0;
        settings_.PaymentType = 1;
        settings_.PaymentTiming = 1;
        settings_.PaymentTimingCount = 14;
        settings_.DelayedOwnership = true;
        settings_.Teritoriality = 1;
        settings_.ContinuousSale = true;
    }

    // The registry keeps one window per class name, so the editor returned here is the one the
    // services will show. Its callback and its run counter stay in force from call to call within
    // a test, and kinds with the same editor class share them.
    TRecordingEditor& Editor(const char* className) {
        return *GetWindowAs<TRecordingEditor>(className);
    }

    // Money counts ten-thousandths, so 10000 is 1.00. The gross price is the net price raised by
    // the rate and rounded to the nearest unit: 10000 at 23 % gives 12300. Both prices are filled
    // in whatever `basis` says; 1 stands for net and 2 for gross.
    static std::unique_ptr<TProduct> Product(const std::u16string& name, uint32_t basis, Money net,
                                             double rate) {
        auto product = std::make_unique<TProduct>();
        product->Name = name;
        product->Unit = u"szt.";
        product->TaxRate = rate;
        product->CalcBy = basis;
        product->NetPrice = net;
        product->GrossPrice = std::llround(static_cast<double>(net) * (100.0 + rate) / 100.0);
        return product;
    }

    // A stored VAT invoice "FV/1/2025" of 2025-01-01 with a line per product
    // and the payment documents `attach` adds.
    uint32_t StoreInvoice(int lines, const std::function<void(TRegularInvoice&)>& attach = {}) {
        std::unique_ptr<TBasicDataObject> object =
            CreateDataObject(ObjectType::kRegularInvoice, false);
        auto& invoice = static_cast<TRegularInvoice&>(*object);
        // Sets the whole range of dates first; the issue and VAT dates are then moved back to
        // kEarlier. In the reverse order this call would put them at kToday again. The remaining
        // dates stay at kToday unless `attach` changes them.
        SetNewDocumentDates(invoice, kToday);
        invoice.GetData()->Number = u"FV/1/2025";
        invoice.GetData()->IssueDate = kEarlier;
        invoice.GetInvoiceData()->VatDate = kEarlier;
        invoice.GetData()->GetRecipient()->Name = u"Sklep Pod Lipą";
        invoice.GetData()->GetRecipient()->Address = u"Rynek 1, Kraków";
        invoice.GetPaymentTerms()->Mode = 2u;
        // Line i costs (i + 1) x 10.00 net and has a quantity of 2 + i. Three lines are therefore
        // 2 x 10.00, 3 x 20.00 and 4 x 30.00, which is 200.00 net and 246.00 gross at 23 %.
        for (int i = 0; i < lines; ++i) {
            auto* line = static_cast<TRegInvoiceRecord*>(invoice.GetRecords()->AddNew());
            line->IsNew = true;
            line->GetProduct()->Name = u"Towar " + textconv::Utf8ToUtf16(std::to_string(i + 1));
            line->GetProduct()->Unit = u"szt.";
            line->GetProduct()->TaxRate = 23.0;
            line->GetProduct()->CalcBy = 1u;
            line->GetProduct()->NetPrice = (i + 1) * 100000;
            // Works out the gross price from the net one, as CalcBy is 1, so it has to come after
            // the rate, the basis and the net price. The first line gets 12.30 gross.
            line->GetProduct()->ComputeOtherPrice();
            line->GetQuantity()->Quantity = 2.0 + i;
        }
        // Called last before storing, so `attach` can override what was set above, and what it
        // adds is stored together with the invoice. The default is an empty function, which must
        // be skipped, since calling it would throw.
        if (attach)
            attach(invoice);
        return invoice.CreateWithChildren(*client, std::nullopt, std::nullopt);
    }

    // Members are built in the order written: the folder before the application that takes its
    // path, and the settings, application, clock and session before windowServices_, which is
    // built from them. Moving windowServices_ up would hand it objects that do not exist yet.
    TScratchFolder folder_;
    TScratchApplication app_{folder_.Folder().string()};
    TMySettings settings_;
    TRecordingBoxes boxes_;
    // What the services read: the fixture's settings and application, the
    // run's storage (the server's), a clock of its own standing at kNow,
    // and the recording editors registered in SetUp.
    const TFixedClock clock_{kNow};
    TRunSession session_;
    const TWindowServices windowServices_{settings_, TestDatabase().Storage(), app_,
                                          clock_,    RealFileSystem(),         TestDatabase(),
                                          session_};
    const TApplicationServices& services_ = windowServices_.Services();
};

// --- New sale documents -----------------------------------------------------

TEST_F(DocumentServices, NewVatInvoiceWithoutCustomerOrProductsTakesTheDefaults) {
    QWidget parent;
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    // The checks sit in the editor's callback because the document exists only while
    // NewSaleDocument runs. A callback that is not reached would check nothing, which is why the
    // number of runs is checked afterwards.
    editor.inspect = [&](TBasicDataObject& object) {
        auto& invoice = dynamic_cast<TRegularInvoice&>(object);
        const TBasicDocumentData& data = *invoice.GetData();
        EXPECT_EQ(data.Kind.GetValue(), 1u);
        EXPECT_EQ(data.Language.GetValue(), 1u);
        EXPECT_EQ(data.IssueDate.GetValue(), kToday);
        EXPECT_EQ(invoice.GetInvoiceData()->VatDate.GetValue(), kToday);
        EXPECT_EQ(Utf8(data.IssuePlace.GetValue()), "Warszawa");
        const TCustomer& issuer = *data.GetIssuer();
        EXPECT_EQ(Utf8(issuer.Name.GetValue()), "Hurtownia Zenit");
        EXPECT_EQ(Utf8(issuer.Address.GetValue()), "ul. Długa 5\r\n00-001 Warszawa");
        EXPECT_EQ(Utf8(issuer.VatId.GetValue()), "526-000-12-46");
        EXPECT_EQ(Utf8(issuer.BankAccount.GetValue()), "22 2222 2222");
        EXPECT_EQ(Utf8(issuer.IdIssuer.GetValue()), "Prezydent m.st. Warszawy");
        EXPECT_EQ(issuer.IdDate.GetValue(), 40000.0);
        EXPECT_EQ(Utf8(issuer.Email.GetValue()), "biuro@zenit.pl");
        EXPECT_TRUE(data.GetRecipient()->Name.GetValue().empty());
        EXPECT_EQ(data.Currency.GetValue(), 1u);
        EXPECT_EQ(data.RecalcCurrency.GetValue(), 1u);
        EXPECT_EQ(data.PrintedBy.GetValue(), 0u);
        EXPECT_EQ(invoice.GetInvoiceData()->PaymentInfoKept.GetValue(), 1);
        EXPECT_EQ(invoice.GetInvoiceData()->Territoriality.GetValue(), 1u);
        EXPECT_EQ(invoice.GetSaleData()->ContinuousSale.GetValue(), 1);
        EXPECT_EQ(invoice.GetSaleData()->DelayedOwnershipTransfer.GetValue(), 1);
        const TPaymentTerms& terms = *invoice.GetPaymentTerms();
        EXPECT_EQ(terms.Mode.GetValue(), 1u);
        EXPECT_EQ(terms.Kind.GetValue(), 1u);
        EXPECT_EQ(terms.Count.GetValue(), 14);
        // ASSERT returns from the callback alone, not from the test, and keeps GetRecord(0) from
        // being reached on an empty list. With no products chosen there is still one line, made
        // from the settings' unit and tax rate with a quantity of 1.
        ASSERT_EQ(invoice.GetRecords()->GetCount(), 1);
        const TRegInvoiceRecordBase& line = *invoice.GetRecords()->GetRecord(0);
        EXPECT_TRUE(line.IsNew);
        EXPECT_EQ(line.GetQuantity()->Quantity.GetValue(), 1.0);
        EXPECT_EQ(Utf8(line.GetProduct()->Unit.GetValue()), "kg");
        EXPECT_EQ(line.GetProduct()->TaxRate.GetValue(), 8.0);
        EXPECT_EQ(line.GetProduct()->CalcBy.GetValue(), 2u);
    };
    // `kind` goes in and out: the service reads the kind to make and can write back the kind of
    // the document. Here nothing is saved, so the id is 0 and the kind remains 1.
    int kind = 1;
    EXPECT_EQ(NewSaleDocument(services_, kind, false, nullptr, nullptr, &parent), 0u);
    EXPECT_EQ(editor.runs, 1);
    // Mode 2 with a stored id of 0 is a document handed over as an object. A document that is
    // already stored is opened with mode 1 and its id, as in the package clone test.
    EXPECT_EQ(editor.lastMode, 2);
    EXPECT_EQ(editor.lastStoredId, 0u);
    EXPECT_EQ(editor.lastParent, &parent);
    // The kept editor lets go of the document that no longer exists.
    EXPECT_EQ(editor.GivenObject, nullptr);
    EXPECT_EQ(kind, 1);
}

TEST_F(DocumentServices, EveryNewDocumentCarriesTheSellersTaxIdAndPeselFromTheSettings) {
    // The main menu (plain and duplicate), the register, the customer list
    // and the product list all make their documents here.
    TCustomer customer;
    customer.Name = u"Sklep Pod Lipą";
    customer.Address = u"Rynek 1, Kraków";
    customer.VatId = u"676-000-00-03";
    const std::unique_ptr<TProduct> product = Product(u"Mąka", 1, 25000, 5.0);
    const TProductSelection products{product.get()};
    for (const TDocumentKind madeKind : kAllDocumentKinds) {
        if (!IsInvoiceKind(madeKind))
            continue;
        // Path 0 makes a duplicate, path 1 passes a customer and path 2 passes products; the other
        // two arguments are left off each time.
        for (int path = 0; path < 3; ++path) {
            SCOPED_TRACE(testing::PrintToString(madeKind) + " path " + std::to_string(path));
            int runs = 0;
            // Set afresh for each call, since the callback refers to `runs`, which lasts for a
            // single turn of the loop. Several kinds also share one editor class, so an older
            // callback would otherwise answer for them.
            Editor(DocumentEditorClass(madeKind).c_str()).inspect = [&](TBasicDataObject& object) {
                ++runs;
                const TCustomer& issuer = *dynamic_cast<TBasicDocument&>(object).GetIssuer();
                EXPECT_EQ(Utf8(issuer.Name.GetValue()), "Hurtownia Zenit");
                EXPECT_EQ(Utf8(issuer.VatId.GetValue()), "526-000-12-46");
                EXPECT_EQ(Utf8(issuer.Pesel.GetValue()), "80010112345");
            };
            int kind = static_cast<int>(StoredKind(madeKind));
            NewSaleDocument(services_, kind, path == 0, path == 1 ? &customer : nullptr,
                            path == 2 ? &products : nullptr, nullptr);
            EXPECT_EQ(runs, 1);
        }
    }
}

TEST_F(DocumentServices, CopiesDuplicatesAndCorrectionsTakeOnlyTheSellersMissingTaxIds) {
    // Stored before the seller's tax id was set: the invoice's seller has a
    // name and an address only.
    const uint32_t bare = StoreInvoice(1, [](TRegularInvoice& invoice) {
        invoice.GetData()->GetIssuer()->Name = u"Hurtownia Zenit";
        invoice.GetData()->GetIssuer()->Address = u"ul. Długa 5";
    });
    // Stored with a seller of its own, tax id included.
    const uint32_t own = StoreInvoice(1, [](TRegularInvoice& invoice) {
        TCustomer& issuer = *invoice.GetData()->GetIssuer();
        issuer.Name = u"Zenit Oddział";
        issuer.Address = u"ul. Krótka 1";
        issuer.VatId = u"725-18-01-126";
    });
    // The two tax ids are filled separately: `bare` lacks both and gets both from the settings,
    // while `own` keeps its VAT id 725-18-01-126 and gets the PESEL alone. The names stay as
    // stored in both cases.
    const struct {
        uint32_t id;
        const char* name;
        const char* vatId;
        const char* pesel;
    } sources[] = {
        {bare, "Hurtownia Zenit", "526-000-12-46", "80010112345"},
        {own, "Zenit Oddział", "725-18-01-126", "80010112345"},
    };
    for (const auto& source : sources) {
        std::vector<std::string> seen;
        const auto check = [&](const TCustomer& issuer) {
            EXPECT_EQ(Utf8(issuer.Name.GetValue()), source.name);
            EXPECT_EQ(Utf8(issuer.VatId.GetValue()), source.vatId);
            EXPECT_EQ(Utf8(issuer.Pesel.GetValue()), source.pesel);
            // Nothing else of the seller's settings replaces the document's.
            EXPECT_TRUE(issuer.Phone.GetValue().empty());
        };
        Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            seen.push_back("copy");
            check(*dynamic_cast<TRegularInvoice&>(object).GetIssuer());
        };
        Editor("TCrtInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            seen.push_back("correction");
            auto& correction = dynamic_cast<TCrtInvoice&>(object);
            check(*correction.GetIssuer());
            // CheckBlanks returns a set of bits, and the supplier bit must be clear: with the ids
            // filled in, the correction counts the seller's data as complete.
            EXPECT_EQ(correction.CheckBlanks() & kBlankSupplier, 0u);
        };
        for (bool duplicate : {false, true}) {
            int kind = 0;
            CloneDocument(services_, ObjectType::kRegularInvoice, source.id, kind, duplicate, false,
                          nullptr);
        }
        NewCrtInvoice(services_, source.id, false, nullptr);
        EXPECT_EQ(seen, (std::vector<std::string>{"copy", "copy", "correction"}));
    }
}

// What a printout states of the settings, a document keeps from the
// settings it is made under: every new document of every kind, a correction
// and a copy take today's place of issue and form of the payment term (a
// margin invoice its scheme too); a duplicate states what its original does.
TEST_F(DocumentServices, EveryNewDocumentKeepsWhatItsPrintoutStatesOfTheSettings) {
    // The term is given as a date here, so documents made now expect kTermFormDueDate, while the
    // invoice stored below keeps kTermFormAsGiven. The margin scheme is looked at in margin
    // invoices only.
    settings_.PaymentTimingAsDate = true;
    settings_.MarginScheme = 2;
    const auto check = [](const TBasicDataObject& object, const char* place, uint32_t form) {
        const auto& document = dynamic_cast<const TBasicInvoice&>(object);
        EXPECT_EQ(Utf8(document.GetData()->IssuePlace.GetValue()), place);
        EXPECT_EQ(document.GetInvoiceData()->PaymentTermForm.GetValue(), form);
        if (const auto* margin = dynamic_cast<const TMarginInvoice*>(&document)) {
            EXPECT_EQ(margin->GetMarginData()->MarginScheme.GetValue(), 2u);
        }
    };
    for (const TDocumentKind madeKind : kAllDocumentKinds) {
        if (!IsInvoiceKind(madeKind))
            continue;
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(madeKind));
        int runs = 0;
        Editor(DocumentEditorClass(madeKind).c_str()).inspect = [&](TBasicDataObject& object) {
            ++runs;
            check(object, "Warszawa", kTermFormDueDate);
        };
        int kind = static_cast<int>(madeKind);
        NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr);
        EXPECT_EQ(runs, 1);
    }
    // Made where the settings named another place and the term in words.
    const uint32_t stored = StoreInvoice(1, [](TRegularInvoice& invoice) {
        invoice.GetData()->IssuePlace = u"Kraków";
        invoice.GetInvoiceData()->PaymentTermForm = kTermFormAsGiven;
    });
    std::vector<std::string> seen;
    Editor("TCrtInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        seen.push_back("correction");
        check(object, "Warszawa", kTermFormDueDate);
    };
    NewCrtInvoice(services_, stored, false, nullptr);
    for (const bool duplicate : {false, true}) {
        // Set inside the loop, as each callback has to know which of the two cases it serves. The
        // copy expects the settings' Warszawa and due date; the duplicate expects the source's
        // Kraków and its term as given.
        Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            seen.push_back(duplicate ? "duplicate" : "copy");
            if (duplicate)
                check(object, "Kraków", kTermFormAsGiven);
            else
                check(object, "Warszawa", kTermFormDueDate);
        };
        int kind = 0;
        CloneDocument(services_, ObjectType::kRegularInvoice, stored, kind, duplicate, false,
                      nullptr);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"correction", "copy", "duplicate"}));
}

// The language a document prints in is set the one way on every way a
// document is made: from the document it is made from, else the default
// document language (an RR invoice and a daily report Polish). A voucher or
// slip made alone or with its invoice used to stay Polish whatever the
// settings and the invoice said.
TEST_F(DocumentServices, EveryWayOfMakingADocumentSetsItsLanguageOneWay) {
    // Three languages are kept apart: German comes from the settings, English from the source
    // documents, and 0 is Polish. A wrong result then shows where the language was taken from.
    constexpr uint32_t kGerman = 2;
    constexpr uint32_t kEnglish = 1;
    settings_.DocsLanguage = static_cast<int>(kGerman);
    // The package copy at the end needs automatic numbering; with mode 1 CloneDocument refuses, as
    // the package clone test shows.
    settings_.SerialNoMode = 2;
    std::vector<std::string> seen;
    // `path` and `language` are copied into the callback because it runs after this helper has
    // returned and its arguments, some of them temporaries, are gone. `seen` lives in the test
    // body and is taken by reference.
    const auto expect = [&](const char* className, const std::string& path, uint32_t language) {
        Editor(className).inspect = [&seen, path, language](TBasicDataObject& object) {
            seen.push_back(path);
            EXPECT_EQ(dynamic_cast<TBasicDocument&>(object).GetData()->Language.GetValue(),
                      language)
                << path;
        };
    };
    // New, every kind, from the menu.
    for (const TDocumentKind madeKind : kAllDocumentKinds) {
        const bool polishOnly = madeKind == kDocVatRR || madeKind == kDocDailyReport;
        const std::string path = "new " + std::to_string(static_cast<int>(madeKind));
        expect(DocumentEditorClass(madeKind).c_str(), path, polishOnly ? 0u : kGerman);
        int kind = static_cast<int>(madeKind);
        if (IsPaymentDocKind(madeKind))
            NewPaymentDocument(services_, kind, nullptr, nullptr);
        else
            NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr);
        // The last entry must be this kind's path. If the service had shown no editor, the list
        // would be empty or its back would still hold the path of the kind before.
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), path);
    }
    // Vouchers and slips of an invoice, whether the payments window or the
    // automatic ones make them, speak the invoice's language, an RR
    // invoice's Polish included.
    for (const uint32_t invoiceLanguage : {kEnglish, 0u}) {
        TRegularInvoice invoice;
        invoice.GetData()->Language = invoiceLanguage;
        for (TPaymentDocument* attached : std::initializer_list<TPaymentDocument*>{
                 invoice.AddKP(kToday), invoice.AddKW(kToday), invoice.AddRemittanceForm(kToday)}) {
            // The fourth argument tells whether the amount is given: KW takes the 100 passed here,
            // while KP and the form follow the invoice's amount. The language must come from the
            // invoice in both cases.
            InitPaymentDocument(settings_, *attached, nullptr, attached->GetKind() == kDocKW, 100);
            EXPECT_EQ(attached->GetData()->Language.GetValue(), invoiceLanguage)
                << static_cast<int>(attached->GetKind());
        }
    }
    // Made from a stored English invoice and its English voucher.
    uint32_t receiptId = 0;
    const uint32_t stored = StoreInvoice(1, [&](TRegularInvoice& invoice) {
        // The language has to be set before InitPaymentDocument, which gives the voucher the
        // language its invoice has at that moment.
        invoice.GetData()->Language = kEnglish;
        TPaymentReceipt* kp = invoice.AddKP(kToday);
        kp->GetData()->Number = u"KP/9";
        InitPaymentDocument(settings_, *kp, nullptr, false, 0);
    });
    {
        TRegularInvoice loaded;
        loaded.Id = stored;
        loaded.LoadFrom(client->RequiredServer(), 1);
        receiptId = loaded.GetPaymentReceipts()->TypedItem(0)->Id;
        EXPECT_EQ(loaded.GetPaymentReceipts()->TypedItem(0)->GetData()->Language.GetValue(),
                  kEnglish);
    }
    expect("TCrtInvoiceWnd", "correction", kEnglish);
    NewCrtInvoice(services_, stored, false, nullptr);
    expect("TRegularInvoiceWnd", "copy", kEnglish);
    for (const bool duplicate : {false, true}) {
        int kind = 0;
        CloneDocument(services_, ObjectType::kRegularInvoice, stored, kind, duplicate, false,
                      nullptr);
    }
    expect("TPaymentReceiptWnd", "voucher copy", kEnglish);
    int kind = 0;
    // The 0 names no owner part, so the English expected here is the one stored with the voucher.
    ClonePaymentDocument(services_, ObjectType::kPaymentReceipt, receiptId, 0, kind, nullptr);
    // The package copy: the invoice and its voucher both stay English.
    Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        seen.push_back("package");
        const auto& copy = dynamic_cast<TRegularInvoice&>(object);
        EXPECT_EQ(copy.GetData()->Language.GetValue(), kEnglish);
        ASSERT_EQ(copy.GetPaymentReceipts()->GetActiveCount(), 1);
        EXPECT_EQ(copy.GetPaymentReceipts()->TypedActiveItem(0)->GetData()->Language.GetValue(),
                  kEnglish);
    };
    kind = 0;
    CloneDocument(services_, ObjectType::kRegularInvoice, stored, kind, false, true, nullptr);
    // The first loop adds one entry per document kind, so only the last five, added from the
    // correction on, are compared here.
    EXPECT_EQ(std::vector<std::string>(seen.end() - 5, seen.end()),
              (std::vector<std::string>{"correction", "copy", "copy", "voucher copy", "package"}));
}

// Every way the services make a document dates it by the clock they were
// handed, whatever day the rest of the run believes it is; what a copy or a
// correction takes from its source keeps the source's day, and a stored
// document loaded keeps the dates it was stored with.
TEST_F(DocumentServices, EveryNewDocumentIsDatedByTheClockTheServicesWereHanded) {
    // 15:00 on a day other than kToday. Dates are expected to equal kOtherDay exactly, so the time
    // of day has to be dropped, and a service that read the fixture's clock would be found out by
    // giving kToday.
    const TFixedClock otherClock{kOtherDay + 15.0 / 24.0};
    const TWindowServices windowServices{settings_,  TestDatabase().Storage(), app_,
                                         otherClock, RealFileSystem(),         TestDatabase(),
                                         session_};
    const TApplicationServices& services = windowServices.Services();
    std::vector<std::string> seen;
    // The path's document has every date the clock's day, but the fields
    // `fromSource` names, which keep the day given there.
    const auto expect = [&](const std::string& className, const std::string& path,
                            const std::map<int32_t, TDateTime>& fromSource) {
        Editor(className.c_str()).inspect = [&seen, path, fromSource](TBasicDataObject& object) {
            seen.push_back(path);
            std::map<int32_t, TDateTime> dates;
            CollectNewDocumentDates(object, dates);
            // Without this a document with no dates at all would pass, because the loop after it
            // would have nothing to compare.
            EXPECT_EQ(dates.count(94), 1u) << path;
            for (const auto& [field, value] : dates) {
                const auto source = fromSource.find(field);
                EXPECT_EQ(value, source != fromSource.end() ? source->second : kOtherDay)
                    << path << ", field " << field;
            }
        };
    };
    // Grows alongside the calls; at the end it must equal `seen`, which shows that each call
    // reached its editor once and in this order.
    std::vector<std::string> paths;
    for (const TDocumentKind madeKind : kAllDocumentKinds) {
        for (const bool duplicate : {false, true}) {
            // NewPaymentDocument takes no duplicate flag, so payment documents are made once. Kind
            // 1 gives the paths "new 1" and "new 1 duplicate", while kind 11 gives "new 11" only.
            if (duplicate && IsPaymentDocKind(madeKind))
                continue;
            const std::string path = "new " + std::to_string(static_cast<int>(madeKind)) +
                                     (duplicate ? " duplicate" : "");
            paths.push_back(path);
            expect(DocumentEditorClass(madeKind), path, {});
            int kind = static_cast<int>(madeKind);
            if (IsPaymentDocKind(madeKind))
                NewPaymentDocument(services, kind, nullptr, nullptr);
            else
                NewSaleDocument(services, kind, duplicate, nullptr, nullptr, nullptr);
        }
    }

    // A stored invoice and its voucher, every date of both a day of their own.
    const uint32_t stored = StoreInvoice(1, [](TRegularInvoice& invoice) {
        // StoreInvoice has already set part of the dates to kToday; `attach` runs later, so this
        // call moves those to kEarlier too. The voucher gets the same day through AddKP.
        SetNewDocumentDates(invoice, kEarlier);
        invoice.AddKP(kEarlier)->GetData()->Number = u"KP/9";
    });
    uint32_t receiptId = 0;
    {
        // Loaded, they are as stored: neither the run's day nor the clock's.
        TRegularInvoice loaded;
        loaded.Id = stored;
        loaded.LoadFrom(client->RequiredServer(), 1);
        ASSERT_EQ(loaded.GetPaymentReceipts()->GetActiveCount(), 1);
        const TPaymentReceipt& voucher = *loaded.GetPaymentReceipts()->TypedActiveItem(0);
        receiptId = voucher.Id;
        for (const TBasicDataObject* document : {static_cast<const TBasicDataObject*>(&loaded),
                                                 static_cast<const TBasicDataObject*>(&voucher)}) {
            std::map<int32_t, TDateTime> dates;
            CollectNewDocumentDates(*document, dates);
            EXPECT_EQ(dates.count(94), 1u);
            for (const auto& [field, value] : dates)
                EXPECT_EQ(value, kEarlier) << "stored, field " << field;
        }
    }

    // The correction names the invoice's dates as the corrected ones.
    paths.push_back("correction");
    // The two fields are the corrected issue and sale dates, taken from the invoice. The
    // correction's own dates must be the clock's day.
    expect("TCrtInvoiceWnd", "correction", {{643, kEarlier}, {644, kEarlier}});
    NewCrtInvoice(services, stored, false, nullptr);
    // A clone is a new document; a duplicate keeps its original's dates but
    // the duplicate's own.
    paths.push_back("clone");
    expect("TRegularInvoiceWnd", "clone", {});
    int kind = 0;
    CloneDocument(services, ObjectType::kRegularInvoice, stored, kind, false, false, nullptr);
    paths.push_back("duplicate");
    // Field 99, the duplicate's own date, is missing from the map, so it is expected at kOtherDay
    // while the four listed fields keep kEarlier.
    expect("TRegularInvoiceWnd", "duplicate",
           {{94, kEarlier}, {138, kEarlier}, {164, kEarlier}, {182, kEarlier}});
    CloneDocument(services, ObjectType::kRegularInvoice, stored, kind, true, false, nullptr);
    // A copy of a voucher is issued on the clock's day; the date of a
    // duplicate it copies as it stands.
    paths.push_back("voucher copy");
    expect("TPaymentReceiptWnd", "voucher copy", {{99, kEarlier}});
    ClonePaymentDocument(services, ObjectType::kPaymentReceipt, receiptId, 0, kind, nullptr);
    EXPECT_EQ(seen, paths);
}

TEST_F(DocumentServices, ThreeProductsGiveThreeLinesInSelectionOrder) {
    const std::unique_ptr<TProduct> a = Product(u"Mąka", 1, 25000, 5.0);
    const std::unique_ptr<TProduct> b = Product(u"Cukier", 2, 40000, 8.0);
    const std::unique_ptr<TProduct> c = Product(u"Sól", 1, 10000, 23.0);
    const TProductSelection products{b.get(), a.get(), c.get()};
    std::vector<std::string> names;
    Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        const TRegularInvoiceRecordsList& lines =
            *dynamic_cast<TRegularInvoice&>(object).GetRecords();
        for (int32_t i = 0; i < lines.GetCount(); ++i) {
            const TRegInvoiceRecordBase& line = *lines.GetRecord(i);
            names.push_back(Utf8(line.GetProduct()->Name.GetValue()));
            EXPECT_EQ(line.GetQuantity()->Quantity.GetValue(), 1.0);
            EXPECT_TRUE(line.IsNew);
        }
        // The third line is Sól: 10000 net at 23 % gives 12300 gross. The rate and prices come
        // from the product and not from the settings, whose rate is 8.
        EXPECT_EQ(lines.GetRecord(2)->GetProduct()->TaxRate.GetValue(), 23.0);
        EXPECT_EQ(lines.GetRecord(2)->GetProduct()->GrossPrice.GetValue(), 12300);
    };
    int kind = 1;
    NewSaleDocument(services_, kind, false, nullptr, &products, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Cukier", "Mąka", "Sól"}));
}

TEST_F(DocumentServices, RRInvoiceTakesItsOwnDefaults) {
    settings_.DefaultRRInvPrintedBy = 1;
    settings_.Currency = 2;
    // Each pair is a VatRRFund setting and the fund method expected from it: 0 gives 1 and 3 gives
    // 2.
    for (const auto& [fund, method] : {std::pair{0, 1u}, std::pair{3, 2u}}) {
        settings_.VatRRFund = fund;
        settings_.CompensateVatRRFund = true;
        Editor("TRRInvoiceWnd").inspect = [&, method = method](TBasicDataObject& object) {
            auto& invoice = dynamic_cast<TRRInvoice&>(object);
            EXPECT_EQ(invoice.GetData()->Language.GetValue(), 0u);
            EXPECT_EQ(invoice.GetData()->Currency.GetValue(), 1u);
            EXPECT_EQ(invoice.GetData()->PrintedBy.GetValue(), 1u);
            EXPECT_EQ(invoice.GetRRData()->FundMethod.GetValue(), method);
            EXPECT_EQ(invoice.GetRRData()->CompensateFund.GetValue(), 1);
            ASSERT_EQ(invoice.GetRecords()->GetCount(), 1);
            EXPECT_EQ(invoice.GetRecords()->GetRecord(0)->GetProduct()->TaxRate.GetValue(), 7.0);
        };
        int kind = 3;
        NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr);
        // The editor is the same in both turns and its counter is not reset, so it stands at 1
        // after fund 0 and at 2 after fund 3.
        EXPECT_EQ(Editor("TRRInvoiceWnd").runs, fund == 0 ? 1 : 2);
    }
}

TEST_F(DocumentServices, InternalInvoiceHasAnUndefinedRecipientAndKeepsTheSaleDefaults) {
    Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        auto& invoice = dynamic_cast<TRegularInvoice&>(object);
        EXPECT_EQ(invoice.GetKind(), kDocInternal);
        EXPECT_EQ(invoice.GetData()->UndefinedRecipient.GetValue(), 1);
        // SetUp switches on both territoriality and continuous sale, so the zeros mean that an
        // internal invoice does not take them from the settings.
        EXPECT_EQ(invoice.GetInvoiceData()->Territoriality.GetValue(), 0u);
        EXPECT_EQ(invoice.GetSaleData()->ContinuousSale.GetValue(), 0);
    };
    int kind = 8;
    NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(Editor("TRegularInvoiceWnd").runs, 1);
}

TEST_F(DocumentServices, DailyReportIgnoresTheCustomerAndTheCustomerDiscount) {
    TCustomer customer;
    customer.Name = u"Sklep Pod Lipą";
    // Pairs the DiscountType setting with what the report must hold. Setting 1 is the customer's
    // discount, which a report turns into type 0 without a value. Setting 2 keeps its type and
    // takes the 0.05 of DiscountValue, and setting 3 keeps its type with a value of 0.
    struct TCase {
        int setting;
        uint32_t expected;
        double discount;
    };
    settings_.DiscountValue = 0.05;
    for (const TCase& c : {TCase{1, 0u, 0.0}, TCase{2, 2u, 0.05}, TCase{3, 3u, 0.0}}) {
        settings_.DiscountType = c.setting;
        Editor("TDailyReportWnd").inspect = [&](TBasicDataObject& object) {
            auto& report = dynamic_cast<TDailyReport&>(object);
            EXPECT_TRUE(report.GetData()->GetRecipient()->Name.GetValue().empty());
            EXPECT_EQ(report.GetData()->Language.GetValue(), 0u);
            EXPECT_EQ(report.GetInvoiceData()->DiscountType.GetValue(), c.expected) << c.setting;
            EXPECT_EQ(report.GetInvoiceData()->Discount.GetValue(), c.discount) << c.setting;
            EXPECT_EQ(report.GetInvoiceData()->PaymentInfoKept.GetValue(), 0);
            EXPECT_EQ(report.GetRecords()->GetCount(), 1);
        };
        int kind = 10;
        NewSaleDocument(services_, kind, false, &customer, nullptr, nullptr);
    }
    EXPECT_EQ(Editor("TDailyReportWnd").runs, 3);
    // A VAT invoice takes the customer discount type and the customer.
    settings_.DiscountType = 1;
    Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
        auto& invoice = dynamic_cast<TRegularInvoice&>(object);
        EXPECT_EQ(invoice.GetInvoiceData()->DiscountType.GetValue(), 1u);
        EXPECT_EQ(Utf8(invoice.GetData()->GetRecipient()->Name.GetValue()), "Sklep Pod Lipą");
    };
    int kind = 1;
    NewSaleDocument(services_, kind, false, &customer, nullptr, nullptr);
}

TEST_F(DocumentServices, CorrectingNoteHasNoLinesAndTheSellerAsCorrectedPurchaser) {
    const std::unique_ptr<TProduct> product = Product(u"Mąka", 1, 25000, 5.0);
    const TProductSelection products{product.get()};
    Editor("TCrtNoteWnd").inspect = [&](TBasicDataObject& object) {
        auto& note = dynamic_cast<TCrtNote&>(object);
        EXPECT_EQ(note.GetKind(), kDocCorrectionNote);
        const TCustomer& purchaser = *note.GetCorrectedData()->GetPurchaser();
        EXPECT_EQ(Utf8(purchaser.Name.GetValue()), "Hurtownia Zenit");
        EXPECT_EQ(Utf8(purchaser.VatId.GetValue()), "526-000-12-46");
        EXPECT_EQ(note.GetData()->Currency.GetValue(), 1u);
        EXPECT_EQ(note.GetInvoiceData()->PaymentInfoKept.GetValue(), 0);
        // Counts the items of each list the note holds directly, so a line made from the product
        // passed in would be found whichever list it was put in. Parts that are not lists are
        // skipped, as the cast would be wrong for them.
        int lines = 0;
        for (int32_t i = 0; i < note.GetChildCount(); ++i)
            if (note.GetChildAt(i)->IsObjectList())
                lines += static_cast<TBasicObjectList*>(note.GetChildAt(i))->GetCount();
        EXPECT_EQ(lines, 0);
    };
    int kind = 4;
    NewSaleDocument(services_, kind, false, nullptr, &products, nullptr);
    EXPECT_EQ(Editor("TCrtNoteWnd").runs, 1);
}

TEST_F(DocumentServices, CalculationModeDecidesThePriceBasisOfNewLines) {
    struct TCase {
        int mode;
        uint32_t productBasis;
        uint32_t expected;
    };
    // Mode 1 forces net and mode 2 forces gross, whatever the product says. Mode 3 keeps the
    // product's own basis, and a product with basis 0 then counts as gross: {3, 0, 2}.
    const TCase cases[] = {{1, 2, 1}, {1, 0, 1}, {2, 1, 2}, {3, 1, 1}, {3, 2, 2}, {3, 0, 2}};
    for (const TCase& c : cases) {
        settings_.InvoiceMode = c.mode;
        const std::unique_ptr<TProduct> product = Product(u"Mąka", c.productBasis, 10000, 23.0);
        const TProductSelection products{product.get()};
        // 99 is a basis that no case expects, so a callback that did not run shows up as a wrong
        // value.
        uint32_t basis = 99;
        Money gross = 0;
        Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            const TProduct& snapshot =
                *dynamic_cast<TRegularInvoice&>(object).GetRecords()->GetRecord(0)->GetProduct();
            basis = snapshot.CalcBy.GetValue();
            gross = snapshot.GrossPrice.GetValue();
        };
        int kind = 1;
        NewSaleDocument(services_, kind, false, nullptr, &products, nullptr);
        EXPECT_EQ(basis, c.expected) << "mode " << c.mode << ", basis " << c.productBasis;
        if (c.expected == 1) {
            EXPECT_EQ(gross, 12300) << "mode " << c.mode;
        }
    }
    // Receipts have no calculation mode: a product without a basis is gross.
    settings_.InvoiceMode = 1;
    const std::unique_ptr<TProduct> product = Product(u"Sól", 0, 10000, 23.0);
    const TProductSelection products{product.get()};
    // InvoiceMode is 1, which would make an invoice line net; the receipt line must be gross, 2,
    // even so. A receipt also leaves out the territoriality set in SetUp.
    Editor("TReceiptWnd").inspect = [&](TBasicDataObject& object) {
        auto& receipt = dynamic_cast<TReceipt&>(object);
        EXPECT_EQ(receipt.GetRecords()->GetRecord(0)->GetProduct()->CalcBy.GetValue(), 2u);
        EXPECT_EQ(receipt.GetInvoiceData()->Territoriality.GetValue(), 0u);
    };
    int kind = 7;
    NewSaleDocument(services_, kind, false, nullptr, &products, nullptr);
    EXPECT_EQ(Editor("TReceiptWnd").runs, 1);
}

TEST_F(DocumentServices, ASavedDocumentReportsItsIdAndKindAndKindsOutsideTheRangeMakeNothing) {
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");
    editor.save = true;
    editor.inspect = [](TBasicDataObject& object) {
        // The editor may move the kind within its class.
        dynamic_cast<TRegularInvoice&>(object).GetData()->Kind = 6u;
    };
    int kind = 2;
    // The third argument asks for a duplicate. The kind goes in as 2 and comes back as 6, the
    // value the callback put into the document before it was saved.
    const uint32_t id = NewSaleDocument(services_, kind, true, nullptr, nullptr, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(kind, 6);
    TRegularInvoice stored;
    stored.Id = id;
    stored.LoadFrom(client->RequiredServer(), 1);
    EXPECT_EQ(stored.GetData()->Duplicate.GetValue(), 1);
    EXPECT_EQ(stored.GetInvoiceData()->PaymentInfoKept.GetValue(), 0);
    EXPECT_EQ(stored.GetRecords()->GetCount(), 1);
    // Sale documents have the kinds 1 to 10. 0 and -1 lie below, and 11, the first payment kind,
    // lies above; each gives id 0, leaves the kind alone and shows no editor.
    for (int outside : {0, 11, -1}) {
        int k = outside;
        EXPECT_EQ(NewSaleDocument(services_, k, false, nullptr, nullptr, nullptr), 0u);
        EXPECT_EQ(k, outside);
    }
    EXPECT_EQ(editor.runs, 1);
}

TEST_F(DocumentServices, ADatabaseErrorReachesTheCallerAndFreesTheDocument) {
    // The run fails inside the editor. The exception must pass through the service unchanged in
    // type, and the editor must still have let go of the document.
    Editor("TMarginInvoiceWnd").failRun = true;
    int kind = 9;
    EXPECT_THROW(NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr),
                 Network::EDatabaseError);
    EXPECT_EQ(Editor("TMarginInvoiceWnd").GivenObject, nullptr);
    // Loading an invoice that is not stored fails the same way.
    EXPECT_THROW(NewCrtInvoice(services_, 4711, false, nullptr), Network::EDatabaseError);
    // With the registry emptied, the same call fails for lack of an editor, with another exception
    // type. SetUp registers the editors again for the next test.
    ResetWindowRegistry();
    EXPECT_THROW(NewSaleDocument(services_, kind, false, nullptr, nullptr, nullptr),
                 EWindowNotRegistered);
}

// --- Corrections, clones and duplicates ---------------------------------------

TEST_F(DocumentServices, CorrectionToZeroHasOneLinePerInvoiceLineWithNoAfterQuantity) {
    const uint32_t invoiceId = StoreInvoice(3);
    // The correction to zero comes first and is saved. The plain one after it must still start
    // from the invoice's quantities 2, 3 and 4, and not from the zeros of the stored correction.
    for (bool toZero : {true, false}) {
        std::vector<double> after;
        std::vector<std::string> titles;
        Editor("TCrtInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            auto& correction = dynamic_cast<TCrtInvoice&>(object);
            EXPECT_EQ(Utf8(correction.GetCorrectedData()->Number.GetValue()), "FV/1/2025");
            for (int32_t i = 0; i < correction.GetRecords()->GetCount(); ++i) {
                const TCrtInvoiceRecord& line = *correction.GetRecords()->GetRecord(i);
                after.push_back(line.GetAfter()->GetQuantity()->Quantity.GetValue());
                titles.push_back(Utf8(line.Title.GetValue()));
            }
            // 24.60 + 73.80 + 147.60 taken back in full.
            if (toZero) {
                EXPECT_EQ(correction.GetGrossValue(), -2460000);
            }
        };
        Editor("TCrtInvoiceWnd").save = toZero;
        const uint32_t id = NewCrtInvoice(services_, invoiceId, toZero, nullptr);
        EXPECT_EQ(id != 0, toZero);
        EXPECT_EQ(after, (toZero ? std::vector<double>{0, 0, 0} : std::vector<double>{2, 3, 4}));
        EXPECT_EQ(titles, std::vector<std::string>(3, "<reason for correction>"));
    }
}

TEST_F(DocumentServices, DuplicateKeepsNumberAndDatesWhileACloneIsDatedNowWithoutNumber) {
    const uint32_t invoiceId = StoreInvoice(2, [](TRegularInvoice& invoice) {
        // Neither a duplicate nor a plain clone takes over payment documents, so this voucher must
        // be absent from both copies. The package clone is the way that copies them.
        TPaymentReceipt* kp = invoice.AddKP(kToday);
        kp->GetData()->Number = u"KP/1";
        kp->SetAmount(10000);
    });
    for (bool duplicate : {true, false}) {
        Editor("TRegularInvoiceWnd").inspect = [&](TBasicDataObject& object) {
            auto& copy = dynamic_cast<TRegularInvoice&>(object);
            // An id of 0 marks a document that is not stored yet, so the copy is separate from the
            // source's record. Its lines have IsNew set likewise.
            EXPECT_EQ(copy.Id, 0u);
            const TBasicDocumentData& data = *copy.GetData();
            EXPECT_EQ(Utf8(data.Number.GetValue()), duplicate ? "FV/1/2025" : "");
            EXPECT_EQ(data.IssueDate.GetValue(), duplicate ? kEarlier : kToday);
            EXPECT_EQ(copy.GetInvoiceData()->VatDate.GetValue(), duplicate ? kEarlier : kToday);
            EXPECT_EQ(data.Duplicate.GetValue(), duplicate ? 1 : 0);
            EXPECT_EQ(data.DuplicateDate.GetValue(), kToday);
            EXPECT_EQ(Utf8(data.GetRecipient()->Name.GetValue()), "Sklep Pod Lipą");
            EXPECT_EQ(copy.GetRecords()->GetCount(), 2);
            EXPECT_TRUE(copy.GetRecords()->GetRecord(0)->IsNew);
            EXPECT_EQ(copy.GetPaymentReceipts()->GetActiveCount(), 0);
            if (!duplicate) {
                EXPECT_EQ(copy.GetSaleData()->SaleDate.GetValue(), kToday);
                EXPECT_EQ(copy.GetPaymentTerms()->DueDate.GetValue(), kToday);
            }
        };
        int kind = 0;
        EXPECT_EQ(CloneDocument(services_, ObjectType::kRegularInvoice, invoiceId, kind, duplicate,
                                false, nullptr),
                  0u);
        // The kind went in as 0 and is filled in from the source document, even though nothing was
        // saved.
        EXPECT_EQ(kind, 1);
    }
    EXPECT_EQ(Editor("TRegularInvoiceWnd").runs, 2);
}

TEST_F(DocumentServices, PackageCloneStoresFreshNumbersAndWritesTheDataFile) {
    // The cash vouchers have no template: they number with an empty one.
    settings_.SerialNoTemplates->Clear();
    // The template is for kind 1: text before and after the running number, with the year in place
    // of #RRRR#. The 0 at the end asks for no padding, so the first number of 2026 is "FV/1/2026".
    settings_.SerialNoTemplates->Add(1, "FV/", "/#RRRR#", 0);
    const uint32_t invoiceId = StoreInvoice(1, [](TRegularInvoice& invoice) {
        TPaymentReceipt* kp = invoice.AddKP(kToday);
        kp->GetData()->Number = u"KP/001";
        kp->GetData()->IssueDate = kEarlier;
        TRemittanceForm* form = invoice.AddRemittanceForm(kToday);
        form->GetData()->IssueDate = kEarlier;
    });
    TRecordingEditor& editor = Editor("TRegularInvoiceWnd");

    // Without automatic numbering nothing is copied.
    settings_.SerialNoMode = 1;
    int kind = 0;
    EXPECT_EQ(CloneDocument(services_, ObjectType::kRegularInvoice, invoiceId, kind, false, true,
                            nullptr),
              0u);
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_NE(boxes_.shown[0].find("automatic numbering"), std::string::npos);
    EXPECT_EQ(kind, 0);

    // Declined: nothing stored, no editor.
    settings_.SerialNoMode = 2;
    // One prepared No for this call. The queue is empty afterwards, so the accepted call further
    // down gets the default Yes.
    boxes_.answers = {translation::kIdNo};
    EXPECT_EQ(CloneDocument(services_, ObjectType::kRegularInvoice, invoiceId, kind, false, true,
                            nullptr),
              0u);
    EXPECT_NE(boxes_.shown.back().find("Continue?"), std::string::npos);
    EXPECT_NE(boxes_.shown.back().find("[36]"), std::string::npos);
    // Only the source is in the database, and the data file has not been written: StoreInvoice
    // goes through the client directly and not through the services.
    EXPECT_EQ(RequestSaleDocumentCount(*client), 1);
    EXPECT_EQ(editor.runs, 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path(MyApp()->GetDataFileName())));

    // Accepted: stored with fresh numbers, then opened by its id.
    const uint32_t id = CloneDocument(services_, ObjectType::kRegularInvoice, invoiceId, kind,
                                      false, true, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_NE(id, invoiceId);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(editor.runs, 1);
    EXPECT_EQ(editor.lastMode, 1);
    EXPECT_EQ(editor.lastStoredId, id);
    // The editor gets the id and no object: the copy is in the database already and is opened from
    // there.
    EXPECT_EQ(editor.lastGiven, nullptr);
    EXPECT_EQ(RequestSaleDocumentCount(*client), 2);
    // The source has a voucher and a form, and the copy has its own pair: 2 + 2 = 4.
    EXPECT_EQ(RequestSlipCount(*client), 4);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path(MyApp()->GetDataFileName())));

    TRegularInvoice stored;
    stored.Id = id;
    stored.LoadFrom(client->RequiredServer(), 1);
    EXPECT_EQ(Utf8(stored.GetData()->Number.GetValue()), "FV/1/2026");
    EXPECT_EQ(stored.GetData()->IssueDate.GetValue(), kToday);
    ASSERT_EQ(stored.GetPaymentReceipts()->GetCount(), 1);
    // Numbered without a template, the voucher gets the bare running number 1; the source's KP/001
    // does not raise it.
    EXPECT_EQ(Utf8(stored.GetPaymentReceipts()->TypedItem(0)->GetData()->Number.GetValue()), "1");
    EXPECT_EQ(stored.GetPaymentReceipts()->TypedItem(0)->GetData()->IssueDate.GetValue(), kToday);
    ASSERT_EQ(stored.GetRemittanceForms()->GetCount(), 1);
    EXPECT_EQ(stored.GetRemittanceForms()->TypedItem(0)->GetData()->IssueDate.GetValue(), kToday);
    // The source keeps its own payment documents.
    TRegularInvoice source;
    source.Id = invoiceId;
    source.LoadFrom(client->RequiredServer(), 1);
    EXPECT_EQ(Utf8(source.GetPaymentReceipts()->TypedItem(0)->GetData()->Number.GetValue()),
              "KP/001");
}

// The services reach the windows only through the editing they are given:
// with no window registered at all, a recording editing sees every editor
// asked for and shown, and every list refreshed, in order.
TEST_F(DocumentServices, TheServicesShowAndRefreshOnlyThroughTheEditingGiven) {
    // Empties the registry that SetUp filled, so a service that asked it for a window directly
    // would fail with EWindowNotRegistered.
    ResetWindowRegistry();
    // Writes each request down as a line of text. The overridden methods are const, so the list
    // has to be mutable. `missing` makes the editor unavailable, and `answer` sets the id that a
    // run reports.
    struct TRecordingEditing : TDocumentEditing {
        void RequireEditor(TDocumentKind kind) const override {
            calls.push_back("require " + std::to_string(StoredKind(kind)));
            if (missing)
                throw EWindowNotRegistered("TMissingWnd");
        }
        TEditorRun ShowEditor(TDocumentKind kind, TBasicDataObject* document, uint32_t storedId,
                              QWidget*) const override {
            calls.push_back(
                "show " + std::to_string(StoredKind(kind)) +
                (document != nullptr ? " document" : " id " + std::to_string(storedId)));
            // Returns `answer` as the id if one is set, as if the editor had saved the document
            // under it. Otherwise it returns the id the editor was opened with, which lets the
            // package clone get back the id of its stored copy.
            return {1, answer != 0 ? answer : storedId};
        }
        void RefreshOpenList(const std::string& className) const override {
            calls.push_back("refresh " + className);
        }
        mutable std::vector<std::string> calls;
        bool missing = false;
        uint32_t answer = 0;
    } editing;
    // Built from the same parts as the fixture's services, but with `editing` in the place of the
    // windows. Later changes to `missing` and `answer` take effect without building it again.
    const TApplicationServices recorded{
        settings_, services_.Storage,  app_,    clock_, RealFileSystem(),
        editing,   services_.Database, session_};

    int kind = static_cast<int>(kDocKP);
    editing.answer = 77;
    EXPECT_EQ(NewPaymentDocument(recorded, kind, nullptr, nullptr), 77u);
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"require 11", "show 11 document"}));

    // An editor that cannot be shown: the service shows nothing.
    editing.calls.clear();
    editing.missing = true;
    kind = static_cast<int>(kDocVat);
    EXPECT_THROW(NewSaleDocument(recorded, kind, false, nullptr, nullptr, nullptr),
                 EWindowNotRegistered);
    // The throw in RequireEditor ends the service, so no "show" entry follows.
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"require 1"}));

    // The package clone stores the copy, has the payment-document list
    // refreshed, then shows the stored copy by its id.
    editing.calls.clear();
    editing.missing = false;
    editing.answer = 0;
    settings_.SerialNoTemplates->Clear();
    settings_.SerialNoMode = 2;
    const uint32_t invoiceId = StoreInvoice(1, [](TRegularInvoice& invoice) {
        invoice.AddKP(kToday)->GetData()->IssueDate = kEarlier;
    });
    boxes_.answers = {translation::kIdYes};
    const uint32_t id =
        CloneDocument(recorded, ObjectType::kRegularInvoice, invoiceId, kind, false, true, nullptr);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"require 1", "refresh TSlipsListWnd",
                                                       "show 1 id " + std::to_string(id)}));
}

// --- Payment documents ----------------------------------------------------------

TEST_F(DocumentServices, NewStandalonePaymentDocumentsNameCustomerAndSeller) {
    TCustomer customer;
    customer.Name = u"Sklep Pod Lipą";
    customer.Address = u"Rynek 1\r\n31-001 Kraków";
    customer.BankAccount = u"33 3333 3333";
    settings_.Currency = 2;
    // Name and address are joined into one line, and a line break in the address becomes a comma
    // and a space: "Rynek 1" and "31-001 Kraków" on two lines turn into "Rynek 1, 31-001 Kraków".
    const std::string seller = "Hurtownia Zenit, ul. Długa 5, 00-001 Warszawa";
    const std::string buyer = "Sklep Pod Lipą, Rynek 1, 31-001 Kraków";
    struct TCase {
        int kind;
        int remittanceType;
        bool withCustomer;
        std::string remitter, recipient, remitterAccount, recipientAccount;
    };
    // KP (11) is money from the customer to the seller and KW (12) the reverse. For a form (13)
    // RemittanceType decides: 0 makes the seller the recipient, 1 the remitter, and the accounts
    // swap with the names. Without a customer that side stays empty.
    const TCase cases[] = {
        {11, 0, true, buyer, seller, "", ""},
        {12, 0, true, seller, buyer, "", ""},
        {13, 0, true, buyer, seller, "33 3333 3333", "22 2222 2222"},
        {13, 1, true, seller, buyer, "22 2222 2222", "33 3333 3333"},
        {13, 0, false, "", seller, "", "22 2222 2222"},
    };
    for (const TCase& c : cases) {
        settings_.RemittanceType = c.remittanceType;
        const char* editorName = c.kind == 13 ? "TRemittanceWnd" : "TPaymentReceiptWnd";
        Editor(editorName).inspect = [&](TBasicDataObject& object) {
            auto& document = dynamic_cast<TPaymentDocument&>(object);
            const TPaymentDocumentData& payment = *document.GetPaymentData();
            EXPECT_EQ(StoredKind(document.GetKind()), static_cast<uint32_t>(c.kind));
            EXPECT_EQ(Utf8(payment.Remitter.GetValue()), c.remitter) << c.kind;
            EXPECT_EQ(Utf8(payment.Recipient.GetValue()), c.recipient) << c.kind;
            EXPECT_EQ(payment.RemitterFromInvoice.GetValue(), 0);
            EXPECT_EQ(payment.RecipientFromInvoice.GetValue(), 0);
            EXPECT_EQ(document.GetAmount(), 0);
            EXPECT_EQ(document.GetData()->Currency.GetValue(), 2u);
            // Only a remittance form has accounts. For vouchers the accounts in the table are
            // empty and are not looked at.
            if (auto* form = dynamic_cast<TRemittanceForm*>(&document)) {
                const TRemittanceFormData& data = *form->GetRemittanceData();
                EXPECT_EQ(Utf8(data.RemitterAccount.GetValue()), c.remitterAccount);
                EXPECT_EQ(Utf8(data.RecipientAccount.GetValue()), c.recipientAccount);
                EXPECT_EQ(data.TransactionType.GetValue(), static_cast<uint32_t>(c.remittanceType));
            }
        };
        int kind = c.kind;
        EXPECT_EQ(
            NewPaymentDocument(services_, kind, c.withCustomer ? &customer : nullptr, nullptr), 0u);
        EXPECT_EQ(kind, c.kind);
    }
    EXPECT_EQ(Editor("TPaymentReceiptWnd").runs, 2);
    EXPECT_EQ(Editor("TRemittanceWnd").runs, 3);
}

TEST_F(DocumentServices, WithoutSellerDataTheSellersSideStaysEmpty) {
    settings_.Name.clear();
    // An address of a blank and a line break counts as none, so the result must be empty and hold
    // no leftover separator.
    settings_.Address = " \r\n";
    settings_.RemittanceType = 0;
    TPaymentReceipt voucher;
    InitPaymentDocument(settings_, voucher, nullptr, false, 0);
    EXPECT_EQ(Utf8(voucher.GetPaymentData()->Recipient.GetValue()), "");
    TRemittanceForm form;
    InitPaymentDocument(settings_, form, nullptr, false, 0);
    EXPECT_EQ(Utf8(form.GetPaymentData()->Recipient.GetValue()), "");
}

TEST_F(DocumentServices, SellerAccountFallsBackToTheFirstAndIsLeftEmptyWithoutAccounts) {
    struct TCase {
        std::vector<std::string> accounts;
        int defaultAccount;
        std::string expected;
    };
    // Index 1 gives the second of two accounts. Index 5 is past the end and -1 is before the
    // start, and both give the first. With no accounts the field stays empty.
    const TCase cases[] = {
        {{"A1", "A2"}, 1, "A2"}, {{"A1", "A2"}, 5, "A1"}, {{"A1", "A2"}, -1, "A1"}, {{}, 0, ""}};
    // Type 0 makes the seller the recipient of the form, so RecipientAccount is the field to read.
    settings_.RemittanceType = 0;
    for (const TCase& c : cases) {
        settings_.Accounts = c.accounts;
        settings_.DefaultAccount = c.defaultAccount;
        TRemittanceForm form;
        InitPaymentDocument(settings_, form, nullptr, false, 0);
        EXPECT_EQ(Utf8(form.GetRemittanceData()->RecipientAccount.GetValue()), c.expected)
            << c.defaultAccount;
    }
}

TEST_F(DocumentServices, AttachedPaymentDocumentFollowsItsParentOrKeepsTheGivenAmount) {
    TRegularInvoice invoice;
    invoice.GetData()->Number = u"FV/7/2026";
    TPaymentReceipt* given = invoice.AddKW(kToday);
    // True means that the amount is given and does not follow the invoice. The sign is dropped:
    // -12345 is stored as 12345, and AmountFromInvoice goes off.
    InitPaymentDocument(settings_, *given, nullptr, true, -12345);
    EXPECT_EQ(given->GetPaymentData()->AmountFromInvoice.GetValue(), 0);
    EXPECT_EQ(given->GetPaymentData()->Amount.GetValue(), 12345);
    EXPECT_EQ(given->GetPaymentData()->RemitterFromInvoice.GetValue(), 1);
    EXPECT_EQ(given->GetPaymentData()->RecipientFromInvoice.GetValue(), 1);
    // The parent's number is written into the voucher's Agreement field, so the invoice must have
    // its number before InitPaymentDocument is called.
    EXPECT_EQ(Utf8(given->GetData()->Agreement.GetValue()), "FV/7/2026");
    TRemittanceForm* followed = invoice.AddRemittanceForm(kToday);
    InitPaymentDocument(settings_, *followed, nullptr, false, 0);
    EXPECT_EQ(followed->GetPaymentData()->AmountFromInvoice.GetValue(), 1);
    // An attached form names no accounts of its own.
    EXPECT_TRUE(followed->GetRemittanceData()->RecipientAccount.GetValue().empty());
}

TEST_F(DocumentServices, CloneOfAnAttachedReceiptKeepsTheParentsValuesAndIsDetached) {
    uint32_t receiptId = 0;
    // ClonePaymentDocument finds the parent by the id of its invoice data part, not by the
    // invoice's own id, so that id is read back after storing along with the voucher's.
    uint32_t dataId = 0;
    const uint32_t invoiceId = StoreInvoice(1, [this](TRegularInvoice& invoice) {
        TPaymentReceipt* kp = invoice.AddKP(kToday);
        kp->GetData()->Number = u"KP/5";
        kp->GetData()->IssueDate = kEarlier;
        // The voucher is set to follow the invoice for its names and its amount, with no text of
        // its own. That is what the clone has to turn into fixed values.
        InitPaymentDocument(settings_, *kp, nullptr, false, 0);
    });
    {
        TRegularInvoice stored;
        stored.Id = invoiceId;
        stored.LoadFrom(client->RequiredServer(), 1);
        receiptId = stored.GetPaymentReceipts()->TypedItem(0)->Id;
        dataId = stored.GetInvoiceData()->Id;
    }
    TRecordingEditor& editor = Editor("TPaymentReceiptWnd");
    editor.save = true;
    editor.inspect = [&](TBasicDataObject& object) {
        auto& copy = dynamic_cast<TPaymentReceipt&>(object);
        EXPECT_EQ(copy.Id, 0u);
        // 0 means that the copy hangs on no invoice. The values it used to follow must therefore
        // be written into it and the flags go off, or they would be lost with the link.
        EXPECT_EQ(copy.ListOwner.GetValue(), 0u);
        EXPECT_TRUE(copy.GetData()->Number.GetValue().empty());
        EXPECT_EQ(copy.GetData()->IssueDate.GetValue(), kToday);
        const TPaymentDocumentData& payment = *copy.GetPaymentData();
        EXPECT_EQ(payment.RemitterFromInvoice.GetValue(), 0);
        EXPECT_EQ(payment.AmountFromInvoice.GetValue(), 0);
        EXPECT_EQ(Utf8(payment.Remitter.GetValue()), "Sklep Pod Lipą, Rynek 1, Kraków");
        // One line of 2 x 10.00 net at 23 %.
        EXPECT_EQ(payment.Amount.GetValue(), 246000);
    };
    int kind = 0;
    const uint32_t id = ClonePaymentDocument(services_, ObjectType::kPaymentReceipt, receiptId,
                                             dataId, kind, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(kind, 11);
    // An owner part no document has: the receipt is loaded alone.
    editor.inspect = [](TBasicDataObject& object) {
        // The stored voucher holds no remitter text, since it followed its invoice; without the
        // parent there is nothing to fill it from.
        EXPECT_EQ(
            Utf8(dynamic_cast<TPaymentReceipt&>(object).GetPaymentData()->Remitter.GetValue()), "");
    };
    editor.save = false;
    kind = 0;
    EXPECT_EQ(ClonePaymentDocument(services_, ObjectType::kPaymentReceipt, receiptId, 999999, kind,
                                   nullptr),
              0u);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(editor.runs, 2);
}

TEST_F(DocumentServices, AttachedPaymentDocumentsPrintIncomingThenOutgoingThenForms) {
    auto output = std::make_shared<TRecordingOutput>();
    // The numbers printed, in order; those in `failing` fail to print.
    std::vector<std::string> printed;
    std::set<std::string> failing;
    // Each document is recorded before its result is decided, so `printed` holds the failed ones
    // too. The value returned tells whether the print succeeded.
    output->paymentPrinter = [&](const TBasicDataObject& document) {
        const auto& payment = static_cast<const TPaymentDocument&>(document);
        printed.push_back(Utf8(payment.GetData()->Number.GetValue()));
        return failing.count(printed.back()) == 0;
    };
    TRegularInvoice invoice;
    invoice.GetData()->GetRecipient()->Name = u"Sklep";
    // Fills in what a document needs to count as complete: an amount, a remitter and a recipient.
    // AmountFromInvoice is switched off so that the amount set here is the one that counts.
    auto add = [](TPaymentDocument* document, const char16_t* number, bool print) {
        document->GetData()->Number = number;
        document->GetData()->PrintWithPayment = print;
        document->GetPaymentData()->AmountFromInvoice = false;
        document->SetAmount(10000);
        document->SetRemitterText(u"Sklep, Rynek 1");
        document->SetRecipientText(u"Hurtownia, Długa 5");
    };
    // Added as form, outgoing, incoming: the reverse of the print order, so the expected order
    // cannot come from the order of adding.
    add(invoice.AddRemittanceForm(kToday), u"P1", true);
    static_cast<TRemittanceForm*>(invoice.GetRemittanceForms()->TypedItem(0))
        ->GetRemittanceData()
        ->RemitterAccount = u"11";
    invoice.GetRemittanceForms()->TypedItem(0)->GetRemittanceData()->RecipientAccount = u"22";
    add(invoice.AddKW(kToday), u"KW1", true);
    add(invoice.AddKP(kToday), u"KP1", true);
    add(invoice.AddKP(kToday), u"KP2", true);
    add(invoice.AddKP(kToday), u"KP-not-with-parent", false);
    TPaymentReceipt* incomplete = invoice.AddKP(kToday);
    add(incomplete, u"KP-incomplete", true);
    // An amount of 0 makes this voucher incomplete. It is expected neither among the printed ones
    // nor among the failures, just like the one that is not marked for printing.
    incomplete->SetAmount(0);

    // Without a document output there is nothing to print with: every
    // document is reported as not printed.
    EXPECT_EQ(PrintAttachedPaymentDocuments(services_, invoice),
              (std::vector<std::u16string>{u"KP1", u"KP2", u"KW1", u"P1"}));
    ASSERT_EQ(boxes_.shown.size(), 1u);

    // services_ was built on this same session, so the output takes effect without building the
    // services again.
    session_.SetDocumentOutput(output);
    EXPECT_TRUE(PrintAttachedPaymentDocuments(services_, invoice).empty());
    EXPECT_EQ(printed, (std::vector<std::string>{"KP1", "KP2", "KW1", "P1"}));
    printed.clear();
    // Each of the three functions prints its own group only, so `printed` follows the order of the
    // calls: KW1, then P1, then KP1 and KP2.
    EXPECT_TRUE(PrintAttachedOutgoingVouchers(services_, invoice).empty());
    EXPECT_TRUE(PrintAttachedRemittanceForms(services_, invoice).empty());
    EXPECT_TRUE(PrintAttachedIncomingVouchers(services_, invoice).empty());
    EXPECT_EQ(printed, (std::vector<std::string>{"KW1", "P1", "KP1", "KP2"}));

    // A failed print is reported and the ones after it still print.
    printed.clear();
    failing = {"KP1", "P1"};
    EXPECT_EQ(PrintAttachedPaymentDocuments(services_, invoice),
              (std::vector<std::u16string>{u"KP1", u"P1"}));
    EXPECT_EQ(printed, (std::vector<std::string>{"KP1", "KP2", "KW1", "P1"}));
    EXPECT_EQ(PrintAttachedIncomingVouchers(services_, invoice),
              (std::vector<std::u16string>{u"KP1"}));
    EXPECT_TRUE(PrintAttachedOutgoingVouchers(services_, invoice).empty());
    EXPECT_EQ(PrintAttachedRemittanceForms(services_, invoice),
              (std::vector<std::u16string>{u"P1"}));
    // Still the single box from the call without an output: a document that fails to print is
    // reported through the result and not in a box.
    EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(DocumentServices, AutomaticPaymentDocumentsFollowPaymentModeAndOption) {
    TRegularInvoice invoice;
    struct TCase {
        uint32_t mode;
        int remittanceOption;
        bool remittance;
        int receiptOption;
        bool receipt;
    };
    // Remittance option 1 makes a form for mode 1, option 2 for mode 5 and option 3 for both;
    // option 4 is tried with modes 3 and 7 and makes one for each. Receipt option 1 makes a
    // receipt for mode 2 but not for the other modes tried, and option 2 makes one for mode 1.
    const TCase cases[] = {{1, 1, true, 1, false}, {1, 2, false, 2, true}, {5, 2, true, 1, false},
                           {1, 3, true, 1, false}, {5, 3, true, 1, false}, {0, 3, false, 1, false},
                           {7, 4, true, 1, false}, {2, 1, false, 1, true}, {3, 4, true, 1, false}};
    for (const TCase& c : cases) {
        invoice.GetPaymentTerms()->Mode = c.mode;
        settings_.RemittanceAutoCreateOption = c.remittanceOption;
        settings_.PaymentReceiptAutoCreateOption = c.receiptOption;
        EXPECT_EQ(ShouldAutoCreateRemittance(settings_, invoice), c.remittance)
            << c.mode << "/" << c.remittanceOption;
        EXPECT_EQ(ShouldAutoCreatePaymentReceipt(settings_, invoice), c.receipt)
            << c.mode << "/" << c.receiptOption;
    }
    // Options that do create documents for an invoice in the table above must give none for a
    // daily report, a kind that has no payment documents.
    settings_.RemittanceAutoCreateOption = 4;
    settings_.PaymentReceiptAutoCreateOption = 2;
    TDailyReport report;
    EXPECT_FALSE(ShouldAutoCreateRemittance(settings_, report));
    EXPECT_FALSE(ShouldAutoCreatePaymentReceipt(settings_, report));
}

// --- Document service requests ----------------------------------------------------

TEST_F(DocumentServices, EmptyDatabaseHasZeroDatesAndNoDocuments) {
    // The dates start at 1.0, a value the request must overwrite, so that an untouched argument is
    // not taken for the null date.
    TDateTime first = 1.0;
    TDateTime last = 1.0;
    RequestSaleDocumentsDateRange(*client, first, last);
    EXPECT_EQ(first, kNullDate);
    EXPECT_EQ(last, kNullDate);
    first = last = 1.0;
    RequestSlipsDateRange(*client, first, last);
    EXPECT_EQ(first, kNullDate);
    EXPECT_EQ(last, kNullDate);
    EXPECT_EQ(RequestSaleDocumentCount(*client), 0);
    EXPECT_EQ(RequestSlipCount(*client), 0);
    EXPECT_EQ(RequestAutoSerialNo(*client, settings_, 1), "");

    StoreInvoice(1);
    RequestSaleDocumentsDateRange(*client, first, last);
    EXPECT_EQ(first, kEarlier);
    EXPECT_EQ(last, kEarlier);
    EXPECT_EQ(RequestSaleDocumentCount(*client), 1);
    EXPECT_EQ(RequestAutoSerialNo(*client, settings_, 1), "FV/1/2025");
    // Three digits turn 1 into 001, and the year is that of kNow, which gives FV/ + 001 + /2026.
    // The stored FV/1/2025 does not count for 2026, so the numbering starts at 1.
    EXPECT_EQ(RequestTemplateSerialNo(*client, 1, kNow, "FV/", "/#RRRR#", 3), "FV/001/2026");
}

TEST_F(DocumentServices, ParentDocumentLookupReadsTwoNumbersOnly) {
    // Starting at 9 makes it visible that the request clears both values, also when it finds
    // nothing.
    uint32_t type = 9;
    uint32_t id = 9;
    // No parent is a valid answer: the call succeeds with two zeros. False is kept for a reply
    // that is not two numbers.
    EXPECT_TRUE(RequestParentDocument(*client, 123456, type, id));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(id, 0u);

    const uint32_t invoiceId = StoreInvoice(1);
    TRegularInvoice stored;
    stored.Id = invoiceId;
    stored.LoadFrom(client->RequiredServer(), 1);
    // The key is the id of the invoice data part; the answer is the type and id of the whole
    // invoice.
    EXPECT_TRUE(RequestParentDocument(*client, stored.GetInvoiceData()->Id, type, id));
    EXPECT_EQ(type, ObjectType::kRegularInvoice);
    EXPECT_EQ(id, invoiceId);

    // One number, three numbers, an empty reply and a word: each must give false and zeros, and no
    // part of the reply, such as the 15, may get through.
    for (const char* reply : {"15", "15;2;3", "", "NULL"}) {
        const std::string text = reply;
        // Replaces the server's own answer to this request. The lambda holds its own copy of the
        // text, so it does not depend on the loop variable.
        server->SetExtendedAction(
            Network::ExAction::kParentOfPaymentDocument,
            [text](Network::TDBServer& s) { s.WriteText(std::string_view(text)); });
        type = id = 9;
        EXPECT_FALSE(RequestParentDocument(*client, 1, type, id)) << reply;
        EXPECT_EQ(type, 0u) << reply;
        EXPECT_EQ(id, 0u) << reply;
    }
}

TEST_F(DocumentServices, DeletedDocumentNotificationDetachesItsPaymentDocuments) {
    const uint32_t invoiceId = StoreInvoice(
        1, [](TRegularInvoice& invoice) { invoice.AddKP(kToday)->GetData()->Number = u"KP/9"; });
    EXPECT_EQ(RequestSlipCount(*client), 1);
    TRegularInvoice stored;
    stored.Id = invoiceId;
    stored.LoadFrom(client->RequiredServer(), 1);
    const uint32_t receiptId = stored.GetPaymentReceipts()->TypedItem(0)->Id;
    // Only the notice is sent; the invoice itself is not deleted here. The voucher must stay in
    // the database with its link cleared, which is read below through a new object, as `stored`
    // holds the values from before.
    NotifyDocumentDeleted(*client, ObjectType::kRegularInvoice, invoiceId);
    TPaymentReceipt receipt;
    receipt.Id = receiptId;
    receipt.LoadFrom(client->RequiredServer(), 1);
    EXPECT_EQ(receipt.ListOwner.GetValue(), 0u);
}

// Runs without the server fixture, as the invoices are built in memory and the captions and editor
// classes need no database.
TEST(DocumentUtilities, FileNamesCaptionsAndKindsWithPaymentDocuments) {
    UseEnglishGuiTexts();
    struct TCase {
        std::u16string number, taxId;
        std::string expected;
    };
    // In the number, characters such as a slash, a colon or a quotation mark become underscores,
    // while the tax id loses its spaces, hyphens and slashes: "526/000" gives 526000. The tax id
    // follows after an underscore, and one made of blanks adds nothing, so "A:B" gives A_B.
    const TCase cases[] = {{u"FV/1/02/2012", u"", "FV_1_02_2012"},
                           {u"FV/1/02/2012", u"PL 123-456-32-18", "FV_1_02_2012_PL1234563218"},
                           {u"A:B", u"   ", "A_B"},
                           {u"1\"2", u"526/000", "1_2_526000"}};
    for (const TCase& c : cases) {
        TRegularInvoice invoice;
        invoice.GetData()->Number = c.number;
        invoice.GetData()->GetRecipient()->VatId = c.taxId;
        EXPECT_EQ(GetDocumentFileName(invoice), c.expected);
    }
    EXPECT_EQ(Utf8(GetDocumentTypeCaption(kDocVat)), "VAT invoice");
    EXPECT_EQ(Utf8(GetDocumentTypeCaption(kDocRemittance)), "Remittance form");
    EXPECT_EQ(Utf8(GetDocumentTypeCaption(kDocDailyReport)), "Daily sales report");
    // 14 is one past the last kind and 0 one before the first; both must give an empty caption
    // instead of failing.
    EXPECT_EQ(GetDocumentTypeCaption(static_cast<TDocumentKind>(14)), u"");
    EXPECT_EQ(GetDocumentTypeCaption(static_cast<TDocumentKind>(0)), u"");
    for (const TDocumentKind kind : kAllDocumentKinds) {
        SCOPED_TRACE(StoredKind(kind));
        EXPECT_NE(GetDocumentTypeCaption(kind), u"");
        EXPECT_NE(DocumentEditorClass(kind), "");
        EXPECT_EQ(DocumentTypeHasPaymentDocuments(kind),
                  kind != kDocCorrectionNote && kind != kDocDailyReport);
    }
    EXPECT_EQ(DocumentEditorClass(kDocProForma), "TRegularInvoiceWnd");
    EXPECT_EQ(DocumentEditorClass(kDocKW), "TPaymentReceiptWnd");
    EXPECT_EQ(DocumentEditorClass(static_cast<TDocumentKind>(14)), "");
}

}  // namespace
