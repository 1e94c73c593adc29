/*
 * Exercises how the settings object reads its INI file, replaces values it can't accept, and
 * writes the file back. Text goes through real files: a test puts INI text in a scratch folder,
 * has the settings load it, then checks the fields or the bytes of a save. A save can be given the
 * text of an existing file, because what that file already holds affects the result. Three
 * starting points are kept apart: a missing file, a file without a given key, and a file naming
 * the key, and they can give three different values. The interface language registry and the
 * current settings object are shared by the whole process, so the tests that change them do so in
 * a set order.
 */
#include "shell/settings/my_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/file_system.h"
#include "model/document_kind.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/serial_no_templates.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace {

// Loads the settings from a file holding `text`.
void LoadText(TMySettings& settings, const std::string& text) {
    TScratchFolder folder;
    const std::string path = folder.Path("zm.ini");
    TScratchFolder::Put(path, text);
    settings.LoadFromFile(RealFileSystem(), path);
}

// The file the settings write over a file holding `before`.
std::string SavedText(TMySettings& settings, const std::string& before = {}) {
    TScratchFolder folder;
    const std::string path = folder.Path("zm.ini");
    // Empty text leaves the path without a file, so the save creates a new one instead of merging
    // into an empty one. That is a separate case with its own section order.
    if (!before.empty())
        TScratchFolder::Put(path, before);
    settings.SaveToFile(RealFileSystem(), path);
    return TScratchFolder::Content(path);
}

// Parsing the saved bytes lets a test look up a single key by section, where a plain text search
// could match the same key name in another section.
TIniFile SavedIni(TMySettings& settings, const std::string& before = {}) {
    TIniFile file;
    file.LoadFromBytes(SavedText(settings, before));
    return file;
}

TEST(MySettingsTest, AFileOfAnEarlierVersionLoadsAndIsRewrittenAsUtf8KeepingWhatItHeld) {
    const std::string fixture = TScratchFolder::Content(std::string(ZELMORA_TEST_DATA_DIR) +
                                                        "/fixtures/legacy_settings.ini");
    // Stops here when the fixture can't be read, as the field checks below would otherwise fail
    // one by one without showing the cause.
    ASSERT_FALSE(fixture.empty());
    TMySettings settings;
    LoadText(settings, fixture);

    EXPECT_EQ(settings.GUILanguage, 1);
    EXPECT_EQ(settings.DocsLanguage, 2);
    EXPECT_EQ(settings.View, 1);
    EXPECT_FALSE(settings.DoAutobackup);
    EXPECT_EQ(settings.Name, "Zakład Usługowy\r\n\"Żółw\" Spółka");
    EXPECT_EQ(settings.Address, "ul. Długa 5\r\n00-950 Łódź");
    EXPECT_EQ(settings.NIP, "526-000-12-46");
    EXPECT_EQ(settings.Accounts, (std::vector<std::string>{"11 2222 3333", "44 5555"}));
    EXPECT_EQ(settings.DefaultAccount, 1);
    // The half survives the load, so the value is kept as a fraction and not cut to a whole
    // number. A file without the key gives 36526.0.
    EXPECT_DOUBLE_EQ(settings.IDDate, 36526.5);
    EXPECT_EQ(settings.Place, "Kraków");
    EXPECT_EQ(settings.Type, 1);
    EXPECT_EQ(settings.Currency, 16);
    EXPECT_EQ(settings.PaymentTiming, 1);
    EXPECT_EQ(settings.PaymentTimingCount, 14);
    EXPECT_DOUBLE_EQ(settings.TaxRate, 23.5);
    EXPECT_DOUBLE_EQ(settings.TaxRateRR, 7.0);
    EXPECT_DOUBLE_EQ(settings.DiscountValue, 0.1235);
    EXPECT_EQ(settings.Remarks, std::vector<std::string>{"Towar odebrano\r\nosobiście"});
    // The spaces around the unit belong to the value and must not be trimmed on load.
    EXPECT_EQ(settings.Unit, " kg ");
    EXPECT_EQ(settings.DocumentFont.Name, "Times");
    EXPECT_EQ(settings.DocumentFont.BaseSize, 10);
    EXPECT_EQ(settings.AdFooter, "Stopka");
    EXPECT_EQ(settings.Login, "biuro");
    EXPECT_EQ(settings.Priority, 2);
    EXPECT_EQ(settings.Port, 25);
    EXPECT_EQ(settings.DefaultFontSize, 0);
    // The file has a section EMAIL without templates.
    EXPECT_EQ(settings.MessageTemplates->Count(), 0);

    // The fixture is also the file being overwritten. Its comment line, its unknown key and its
    // order of sections can reach the output only from there, as the settings have no fields for
    // them.
    const std::string saved = SavedText(settings, fixture);
    TIniFile file;
    file.LoadFromBytes(saved);
    EXPECT_FALSE(file.IsLegacyEncoding());
    // The leading comment and the lower-case section name stay as they were written. The values
    // below [languages] were still loaded, so section names match without regard to case.
    EXPECT_TRUE(
        saved.starts_with("; Ustawienia zapisane przez wcześniejszą wersję\r\n[languages]\r\n"));
    EXPECT_EQ(file.ReadString("GENERAL", "UnknownGeneral", ""), "zostaw mnie");
    // The old keys stay beside the newer fields: PaymentTerm agrees with the loaded
    // PaymentTimingCount of 14, and FontFace 2 agrees with the font Times at size 10.
    EXPECT_EQ(file.ReadString("DEFAULT_INVOICE", "PaymentTerm", ""), "14");
    EXPECT_EQ(file.ReadString("DEFAULT_INVOICE", "FontFace", ""), "2");
    EXPECT_EQ(file.ReadString("DEFAULT_INVOICE", "Place", ""), "Kraków");
    EXPECT_EQ(file.ReadString("DEFAULT_INVOICE", "TaxRate", ""), "23.5");
    EXPECT_LT(saved.find("[languages]"), saved.find("[GENERAL]"));
    EXPECT_LT(saved.find("[GENERAL]"), saved.find("[DEFAULT_SELLER]"));
    EXPECT_LT(saved.find("[DEFAULT_INVOICE]"), saved.find("[EMAIL]"));
    EXPECT_LT(saved.find("[EMAIL]"), saved.find("[HINTS]"));
    // A second section in capitals would mean that the save failed to match the existing
    // [languages] and added its own.
    EXPECT_EQ(saved.find("[LANGUAGES]"), std::string::npos);

    TMySettings reloaded;
    LoadText(reloaded, saved);
    EXPECT_EQ(reloaded.Name, settings.Name);
    EXPECT_EQ(reloaded.Address, settings.Address);
    EXPECT_EQ(reloaded.Accounts, settings.Accounts);
    EXPECT_EQ(reloaded.Unit, settings.Unit);
    EXPECT_DOUBLE_EQ(reloaded.TaxRate, 23.5);
    // Saving what was just loaded over the same text must change no byte, so repeated saves don't
    // make the file drift.
    EXPECT_EQ(SavedText(reloaded, saved), saved);
}

