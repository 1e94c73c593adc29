// The list window's reports: the table handed to the table writer, printing,
// the XHTML, spreadsheet-XML, PDF and CSV files.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/select_query.h"
#include "framework/objects/select_result.h"
#include "lists/object_list_base_wnd.h"
#include "lists/result_cell_texts.h"
#include "lists/select_result_frame.h"
#include "platform/files/atomic_file.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_output.h"
#include "shell/services/error_reasons.h"
#include "shell/services/pdf_availability.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/file_opener.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_registry.h"

namespace {

constexpr uint32_t kTypeBoolean = 1;
constexpr uint32_t kTypeMoney = 5;
constexpr uint32_t kTypeDateTime = 7;
constexpr uint32_t kTypeDate = 8;
constexpr uint32_t kTypeTime = 9;
constexpr const char kUtf8Signature[] = "\xEF\xBB\xBF";

// "yyyy-mm-ddThh:nn:ss.zzz" of a date-time value.
std::string SpreadsheetDateTime(TDateTime value) {
    const double day = std::floor(value);
    long long ms = std::llround((value - day) * 86400000.0);
    TDateTime date = day;
    // A time just before midnight can round up to a full day. For 45000.9999999999 the fraction
    // gives 86400000 ms, which would print as T24:00:00.000; the carry turns it into day 45001 at
    // T00:00:00.000.
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        date += 1;
    }
    char time[32];
    // For 45296789 ms the divisions give T12:34:56.789. After the carry above ms stays below one
    // day, so the text needs 13 characters and its terminator.
    std::snprintf(time, sizeof time, "T%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return DateToISOText(date) + time;
}

// The typed spreadsheet form of a cell; an empty or null date or time is an
// empty text, never the base date 1899-12-30.
std::string SpreadsheetCell(const TSelectField& cell, uint32_t type) {
    // The stored value, not the display text, is parsed below, so the result does not depend on
    // how the list formats dates.
    const std::string value = textconv::Utf16ToUtf8(cell.ValueString());
    switch (type) {
        case kTypeDateTime: {
            const TDateTime dateTime = ISOTextToDateTime(value);
            return dateTime == kNullDate ? std::string() : SpreadsheetDateTime(dateTime);
        }
        case kTypeDate: {
            const TDateTime date = ISOTextToDate(value);
            return date == kNullDate ? std::string() : SpreadsheetDateTime(date);
        }
        // A time is judged missing by its empty text alone, without the kNullDate comparison used
        // for dates, so midnight still fills its cell.
        case kTypeTime:
            return value.empty() ? std::string() : SpreadsheetDateTime(TextToTime(value));
        default:
            // Types 1 to 5 go out as the stored value, free of display formatting. A type outside
            // that range and not handled above, such as 0 or 6, goes out as the list shows it.
            if (type >= kTypeBoolean && type <= kTypeMoney)
                return value;
            return textconv::Utf16ToUtf8(cell.ShownString());
    }
}

// Turns a session without document output into an exception with a translated text, so callers can
// use the reference without a check. The exports call it before they build the table, so no rows
// are collected in vain.
TDocumentOutput& Output(const TRunSession& session) {
    TDocumentOutput* output = session.DocumentOutput();
    if (output == nullptr)
        throw std::runtime_error(GLS_LngStr("OBJECTBASEWND", "ErrorNoOutput"));
    return *output;
}

// The registration is tested first, so an unregistered preview window yields null instead of a
// GetWindow call. ExportPdf passes that null on to PreviewDocument, as PrintList does with its own
// null.
QWidget* PdfPreviewWindow() {
    return IsWindowRegistered(kPdfPreviewWndClass) ? GetWindow(kPdfPreviewWndClass) : nullptr;
}

}  // namespace

std::string JoinLines(const std::vector<std::string>& lines) {
    // Reserved at the final size: a report can be tens of megabytes, and
    // growing by doubling would copy it again and again.
    size_t size = 0;
    // The 2 is for CR LF, which the last line gets as well: lines of 3 and 5 characters need 5 + 7
    // = 12 bytes.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string JoinLines(std::vector<std::string>&& lines) {
    // An empty list must leave here, because front() below needs at least one element.
    if (lines.empty())
        return {};
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    // The first line becomes the text: a report joined into one line with
    // room to spare (InsertBeforeBody) is not copied once more.
    std::string text = std::move(lines.front());
    // When the first line's buffer already has this capacity, reserve does nothing and the text
    // stays where it is. Otherwise it is moved once here rather than repeatedly in the loop.
    text.reserve(size);
    text += "\r\n";
    for (size_t i = 1; i < lines.size(); ++i) {
        text += lines[i];
        text += "\r\n";
    }
    lines.clear();
    return text;
}

