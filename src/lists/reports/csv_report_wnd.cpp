/*
 * Turns the general file-report dialog into a two-page one for CSV and hands the chosen options
 * out as plain values. The constructor takes the groups the base has laid out, spreads them over
 * the two pages and adds the format controls. The getters read the controls afresh on each call,
 * date format and charset by list position. CheckBeforeSave guards the free separator, which
 * GetSeparator would otherwise replace by a comma.
 */
#include "lists/reports/csv_report_wnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/core/text_conversion.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/named_controls.h"

namespace {

// Radio buttons with the same parent exclude one another, so those made for GBFormat form one
// choice.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const char* text) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setObjectName(name);
    return radio;
}

}  // namespace

// The combo is filled in this order and GetDateFormat reads back by position, so a new entry also
// needs the array size and the bound of 24 there changed.
const std::array<const char*, 24>& TCsvReportWnd::DateFormats() {
    static const std::array<const char*, 24> formats = {
        "DD-MM-YYYY", "MM-DD-YYYY", "DD-MM-YY", "MM-DD-YY", "YYYY-MM-DD", "YY-MM-DD",
        "DD/MM/YYYY", "MM/DD/YYYY", "DD/MM/YY", "MM/DD/YY", "YYYY/MM/DD", "YY/MM/DD",
        "DD.MM.YYYY", "MM.DD.YYYY", "DD.MM.YY", "MM.DD.YY", "YYYY.MM.DD", "YY.MM.DD",
        "DDMMYYYY",   "MMDDYYYY",   "DDMMYY",   "MMDDYY",   "YYYYMMDD",   "YYMMDD"};
    return formats;
}

// One number per entry of CBCharset, by position: entry 0 gives 1, entry 3 gives 16, entry 17
// (Windows1250) gives 11. A caption added or moved in the combo needs the same change here and in
// the bounds of GetCharset.
const std::array<uint8_t, 27>& TCsvReportWnd::CharsetNumbers() {
    static const std::array<uint8_t, 27> numbers = {1,  2,  15, 16, 17, 13, 14, 18, 19,
                                                    20, 21, 22, 23, 24, 25, 26, 27, 11,
                                                    10, 9,  8,  7,  6,  5,  4,  3,  12};
    return numbers;
}

TCsvReportWnd::TCsvReportWnd(QWidget* parent)
    : TFileReportWnd("csv", {TFileKind::Csv, TFileKind::All}, parent) {
    setObjectName("CsvReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport jako CSV"));
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    TSReport = new QWidget;
    TSReport->setObjectName("TSReport");
    TSCSV = new QWidget;
    TSCSV->setObjectName("TSCSV");
    PageControl->addTab(TSReport, "Raport");
    PageControl->addTab(TSCSV, "CSV");

    // The range and the columns move to the first page, the file to the
    // second; the dialog has no title.
    auto* main = static_cast<QVBoxLayout*>(layout());
    GBTitle->hide();
    // removeWidget only takes a group out of the layout; the group stays alive, and adding it to a
    // page's layout below makes that page its parent.
    main->removeWidget(GBTitle);
    main->removeWidget(GBRange);
    main->removeWidget(GBColumns);
    main->insertWidget(0, PageControl);
    auto* report = new QVBoxLayout(TSReport);
    report->addWidget(GBRange);
    report->addWidget(GBColumns);
    report->addStretch(1);
    // The file group sits in the layout of the buttons panel, not in the main one, so it is taken
    // out there.
    ButtonsPanel->layout()->removeWidget(GBFile);
    auto* csv = new QVBoxLayout(TSCSV);
    csv->addWidget(GBFile);

    GBFormat = new QGroupBox("Format:", TSCSV);
    GBFormat->setObjectName("GBFormat");
    RBTabulator = MakeRadio(GBFormat, "RBTabulator", "Tabulator");
    RBSemicolon = MakeRadio(GBFormat, "RBSemicolon", "Średnik");
    RBComma = MakeRadio(GBFormat, "RBComma", "Przecinek");
    // A spreadsheet reads the file as it comes when the field separator
    // differs from the decimal mark and the first row names the columns: a
    // semicolon with the decimal comma, and a heading row.
    RBSemicolon->setChecked(true);
    RBOther = MakeRadio(GBFormat, "RBOther", "Inny:");
    EOther = new QLineEdit(",", GBFormat);
    EOther->setObjectName("EOther");
    EOther->setMaxLength(1);
    EOther->setMaximumWidth(40);
    CBDecimalSeparator = new QComboBox(GBFormat);
    CBDecimalSeparator->setObjectName("CBDecimalSeparator");
    CBDecimalSeparator->addItems({"przecinek", "kropka"});
    CBDateFormat = new QComboBox(GBFormat);
    CBDateFormat->setObjectName("CBDateFormat");
    // Only the shown text gets R for Y: DD-MM-YYYY appears as DD-MM-RRRR, while the table keeps
    // its Y.
    for (const char* format : DateFormats())
        CBDateFormat->addItem(QString(format).replace("Y", "R"));
    CBCharset = new QComboBox(GBFormat);
    CBCharset->setObjectName("CBCharset");
    for (const char* caption : {"ISO-8859-1 (zachodnioeuropejskie)",
                                "ISO-8859-2 (środkowoeuropejskie)",
                                "ISO-8859-3 (południowoeuropejskie)",
                                "ISO-8859-4 (północnoeuropejskie)",
                                "ISO-8859-5 (cyrylica)",
                                "KOI8-R (rosyjskie)",
                                "KOI8-U (ukraińskie)",
                                "ISO-8859-6 (arabskie)",
                                "ISO-8859-7 (greckie)",
                                "ISO-8859-8-I (hebrajskie)",
                                "ISO-8859-9 (tureckie)",
                                "ISO-8859-10 (nordyckie)",
                                "ISO-8859-11 (tajskie)",
                                "ISO-8859-13 (bałtyckie)",
                                "ISO-8859-14 (celtyckie)",
                                "ISO-8859-15 (zachodnioeuropejskie)",
                                "ISO-8859-16 (rumuńskie)",
                                "Windows1250 (środkowoeuropejskie)",
                                "Windows1251 (cyrylica)",
                                "Windows1252 (zachodnioeuropejskie)",
                                "Windows1253 (greckie)",
                                "Windows1254 (tureckie)",
                                "Windows1255 (hebrajskie)",
                                "Windows1256 (arabskie)",
                                "Windows1257 (bałtyckie)",
                                "Windows1258 (wietnamskie)",
                                "UTF-8 (wielojęzyczne)"})
        CBCharset->addItem(QString::fromUtf8(caption));
    // Entry 26 is the last one, UTF-8, for which GetCharset returns 12.
    CBCharset->setCurrentIndex(26);
    CBIncludeHeadingRow = new QCheckBox(QString::fromUtf8("Dołącz wiersz nagłówkowy"), GBFormat);
    CBIncludeHeadingRow->setObjectName("CBIncludeHeadingRow");
    CBIncludeHeadingRow->setChecked(true);

    auto* separators = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{RBTabulator, RBSemicolon, RBComma, RBOther, EOther})
        separators->addWidget(widget);
    separators->addStretch(1);
    auto* format = new QFormLayout(GBFormat);
    format->addRow(MakeLabel(GBFormat, "LSeparator", "Separator kolumn (pól):"), separators);
    format->addRow(MakeLabel(GBFormat, "LDecimalSeparator", "Separator dziesiętny:"),
                   CBDecimalSeparator);
    format->addRow(MakeLabel(GBFormat, "LDateFormat", "Format daty:"), CBDateFormat);
    format->addRow(MakeLabel(GBFormat, "LCharset", "Kodowanie:"), CBCharset);
    format->addRow(CBIncludeHeadingRow);
    csv->addWidget(GBFormat);
    csv->addStretch(1);

    // The clicked signal comes from a click, not from setChecked, so checking this button in code
    // leaves the focus alone.
    connect(RBOther, &QRadioButton::clicked, this, [this] { EOther->setFocus(); });
}

