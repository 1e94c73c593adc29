// Every field of every window that keeps what is typed in it stops at what
// its store keeps, in UTF-8 bytes, so that nothing typed is cut without a
// word when it is saved: each window of the program (the registered ones,
// the settings window on each page, the dialogs windows make for
// themselves) is opened as its command opens it, and every text field of it
// is either limited, reads a number by its own rule (a validator), or is
// named below with why it keeps no stored text. The document editors limit
// every field they make (TObjectBaseWnd); their item grid's text columns
// are walked by the grid's own test.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_registrations.h"
#include "editor_fixture.h"
#include "every_window.h"
#include "framework/core/number_field.h"
#include "platform/translation/language_registry.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/typed_number_field.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace text_limits_every_window_test {

// The fields that keep no stored text, by window and field, each with why.
const std::map<std::string, const char*>& FieldsOfNoStoredText() {
    // These shared reasons are written for the reader of the list. The walk only asks whether a
    // field has an entry, so changing a reason's wording has no effect on the result.
    static const char* const kSearch = "searches or filters a list; nothing typed is stored";
    static const char* const kFile = "a file's name, used once or kept in the settings file";
    static const char* const kDate = "a date, read by its field's own rule and refused as typed";
    // Wanted only for number fields the walk doesn't recognise by itself. One that has a validator
    // or that NumberFieldOf knows is passed over before this list is consulted.
    static const char* const kNumber =
        "a number, read by its field's own rule and refused as typed";
    static const char* const kOnce = "used for one report, signature, sending or insertion";
    static const char* const kSettings =
        "kept in the settings file, which keeps a text of any length, and used as it is";
    // A key is the window's class name, one space, then what NameOf returns, and it must match to
    // the letter. Renaming a widget, or putting a named panel around it, changes the key and makes
    // the field show up as unlimited. The line edit inside an editable combo box has an empty name
    // of its own, hence keys such as "CBPort/<QLineEdit>" with nothing after the slash. Lookups go
    // only from a found field to its entry, so take an entry out together with its field. Long
    // keys are split into adjacent literals, which the compiler joins without a space.
    static const std::map<std::string, const char*> fields = {
        {"TAdFooterWnd MFooter<QPlainTextEdit>", kSettings},
        {"TAdvancedInvoiceWnd GBTransaction/EDenominator<QLineEdit>", kNumber},
        {"TAdvancedInvoiceWnd GBTransaction/EExchangeRate<QLineEdit>", kNumber},
        {"TAdvancedInvoiceWnd GBAccountance/VatDateFrame/EDate<QLineEdit>", kDate},
        {"TBackupWnd PGC/qt_tabwidget_stackedwidget/TSRestore/ESourceFile<QLineEdit>", kFile},
        {"TBackupWnd PGC/qt_tabwidget_stackedwidget/TSBackup/EDestinationFile<QLineEdit>", kFile},
        {"TCertificatePasswordWnd EPassword<QLineEdit>", kOnce},
        {"TColorsWnd EFontSize<QLineEdit>", kNumber},
        {"TComposeEmailFontSizeWnd CBSize/<QLineEdit>", kOnce},
        {"TComposeEmailImageWnd EValue<QLineEdit>", kOnce},
        {"TComposeEmailLinkWnd EValue<QLineEdit>", kOnce},
        {"TComposeEmailMailLinkWnd EValue<QLineEdit>", kOnce},
        {"TCsvReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TCsvReportWnd PageControl/qt_tabwidget_stackedwidget/TSCSV/GBFile/EFile<QLineEdit>",
         kFile},
        {"TCsvReportWnd PageControl/qt_tabwidget_stackedwidget/TSCSV/GBFormat/EOther<QLineEdit>",
         "one separator character of one report"},
        {"TCsvWnd GBData/EOther<QLineEdit>", "one separator character of one exchange"},
        {"TCsvWnd GBFile/EFile<QLineEdit>", kFile},
        {"TCsvWnd OpenDlg/fileNameEdit<QLineEdit>", kFile},
        {"TCsvWndEx GBOperation/StartDateFrame/EDate<QLineEdit>", kDate},
        {"TCsvWndEx GBOperation/EndDateFrame/EDate<QLineEdit>", kDate},
        {"TCsvWndEx GBData/EOther<QLineEdit>", "one separator character of one exchange"},
        {"TCsvWndEx GBFile/EFile<QLineEdit>", kFile},
        {"TCsvWndEx OpenDlg/fileNameEdit<QLineEdit>", kFile},
        {"TCurrenciesListWnd BottomPanel/SearchPanel/EPhrase<QLineEdit>", kSearch},
        {"TCustomersListWnd FiltersPanel/AddressFilter/ListFilterWnd/CBDictionary/<QLineEdit>",
         kSearch},
        {"TCustomersListWnd BottomPanel/SearchPanel/EPhrase<QLineEdit>", kSearch},
        {"TCustomersPickWnd Panel1/NameFilter/ListAutoSearchFilterWnd/EValue<QLineEdit>", kSearch},
        {"TCustomersPickWnd Panel1/NIPFilter/ListAutoSearchFilterWnd/EValue<QLineEdit>", kSearch},
        {"TCustomersPickWnd Panel1/PESELFilter/ListAutoSearchFilterWnd/EValue<QLineEdit>", kSearch},
        {"TDesignerWnd ColorsWnd/EFontSize<QLineEdit>", kNumber},
        {"TDigitalSignatureWnd GBCertificateFile/ECertificateFile<QLineEdit>", kFile},
        {"TDigitalSignatureWnd GBSignatureOptions/ESignatureReason<QLineEdit>", kOnce},
        {"TDigitalSignatureWnd GBSignatureOptions/ESignatureLocation<QLineEdit>", kOnce},
        {"TDigitalSignatureWnd GBSignatureOptions/ESignatureContact<QLineEdit>", kOnce},
        {"TDigitalSignatureWndEx GBCertificateFile/ECertificateFile<QLineEdit>", kFile},
        {"TDigitalSignatureWndEx GBSignatureOptions/ESignatureReason<QLineEdit>", kOnce},
        {"TDigitalSignatureWndEx GBSignatureOptions/ESignatureLocation<QLineEdit>", kOnce},
        {"TDigitalSignatureWndEx GBSignatureOptions/ESignatureContact<QLineEdit>", kOnce},
        {"TDiscountWnd ECustomer<QLineEdit>", "shows the invoice's customer"},
        {"TDiscountWnd Panel1/EProductsTotal<QLineEdit>", "shows the products' total"},
        {"TDocumentsHtmlReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TDocumentsHtmlReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TDocumentsPdfReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TDocumentsPdfReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/ELogin<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/EPassword<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/EFrom<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/EReplyTo<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/EDescriptiveName<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/EHost<QLineEdit>", kSettings},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/CBPort/<QLineEdit>", kNumber},
        {"TEmailSettingsWnd SettingsPageEmail/GBSMTP/ETrustedCertificate<QLineEdit>", kFile},
        {"TEmailSettingsWnd SettingsPageEmail/GBMessages/CBDefaultFontSize/<QLineEdit>", kNumber},
        {"TExchangeRateWnd ERate<QLineEdit>", kNumber},
        {"TExchangeRateWnd DateFrame/EDate<QLineEdit>", kDate},
        {"TFundsWnd ENetPercent<QLineEdit>", kNumber},
        {"TFundsWnd EPerUnitRate<QLineEdit>", kNumber},
        {"THtmlReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"THtmlReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"THtmlSalesReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"THtmlSalesReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TImageParamsWnd EFile<QLineEdit>", kFile},
        {"TInvoicesListWnd Splitter/MainPanel/Panel1/FiltersPanel/CustomerFilter/ListFilterWnd/"
         "CBDictionary/<QLineEdit>",
         kSearch},
        {"TInvoicesListWnd Splitter/MainPanel/Panel1/FiltersPanel/ProductsFilter/"
         "ProductsFilterWnd/CBDictionary/<QLineEdit>",
         kSearch},
        {"TInvoicesListWnd Splitter/MainPanel/Panel1/Panel2/SearchPanel/EPhrase<QLineEdit>",
         kSearch},
        {"TInvoicesPickWnd Panel1/SeqNoFilter/ListAutoSearchFilterWnd/EValue<QLineEdit>", kSearch},
        {"TMessageTemplatesWnd ComposeFrame/ETitle<QLineEdit>", kSettings},
        {"TMessageTemplatesWnd ComposeFrame/MMessage<QPlainTextEdit>", kSettings},
        {"TNewMessageTemplateWnd EValue<QLineEdit>", kSettings},
        {"TPdfPreviewWnd PTop/CBScale/<QLineEdit>", kNumber},
        {"TPdfReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TPdfReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/ELogin<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/EPassword<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/EFrom<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/EReplyTo<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/EDescriptiveName<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/EHost<QLineEdit>", kSettings},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/CBPort/<QLineEdit>", kNumber},
        {"TSettingsWnd PContent/SettingsPageEmail/GBSMTP/ETrustedCertificate<QLineEdit>", kFile},
        {"TSettingsWnd PContent/SettingsPageEmail/GBMessages/CBDefaultFontSize/<QLineEdit>",
         kNumber},
        {"TSettingsWnd PContent/SettingsPageDigitalSignature/GBSignature/ECertificateFile<"
         "QLineEdit>",
         kFile},
        {"TSettingsWnd PContent/SettingsPageDigitalSignature/GBSignature/ESignatureReason<"
         "QLineEdit>",
         kSettings},
        {"TSettingsWnd PContent/SettingsPageDigitalSignature/GBSignature/ESignatureLocation<"
         "QLineEdit>",
         kSettings},
        {"TSettingsWnd PContent/SettingsPageDigitalSignature/GBSignature/ESignatureContact<"
         "QLineEdit>",
         kSettings},
        {"TSettingsWnd PContent/SettingsPageSales/GBSaleDefaults/CBTaxRate/<QLineEdit>", kNumber},
        {"TSettingsWnd PContent/SettingsPageSales/GBSaleDefaults/CBTaxRateRR/<QLineEdit>", kNumber},
        {"TPdfSalesReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TPdfSalesReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TPrintDocumentsReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TPrintPreviewWnd PTop/CBScale/<QLineEdit>", kNumber},
        {"TPrintReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TPrintSalesReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TProductsListWnd BottomPanel/SearchPanel/EPhrase<QLineEdit>", kSearch},
        {"TProductsPickWnd Panel1/NameFilter/ListAutoSearchFilterWnd/EValue<QLineEdit>", kSearch},
        {"TRRAdvancedWnd DuplicateFrame/EDate<QLineEdit>", kDate},
        {"TSMTPPasswordWnd EPassword<QLineEdit>", kOnce},
        {"TSaveDocsWnd GBDirectory/EDirectory<QLineEdit>", kFile},
        {"TSaveFileWnd EPath<QLineEdit>", kFile},
        {"TSendEmailWnd GBMessage/ComposeFrame/ETitle<QLineEdit>", kOnce},
        {"TSendEmailWnd GBSettings/EAttachmentPath<QLineEdit>", kFile},
        {"TSendEmailWnd GBMessage/ComposeFrame/MMessage<QPlainTextEdit>", kOnce},
        {"TSendEmailWndEx GBMessage/ComposeFrame/ETitle<QLineEdit>", kOnce},
        {"TSendEmailWndEx GBSettings/EAttachmentPath<QLineEdit>", kFile},
        {"TSendEmailWndEx GBMessage/ComposeFrame/MMessage<QPlainTextEdit>", kOnce},
        {"TSeqNoTemplatesWnd GBTemplate/EPrefix<QLineEdit>",
         "kept in the settings file; a number made of it that its field cannot keep is refused "
         "when it is made"},
        {"TSeqNoTemplatesWnd GBTemplate/ESuffix<QLineEdit>",
         "kept in the settings file; a number made of it that its field cannot keep is refused "
         "when it is made"},
        {"TSlipsListWnd Splitter/MainPanel/Panel1/FiltersPanel/CustomerFilterPanel/"
         "CustomerFilter/ListFilterWnd/CBDictionary/<QLineEdit>",
         kSearch},
        {"TSlipsListWnd Splitter/MainPanel/Panel1/FiltersPanel/AgreementFilterPanel/"
         "AgreementFilter/ProductsFilterWnd/CBDictionary/<QLineEdit>",
         kSearch},
        {"TSlipsListWnd Splitter/MainPanel/Panel1/Panel2/SearchPanel/EPhrase<QLineEdit>", kSearch},
        {"TUpdateCurrencyRatesWnd DateFrame/EDate<QLineEdit>", kDate},
        {"TValueWnd EValue<QLineEdit>", "asks one value for its caller, which limits or checks it"},
        {"TXlsReportWnd GBTitle/ETitle<QLineEdit>", kOnce},
        {"TXlsReportWnd ButtonsPanel/GBFile/EFile<QLineEdit>", kFile},
        {"TSmartListTimeCalendarWnd MHours<QLineEdit>", kNumber},
        {"TSmartListTimeCalendarWnd MMinutes<QLineEdit>", kNumber},
    };
    // The map is built on the first call and lives until the program ends, so the reference stays
    // valid for callers.
    return fields;
}

// The mark is a dynamic property on the widget. QObject::property gives an invalid QVariant when
// it was never set, so its presence alone counts, whatever value it holds. A plain
// QLineEdit::maxLength doesn't count as a limit here: Qt measures that in characters, while the
// stores are measured in UTF-8 bytes, and a letter such as "ą" takes two.
bool Limited(const QWidget* field) {
    return field->property("zelmoraTextLimit").isValid();
}

// Builds the path from the field outwards, putting each named parent in front and stopping before
// the window itself. For EDate inside VatDateFrame inside GBAccountance it goes "EDate",
// "VatDateFrame/EDate", "GBAccountance/VatDateFrame/EDate", and then gets "<QLineEdit>" at the
// end. Parents without a name are left out, so an unnamed layout widget can be added or removed
// without touching the list.
std::string NameOf(const QWidget* window, const QWidget* field) {
    std::string path = field->objectName().toStdString();
    for (const QWidget* parent = field->parentWidget(); parent != nullptr && parent != window;
         parent = parent->parentWidget())
        if (!parent->objectName().isEmpty())
            path = parent->objectName().toStdString() + "/" + path;
    // The class name comes from the meta-object, so a subclass declared with Q_OBJECT appears
    // under its own name, while one without it appears under its nearest base that has it.
    return path + "<" + field->metaObject()->className() + ">";
}

// The text fields of `window` a user types a text into that stays.
std::vector<std::string> UnlimitedFieldsOf(const std::string& name, QWidget* window) {
    // Holds only this window's findings. A settings field with no limit is therefore reported
    // again for each page the window is opened on.
    std::vector<std::string> found;
    // Cuts the window's name at the first slash, so a name of the form "TSettingsWnd/page" is
    // looked up as "TSettingsWnd". Without a slash, find gives npos and substr keeps the whole
    // name.
    auto note = [&](const QWidget* field) {
        // The settings window is walked on each page; its fields are the
        // same on every one.
        const std::string entry = name.substr(0, name.find('/')) + " " + NameOf(window, field);
        // Two fields of one window with the same path and class can't be told apart by their
        // entry, so they are reported as one. Likewise, a single entry in the list excuses both.
        for (const std::string& seen : found)
            if (seen == entry)
                return;
        if (FieldsOfNoStoredText().count(entry) == 0)
            found.push_back(entry);
    };
    // The search is recursive and doesn't ask about visibility, so fields on hidden tabs and in
    // dialogs owned by the window are walked as well, as the "OpenDlg/fileNameEdit" keys show.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        // Filled in by NumberFieldOf and not read afterwards; only the returned answer matters
        // here.
        TNumberField number;
        // Passes over fields that can't keep an overlong text: those nobody can type into, those
        // with a validator, a limit or a number rule, and the inner edit of a spin box. An edit
        // inside a combo box is passed over only when the combo isn't editable; an editable one
        // takes free text and goes on to the list. The last cast can be used without a null check
        // because the one before it in the same && has already succeeded.
        if (edit->isReadOnly() || edit->validator() != nullptr || Limited(edit) ||
            NumberFieldOf(edit, number) ||
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) != nullptr ||
            (qobject_cast<QComboBox*>(edit->parentWidget()) != nullptr &&
             !qobject_cast<QComboBox*>(edit->parentWidget())->isEditable()))
            continue;
        note(edit);
    }
    // QPlainTextEdit and QTextEdit are unrelated classes in Qt, neither found by a search for the
    // other, so each needs its own loop. They have no validators, which leaves only the limit or
    // an entry in the list to excuse an editable one.
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>())
        if (!edit->isReadOnly() && !Limited(edit))
            note(edit);
    for (QTextEdit* edit : window->findChildren<QTextEdit*>())
        if (!edit->isReadOnly() && !Limited(edit))
            note(edit);
    return found;
}

