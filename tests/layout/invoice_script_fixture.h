#pragma once

// What the tests of the invoice script share: the languages as the program
// loads them (Polish GUI), the settings' defaults, the user locale's number
// forms, an A4 printer, the currencies PLN (1) and EUR (2), a fixed today,
// and the script with its steps open.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "fake_printer.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "golden_support.h"
#include "invoice_builder.h"
#include "invoice_script_support.h"
#include "layout/invoice_script.h"
#include "model/amount_text.h"
#include "model/correction_invoice.h"
#include "model/currency.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"

namespace layouttest {

class TOpenInvoiceScript : public TInvoiceScript {
  public:
    explicit TOpenInvoiceScript(Network::TRequestServer& server,
                                const TPrinterPage& sheet = A4Sheet())
        : TInvoiceScript(sheet, server) {}
    using TInvoiceScript::FitColumnWidths;
    using TInvoiceScript::Prepare;
    using TInvoiceScript::WriteColumns;
    using TInvoiceScript::WriteItemsTable;
};

class TInvoiceScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The script measures a document's pages when a GUI application
        // runs, as it always does in the program.
        EnsureGuiApp();
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::LoadEmbeddedDocLang(translation::kLangGerman, translation::kResDocGerman);
        settings_.GUILanguage = translation::kLangPolish;
        settings_.Place = "Kraków";
        SetSettings(&settings_);
        SetNumberConventions(&numbers_);
        translation::ActivateGUILang(translation::kLangPolish);
        RegisterCorrectionClasses();
        currencies_.emplace();
    }

    // The whole document, one original page.
    TMarkupLines Make(TBasicInvoice& document) {
        // The builders leave the currency unset; a stored document always
        // has one, the zloty unless the test chose another.
        if (document.GetData()->Currency.GetValue() == 0)
            document.GetData()->Currency = 1;
        MadeUnder(document, settings_, madeOn_);
        TInvoiceScript script(sheet_, Server());
        script.Document = &document;
        script.PrintMode = 1;
        script.ApplySettings(settings_);
        TMarkupLines lines;
        script.Make(lines);
        return lines;
    }

    // The document's item table alone, written as Make writes it: the
    // document's language active, the GUI language back afterwards.
    TMarkupLines ItemTable(TBasicInvoice& document) {
        TOpenInvoiceScript script(Server(), sheet_);
        script.Document = &document;
        script.ApplySettings(settings_);
        TMarkupLines lines;
        script.Script = &lines;
        if (!script.Prepare())
            throw std::runtime_error("no A5 sheet");
        script.SetMetrics();
        translation::ActivateDocLang(static_cast<int>(document.GetData()->Language.GetValue()));
        try {
            script.WriteItemsTable();
        } catch (...) {
            translation::ActivateGUILang(translation::kLangPolish);
            throw;
        }
        translation::ActivateGUILang(translation::kLangPolish);
        return lines;
    }

    // The server of the currencies, handed to every script.
    Network::TRequestServer& Server() { return currencies_->Server(); }

    static void SetNumberAndLanguage(TBasicInvoice& document, const char16_t* number,
                                     int language) {
        document.GetData()->Number = number;
        document.GetData()->Language = static_cast<uint32_t>(language);
    }

    // The day the documents are made (MadeUnder): their dates the test gave
    // none (the date of sale among them), so the printouts do not depend on
    // the day the tests run. It is not the date of issue the tests set, so a
    // printout showing one date in place of the other differs from its
    // golden file.
    const TDateTime madeOn_ = ISOTextToDate("2026-02-26");
    TMySettings settings_;
    TActiveLanguageNumbers numbers_;
    const TFakePrinter sheet_ = TFakePrinter::Mm(210, 297);
    std::optional<TTestCurrencies> currencies_;
};

}  // namespace layouttest