TEST(MySettingsTest, WithoutAFileTheDefaultsStayAndAFileWithoutTheKeysGivesTheOldForms) {
    TMySettings settings;
    TScratchFolder folder;
    // The load accepts a path without a file and leaves the language at -1, a value that a file
    // lacking the key does not give: there it becomes 0.
    settings.LoadFromFile(RealFileSystem(), folder.Path("missing.ini"));
    EXPECT_EQ(settings.GUILanguage, -1);
    EXPECT_EQ(settings.DocumentFont.BaseSize, 10);
    ASSERT_EQ(settings.MessageTemplates->Count(), 2);
    // As without section EMAIL: the first built-in template is the default.
    EXPECT_EQ(settings.MessageTemplates->GetDefault(), settings.MessageTemplates->getPointer(0));

    // The same object is loaded a second time. Keys absent from this file still change fields, -1
    // to 0 for the language and 10 to 9 for the font size, so a load resets fields and doesn't
    // just overlay the keys it finds.
    LoadText(settings, "[GENERAL]\nView=0\n");
    EXPECT_EQ(settings.GUILanguage, 0);
    EXPECT_EQ(settings.DocumentFont.Name, "Arial");
    EXPECT_EQ(settings.DocumentFont.BaseSize, 9);
    EXPECT_DOUBLE_EQ(settings.IDDate, 36526.0);
    // No margin scheme is chosen for a business before it chooses one.
    EXPECT_EQ(settings.MarginScheme, 0);
    ASSERT_EQ(settings.MessageTemplates->Count(), 2);
    EXPECT_EQ(settings.MessageTemplates->GetDefault(), settings.MessageTemplates->getPointer(0));
}

TEST(MySettingsTest, TemplatesNeverSavedFollowTheInterfaceLanguageAndSavedOnesStay) {
    // The registry has to be filled before FindByCode, whose result is used at once without a null
    // check.
    translation::LoadEmbeddedGUILanguages();
    // The language must be active before the settings load, because the built-in template texts
    // are taken in the language of that moment.
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
    TMySettings english;
    LoadText(english, "[GENERAL]\nView=0\n");
    ASSERT_EQ(english.MessageTemplates->Count(), 2);
    EXPECT_EQ(english.MessageTemplates->getPointer(0)->Description, "Basic");
    EXPECT_EQ(english.MessageTemplates->getPointer(0)->Title, "VAT invoice");
    EXPECT_EQ(english.MessageTemplates->GetDefault(), english.MessageTemplates->getPointer(0));

    // A saved list is the user's: the English interface leaves it as written.
    TMySettings saved;
    LoadText(saved,
             "[EMAIL]\nTemplateDescription1=Moja\nTemplateTitle1=Faktura\nTemplateContent1=Tre"
             "\xC5\x9B\xC4\x87\nDefaultTemplate=0\n");
    // One saved template gives a list of one: the saved list replaces the two built-in templates
    // and is not added to them.
    ASSERT_EQ(saved.MessageTemplates->Count(), 1);
    EXPECT_EQ(saved.MessageTemplates->getPointer(0)->Description, "Moja");

    // Besides preparing the last check, this puts the shared registry back to Polish for tests
    // that run later in the same process.
    ASSERT_TRUE(translation::GUILanguages().FindByCode(translation::kLangPolish)->Load());
    TMySettings polish;
    LoadText(polish, "[GENERAL]\nView=0\n");
    EXPECT_EQ(polish.MessageTemplates->getPointer(0)->Description, "Podstawowy");
}