// --- The table ---

void TObjectListBaseWnd::GetColumnCaptions(std::vector<std::string>& cells,
                                           const TFieldIdSet& columns) {
    const TSelectResult* result = Query->Result.get();
    if (result == nullptr || SelectResultFrame == nullptr)
        return;
    for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
        const uint32_t id = result->GetColumn(c);
        // GetRowValues and FillTableScriptParams apply this same pair of tests in the same order.
        // If one of them changes alone, captions, cells and ColCount no longer line up.
        if (SelectResultFrame->IsColumnShown(id) && columns.Contains(id))
            cells.push_back(textconv::Utf16ToUtf8(result->GetColumnAlias(c)));
    }
}

void TObjectListBaseWnd::GetRowValues(std::vector<std::string>& cells, const TSelectRecord& record,
                                      const TFieldIdSet& columns, TTableScriptType kind) {
    if (SelectResultFrame == nullptr)
        return;
    for (int32_t c = 0; c < record.Count(); ++c) {
        const TSelectField cell = record.GetField(c);
        const uint32_t id = cell.GetColumn();
        if (!SelectResultFrame->IsColumnShown(id) || !columns.Contains(id))
            continue;
        // The typed form is for the spreadsheet alone; the other kinds get the text the user sees
        // in the list.
        cells.push_back(kind == tsXLS ? SpreadsheetCell(cell, cell.GetColumnType())
                                      : textconv::Utf16ToUtf8(cell.ShownString()));
    }
}

void TObjectListBaseWnd::WriteRows(std::vector<std::string>& cells, bool selectedOnly,
                                   const TFieldIdSet& columns, TTableScriptType kind) {
    // The captions go in first, even when no row follows, because FillTableScriptParams declares
    // the first row a header.
    GetColumnCaptions(cells, columns);
    if (SelectResultFrame == nullptr)
        return;
    // Room for every row at the caption row's width, so that hundreds of
    // thousands of cells are not moved each time the vector grows (the few
    // selected rows of a long list need no such room).
    if (!selectedOnly) {
        // This is the caption count as long as the caller passed an empty vector, as
        // FillTableScriptParams does in the exports. With 8 captions and 1000 rows the reserve is
        // 8 + 8 * 1001 = 8016 cells, which leaves room for one further row such as a summary.
        const size_t width = cells.size();
        cells.reserve(cells.size() +
                      width * static_cast<size_t>(SelectResultFrame->GetRowCount() + 1));
    }
    // The index is a display position, so the report follows the list's current sorting. The
    // record is dereferenced directly, which relies on the frame having one for each index below
    // GetRowCount.
    for (int row = 0; row < SelectResultFrame->GetRowCount(); ++row) {
        if (!selectedOnly || SelectResultFrame->IsIndexSelected(row))
            GetRowValues(cells, *SelectResultFrame->GetRecord(row), columns, kind);
    }
}

bool TObjectListBaseWnd::AppendSummaryRow(std::vector<std::string>& /*cells*/,
                                          bool /*selectedOnly*/, const TFieldIdSet& /*columns*/,
                                          TTableScriptType /*kind*/) {
    // The answer becomes params.SummaryRow, so an override that appends cells must answer true for
    // the row to be declared a summary.
    return false;
}

void TObjectListBaseWnd::FillReportFormat(TTableScriptParams& params) {
    const TMySettings& settings = Services().Settings;
    params.FontFace = settings.ReportFontName;
    params.FontSize = settings.ReportFontSize;
    params.MarginLeft = settings.ReportMarginLeft;
    params.MarginTop = settings.ReportMarginTop;
    params.MarginRight = settings.ReportMarginRight;
    params.MarginBottom = settings.ReportMarginBottom;
}