class TextLimitsEveryWindow : public EditorTest {
  protected:
    // The base class goes first, since the lines after it change the settings it provides. All of
    // this runs before the test body, so settings, languages and registrations are in place before
    // the first window is made.
    void SetUp() override {
        EditorTest::SetUp();
        SwitchOffOpeningHints(settings_);
        settings_.ConfigureSMTP = true;
        translation::LoadDocLanguages(MyApp()->GetDataDirectory());
        RegisterAllWindows(TestSession(), TestSteadyClock());
    }
};

// Findings are gathered over the whole walk and checked once at the end, so one run shows the
// unlimited fields of all the windows walked instead of stopping at the first.
TEST_F(TextLimitsEveryWindow, EveryFieldOfAStoredTextStopsAtWhatItsStoreKeeps) {
    std::vector<std::string> unlimited;
    int walked = 0;
    for (const auto& [name, make] : EveryWindow()) {
        // Tested before the window is made, so editors are neither opened nor counted in `walked`.
        if (IsEditorClass(name))
            continue;
        // Declared outside the inner block so that the window outlives the closer. It is destroyed
        // at the end of each turn of the loop, which is why the findings are kept as strings and
        // not as pointers to widgets.
        std::unique_ptr<QWidget> window;
        {
            // Has to exist before the window is made: a modal box shown during the making would
            // otherwise wait for an answer nobody gives. It gets null because there is no window
            // yet to name. The block ends its life as soon as the window is there, before the
            // fields are read.
            TOtherModalsCloser closer(nullptr);
            window = MakeAsItsCommandDoes(make);
        }
        // A command may yield no window. That is no failure in itself, but it isn't counted, so
        // too many of them show up in the check of `walked` below.
        if (window == nullptr)
            continue;
        ++walked;
        for (const std::string& field : UnlimitedFieldsOf(name, window.get()))
            unlimited.push_back(field);
    }
    // Without this floor the test would pass with nothing opened, as an empty walk finds no
    // unlimited field. At least 101 windows must be walked, and each entry of EveryWindow() that
    // yields a window counts as one, even where several share a class.
    EXPECT_GT(walked, 100);
    // Puts each field on its own line of the failure message, spelled exactly as a key of
    // FieldsOfNoStoredText, so a line can be copied there if the field really stores no text.
    // Otherwise the field needs a limit.
    std::string all;
    for (const std::string& field : unlimited)
        all += field + "\n";
    EXPECT_TRUE(unlimited.empty()) << all;
}

}  // namespace text_limits_every_window_test
