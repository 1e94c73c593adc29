#pragma once

// What the payment-document script tests share: the languages as the program
// loads them with the Polish GUI active, the settings' defaults, the active
// language's number forms, the zloty (id 1) and the euro (id 2) in the
// currencies list, an A4 sheet, and a KP voucher and a remittance form with
// their own values (no parent invoice).

#include <gtest/gtest.h>

#include <utility>

#include "fake_printer.h"
#include "framework/core/canonical_text.h"
#include "framework/core/number_conventions.h"
#include "golden_support.h"
#include "model/currency.h"
#include "model/payment_document.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"
#include "test_currencies.h"

namespace layouttest {

class PaymentScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A voucher measures its texts to choose its size; fonts need a GUI.
        EnsureGuiApp();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
        settings_.GUILanguage = translation::kLangPolish;
        SetSettings(&settings_);
        SetNumberConventions(&numbers_);
        translation::ActivateGUILang(translation::kLangPolish);
        ServeNoCurrencies(server_);
        AddCurrency(server_, kZloty);
        AddCurrency(server_, kEuro);
    }

    // A KP (or, with kind 12, a KW) voucher of 1 234,56 zł.
    static void FillVoucher(TPaymentReceipt& voucher, TDocumentKind kind = kDocKP) {
        TBasicDocumentData& data = *voucher.GetData();
        data.Kind = StoredKind(kind);
        data.Number = kind == kDocKP ? u"KP 7/2026" : u"KW 3/2026";
        data.IssueDate = ISOTextToDate("2026-03-09");
        data.Agreement = u"Zapłata za fakturę FV 12/2026";
        data.Language = translation::kLangPolish;
        data.Currency = kZloty.id;
        voucher.SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c., ul. Długa 5, 31-147 Kraków");
        voucher.SetRemitterText(u"Jan Żółkiewski & Syn, Rynek 1, 00-001 Warszawa");
        voucher.SetAmount(12345600);
    }

    // A transfer of 1 234,56 zł from a customer, both accounts given.
    static void FillForm(TRemittanceForm& form) {
        TBasicDocumentData& data = *form.GetData();
        data.Agreement = u"Zapłata za FV 12/2026";
        data.Language = translation::kLangPolish;
        data.Currency = kZloty.id;
        form.SetRecipientText(u"Piekarnia \"Pod Kłosem\" s.c.\r\nul. Długa 5, 31-147 Kraków");
        form.SetRemitterText(u"Jan Żółkiewski & Syn\r\nRynek 1, 00-001 Warszawa");
        form.SetAmount(12345600);
        form.SetPaymentMode(kPaymentModeTransfer);
        form.SetTransactionType(kTransactionIncoming);
        form.SetPurpose(kPurposeCustomer);
        form.SetRecipientAccount(u"PL 61 1090 1014 0000 0712 1981 2874");
        form.SetRemitterAccount(u"27-1140-2004-0000-3002-0135-5387");
    }

    // Make of `script` for `document` after ApplySettings(settings_), into
    // `lines` as given (Make leaves them as they are when it writes
    // nothing).
    template <class TScript, class TDocument>
    TMarkupLines MakeWith(TScript& script, const TDocument& document, TMarkupLines lines = {}) {
        script.Document = &document;
        script.ApplySettings(settings_);
        script.Make(lines);
        return lines;
    }
    template <class TScript, class TDocument>
    TMarkupLines MakeWith(const TDocument& document, TMarkupLines lines = {}) {
        return MakeOn<TScript>(sheet_, document, std::move(lines));
    }
    // The same on a sheet of the test's own.
    template <class TScript, class TDocument>
    TMarkupLines MakeOn(const TPrinterPage& sheet, const TDocument& document,
                        TMarkupLines lines = {}) {
        TScript script(sheet, server_);
        return MakeWith(script, document, std::move(lines));
    }

    TMySettings settings_;
    TActiveLanguageNumbers numbers_;
    TInProcessServer server_;
    const TFakePrinter sheet_ = TFakePrinter::Mm(210, 297);
};

}  // namespace layouttest