// One row of the load table: the label shown on a failure, the INI text to load, and the checks to
// run on the result.
struct TLoadCase {
    const char* name;
    const char* file;
    std::function<void(const TMySettings&)> check;
};

TEST(MySettingsTest, ValuesOutOfRangeAreReplacedOnLoad) {
    // Each row feeds unusual or borderline values and states the replacement. Matching can be
    // exact: a tax rate of 22 becomes 23 while 22.5 stays. The discount -0.123456 loses its sign
    // and is rounded to four decimals, giving 0.1235. Some rows hold accepted values, to mark
    // where the replacing stops.
    const TLoadCase cases[] = {
        {"22 is 23", "[DEFAULT_INVOICE]\nTaxRate=22\n",
         [](const TMySettings& s) { EXPECT_DOUBLE_EQ(s.TaxRate, 23.0); }},
        {"22.5 stays", "[DEFAULT_INVOICE]\nTaxRate=22.5\n",
         [](const TMySettings& s) { EXPECT_DOUBLE_EQ(s.TaxRate, 22.5); }},
        {"RR 5 is 7", "[DEFAULT_INVOICE]\nTaxRateRR=5\n",
         [](const TMySettings& s) { EXPECT_DOUBLE_EQ(s.TaxRateRR, 7.0); }},
        {"discount", "[DEFAULT_INVOICE]\nDiscountValue=-0.123456\n",
         [](const TMySettings& s) { EXPECT_DOUBLE_EQ(s.DiscountValue, 0.1235); }},
        {"account past the list", "[DEFAULT_SELLER]\nAccount=A\nAccount1=B\nDefaultAccount=5\n",
         [](const TMySettings& s) {
             // Account has index 0 and Account1 index 1, so an index of 5 is brought back to the
             // last entry, 1, which is "B".
             EXPECT_EQ(s.DefaultAccount, 1);
             EXPECT_EQ(s.GetSellerDefaultAccountString(), "B");
         }},
        {"account without accounts", "[DEFAULT_SELLER]\nDefaultAccount=5\n",
         [](const TMySettings& s) {
             // With an empty list there is no last entry to fall back to. The index becomes -1,
             // and the string getter has to answer it with empty text instead of reading the list.
             EXPECT_EQ(s.DefaultAccount, -1);
             EXPECT_EQ(s.GetSellerDefaultAccountString(), "");
         }},
        {"kind without a new document", "[DEFAULT_INVOICE]\nType=12\n",
         [](const TMySettings& s) { EXPECT_EQ(s.Type, 1); }},
        {"kind 10", "[DEFAULT_INVOICE]\nType=10\n",
         [](const TMySettings& s) { EXPECT_EQ(s.Type, 10); }},
        {"timing", "[DEFAULT_INVOICE]\nPaymentTiming=9\nPaymentTimingCount=0\nPaymentTerm=30\n",
         [](const TMySettings& s) {
             // PaymentTerm=30 has no effect here: PaymentTimingCount is present, so its 0 is
             // raised to 1 and the older key is not consulted.
             EXPECT_EQ(s.PaymentTiming, 1);
             EXPECT_EQ(s.PaymentTimingCount, 1);
         }},
        {"discount type", "[DEFAULT_INVOICE]\nDiscountType=4\n",
         [](const TMySettings& s) { EXPECT_EQ(s.DiscountType, 0); }},
        {"margin scheme", "[DEFAULT_INVOICE]\nMarginScheme=4\n",
         [](const TMySettings& s) { EXPECT_EQ(s.MarginScheme, 4); }},
        {"margin scheme unknown", "[DEFAULT_INVOICE]\nMarginScheme=5\n",
         [](const TMySettings& s) { EXPECT_EQ(s.MarginScheme, 0); }},
        {"margin scheme below", "[DEFAULT_INVOICE]\nMarginScheme=-1\n",
         [](const TMySettings& s) { EXPECT_EQ(s.MarginScheme, 0); }},
        {"languages", "[LANGUAGES]\nGUILanguage=5\nDocsLanguage=32\n",
         [](const TMySettings& s) {
             // The document language is not checked against a simple upper limit: 32 is accepted
             // here, while the smaller 7 in the next row falls back to 0.
             EXPECT_EQ(s.GUILanguage, 0);
             EXPECT_EQ(s.DocsLanguage, 32);
         }},
        {"unknown document language keeps the old", "[LANGUAGES]\nDocsLanguage=7\n",
         [](const TMySettings& s) { EXPECT_EQ(s.DocsLanguage, 0); }},
        {"e-mail values", "[EMAIL]\nPriority=0\nDefaultFontSize=0\nPort=-1\n",
         [](const TMySettings& s) {
             // Zero is out of range for the priority but a valid font size, so it is replaced in
             // one field and kept in the other. A size above 72 gives 8, not 72.
             EXPECT_EQ(s.Priority, 2);
             EXPECT_EQ(s.DefaultFontSize, 0);
             EXPECT_EQ(s.Port, 25);
         }},
        {"font size above 72", "[EMAIL]\nDefaultFontSize=73\n",
         [](const TMySettings& s) { EXPECT_EQ(s.DefaultFontSize, 8); }},
        {"remittance purpose follows the type",
         "[SPECIALS]\nRemittanceType=1\nRemittancePurpose=1\nRemittancePaymentMode=5\n"
         "RemittanceAutoCreateOption=0\nPaymentReceiptAutoCreateOption=3\n",
         [](const TMySettings& s) {
             // Purpose 1 is not accepted together with type 1, so the two have to be judged as a
             // pair. The fallbacks also differ by key: the two automatic creation options end as 3
             // and 1.
             EXPECT_EQ(s.RemittancePurpose, 0);
             EXPECT_EQ(s.RemittancePaymentMode, 1);
             EXPECT_EQ(s.RemittanceAutoCreateOption, 3);
             EXPECT_EQ(s.PaymentReceiptAutoCreateOption, 1);
         }},
        {"taxation period", "[INVOICE_LIST]\nTaxationPeriod=0\n",
         [](const TMySettings& s) { EXPECT_EQ(s.TaxationPeriod, 1); }},
        {"serial mode", "[SERIALS]\nSerialNoMode=3\n",
         [](const TMySettings& s) { EXPECT_EQ(s.SerialNoMode, 0); }},
        {"a template of a kind without one is skipped",
         "[SERIALS]\nTemplate12Prefix=X\nTemplate12Suffix=Y\nTemplate12LPadding=3\n"
         "Template0Prefix=A/\nTemplate0Suffix=/B\nTemplate0LPadding=4\n"
         "Template1Prefix=only the prefix\n",
         [](const TMySettings& s) {
             // The number in the key is one less than the stored document type: Template0 fills
             // type 1 and Template12 would fill type 13, which has no template. The count stays at
             // 12, so the unknown entry is not appended. Template1 has a prefix but no suffix or
             // padding, so it is ignored as a whole and type 2 keeps "FV/".
             EXPECT_EQ(s.SerialNoTemplates->FindByType(13), nullptr);
             EXPECT_EQ(s.SerialNoTemplates->Count(), 12);
             EXPECT_EQ(s.SerialNoTemplates->FindByType(1)->Prefix, "A/");
             EXPECT_EQ(s.SerialNoTemplates->FindByType(1)->Suffix, "/B");
             EXPECT_EQ(s.SerialNoTemplates->FindByType(1)->Width, 4);
             EXPECT_EQ(s.SerialNoTemplates->FindByType(2)->Prefix, "FV/");
         }},
        {"rates server", "[GENERAL]\nExchangeRatesServer=ftp://x\n",
         [](const TMySettings& s) { EXPECT_EQ(s.ExchangeRatesServer, "https://www.nbp.pl"); }},
        {"rates server of the user", "[GENERAL]\nExchangeRatesServer=http://127.0.0.1:8080\n",
         [](const TMySettings& s) { EXPECT_EQ(s.ExchangeRatesServer, "http://127.0.0.1:8080"); }},
        // Layout settings.
        {"matrix without a footer",
         "[INVOICE_MATRIX]\nMatrixItem19=0\nMatrixItem20=1\n"
         "AlignmentItem1=2\nAlignmentCode1=2\n",
         [](const TMySettings& s) {
             // Key n stands for column (n - 1) % 2 and row (n - 1) / 2, so MatrixItem20 is cell
             // (1, 9), where the default layout has its footer. Overwriting it leaves no footer,
             // and the whole matrix returns to the default. The alignments in the same section are
             // judged separately and still apply.
             TInvoiceMatrix defaults;
             TMySettings::GetDefaultInvoiceMatrix(defaults);
             EXPECT_EQ(s.InvoiceMatrix, defaults);
             EXPECT_EQ(s.ItemAlignments[0].alignment, kAlignRight);
         }},
        {"bad codes", "[INVOICE_MATRIX]\nAlignmentCode3=7\nMatrixItem7=11\nMatrixItem14=3\n",
         [](const TMySettings& s) {
             // Keys count from 1, so AlignmentCode3 is index 2. MatrixItem7 is cell (0, 3) and its
             // code 11 is past the last known one, so that single cell becomes empty. MatrixItem14
             // is cell (1, 6) and takes its valid code 3. One bad code doesn't discard the rest.
             EXPECT_EQ(s.ItemAlignments[2].alignment, kAlignCenter);
             EXPECT_EQ(s.GetInvoiceMatrix(0, 3), diNone);
             EXPECT_EQ(s.GetInvoiceMatrix(1, 3), diProducts);
             EXPECT_EQ(s.GetInvoiceMatrix(1, 6), diIssuer);
         }},
        {"alignments without the logo", "[INVOICE_MATRIX]\nAlignmentItem5=1\nAlignmentCode1=2\n",
         [](const TMySettings& s) {
             // Giving slot 5 another item leaves the logo without an alignment. The full default
             // set then returns, which also discards the valid AlignmentCode1.
             TItemAlignment defaults;
             TMySettings::GetDefaultAlignments(defaults);
             EXPECT_EQ(s.ItemAlignments, defaults);
         }},
        {"old font 2", "[DEFAULT_INVOICE]\nFontFace=2\n",
         [](const TMySettings& s) {
             EXPECT_EQ(s.DocumentFont.Name, "Times");
             EXPECT_EQ(s.DocumentFont.BaseSize, 10);
         }},
        {"old font 1 under a newer name", "[DEFAULT_INVOICE]\nFontFace=1\nFontName=Verdana\n",
         [](const TMySettings& s) {
             // The old FontFace number decides both a name and a size. FontName overrides just the
             // name, so size 8 still comes from FontFace=1.
             EXPECT_EQ(s.DocumentFont.Name, "Verdana");
             EXPECT_EQ(s.DocumentFont.BaseSize, 8);
         }},
        {"base size 0", "[DEFAULT_INVOICE]\nFontBaseSize=0\nCellTextItalic=1\nHeaderTextBold=0\n",
         [](const TMySettings& s) {
             // Each style flag has its own key. HeaderTextBold=0 clears a bold that is otherwise
             // on by default, as the outer header, which has no key here, shows.
             EXPECT_EQ(s.DocumentFont.BaseSize, 10);
             EXPECT_EQ(s.DocumentFont.CellText, fsItalic);
             EXPECT_EQ(s.DocumentFont.HeaderText, 0);
             EXPECT_EQ(s.DocumentFont.OuterHeaderText, fsBold);
         }},
        {"spacing",
         "[SPACING]\nMarginLeft=-80\nMarginTop=12\nVerticalSpacing=-650\nInterline=150\n",
         [](const TMySettings& s) {
             // The two spacings are stored in hundredths: 150 would be 1.5 and ends at 1.0, and
             // -650 ends at 5.0. The margin is a whole number, and -80 comes out as 50.
             EXPECT_EQ(s.DocumentSpacing.MarginLeft, 50);
             EXPECT_EQ(s.DocumentSpacing.MarginTop, 12);
             EXPECT_DOUBLE_EQ(s.DocumentSpacing.VerticalSpacing, 5.0);
             EXPECT_DOUBLE_EQ(s.DocumentSpacing.Interline, 1.0);
         }},
        {"footer missing print flag", "[DEFAULT_INVOICE]\nAdFooter=Moja\xF7stopka\n",
         [](const TMySettings& s) {
             // Byte F7 stands for a space in stored text. A footer without its print flag is
             // printed.
             EXPECT_EQ(s.AdFooter, "Moja stopka");
             EXPECT_TRUE(s.PrintAdFooter);
         }},
        {"colours", "[COLORS]\nLines=255\nCellBackground=0xFF00\n",
         [](const TMySettings& s) {
             // Numbers are accepted in decimal and in 0x notation. A colour without a key keeps
             // its default.
             EXPECT_EQ(s.DocumentColors.Lines, 255u);
             EXPECT_EQ(s.DocumentColors.CellBackground, 0xFF00u);
             EXPECT_EQ(s.DocumentColors.HeaderBackground, 0xFFFFFFu);
         }},
    };
    for (const TLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps values of one case from reaching the next.
        TMySettings settings;
        LoadText(settings, c.file);
        c.check(settings);
    }
}

