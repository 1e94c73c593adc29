/*
 * Builds and runs the modal report dialogs: a common base with title, range and column boxes, a
 * print dialog, and a file dialog from which the HTML and spreadsheet ones derive. The caller
 * hands in the result, hidden columns and settings and then calls RunModal; the show event
 * refreshes the column boxes and then the confirm buttons. A confirming button ends the dialog
 * with done(1), and the caller reads the choices from the controls, which outlive the showing.
 * Column choices live in the check boxes themselves, whose "tag" property carries the field id.
 */
#include "lists/reports/export_report_wnd.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/objects/select_result.h"
#include "lists/reports/print_report_format_wnd.h"
#include "shell/services/document_output.h"
#include "shell/services/error_reasons.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/named_controls.h"

// --- The base ---

TExportReportBaseWnd::TExportReportBaseWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    GBTitle = new QGroupBox(QString::fromUtf8("Tytuł raportu:"), this);
    GBTitle->setObjectName("GBTitle");
    ETitle = new QLineEdit(GBTitle);
    ETitle->setObjectName("ETitle");
    (new QVBoxLayout(GBTitle))->addWidget(ETitle);
    GBRange = new QGroupBox(QString::fromUtf8("Zakres:"), this);
    GBRange->setObjectName("GBRange");
    RBAll = new QRadioButton(QString::fromUtf8("Wszystkie widoczne"), GBRange);
    RBAll->setObjectName("RBAll");
    // Radio buttons under one parent exclude each other, so with this start value one of the two
    // stays checked and GetSelectedOnly can test RBAll alone.
    RBAll->setChecked(true);
    RBSelected = new QRadioButton(QString::fromUtf8("Tylko zaznaczone"), GBRange);
    RBSelected->setObjectName("RBSelected");
    // One row of radio buttons; variants add their boxes below it.
    auto* rangeRows = new QVBoxLayout(GBRange);
    auto* range = new QHBoxLayout;
    rangeRows->addLayout(range);
    range->addWidget(RBAll);
    range->addWidget(RBSelected);
    range->addStretch(1);
    GBColumns = new QGroupBox(QString::fromUtf8("Kolumny:"), this);
    GBColumns->setObjectName("GBColumns");
    // Installed as the group's layout and left empty; BuildColumnBoxes finds it again through
    // container->layout().
    new QGridLayout(GBColumns);
    // Has no layout yet: the constructors of the print and file dialogs give it one with their own
    // buttons.
    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName("ButtonsPanel");
    auto* main = new QVBoxLayout(this);
    main->addWidget(GBTitle);
    main->addWidget(GBRange);
    main->addWidget(GBColumns);
    main->addWidget(ButtonsPanel);
    // The height follows the rows of column boxes.
    main->setSizeConstraint(QLayout::SetFixedSize);
    // Keeps the dialog from shrinking to a narrow strip when there are few or no column boxes, as
    // its size otherwise follows the contents.
    GBColumns->setMinimumWidth(400);
}

// Results are folded to two values: 1 stays 1, while 2 from BClose and 0 from Esc or the window's
// close button both come back as 2. PrintMode is cleared first, since the instance is reused and a
// preview chosen last time would otherwise still be reported after a cancelled run.
int TExportReportBaseWnd::RunModal(QWidget* owner) {
    PrintMode = 0;
    if (owner == nullptr)
        return exec() == 1 ? 1 : 2;
    // As the dialog of the window that opens it: centred over that window,
    // not over the screen.
    return FOpener.While(*owner, [this, owner] { return ExecOver(*this, owner) == 1 ? 1 : 2; });
}

TMySettings& TExportReportBaseWnd::ReportSettings() const {
    if (FSettings == nullptr)
        throw std::logic_error("the report dialog was run without the settings of its list");
    return *FSettings;
}

bool TExportReportBaseWnd::GetSelectedOnly() const {
    return !RBAll->isChecked();
}

QString TExportReportBaseWnd::GetTitle() const {
    return ETitle->text();
}

void TExportReportBaseWnd::SetTitle(const QString& title) {
    ETitle->setText(title);
}

// Deleting a box also takes it out of its parent and its grid. The list must be emptied with it,
// since the counting and reading methods follow these pointers.
void TExportReportBaseWnd::ClearColumnBoxes() {
    for (QCheckBox* box : FBoxes)
        delete box;
    FBoxes.clear();
}