// Expects params.Kind to be set already, because the cells are written in the form that kind
// needs. The query result and the frame may be missing; the column count is then 0.
void TObjectListBaseWnd::FillTableScriptParams(TTableScriptParams& params,
                                               TListReportDialog& dialog) {
    // A set keeps no order, so the report's columns follow the query result whatever the order in
    // the dialog, and a field chosen twice counts once.
    TFieldIdSet chosen;
    const int chosenCount = dialog.GetChosenCount();
    for (int n = 0; n < chosenCount; ++n)
        chosen.Include(dialog.GetChosenFieldId(n));
    const bool selectedOnly = dialog.GetSelectedOnly();
    WriteRows(params.Cells, selectedOnly, chosen, params.Kind);
    // Must follow WriteRows, since the cells form one flat list and the summary belongs after the
    // last row.
    params.SummaryRow = AppendSummaryRow(params.Cells, selectedOnly, chosen, params.Kind);
    params.HeaderRow = true;
    params.Title = dialog.GetReportTitle().toStdString();

    // One table column per chosen column that the list shows: a chosen
    // column the list hides never reaches the report, so it must not count.
    const TSelectResult* result = Query->Result.get();
    // The frame's widths and alignments are looked up by the position among shown columns, the
    // types by the position in the result. With result columns A, B, C, D, where B is hidden and A
    // and D are chosen, the entries are {0, 0} and {2, 3}.
    struct TColumn {
        int shownPosition;
        int resultPosition;
    };
    std::vector<TColumn> columns;
    if (result != nullptr && SelectResultFrame != nullptr) {
        int shown = 0;
        for (int32_t c = 0; c < result->GetColumnCount(); ++c) {
            const uint32_t id = result->GetColumn(c);
            if (!SelectResultFrame->IsColumnShown(id))
                continue;
            if (chosen.Contains(id))
                columns.push_back({shown, c});
            // Advances for shown columns that were not chosen too; otherwise the columns after
            // them would take a neighbour's width and alignment.
            ++shown;
        }
    }
    // Set before the early return below, so the count is right even when the frame gives no
    // widths.
    params.ColCount = static_cast<int32_t>(columns.size());

    std::vector<double> ratios;
    std::vector<TAlignment> alignments;
    if (SelectResultFrame != nullptr) {
        SelectResultFrame->GetWidthRatios(ratios);
        SelectResultFrame->GetAlignments(alignments);
    }
    if (ratios.empty())
        return;
    // A column whose position lies beyond the frame's vectors keeps these defaults: width 0 and
    // left alignment.
    params.ColWidths.assign(columns.size(), 0.0);
    params.ColAligns.assign(columns.size(), kTableAlignLeft);
    params.ColTypes.assign(columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto position = static_cast<size_t>(columns[i].shownPosition);
        if (position < ratios.size())
            params.ColWidths[i] = ratios[position];
        if (position < alignments.size()) {
            params.ColAligns[i] = alignments[position] == taRightJustify ? kTableAlignRight
                                  : alignments[position] == taCenter     ? kTableAlignCenter
                                                                         : kTableAlignLeft;
        }
        // The result needs no null check here: columns has entries only when the result exists.
        params.ColTypes[i] = result->GetColumnType(columns[i].resultPosition);
    }
}

// An override sees the cells, the heading lines and, for paper, the font and margins, and can
// still change them, as the fit to the paper comes later.
void TObjectListBaseWnd::BeforeMakeTable(TTableScriptParams& /*params*/) {}

// An override runs when params.Output has been written and params.Cells still holds its texts;
// MakeReportTable drops the cells right afterwards.
void TObjectListBaseWnd::AfterMakeTable(TTableScriptParams& /*params*/) {}

void TObjectListBaseWnd::PrepareCsv(TSelectResultFrameCsvSettings& /*settings*/) {}