TEST(MySettingsTest, AShorterAccountListNeverRevivesOldAccounts) {
    TMySettings settings;
    // The second account is blank and the third repeats the first. Both are dropped, which leaves
    // a list shorter than the keys already in the file.
    const std::string before = "[DEFAULT_SELLER]\nAccount=A\nAccount1= \nAccount2=A\n";
    LoadText(settings, before);
    EXPECT_EQ(settings.Accounts, std::vector<std::string>{"A"});
    // Saving over the same text is the point of the test: the keys past the end of the list must
    // be emptied, or the next load would read them again. The fallback "?" tells an emptied key
    // from a missing one, and Account3, which was not there before, is not created.
    const TIniFile file = SavedIni(settings, before);
    EXPECT_EQ(file.ReadString("DEFAULT_SELLER", "Account", "?"), "A");
    EXPECT_EQ(file.ReadString("DEFAULT_SELLER", "Account1", "?"), "");
    EXPECT_EQ(file.ReadString("DEFAULT_SELLER", "Account2", "?"), "");
    EXPECT_FALSE(file.ValueExists("DEFAULT_SELLER", "Account3"));
}

TEST(MySettingsTest, ANewFileGetsItsSectionsInTheFixedOrder) {
    TMySettings settings;
    const std::string saved = SavedText(settings);
    const char* order[] = {
        "[LANGUAGES]", "[GENERAL]",           "[DEFAULT_SELLER]", "[DEFAULT_INVOICE]",
        "[HINTS]",     "[SERIALS]",           "[INVOICE_LIST]",   "[SPECIALS]",
        "[PAYMENTS]",  "[REPORTS]",           "[INVOICE_MATRIX]", "[COLORS]",
        "[SPACING]",   "[DIGITAL_SIGNATURE]", "[EMAIL]"};
    size_t last = 0;
    for (const char* section : order) {
        const size_t at = saved.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        // Each section must start no earlier than the one before it. The comparison allows
        // equality because the first section may stand at position 0, where the search starts.
        EXPECT_GE(at, last) << section;
        last = at;
    }
    // The built-in password key is left out of the file, while the password gets its line even
    // when it is empty.
    EXPECT_EQ(saved.find("PasswordKey"), std::string::npos);
    EXPECT_NE(saved.find("Password=\n"), std::string::npos);
}