// Changes state as well as answering: a second call with the same input returns false. Result
// columns 3, 5 and 8 with 5 hidden give the set {3, 8}; the answer is true if the last call saw
// {3, 5, 8}. Without a result the set is empty.
bool TExportReportBaseWnd::ColumnsChanged() {
    TFieldIdSet visible;
    if (FResult != nullptr) {
        for (int32_t c = 0; c < FResult->GetColumnCount(); ++c) {
            const uint32_t id = FResult->GetColumn(c);
            if (!FHidden.Contains(id))
                visible.Include(id);
        }
    }
    const bool changed = !(visible == FLastVisible);
    FLastVisible = visible;
    return changed;
}

void TExportReportBaseWnd::BuildColumnBoxes(QWidget* container) {
    // The order of the tests matters. Without a result ColumnsChanged is not called, so both the
    // remembered set and the existing boxes stay as they are. An extra call to ColumnsChanged
    // before this one would use up the change, and the old boxes would remain.
    if (FResult == nullptr || !ColumnsChanged())
        return;
    ClearColumnBoxes();
    auto* grid = qobject_cast<QGridLayout*>(container->layout());
    if (grid == nullptr)
        grid = new QGridLayout(container);
    QFont font("Arial", 8);
    for (int32_t c = 0; c < FResult->GetColumnCount(); ++c) {
        const uint32_t id = FResult->GetColumn(c);
        if (FHidden.Contains(id))
            continue;
        auto* box = new QCheckBox(QString::fromStdU16String(FResult->GetColumnAlias(c)), container);
        // The field id travels with the box; GetCheckedColumns and GetCheckedColumn read it back
        // from here, so the property name must match in all three places.
        box->setProperty("tag", static_cast<uint>(id));
        box->setFont(font);
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
        // Counts the boxes made so far, not the result's columns, so hidden columns leave no gaps
        // in the grid. The third box has i = 2 and lands in row 1, column 0.
        const int i = static_cast<int>(FBoxes.size());
        grid->addWidget(box, i / 2, i % 2);
        FBoxes.push_back(box);
    }
}

TFieldIdSet TExportReportBaseWnd::GetCheckedColumns() const {
    TFieldIdSet set;
    for (QCheckBox* box : FBoxes) {
        if (box->isChecked())
            set.Include(box->property("tag").toUInt());  // ids above 4096 are left out
    }
    return set;
}

int TExportReportBaseWnd::GetCheckedColumnCount() const {
    int count = 0;
    for (QCheckBox* box : FBoxes)
        count += box->isChecked() ? 1 : 0;
    return count;
}

// Counts n down on checked boxes alone, as && skips the decrement for the others. With boxes
// unchecked, checked, checked and n = 1, the second box lowers n to 0 and the third is returned.
uint32_t TExportReportBaseWnd::GetCheckedColumn(int n) const {
    if (n < 0)
        return 0;
    for (QCheckBox* box : FBoxes) {
        if (box->isChecked() && n-- == 0)
            return box->property("tag").toUInt();
    }
    return 0;
}