std::string ReportPeriodBetween(TDateTime first, TDateTime last) {
    if (first == kNullDate || last == kNullDate || last < first)
        return {};
    int firstYear = 0, firstMonth = 0, firstDay = 0, lastYear = 0, lastMonth = 0, lastDay = 0;
    DecodeDate(first, firstYear, firstMonth, firstDay);
    DecodeDate(last, lastYear, lastMonth, lastDay);
    int nextYear = 0, nextMonth = 0, nextDay = 0;
    // The day after the last one tells whether a month is complete, with no table of month lengths
    // or leap years. For 1 to 31 December the next day is the 1st, so the month is named; for 1 to
    // 30 December it is the 31st, so both days are written.
    DecodeDate(last + 1, nextYear, nextMonth, nextDay);
    if (firstYear == lastYear && firstMonth == lastMonth && firstDay == 1 && nextDay == 1)
        return textconv::Utf16ToUtf8(DateToDocText(first, true));
    // The days as the report's rows write their dates, so that a page holds
    // one date format.
    TDateDisplayTexts dates;
    // The date goes through its ISO text because the display formatter takes that form. Its result
    // is copied at once, before the second call on the same formatter, and a null result becomes
    // an empty text.
    const auto shown = [&dates](TDateTime day) {
        const WideString* text = dates.Date(textconv::Utf8ToUtf16(DateToISOText(day)));
        return text != nullptr ? textconv::Utf16ToUtf8(*text) : std::string();
    };
    return shown(first) + " \u2013 " + shown(last);
}

std::string TObjectListBaseWnd::ReportPeriodText() const {
    return {};
}

std::vector<std::string> TObjectListBaseWnd::ReportHeadingLines() const {
    std::vector<std::string> lines;
    const TMySettings& settings = Services().Settings;
    std::string seller;
    if (!settings.Name.empty())
        seller = GLS_LngStr(TObjectListBaseWnd::kTextSection, "ReportSeller", settings.Name);
    // The comma appears only after a name. With both settings given they share one line; with the
    // tax number alone the line starts with it.
    if (!settings.NIP.empty())
        seller += (seller.empty() ? "" : ", ") +
                  GLS_LngStr(TObjectListBaseWnd::kTextSection, "ReportNIP", settings.NIP);
    if (!seller.empty())
        lines.push_back(seller);
    if (const std::string period = ReportPeriodText(); !period.empty())
        lines.push_back(GLS_LngStr(TObjectListBaseWnd::kTextSection, "ReportPeriod", period));
    return lines;
}

std::string TObjectListBaseWnd::ReportSheetName(const std::string& /*title*/) const {
    return {};
}

// Runs before each showing of a dialog, because the dialogs are kept between uses and would
// otherwise offer the title, columns and settings of their previous use.
void TObjectListBaseWnd::PrepareReportWnd(TListReportDialog& dialog) {
    dialog.SetReportTitle(GetCaption());
    // A plain pointer that the query goes on owning, so it is valid only until the query replaces
    // its result.
    dialog.SetResult(Query->Result.get());
    TFieldIdSet hidden;
    if (SelectResultFrame != nullptr) {
        // Works on a copy, so adding the id column below does not hide anything in the list
        // itself.
        hidden = SelectResultFrame->HiddenColumns;
        // The id column is not offered while the list does not show it.
        if (SelectResultFrame->IdField != 0 && !SelectResultFrame->ShowIdColumn)
            hidden.Include(SelectResultFrame->IdField);
    }
    dialog.SetHiddenColumns(hidden);
    dialog.SetReportSettings(Services().Settings);
}

// --- Output ---

void TObjectListBaseWnd::WriteExportFile(const std::string& path,
                                         std::initializer_list<std::string_view> parts) {
    std::string error;
    // On failure errno is read straight away, before the message is built, since the calls that
    // build it could overwrite the reason.
    if (!files::WriteFileAtomically(path, parts, error, files::TNewFileAccess::Shared)) {
        // What keeps the file from being written, in the interface's
        // language, before the system's own text.
        const int reason = errno;
        throw std::runtime_error(WriteFailureSentence(path, reason) + " " +
                                 GLS_LngStr("ERRORS", "TechnicalDetails", error));
    }
}

// Reached only after a successful write: WriteExportFile throws otherwise, so a failed export is
// neither opened nor reported as done.
void TObjectListBaseWnd::OpenOrNotify(const TListReportDialog& dialog) {
    if (dialog.GetOpenAfterSaving())
        OpenSavedFile(QString::fromStdString(dialog.GetFileName()));
    else
        NotifyMsg(QString::fromStdString(
            GLS_LngStr(TObjectListBaseWnd::kTextSection, "ExportedSuccessfully")));
}