TEST(MySettingsTest, EverythingComesBackAfterASaveAndALoad) {
    TMySettings settings;
    settings.GUILanguage = 1;
    settings.Name = "Firma \"Pod Lipą\"\r\ndruga linia";
    // More than 3000 characters with a line break inside, to show that a long value is not cut by
    // the save or the load.
    settings.Address = std::string(3000, 'a') + "\r\n" + std::string(10, 'b');
    settings.Accounts = {"11 1111", "22 2222"};
    settings.DefaultAccount = 1;
    settings.TaxRate = 23.5;
    settings.MarginScheme = 3;
    settings.DiscountValue = 0.05;
    settings.IDDate = 45000.0;
    settings.DocumentSpacing.Interline = 0.07;
    settings.DocumentSpacing.VerticalSpacing = 1.15;
    settings.Password = "sekret!ą";
    // A leading and an inner space would be lost if the value were written plainly and trimmed on
    // load.
    settings.SerialNoTemplates->FindByType(3)->Prefix = " R R/";
    settings.SerialNoTemplates->FindByType(3)->Width = 5;
    settings.MessageTemplates->SetDefault(settings.MessageTemplates->getPointer(1));
    settings.SetInvoiceMatrix(1, 6, diGeneric);
    settings.ItemAlignments[5].alignment = kAlignLeft;
    settings.DocumentFont.CellText = fsBold | fsUnderline;
    settings.DocumentColors.Lines = 0x123456;
    settings.PDFHint = false;
    settings.TrustedCertificateFile = "/home/jan/Certyfikaty firmy/poczta ą.pem";

    const std::string saved = SavedText(settings);
    // Stored text replaces characters that could upset an INI line: a space becomes F7, a quote
    // F9, and CR and LF become FB and FA, so a text of two lines fits on one. Letters outside
    // ASCII stay as UTF-8. The literal is split before "druga" because "d" is a hex digit and
    // would be read as part of the escape \xFA.
    EXPECT_NE(saved.find("Name=Firma\xF7\xF9Pod\xF7Lip\xC4\x85\xF9\xFB\xFA"
                         "druga\xF7linia\n"),
              std::string::npos);
    EXPECT_NE(saved.find("Interline=7\n"), std::string::npos);
    // The value has to be rounded, not truncated: 1.15 * 100 is slightly below 115 in binary
    // floating point and would be cut to 114.
    EXPECT_NE(saved.find("VerticalSpacing=115\n"), std::string::npos);
    EXPECT_NE(saved.find("TaxRate=23.5\n"), std::string::npos);
    EXPECT_EQ(saved.find("sekret"), std::string::npos);

    TMySettings loaded;
    LoadText(loaded, saved);
    EXPECT_EQ(loaded.Name, settings.Name);
    EXPECT_EQ(loaded.Address, settings.Address);
    EXPECT_EQ(loaded.Accounts, settings.Accounts);
    EXPECT_EQ(loaded.DefaultAccount, 1);
    EXPECT_DOUBLE_EQ(loaded.TaxRate, 23.5);
    EXPECT_EQ(loaded.MarginScheme, 3);
    EXPECT_DOUBLE_EQ(loaded.DiscountValue, 0.05);
    EXPECT_DOUBLE_EQ(loaded.IDDate, 45000.0);
    EXPECT_DOUBLE_EQ(loaded.DocumentSpacing.Interline, 0.07);
    EXPECT_DOUBLE_EQ(loaded.DocumentSpacing.VerticalSpacing, 1.15);
    // Compared inside EXPECT_TRUE, so a failure does not print the password as EXPECT_EQ would.
    EXPECT_TRUE(loaded.Password == settings.Password);
    EXPECT_EQ(loaded.SerialNoTemplates->FindByType(3)->Prefix, " R R/");
    EXPECT_EQ(loaded.SerialNoTemplates->FindByType(3)->Width, 5);
    // The two objects own different template lists, so the default is compared by position and not
    // by pointer.
    EXPECT_EQ(loaded.MessageTemplates->IndexOf(loaded.MessageTemplates->GetDefault()), 1);
    EXPECT_EQ(loaded.MessageTemplates->getPointer(0)->Content,
              settings.MessageTemplates->getPointer(0)->Content);
    EXPECT_EQ(loaded.InvoiceMatrix, settings.InvoiceMatrix);
    EXPECT_EQ(loaded.ItemAlignments, settings.ItemAlignments);
    EXPECT_EQ(loaded.DocumentFont.CellText, fsBold | fsUnderline);
    EXPECT_EQ(loaded.DocumentColors.Lines, 0x123456u);
    EXPECT_FALSE(loaded.PDFHint);
    EXPECT_EQ(loaded.TrustedCertificateFile, settings.TrustedCertificateFile);
    EXPECT_TRUE(loaded.ShowWelcomeScreen);

    // Written, loaded and written again without a change: the same bytes.
    EXPECT_EQ(SavedText(loaded, saved), saved);
}