char TCsvReportWnd::GetSeparator() const {
    if (RBTabulator->isChecked())
        return '\t';
    if (RBSemicolon->isChecked())
        return ';';
    if (RBComma->isChecked())
        return ',';
    // The comma stands in when CsvSeparatorByte yields nothing for the text and charset;
    // CheckBeforeSave returns false in that case.
    return CsvSeparatorByte(EOther->text().toStdU16String(), GetCharset()).value_or(',');
}

bool TCsvReportWnd::CheckBeforeSave() {
    // The three fixed separators pass at once. The free one is tested together with the charset,
    // so the answer can change when another charset is chosen, even if the character stays the
    // same.
    if (!RBOther->isChecked() ||
        CsvSeparatorByte(EOther->text().toStdU16String(), GetCharset()).has_value())
        return true;
    const char* key = EOther->text().isEmpty() ? "ErrorNoSeparator" : "ErrorSeparatorCharset";
    // The page holding the field comes to the front with the cursor in it.
    ErrorAboutField(QString::fromStdU16String(
                        GLS_LngStrW("CSVREPORTWND", key, EOther->text().toStdU16String())),
                    EOther);
    return false;
}

char TCsvReportWnd::GetDecimalSeparator() const {
    // Entry 0 is the comma, and a missing selection (-1) gives it too.
    return CBDecimalSeparator->currentIndex() == 1 ? '.' : ',';
}

std::string TCsvReportWnd::GetDateFormat() const {
    const int index = CBDateFormat->currentIndex();
    // Read from the table, not from the combo's changed text: entry 4 is YYYY-MM-DD and is
    // returned as yyyy-mm-dd. A position outside 0 to 23 falls back to entry 0.
    const char* format = DateFormats()[index >= 0 && index < 24 ? static_cast<size_t>(index) : 0];
    return QString(format).toLower().toStdString();
}

uint8_t TCsvReportWnd::GetCharset() const {
    const int index = CBCharset->currentIndex();
    // Entries 0 to 25 come from the table. Entry 26 and a missing selection (-1) both give 12, the
    // table's own last number, so UTF-8 is also the fallback.
    return index >= 0 && index <= 25 ? CharsetNumbers()[static_cast<size_t>(index)] : 12;
}

bool TCsvReportWnd::GetHeading() const {
    return CBIncludeHeadingRow->isChecked();
}

void TCsvReportWnd::showEvent(QShowEvent* event) {
    // Each showing starts on the report page, even if an error brought the CSV page forward
    // earlier; the choices made there aren't reset here.
    PageControl->setCurrentWidget(TSReport);
    TFileReportWnd::showEvent(event);
}