// The boxes come before the buttons because UpdateButtons counts the checked ones. An exception is
// reported here rather than let out into Qt's event handling, and the dialog still appears
// afterwards.
void TExportReportBaseWnd::showEvent(QShowEvent* event) {
    try {
        BuildColumnBoxes(GBColumns);
        UpdateButtons();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
    QDialog::showEvent(event);
}

// --- Print ---

TPrintReportWnd::TPrintReportWnd(TPrintReportFormatWnd* format, QWidget* parent)
    : TExportReportBaseWnd(parent), FFormat(format) {
    setObjectName("PrintReportWnd");
    setWindowTitle(QString::fromUtf8("Drukuj raport"));
    BPrinter = MakeButton(ButtonsPanel, "BPrinter", "Drukarka...");
    BPrint = MakeButton(ButtonsPanel, "BPrint", "Drukuj");
    BPrint->setDefault(true);
    BClose = MakeButton(ButtonsPanel, "BClose", "Zamknij");
    BPreview = MakeButton(ButtonsPanel, "BPreview", "Podgląd...");
    BFormat = MakeButton(ButtonsPanel, "BFormat", "Format...");
    // LoadFormatWindow and StoreFormatWindow dereference FFormat, so the button that leads to them
    // is disabled when there is none.
    BFormat->setEnabled(FFormat != nullptr);
    auto* row = new QHBoxLayout(ButtonsPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BPrinter);
    row->addWidget(BFormat);
    row->addStretch(1);
    row->addWidget(BPreview);
    row->addWidget(BPrint);
    row->addWidget(BClose);
    // PrintMode is set before done ends the modal loop; the caller reads it through GetPrintAction
    // once RunModal has returned 1.
    connect(BPrint, &QPushButton::clicked, this, [this] {
        PrintMode = 1;
        done(1);
    });
    connect(BPreview, &QPushButton::clicked, this, [this] {
        PrintMode = 2;
        done(1);
    });
    connect(BClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(BPrinter, &QPushButton::clicked, this, [this] { BPrinterClick(); });
    connect(BFormat, &QPushButton::clicked, this, [this] { BFormatClick(); });
}

void TPrintReportWnd::UpdateButtons() {
    const bool any = GetCheckedColumnCount() > 0;
    BPrint->setEnabled(any);
    BPreview->setEnabled(any);
}

void TPrintReportWnd::LoadFormatWindow() {
    LoadListReportFormat(*FFormat, ReportSettings());
}

void TPrintReportWnd::StoreFormatWindow() {
    StoreListReportFormat(*FFormat, ReportSettings());
}

// Without services or an output the click does nothing. The dialog's result needs no check:
// QPrintDialog works on the printer it is given and puts accepted settings there itself.
void TPrintReportWnd::BPrinterClick() {
    try {
        const TApplicationServices* services = OpenerServices();
        TDocumentOutput* output =
            services != nullptr ? services->Session.DocumentOutput() : nullptr;
        if (output == nullptr)
            return;
        QPrintDialog dialog(output->Printer(), this);
        dialog.exec();
    } catch (const std::exception& e) {
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
}

// The lambdas call virtual methods, so the sales dialog gets its own format values through this
// same click handler.
void TPrintReportWnd::BFormatClick() {
    RunFormatDialog(
        FFormat, [this] { LoadFormatWindow(); }, [this] { StoreFormatWindow(); });
}

TPrintSalesReportWnd::TPrintSalesReportWnd(TPrintReportFormatWnd* format, QWidget* parent)
    : TPrintReportWnd(format, parent) {
    setObjectName("PrintSalesReportWnd");
}

void TPrintSalesReportWnd::LoadFormatWindow() {
    LoadSalesReportFormat(*FormatWnd(), ReportSettings());
}

void TPrintSalesReportWnd::StoreFormatWindow() {
    StoreSalesReportFormat(*FormatWnd(), ReportSettings());
}

// --- Files ---

TFileReportWnd::TFileReportWnd(const QString& suffix, std::vector<TFileKind> filters,
                               QWidget* parent)
    : TExportReportBaseWnd(parent), FSuffix(suffix), FFilters(std::move(filters)) {
    GBFile = new QGroupBox(QString::fromUtf8("Plik wyjściowy:"), ButtonsPanel);
    GBFile->setObjectName("GBFile");
    EFile = new QLineEdit(GBFile);
    EFile->setObjectName("EFile");
    SBFile = new QToolButton(GBFile);
    SBFile->setObjectName("SBFile");
    SBFile->setText("...");
    CBShowSaved = new QCheckBox(QString::fromUtf8("Otwórz po zapisaniu"), GBFile);
    CBShowSaved->setObjectName("CBShowSaved");
    auto* file = new QGridLayout(GBFile);
    file->addWidget(EFile, 0, 0);
    file->addWidget(SBFile, 0, 1);
    file->addWidget(CBShowSaved, 1, 0, 1, 2);
    BSave = MakeButton(ButtonsPanel, "BSave", "Zapisz");
    BSave->setDefault(true);
    BClose = MakeButton(ButtonsPanel, "BClose", "Zamknij");
    // The leading stretch pushes the buttons to the right edge. The row is kept in a member so
    // that derived dialogs can reach it.
    ButtonRow = new QHBoxLayout;
    ButtonRow->addStretch(1);
    ButtonRow->addWidget(BSave);
    ButtonRow->addWidget(BClose);
    auto* panel = new QVBoxLayout(ButtonsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(GBFile);
    panel->addLayout(ButtonRow);
    // CheckBeforeSave runs first, so a refused choice never leads to the question about replacing
    // a file. If either step says no or throws, done is not reached and the dialog stays open with
    // its choices.
    connect(BSave, &QPushButton::clicked, this, [this] {
        try {
            if (CheckBeforeSave() && FConfirmed.Confirm(EFile->text().trimmed()))
                done(1);
        } catch (const std::exception& e) {
            ErrorMsg(QString::fromStdString(ReasonOfError(e)));
        }
    });
    connect(BClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(SBFile, &QToolButton::clicked, this, [this] { SBFileClick(); });
    // textChanged also fires for setText, so a name set by SetFileName or picked in the file
    // dialog updates BSave just as typing does.
    connect(EFile, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
}

std::string TFileReportWnd::GetFileName() const {
    return EFile->text().trimmed().toStdString();
}

void TFileReportWnd::SetFileName(const QString& name) {
    EFile->setText(name.trimmed());
}

bool TFileReportWnd::GetOpenAfterSave() const {
    return CBShowSaved->isChecked();
}

void TFileReportWnd::UpdateButtons() {
    // GetFileName trims, so a name made of spaces alone counts as none and leaves BSave disabled.
    BSave->setEnabled(GetCheckedColumnCount() > 0 && !GetFileName().empty());
}

void TFileReportWnd::SBFileClick() {
    try {
        // Asks in the program's words before it picks an existing file.
        TReplaceAskingFileDialog dialog(this);
        dialog.setFilter(dialog.filter() | QDir::Hidden);
        // Added by Qt when the typed name has no extension: "list" becomes "list.html" in the HTML
        // dialog.
        dialog.setDefaultSuffix(FSuffix);
        dialog.setNameFilters(FileFilters(FFilters));
        const QString current = EFile->text().trimmed();
        if (!current.isEmpty())
            dialog.selectFile(current);
        // Points at a local object, so it must be null again before that object is gone; the
        // normal path and the catch block both see to it.
        FFileDialog = &dialog;
        const int answer = dialog.exec();
        FFileDialog = nullptr;
        // A cancelled dialog leaves EFile and the remembered confirmation untouched.
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        EFile->setText(dialog.selectedFiles().first());
        // Records the path this dialog has settled, which BSave's Confirm consults later.
        FConfirmed.Chosen(dialog.selectedFiles().first());
        UpdateButtons();
    } catch (const std::exception& e) {
        FFileDialog = nullptr;
        ErrorMsg(QString::fromStdString(ReasonOfError(e)));
    }
}

THtmlReportWnd::THtmlReportWnd(QWidget* parent)
    : TFileReportWnd("html", {TFileKind::Html, TFileKind::All}, parent) {
    setObjectName("HtmlReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport jako HTML"));
}

// The base constructor has already set the window title, suffix and filters; the object name is
// then replaced.
THtmlSalesReportWnd::THtmlSalesReportWnd(QWidget* parent) : THtmlReportWnd(parent) {
    setObjectName("HtmlSalesReportWnd");
}

TXlsReportWnd::TXlsReportWnd(QWidget* parent)
    : TFileReportWnd("xls", {TFileKind::Xls, TFileKind::Xml, TFileKind::All}, parent) {
    setObjectName("XlsReportWnd");
    setWindowTitle(QString::fromUtf8("Zapisz raport jako arkusz Excel"));
    GBTitle->setTitle(QString::fromUtf8("Tytuł arkusza:"));
    LRemarks = new QLabel(
        QString::fromUtf8("*) To narzędzie tworzy arkusze w formacie Excel 2003 XML. Pliki powinny "
                          "mieć rozszerzenie .xls lub .xml."),
        GBFile);
    LRemarks->setObjectName("LRemarks");
    LRemarks->setWordWrap(true);
    // The cast relies on TFileReportWnd having given GBFile a QGridLayout. Rows 0 and 1 hold the
    // file name and CBShowSaved, so the note takes row 2 across both columns.
    static_cast<QGridLayout*>(GBFile->layout())->addWidget(LRemarks, 2, 0, 1, 2);
}

// Works for dialogs whose range group still has the QVBoxLayout made by the base constructor, as
// the cast is unchecked. The box belongs to GBRange; the returned pointer is for reading its state
// and must not be deleted while the dialog lives.
QCheckBox* AddSummaryCheckBox(TExportReportBaseWnd& dialog) {
    auto* box = new QCheckBox(QString::fromUtf8("Dołącz podsumowanie kwot (jeśli możliwe)"),
                              dialog.GBRange);
    box->setObjectName("CBSummary");
    // Below the range's radio buttons.
    static_cast<QVBoxLayout*>(dialog.GBRange->layout())->addWidget(box);
    return box;
}