TEST(MySettingsTest, EveryNumberedKindHasATemplateThatComesBackAfterASaveAndALoad) {
    TMySettings settings;
    // New settings hold one template per numbered kind, in the window's order.
    const std::vector<TDocumentKind> numbered = NumberedKinds();
    ASSERT_EQ(settings.SerialNoTemplates->Count(), static_cast<int>(numbered.size()));
    for (size_t i = 0; i < numbered.size(); ++i) {
        const TSerialNoTemplate& item =
            *settings.SerialNoTemplates->getPointer(static_cast<int>(i));
        // Templates carry the stored number of a kind, not the enumerator itself, so lookups by
        // kind have to go through StoredKind as well.
        EXPECT_EQ(item.DocumentType, static_cast<int>(StoredKind(numbered[i])));
        EXPECT_EQ(item.Prefix, DefaultSerialPrefix(numbered[i]));
    }
    for (const TDocumentKind kind : kAllDocumentKinds) {
        SCOPED_TRACE(kind);
        TSerialNoTemplate* item = settings.SerialNoTemplates->FindByType(StoredKind(kind));
        // A kind has a template exactly when it has a default prefix. After this check, a null
        // item means a kind without numbering, and it can be skipped.
        ASSERT_EQ(item != nullptr, DefaultSerialPrefix(kind) != nullptr);
        if (item == nullptr)
            continue;
        // Prefix and width are derived from the kind, so two templates swapped by the save or the
        // load would show up.
        item->Prefix = "K" + std::to_string(StoredKind(kind)) + "/";
        item->Width = static_cast<int>(StoredKind(kind));
    }
    TMySettings loaded;
    LoadText(loaded, SavedText(settings));
    for (const TDocumentKind kind : NumberedKinds()) {
        SCOPED_TRACE(kind);
        const TSerialNoTemplate* item = loaded.SerialNoTemplates->FindByType(StoredKind(kind));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Prefix, "K" + std::to_string(StoredKind(kind)) + "/");
        EXPECT_EQ(item->Width, static_cast<int>(StoredKind(kind)));
    }
}