// The order matters: the cells and title come first, then the heading and format, then the derived
// window's changes, and last the fit to the paper, which has to see the final texts, font and
// margins. Printing and PDF pass withFormat as true, XHTML as false.
void TObjectListBaseWnd::MakeReportTable(TTableScriptParams& params, TListReportDialog& dialog,
                                         bool withFormat) {
    FillTableScriptParams(params, dialog);
    params.HeadingLines = ReportHeadingLines();
    if (withFormat)
        FillReportFormat(params);
    BeforeMakeTable(params);
    // On paper: widths from the texts, and every page numbered.
    if (withFormat) {
        FitTableToPaper(params);
        params.PageNumberText = GLS_LngStrW(TObjectListBaseWnd::kTextSection, "ReportPageOf");
    }
    Output(Services().Session).MakeTableScript(params);
    AfterMakeTable(params);
    // The cells' texts are in the written lines now: a report of thousands
    // of rows does not hold them beside its markup while it is printed,
    // shown or saved.
    std::vector<std::string>().swap(params.Cells);
}

void TObjectListBaseWnd::PrintList() {
    // Comes before the dialog is prepared, so that the dialog is not given the columns of an
    // outdated result.
    if (ReadAgainIfStale())
        return;
    // Another round happens only when a preview closed without printing. A missing dialog, a
    // cancel, a finished print or an action other than 1 and 2 ends the command.
    for (;;) {
        // Repeated in each round, because the kept pointers turn null when a dialog is destroyed
        // in the meantime.
        TakeReportDialogs();
        auto* dialog = DialogOf<TPrintReportDialog>(PrintReportWnd);
        if (dialog == nullptr)
            return;
        PrepareReportWnd(*dialog);
        if (dialog->RunModal(this) != QDialog::Accepted)
            return;
        TDocumentOutput& output = Output(Services().Session);
        TTableScriptParams params;
        // Set before the table is filled, since WriteRows passes the kind on to choose the form of
        // the cells.
        params.Kind = tsDocRender;
        output.InitTableScriptParams(params);
        MakeReportTable(params, *dialog, true);
        const int action = dialog->GetPrintAction();
        // Action 1 prints at once, while action 2 shows the preview first.
        if (action == 1) {
            output.PrintDocument(params.Output, true);
            return;
        }
        if (action != 2)
            return;
        // An answer of 1 means the user asked to print from the preview. After another answer the
        // table is thrown away and built anew from the next choices in the dialog.
        if (output.PreviewDocument(params.Output, true, nullptr) == 1) {
            output.PrintDocument(params.Output, true);
            return;
        }
    }
}

void TObjectListBaseWnd::ExportHtml() {
    if (ReadAgainIfStale())
        return;
    TakeReportDialogs();
    auto* dialog = DialogOf<TListReportDialog>(HtmlReportWnd);
    if (dialog == nullptr)
        return;
    PrepareReportWnd(*dialog);
    if (dialog->RunModal(this) != QDialog::Accepted)
        return;
    TDocumentOutput& output = Output(Services().Session);
    TTableScriptParams params;
    params.Kind = tsHTML;
    output.InitTableScriptParams(params);
    // With false the page gets no font, margins, paper fit or page numbers from here, but it does
    // get the heading lines.
    MakeReportTable(params, *dialog, false);
    // The joined text is a temporary that the call sees through a view; it lives until the end of
    // this statement, so the write must stay within it.
    WriteExportFile(dialog->GetFileName(), {JoinLines(std::move(params.Output))});
    OpenOrNotify(*dialog);
}

void TObjectListBaseWnd::ExportXls() {
    if (ReadAgainIfStale())
        return;
    TakeReportDialogs();
    auto* dialog = DialogOf<TListReportDialog>(XlsReportWnd);
    if (dialog == nullptr)
        return;
    PrepareReportWnd(*dialog);
    if (dialog->RunModal(this) != QDialog::Accepted)
        return;
    TDocumentOutput& output = Output(Services().Session);
    TTableScriptParams params;
    params.Kind = tsXLS;
    output.InitTableScriptParams(params);
    // Fills the table directly instead of through MakeReportTable, so a spreadsheet has no heading
    // lines and the BeforeMakeTable and AfterMakeTable overrides do not run for it.
    FillTableScriptParams(params, *dialog);
    // Must follow the filling above, which sets params.Title from the dialog.
    params.SheetName = ReportSheetName(params.Title);
    output.MakeTableScript(params);
    // The signature is a part of its own, which spares copying the whole text just to put three
    // bytes in front.
    WriteExportFile(dialog->GetFileName(), {kUtf8Signature, JoinLines(std::move(params.Output))});
    OpenOrNotify(*dialog);
}

