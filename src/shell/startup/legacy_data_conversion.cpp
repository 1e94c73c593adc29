/*
 * Puts the conversion of earlier data into words for the user and connects the converter to the
 * start-up. RegisterEarlierDataConversion builds one converter with its adapter in the application
 * context and hands the adapter to the start-up. Run passes the adapter itself to the converter as
 * the one to ask, so SkipUnreadableFile and CreateRemittanceForms answer questions put while
 * Convert is still working. Report afterwards turns the report kept by the same converter into
 * text, through the free functions that build it from a file or part name, a record and a problem.
 */
#include "shell/startup/legacy_data_conversion.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/legacy_converter.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "legacy/legacy_errors.h"
#include "model/derived_amounts.h"
#include "platform/context/application_context.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/error_reasons.h"
#include "shell/services/replaced_data.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/conversion_prompts.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/window_registry.h"

namespace {

// `count` says how many of the three arguments the text takes, so it has to rise with them: a call
// that fills a1 and a2 passes {} and 2, and one that leaves it out gets 1.
std::u16string InitTextW(const char* key, std::u16string a1, std::u16string a2 = {},
                         std::u16string a3 = {}, int count = 1) {
    return GLS_LngStrW("INIT", key, GLS_StrArgsW(std::move(a1), std::move(a2), std::move(a3)),
                       count);
}

// How many records left out the end box names before "...and N more".
constexpr size_t kLeftOutNamed = 25;

std::u16string Utf16(const std::string& text) {
    return textconv::Utf8ToUtf16(text);
}

std::u16string Number(int64_t number) {
    return Utf16(std::to_string(number));
}

// Names the record alone, without file or problem. A run of unread records is tested first and
// named by its ends: RecordNumber 5 with LastRecordNumber 9 gives the range text with 5 and 9,
// while 5 with 5 goes on to the wording for a single record.
std::u16string RecordText(const ELegacy_RecordError& error) {
    const std::u16string number = Number(error.RecordNumber);
    if (error.Problem == ELegacy_RecordError::TProblem::Unread &&
        error.LastRecordNumber > error.RecordNumber)
        return InitTextW("LegacyRecordRange", number, Number(error.LastRecordNumber), {}, 2);
    // A customer or product is named as its list showed it; the record's
    // place only where its name could not be read.
    const std::u16string name = Utf16(error.RecordName);
    // The argument order differs between the texts: a named product or customer passes its name
    // first and the number second, a numbered document its record number first. Translated texts
    // depend on that order.
    switch (error.Part) {
        case TLegacyFilePart::Products:
            return name.empty() ? InitTextW("LegacyRecordProduct", number)
                                : InitTextW("LegacyRecordProductNamed", name, number, {}, 2);
        case TLegacyFilePart::Customers:
            return name.empty() ? InitTextW("LegacyRecordCustomer", number)
                                : InitTextW("LegacyRecordCustomerNamed", name, number, {}, 2);
        // Both leave the switch for the document wording below, so a currency record is described
        // with the document texts too.
        case TLegacyFilePart::Documents:
        case TLegacyFilePart::Currencies:
            break;
    }
    std::u16string text =
        error.DocumentNumber.empty()
            ? InitTextW("LegacyRecordDocument", number)
            : InitTextW("LegacyRecordDocumentNumbered", number, Utf16(error.DocumentNumber), {}, 2);
    // The payment documents that go with this one follow in a sentence of their own, joined as
    // "12, 13"; with none attached the sentence is left out.
    if (!error.Attached.empty()) {
        std::string numbers;
        for (const std::string& attached : error.Attached)
            numbers += (numbers.empty() ? "" : ", ") + attached;
        text += u" " + InitTextW("LegacyRecordAttached", Utf16(numbers));
    }
    return text;
}

// The tax rate leaves the switch and shares the last return, so a value outside the enumeration
// still yields a text. The other switches here that turn an enumeration into words end the same
// way.
std::u16string FieldText(TLegacyNumberField field) {
    switch (field) {
        case TLegacyNumberField::Quantity:
            return GLS_LngStrW("INIT", "LegacyFieldQuantity");
        case TLegacyNumberField::FundPercent:
            return GLS_LngStrW("INIT", "LegacyFieldFundPercent");
        case TLegacyNumberField::TaxRate:
            break;
    }
    return GLS_LngStrW("INIT", "LegacyFieldTaxRate");
}

// Where a date the conversion set comes from.
std::u16string DateSourceText(ELegacy_RecordError::TDateSource source) {
    using TSource = ELegacy_RecordError::TDateSource;
    switch (source) {
        case TSource::SaleDate:
            return GLS_LngStrW("INIT", "LegacyDateFromSale");
        case TSource::EarlierDocument:
            return GLS_LngStrW("INIT", "LegacyDateFromEarlier");
        case TSource::LaterDocument:
            return GLS_LngStrW("INIT", "LegacyDateFromLater");
        case TSource::ParentDocument:
            return GLS_LngStrW("INIT", "LegacyDateFromParent");
        case TSource::ConversionDay:
            break;
    }
    return GLS_LngStrW("INIT", "LegacyDateFromToday");
}

// Why the record was left out, or what was changed on it; never the
// reader's own (English) message.
std::u16string ProblemText(const ELegacy_RecordError& error) {
    using TProblem = ELegacy_RecordError::TProblem;
    switch (error.Problem) {
        case TProblem::DateSet: {
            // The date as the lists show it.
            const std::u16string date =
                FormatShortDate(DateTimeToQDate(error.DateSet)).toStdU16String();
            // An empty AttachedNumber means that the date was set on the document itself.
            // Otherwise the attached document's number comes first and moves the date and its
            // source one place on, hence 3 arguments instead of 2.
            return error.AttachedNumber.empty()
                       ? InitTextW("LegacyChangeIssueDate", date, DateSourceText(error.DateSource),
                                   {}, 2)
                       : InitTextW("LegacyChangeAttachedIssueDate", Utf16(error.AttachedNumber),
                                   date, DateSourceText(error.DateSource), 3);
        }
        // The limit is asked for when the text is built, not written into it, so the message
        // follows the amount the model can keep.
        case TProblem::AmountsBeyond:
            return InitTextW("LegacyChangeAmountsBeyond", Utf16(LargestKeptAmountText()));
        case TProblem::Damaged:
            return GLS_LngStrW("INIT", "LegacyProblemDamaged");
        case TProblem::NotANumber:
            return InitTextW("LegacyProblemNotANumber", FieldText(error.Field));
        case TProblem::BadAmount:
            return GLS_LngStrW("INIT", "LegacyProblemBadAmount");
        case TProblem::Unsupported:
            return GLS_LngStrW("INIT", "LegacyProblemUnsupported");
        // The same test as in RecordText, so that the two halves of the line agree: records 5 to 9
        // take the plural problem text, record 5 alone the singular one.
        case TProblem::Unread:
            return GLS_LngStrW("INIT", error.LastRecordNumber > error.RecordNumber
                                           ? "LegacyProblemUnread"
                                           : "LegacyProblemUnreadOne");
        case TProblem::BrokenLink:
            return InitTextW("LegacyProblemBrokenLink", Number(error.LinkedRecord));
        case TProblem::Other:
            break;
    }
    return GLS_LngStrW("INIT", "LegacyProblemOther");
}

// The name of the part of the database a file holds ("products database").
std::u16string PartText(TLegacyFilePart part) {
    switch (part) {
        case TLegacyFilePart::Currencies:
            return GLS_LngStrW("GENERAL", "CurrenciesDBName");
        case TLegacyFilePart::Products:
            return GLS_LngStrW("GENERAL", "ProductsDBName");
        case TLegacyFilePart::Customers:
            return GLS_LngStrW("GENERAL", "CustomersDBName");
        case TLegacyFilePart::Documents:
            break;
    }
    return GLS_LngStrW("GENERAL", "InvoicesDBName");
}

// `problem`, then the question whether to go on without the earlier file
// `name`, with buttons named by what they do; Stop, the default, leaves
// everything as it was. True for "Skip this file".
bool AskToSkip(const std::u16string& problem, const std::string& name) {
    // Only the Yes answer counts as skipping; whatever else the box returns is taken as Stop, so
    // no file is left out without a plain choice.
    const std::u16string text = problem + u"\n\n" + InitTextW("LegacySkipFilePrompt", Utf16(name));
    return translation::ShowChoiceBox(
               text, translation::kMbYesNoWarning, GLS_LngStrW("INIT", "LegacySkipFileButton"),
               GLS_LngStrW("INIT", "LegacyStopButton")) == translation::kIdYes;
}

}  // namespace