TEST(MySettingsTest, ThePasswordIsStoredEncipheredInWholeBlocks) {
    const std::string password = "abcdefgh";
    const std::string stored = TMySettings::EncodePassword(password, kDefaultPasswordKey);
    // Eight characters give 32 hex digits, which is 16 bytes: text that fills eight bytes exactly
    // gains another eight, so that there is room for padding.
    EXPECT_EQ(stored.size(), 32u);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_TRUE(TMySettings::DecodePassword(stored, kDefaultPasswordKey) == password);
    EXPECT_TRUE(TMySettings::EncodePassword("", kDefaultPasswordKey).empty());

    // Fifteen digits don't even form whole bytes. Damaged text, a wrong key and a password stored
    // under another key all decode to an empty password, not to garbage or an exception.
    EXPECT_TRUE(TMySettings::DecodePassword(stored.substr(0, 15), kDefaultPasswordKey).empty());
    EXPECT_TRUE(TMySettings::DecodePassword(stored, "another").empty());
    const std::string otherKey = TMySettings::EncodePassword(password, "12345678");
    EXPECT_TRUE(TMySettings::DecodePassword(otherKey, kDefaultPasswordKey).empty());
    // A buffer of nothing but text (no padding) is no password.
    std::string unpadded = TMySettings::EncodePassword("1234567", kDefaultPasswordKey);
    EXPECT_TRUE(TMySettings::DecodePassword(unpadded, kDefaultPasswordKey) == "1234567");
    // Two hex digits make a byte, so positions 14 and 15 are the eighth byte, the one after the
    // seven characters of text.
    unpadded.replace(14, 2, "FF");
    EXPECT_TRUE(TMySettings::DecodePassword(unpadded, kDefaultPasswordKey).empty());
}

TEST(MySettingsTest, APasswordKeyOfTheFileIsUsedAndKept) {
    TMySettings settings;
    const std::string stored = TMySettings::EncodePassword("haslo123", "klucz-78");
    LoadText(settings, "[EMAIL]\nPasswordKey=klucz-78\nPassword=" + stored + "\n");
    EXPECT_TRUE(settings.Password == "haslo123");
    EXPECT_EQ(settings.PasswordKey, "klucz-78");
    // No earlier text is passed to this save, so the key in the output must come from the settings
    // object and not from lines kept from a file.
    const TIniFile file = SavedIni(settings);
    EXPECT_EQ(file.ReadString("EMAIL", "PasswordKey", ""), "klucz-78");
    // Enciphering the same password with the same key has to give the same text again, or a save
    // without changes would alter the file.
    EXPECT_TRUE(file.ReadString("EMAIL", "Password", "") == stored);

    TMySettings fromShortValue;
    LoadText(fromShortValue, "[EMAIL]\nPassword=0123456789ABCDE\n");
    EXPECT_TRUE(fromShortValue.Password.empty());
}

