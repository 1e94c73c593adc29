/*
 * Shows a report's font, size and four margins for editing and copies them between the controls
 * and the settings. RunFormatDialog drives one round: the load callback fills the controls, the
 * dialog runs modally, and the store callback writes them back only after OK. One pair of copy
 * routines serves both the list reports and the sales register, with a table of member pointers
 * choosing which settings fields are used. The dialog itself never touches the settings, so the
 * default button changes only what is shown until OK.
 */
#include "lists/reports/print_report_format_wnd.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>
#include <string>

#include "shell/services/error_reasons.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/report_page_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/named_controls.h"
#include "shell/toolkit/number_spin_box.h"
#include "shell/toolkit/typed_number_field.h"

namespace {

// The range set here does the clamping for the setters, since a spin box moves a value outside it
// to the nearest end: a font size of 25 becomes 20, a margin of -5 becomes 0.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high) {
    auto* spin = new TNumberSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    return spin;
}

}  // namespace

TPrintReportFormatWnd::TPrintReportFormatWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("PrintReportFormatWnd");
    setWindowTitle(QString::fromUtf8("Formatowanie wydruku"));
    CBFonts = new QComboBox(this);
    CBFonts->setObjectName("CBFonts");
    CBFonts->setMaxVisibleItems(20);
    CBFonts->addItems(QFontDatabase::families());
    EFontSize = MakeSpin(this, "EFontSize", 1, 20);
    EMarginLeft = MakeSpin(this, "EMarginLeft", 0, 100);
    EMarginTop = MakeSpin(this, "EMarginTop", 0, 100);
    EMarginRight = MakeSpin(this, "EMarginRight", 0, 100);
    EMarginBottom = MakeSpin(this, "EMarginBottom", 0, 100);
    BDefault = new QPushButton(QString::fromUtf8("Domyślne"), this);
    BDefault->setObjectName("BDefault");
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* font = new QHBoxLayout;
    font->addWidget(MakeLabel(this, "LFontName", "Czcionka:"));
    font->addWidget(CBFonts, 1);
    font->addWidget(MakeLabel(this, "LFontSize", "Rozmiar:"));
    font->addWidget(EFontSize);
    auto* margins = new QGridLayout;
    margins->addWidget(MakeLabel(this, "LPageMargins", "Marginesy strony:"), 0, 0, 1, 4);
    margins->addWidget(MakeLabel(this, "LMarginLeft", "Lewy:"), 1, 0);
    margins->addWidget(EMarginLeft, 1, 1);
    margins->addWidget(MakeLabel(this, "LMarginTop", "Górny:"), 1, 2);
    margins->addWidget(EMarginTop, 1, 3);
    margins->addWidget(MakeLabel(this, "LMarginRight", "Prawy:"), 2, 0);
    margins->addWidget(EMarginRight, 2, 1);
    margins->addWidget(MakeLabel(this, "LMarginBottom", "Dolny:"), 2, 2);
    margins->addWidget(EMarginBottom, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BDefault);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(font);
    main->addLayout(margins);
    main->addLayout(buttons);

    // Dispatches virtually when clicked, so the sales dialog restores its own defaults through
    // this same connection.
    connect(BDefault, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(BOK, &QPushButton::clicked, this, [this] {
        // While a number field is not accepted the dialog stays open, so the opener never gets a 1
        // with such an entry.
        if (NumberFieldsAccepted(this))
            done(1);
    });
    // Any result other than 1 makes RunFormatDialog skip the store; 2 serves as well as the 0 that
    // Esc gives.
    connect(BCancel, &QPushButton::clicked, this, [this] { done(2); });
    // During construction this runs the version of this class even for a derived dialog, which
    // therefore has to call its own afterwards.
    RestoreDefaults();
}