// The dynamic type of the exception decides. A file of another structure gets a text with the path
// and the part only; any other exception adds its reason as a third argument.
std::u16string LegacyUnreadableFileText(const std::string& path, TLegacyFilePart part,
                                        const std::exception& error) {
    if (dynamic_cast<const ELegacy_InvalidStreamFormat*>(&error) != nullptr)
        return InitTextW("InvalidLegacyFilePrompt", Utf16(path), PartText(part), {}, 2);
    return InitTextW("InaccessibleLegacyFilePrompt", Utf16(path), PartText(part),
                     Utf16(ReasonOfError(error)), 3);
}

// Serves both lists of the report, records left out and records changed, because ProblemText words
// either case from the same error type.
std::u16string LegacyLeftOutText(const ELegacy_RecordError& error) {
    // A list of an earlier backup has no file name of its own.
    const std::u16string where =
        error.FileName.empty() ? PartText(error.Part) : Utf16(error.FileName);
    return InitTextW("LegacyLeftOutLine", where, RecordText(error), ProblemText(error), 3);
}

// The counts come first and are always there, even when all are zero. Each further paragraph is
// added only when its list has entries, so a conversion without losses or changes reads as the one
// sentence.
std::u16string LegacyConversionReportText(const Legacy::TConversionReport& report,
                                          const std::string& dataFile) {
    // Customers, products, documents: the order in which the text takes its arguments.
    const std::vector<std::u16string> counts = {Number(report.Customers), Number(report.Products),
                                                Number(report.Documents)};
    std::u16string text = GLS_LngStrW("INIT", "LegacyConversionDone",
                                      GLS_StrArgsW(counts[0], counts[1], counts[2]), 3);
    if (!report.SkippedFiles.empty()) {
        std::string names;
        for (const std::string& name : report.SkippedFiles)
            names += (names.empty() ? "" : ", ") + name;
        text += u"\n\n" + InitTextW("LegacyConversionWithoutFiles", Utf16(names));
    }
    // Every line is built, and ShortenedList then limits what is shown. The heading counts the
    // full list: with 40 records left out it says 40, while 25 are named and the rest counted.
    if (!report.LeftOut.empty()) {
        std::vector<QString> lines;
        lines.reserve(report.LeftOut.size());
        for (const ELegacy_RecordError& error : report.LeftOut)
            lines.push_back(QString::fromStdU16String(LegacyLeftOutText(error)));
        text += u"\n\n" + InitTextW("LegacyConversionLeftOut", Number(report.LeftOut.size())) +
                u"\n" +
                ShortenedList(lines, kLeftOutNamed, "INIT", "LegacyListMore").toStdU16String();
    }
    // The limit of named records applies to this list on its own, so a long list of records left
    // out takes no room from the changed ones.
    if (!report.Changed.empty()) {
        std::vector<QString> lines;
        lines.reserve(report.Changed.size());
        for (const ELegacy_RecordError& change : report.Changed)
            lines.push_back(QString::fromStdU16String(LegacyLeftOutText(change)));
        text += u"\n\n" + InitTextW("LegacyConversionChanged", Number(report.Changed.size())) +
                u"\n" +
                ShortenedList(lines, kLeftOutNamed, "INIT", "LegacyListMore").toStdU16String();
    }
    // How to convert again is told only when something was skipped, left out or changed. This is
    // the exact opposite of `whole` in TLegacyDataConversion::Report, so a new kind of loss has to
    // be added to both conditions.
    if (!report.SkippedFiles.empty() || !report.LeftOut.empty() || !report.Changed.empty())
        text += u"\n\n" + InitTextW("LegacyConversionAgain", Utf16(dataFile));
    return text;
}