TEST(MySettingsTest, MatrixOperationsAndCodeConversions) {
    TMySettings settings;
    EXPECT_TRUE(settings.VerifyInvoiceMatrices());
    EXPECT_EQ(settings.GetInvoiceMatrix(0, 0), diHeader);
    EXPECT_EQ(settings.GetInvoiceMatrix(1, 0), diDateLocation);
    EXPECT_EQ(settings.GetInvoiceMatrix(1, 2), diNone);
    EXPECT_EQ(settings.GetInvoiceMatrix(1, 9), diFooter);
    // A duplicate and a generic cell are fine while every block is placed.
    settings.SetInvoiceMatrix(0, 7, diGeneric);
    settings.SetInvoiceMatrix(1, 7, diLogo);
    EXPECT_TRUE(settings.VerifyInvoiceMatrices());
    // Clearing both cells of the last row removes the footer, and one missing block is enough to
    // fail the check.
    settings.SetInvoiceMatrix(0, 9, diNone);
    settings.SetInvoiceMatrix(1, 9, diNone);
    EXPECT_FALSE(settings.VerifyInvoiceMatrices());
    // This cell was set to diGeneric above, yet it reads back as an empty one.
    EXPECT_EQ(settings.GetInvoiceMatrix(0, 7), diNone);

    EXPECT_EQ(TMySettings::AlignmentCodeToInteger(kAlignLeft), 0);
    EXPECT_EQ(TMySettings::AlignmentCodeToInteger(kAlignCenter), 1);
    EXPECT_EQ(TMySettings::AlignmentCodeToInteger(kAlignRight), 2);
    EXPECT_EQ(TMySettings::IntegerToAlignmentCode(2), kAlignRight);
    // Codes outside the known range have a fixed fallback: centre for an alignment, an empty cell
    // for a block, and 0 when an unknown block is turned into a number.
    EXPECT_EQ(TMySettings::IntegerToAlignmentCode(-1), kAlignCenter);
    EXPECT_EQ(TMySettings::IntegerToDocItemCode(10), diFooter);
    EXPECT_EQ(TMySettings::IntegerToDocItemCode(11), diNone);
    EXPECT_EQ(TMySettings::DocItemCodeToInteger(static_cast<TDocItem>(200)), 0);
}

TEST(MySettingsTest, TheBuiltInFooterNamesTheProgram) {
    EXPECT_EQ(TMySettings::GetDefaultAdFooter(), "Wydruk z programu Zelmora");
    TMySettings settings;
    EXPECT_EQ(settings.AdFooter, TMySettings::GetDefaultAdFooter());
}

TEST(MySettingsTest, SettingsCanBeReplacedForATest) {
    TMySettings own;
    TMySettings* previous = SetSettings(&own);
    EXPECT_EQ(&Settings(), &own);
    // The object installed above lives on this test's stack, so the previous one must be put back
    // before returning, or the global pointer would be left dangling.
    SetSettings(previous);
    EXPECT_NE(&Settings(), &own);
}

// A new data folder (no settings file) starts with the issuer and the
// recipient side by side; a file, whether it names a layout or not, keeps
// the layout it had.
TEST(MySettingsTest, OnlyANewDataFolderGetsTheCompactBlockLayout) {
    TInvoiceMatrix stacked;
    TMySettings::GetDefaultInvoiceMatrix(stacked);
    TInvoiceMatrix compact;
    TMySettings::GetFirstRunInvoiceMatrix(compact);
    // If both layouts were equal, the comparisons below would pass without telling them apart.
    ASSERT_NE(compact, stacked);

    TMySettings fresh;
    // Even the folder is absent here. Loading is what brings in the compact layout: a newly
    // constructed object holds the stacked one, with cell (1, 2) empty where the logo is now.
    fresh.LoadFromFile(RealFileSystem(), (std::filesystem::temp_directory_path() /
                                          "zelmora-no-such-folder" / "no-such-settings.ini")
                                             .string());
    EXPECT_EQ(fresh.InvoiceMatrix, compact);
    EXPECT_EQ(fresh.GetInvoiceMatrix(0, 1), diIssuer);
    EXPECT_EQ(fresh.GetInvoiceMatrix(1, 1), diRecipient);
    EXPECT_EQ(fresh.GetInvoiceMatrix(1, 2), diLogo);
    EXPECT_TRUE(fresh.VerifyInvoiceMatrices());

    TMySettings saved;
    TMySettings loaded;
    // This object was not loaded before its save, so it writes the stacked layout it was
    // constructed with, and the load must not swap it for the compact one.
    LoadText(loaded, SavedText(saved));
    EXPECT_EQ(loaded.InvoiceMatrix, stacked);
    TMySettings withoutLayout;
    LoadText(withoutLayout, "[GENERAL]\nView=0\n");
    EXPECT_EQ(withoutLayout.InvoiceMatrix, stacked);
}

// A new data folder proposes numbers from the templates; a file keeps the
// mode it names, and a file without the key keeps the mode of a file
// written before the key had a first-run value: no assistance.
TEST(MySettingsTest, OnlyANewDataFolderStartsWithAutomaticNumbering) {
    TMySettings fresh;
    fresh.LoadFromFile(RealFileSystem(), (std::filesystem::temp_directory_path() /
                                          "zelmora-no-such-folder" / "no-such-settings.ini")
                                             .string());
    EXPECT_EQ(fresh.SerialNoMode, 2);
    TMySettings reread;
    // The save writes the mode out, so the first-run value 2 is kept from then on, when the file
    // exists and a missing key would mean 0.
    LoadText(reread, SavedText(fresh));
    EXPECT_EQ(reread.SerialNoMode, 2);

    struct Case {
        const char* text;
        int mode;
    } cases[] = {
        {"[SERIALS]\nSerialNoMode=0\n", 0},
        {"[SERIALS]\nSerialNoMode=1\n", 1},
        {"[SERIALS]\nSerialNoMode=2\n", 2},
        {"[GENERAL]\nView=0\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMySettings loaded;
        LoadText(loaded, c.text);
        EXPECT_EQ(loaded.SerialNoMode, c.mode);
    }
}

}  // namespace