bool TObjectListBaseWnd::CanExportPdf() {
    return CanRunQuickPDF();
}

void TObjectListBaseWnd::ExportPdf() {
    if (ReadAgainIfStale())
        return;
    if (!CanExportPdf())
        return;
    for (;;) {
        TakeReportDialogs();
        auto* dialog = DialogOf<TPdfReportDialog>(PdfReportWnd);
        if (dialog == nullptr)
            return;
        PrepareReportWnd(*dialog);
        if (dialog->RunModal(this) != QDialog::Accepted)
            return;
        TDocumentOutput& output = Output(Services().Session);
        TTableScriptParams params;
        TPDFParams pdf;
        {
            // Ends with this block, so that the preview opens with the normal cursor; the saving
            // further down sets its own.
            TWaitCursor wait;
            params.Kind = tsPDF;
            output.InitTableScriptParams(params);
            // The table is laid out on the page as it lies; the PDF writer
            // takes the portrait sizes with the landscape flag.
            const TMySettings& page = Services().Settings;
            const bool landscape = page.PdfReportLandscape;
            // With a paper width of 210 and height of 297, landscape lays the table out on 297 by
            // 210. The PDF parameters below keep 210 by 297 and carry the turn in their Landscape
            // flag.
            params.PageWidthMm = landscape ? page.PdfReportPaperHeight : page.PdfReportPaperWidth;
            params.PageHeightMm = landscape ? page.PdfReportPaperWidth : page.PdfReportPaperHeight;
            MakeReportTable(params, *dialog, true);
            // Comes before the assignments below, so that its initial values cannot replace them.
            InitPDFParams(pdf);
            // A report that turned its sheet to fit its columns lies so in
            // this file only; the settings keep the user's orientation.
            pdf.Landscape = params.PageWidthMm > params.PageHeightMm;
            pdf.PageHeightMm = page.PdfReportPaperHeight;
            pdf.PageWidthMm = page.PdfReportPaperWidth;
            pdf.Resolution = page.PdfReportResolution;
        }
        if (dialog->GetPreview()) {
            // Taken from params and not from the settings, so the preview shows a sheet that was
            // turned for this report as it will be saved.
            output.SetPdfPreviewPageSizeMm(params.PageWidthMm, params.PageHeightMm);
            if (output.PreviewDocument(params.Output, true, PdfPreviewWindow()) != 1)
                continue;
        }
        TWaitCursor wait;
        // When the writer answers false, nothing is opened or announced here, and the command ends
        // without showing the dialog again.
        if (output.SaveDocumentToPDF(params.Output, dialog->GetFileName(), pdf, true))
            OpenOrNotify(*dialog);
        return;
    }
}

void TObjectListBaseWnd::ExportCsv() {
    if (ReadAgainIfStale())
        return;
    TakeReportDialogs();
    auto* dialog = DialogOf<TCsvReportDialog>(CsvReportWnd);
    // The frame is required here because it writes the lines itself. The document output is not
    // used, so this export works in a session without one.
    if (dialog == nullptr || SelectResultFrame == nullptr)
        return;
    PrepareReportWnd(*dialog);
    if (dialog->RunModal(this) != QDialog::Accepted)
        return;
    {
        // The block ends before OpenOrNotify, so its message box appears with the normal cursor.
        TWaitCursor wait;
        TSelectResultFrameCsvSettings settings;
        settings.SelectedOnly = dialog->GetSelectedOnly();
        settings.Columns = dialog->GetChosenColumns();
        settings.Heading = dialog->GetHeading();
        settings.Separator = dialog->GetSeparator();
        settings.DecimalSeparator = dialog->GetDecimalSeparator();
        settings.DateFormat = dialog->GetDateFormat();
        settings.Charset = dialog->GetCharset();
        // Called after the dialog's choices are copied, so an override can build on them or
        // replace them.
        PrepareCsv(settings);
        std::vector<std::string> lines;
        SelectResultFrame->WriteCsv(lines, settings);
        WriteExportFile(dialog->GetFileName(), {JoinLines(lines)});
    }
    OpenOrNotify(*dialog);
}