// Keeps a reference and owns nothing: the converter has to outlive this object.
TLegacyDataConversion::TLegacyDataConversion(Legacy::TLegacyConverter& converter)
    : FConverter(converter) {}

// Needs the application object, whose data file name is part of the question; the converter's own
// state is not involved.
bool TLegacyDataConversion::ConversionNeeded(TFileSystem& fileSystem, const std::string& folder) {
    return Legacy::TLegacyConverter::IsConversionNeeded(fileSystem, folder,
                                                        MyApp()->GetDataFileName());
}

void TLegacyDataConversion::ResetProgressCounters() {
    FConverter.ResetCounters();
}

// Replaces the callback set before. Whatever the new one refers to has to stay alive for as long
// as the converter may call it.
void TLegacyDataConversion::SetProgressCallback(TProgress progress) {
    FConverter.Progress = std::move(progress);
}

// Any result other than Completed answers false. Exceptions from the converter are not caught here
// and reach the caller.
bool TLegacyDataConversion::Run(TFileSystem& fileSystem, const std::string& folder,
                                Dbstorage::TDBStorage& storage) {
    return FConverter.Convert(fileSystem, folder, *this, storage) ==
           Legacy::TConversionResult::Completed;
}

// Reads the report the converter holds at this moment, so it is called after Run. `whole` is set
// on each call and is true only when all three lists are empty.
std::u16string TLegacyDataConversion::Report(const std::string& dataFile, bool& whole) const {
    const Legacy::TConversionReport& report = FConverter.Report();
    whole = report.LeftOut.empty() && report.SkippedFiles.empty() && report.Changed.empty();
    return LegacyConversionReportText(report, dataFile);
}