void TPrintReportFormatWnd::SetFontName(const QString& name) {
    // FExtraFont is non-empty exactly while entry 0 is the added font. Removing that entry before
    // the search keeps at most one such font in the list and makes the index found below valid.
    if (!FExtraFont.isEmpty()) {
        CBFonts->removeItem(0);
        FExtraFont.clear();
    }
    if (name.isEmpty()) {
        CBFonts->setCurrentIndex(-1);
        return;
    }
    // A match selects the installed entry with its own spelling: a stored "arial" selects "Arial",
    // and GetFontName then returns "Arial".
    const int index = CBFonts->findText(name, Qt::MatchFixedString);  // case-insensitive
    if (index >= 0) {
        CBFonts->setCurrentIndex(index);
        return;
    }
    // Remembered together with the insertion, so the next call knows that entry 0 has to go.
    FExtraFont = name;
    CBFonts->insertItem(0, name);
    CBFonts->setCurrentIndex(0);
}

QString TPrintReportFormatWnd::GetFontName() const {
    // Index -1 is the state SetFontName leaves for an empty name; StoreFormat takes the empty
    // result as a sign to keep the stored font.
    return CBFonts->currentIndex() < 0 ? QString() : CBFonts->currentText();
}

void TPrintReportFormatWnd::SetFontSize(int size) {
    EFontSize->setValue(size);
}
int TPrintReportFormatWnd::GetFontSize() const {
    return EFontSize->value();
}
int TPrintReportFormatWnd::GetMarginLeft() const {
    return EMarginLeft->value();
}
void TPrintReportFormatWnd::SetMarginLeft(int mm) {
    EMarginLeft->setValue(mm);
}
int TPrintReportFormatWnd::GetMarginRight() const {
    return EMarginRight->value();
}
void TPrintReportFormatWnd::SetMarginRight(int mm) {
    EMarginRight->setValue(mm);
}
int TPrintReportFormatWnd::GetMarginTop() const {
    return EMarginTop->value();
}
void TPrintReportFormatWnd::SetMarginTop(int mm) {
    EMarginTop->setValue(mm);
}
int TPrintReportFormatWnd::GetMarginBottom() const {
    return EMarginBottom->value();
}
void TPrintReportFormatWnd::SetMarginBottom(int mm) {
    EMarginBottom->setValue(mm);
}

void TPrintReportFormatWnd::SetValues(const QString& font, int size, int margin) {
    SetFontSize(size);
    SetFontName(font);
    SetMarginLeft(margin);
    SetMarginTop(margin);
    SetMarginRight(margin);
    SetMarginBottom(margin);
}

// Goes through the setters, so a default font that is not installed is added as the extra entry
// like any other name.
void TPrintReportFormatWnd::RestoreDefaults() {
    SetFontSize(GetDefaultReportFontSize());
    SetFontName(QString::fromStdString(GetDefaultReportFontName()));
    SetMarginLeft(GetDefaultReportMarginLeft());
    SetMarginTop(GetDefaultReportMarginTop());
    SetMarginRight(GetDefaultReportMarginRight());
    SetMarginBottom(GetDefaultReportMarginBottom());
}

TPrintSalesReportFormatWnd::TPrintSalesReportFormatWnd(QWidget* parent)
    : TPrintReportFormatWnd(parent) {
    setObjectName("PrintSalesReportFormatWnd");
    // Needed although the base constructor has already set defaults: those were the list-report
    // ones, because the override was not yet in effect there.
    RestoreDefaults();
}

// Replaces all six values without calling the base version.
void TPrintSalesReportFormatWnd::RestoreDefaults() {
    SetFontSize(GetDefaultSalesReportFontSize());
    SetFontName(QString::fromStdString(GetDefaultSalesReportFontName()));
    SetMarginLeft(GetDefaultSalesReportMarginLeft());
    SetMarginTop(GetDefaultSalesReportMarginTop());
    SetMarginRight(GetDefaultSalesReportMarginRight());
    SetMarginBottom(GetDefaultSalesReportMarginBottom());
}