void TLegacyDataConversion::MoveRemarks(TMySettings& settings, Dbstorage::TDBStorage& storage) {
    FConverter.ImportRemarkPhrases(settings.Remarks, storage);
}

// The very converter that Run uses, not a copy; the caller gets a pointer to it but no ownership.
Dbstorage::TLegacyConverter* TLegacyDataConversion::BackupConverter() {
    return &FConverter;
}

// The message shows the full path and the question only the file name: /data/old/products.dat is
// asked about as products.dat.
bool TLegacyDataConversion::SkipUnreadableFile(const std::string& path, TLegacyFilePart part,
                                               const std::exception& error) {
    // Leaving the file out drops its data from the new database: the buttons
    // say so, and Enter stops, leaving everything for the next start.
    return AskToSkip(LegacyUnreadableFileText(path, part, error),
                     std::filesystem::path(path).filename().string());
}

// The window is found by its registered name, so this code does not construct it directly. A
// missing registration or a window of another class answers false, the same as a user who
// declines.
bool TLegacyDataConversion::CreateRemittanceForms() {
    if (!IsWindowRegistered("TRemittancesUpdateWnd"))
        return false;
    std::unique_ptr<QWidget> window = CreateRegisteredWindow("TRemittancesUpdateWnd");
    auto* update = dynamic_cast<TRemittancesUpdateWnd*>(window.get());
    if (update == nullptr)
        return false;
    // Blocks until the window is closed. The choice is read from the window afterwards, while the
    // unique_ptr still keeps it alive.
    update->exec();
    return update->GetTranslateRemittances();
}

void RegisterEarlierDataConversion() {
    // The run's converter, with its counters, its progress callback and the
    // names of the files it found, and the files the user left out; it dates
    // by the program's clock.
    struct TPart {
        // The order of the members matters: the converter is built on the clock and the conversion
        // on the converter, and they are destroyed in reverse, so neither reference is left
        // without its object.
        TProgramClock clock;
        Legacy::TLegacyConverter converter{clock};
        TLegacyDataConversion conversion{converter};
    };
    // The part lives in the application context and is held here by reference. The pointer handed
    // to the start-up below points into it and is good only as long as that part exists.
    TPart& part = ApplicationContext().Part<TPart>();
    RegisterConversionPromptWindows();
    SetEarlierDataConversion(&part.conversion);
}