namespace {

// The six page values the settings keep for one kind of report: the list
// reports' and the sales register's are the same fields under two names.
struct TReportPageMembers {
    // Pointers to members, not values: each names a field of TMySettings and is applied to a
    // settings object with .* when copying.
    std::string TMySettings::*FontName;
    int TMySettings::*FontSize;
    int TMySettings::*MarginLeft;
    int TMySettings::*MarginTop;
    int TMySettings::*MarginRight;
    int TMySettings::*MarginBottom;
};

// The order must follow the members of TReportPageMembers. Size and margins are all int fields, so
// two swapped entries would still compile and exchange their values.
constexpr TReportPageMembers kListReport{
    &TMySettings::ReportFontName,    &TMySettings::ReportFontSize,
    &TMySettings::ReportMarginLeft,  &TMySettings::ReportMarginTop,
    &TMySettings::ReportMarginRight, &TMySettings::ReportMarginBottom};

constexpr TReportPageMembers kSalesReport{
    &TMySettings::SalesReportFontName,    &TMySettings::SalesReportFontSize,
    &TMySettings::SalesReportMarginLeft,  &TMySettings::SalesReportMarginTop,
    &TMySettings::SalesReportMarginRight, &TMySettings::SalesReportMarginBottom};

void LoadFormat(TPrintReportFormatWnd& format, const TMySettings& settings,
                const TReportPageMembers& page) {
    // The member access page.FontName binds tighter than .*, so this reads the settings field that
    // page.FontName points to.
    format.SetFontName(QString::fromStdString(settings.*page.FontName));
    format.SetFontSize(settings.*page.FontSize);
    format.SetMarginLeft(settings.*page.MarginLeft);
    format.SetMarginTop(settings.*page.MarginTop);
    format.SetMarginRight(settings.*page.MarginRight);
    format.SetMarginBottom(settings.*page.MarginBottom);
}

// An empty font name (no font chosen) keeps the stored one.
void StoreFormat(const TPrintReportFormatWnd& format, TMySettings& settings,
                 const TReportPageMembers& page) {
    const QString font = format.GetFontName();
    if (!font.isEmpty())
        settings.*page.FontName = font.toStdString();
    // Written even when the font was kept. The values come from the controls, so a stored margin
    // of 120 is shown as 100 and is saved as 100 after OK.
    settings.*page.FontSize = format.GetFontSize();
    settings.*page.MarginLeft = format.GetMarginLeft();
    settings.*page.MarginTop = format.GetMarginTop();
    settings.*page.MarginRight = format.GetMarginRight();
    settings.*page.MarginBottom = format.GetMarginBottom();
}

}  // namespace

void LoadListReportFormat(TPrintReportFormatWnd& format, const TMySettings& settings) {
    LoadFormat(format, settings, kListReport);
}

void StoreListReportFormat(const TPrintReportFormatWnd& format, TMySettings& settings) {
    StoreFormat(format, settings, kListReport);
}

// The table, not the class of the dialog, decides which fields are read; loading and storing must
// use the same one, or sales values would end up in the list-report fields.
void LoadSalesReportFormat(TPrintReportFormatWnd& format, const TMySettings& settings) {
    LoadFormat(format, settings, kSalesReport);
}

void StoreSalesReportFormat(const TPrintReportFormatWnd& format, TMySettings& settings) {
    StoreFormat(format, settings, kSalesReport);
}

void RunFormatDialog(TPrintReportFormatWnd* format, const std::function<void()>& load,
                     const std::function<void()>& store) {
    try {
        // Checked before load, because the callbacks may dereference the same dialog.
        if (format == nullptr)
            return;
        load();
        // An exception from load skips both the dialog and the store. Everything is caught here
        // because this runs inside button handlers, and Qt does not support exceptions leaving a
        // slot.
        if (ExecOver(*format, nullptr) == 1)
            store();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
}
