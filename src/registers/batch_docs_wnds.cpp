/*
 * Builds the dialogs that collect the choices for printing documents or saving them to PDF in
 * batches, with the folder picker and the folder check that saving relies on. The dialogs only
 * gather choices: they close with OK once the number fields and the paper size pass, and the
 * caller then reads the controls. When saving starts, the directory text goes through
 * EnsureSaveFolder, which may create the folder or open the picker, and comes back into the field
 * and the settings. The picker exchanges its folder through Path, which the caller sets before
 * showing it and reads only after OK.
 */
#include "registers/batch_docs_wnds.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "editors/copy_headers_frame.h"
#include "layout/invoice_script.h"
#include "platform/translation/lookup.h"
#include "shell/services/document_output.h"
#include "shell/services/error_reasons.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/field_questions.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_number_field.h"
#include "shell/toolkit/window_registry.h"

namespace {

// The owner becomes the Qt parent and deletes the button with itself, so callers only borrow the
// pointer.
QPushButton* NewButton(QWidget* owner, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), owner);
    button->setObjectName(name);
    return button;
}

// Fits controls whose constructor takes a text and a parent, such as QGroupBox, QRadioButton,
// QCheckBox and QLabel. QToolButton has no such constructor, so TSaveDocsWnd creates that one
// directly.
template <typename TControl>
TControl* NewControl(QWidget* owner, const char* name, const char* text) {
    auto* control = new TControl(QString::fromUtf8(text), owner);
    control->setObjectName(name);
    return control;
}

// Copy headers and count from DefaultPages (0 outside 0-6) and CopyCount.
void ResetCopies(const TMySettings& settings, TCopyHeadersFrame& frame) {
    const int pages = settings.DefaultPages;
    // For example, a stored 6 is kept, while 7 or -1 selects 0.
    frame.SetValue(pages >= 0 && pages <= 6 ? pages : 0);
    frame.SetCopyCount(settings.CopyCount);
}

// The printer dialog of the printer of the output of `session`, the run the
// dialog `owner` runs for; nothing without one.
void ShowPrinterSetup(QWidget* owner, TRunSession& session) {
    TDocumentOutput* output = session.DocumentOutput();
    if (output == nullptr)
        return;
    // The dialog works on the output's own printer object, so an accepted change is held there and
    // the result of exec needs no handling.
    QPrintDialog dialog(output->Printer(), owner);
    dialog.exec();
}

// Connects a button to a handler whose failure is shown.
template <typename TOwner>
void OnClick(QAbstractButton* button, TOwner* owner, void (TOwner::*handler)()) {
    // Passing the owner as context ends the connection when the owner is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(button, &QAbstractButton::clicked, owner, [owner, handler] {
        // Qt does not support exceptions that pass out of a slot into its event loop, so they have
        // to be caught here.
        try {
            (owner->*handler)();
        } catch (...) {
            ShowCurrentException();
        }
    });
}

}  // namespace

// --- TPrintDocsWnd ---

TPrintDocsWnd::TPrintDocsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("PrintDocsWnd");
    setWindowTitle(QString::fromUtf8("Drukuj dokumenty"));
    auto* layout = new QVBoxLayout(this);
    GBCopies = NewControl<QGroupBox>(this, "GBCopies", "Kopie:");
    auto* copies = new QVBoxLayout(GBCopies);
    CopyHeadersFrame = new TCopyHeadersFrame(GBCopies);
    CopyHeadersFrame->setObjectName("CopyHeadersFrame");
    CopyHeadersFrame->SetCountVisible(true);
    copies->addWidget(CopyHeadersFrame);
    layout->addWidget(GBCopies);
    GBRange = NewControl<QGroupBox>(this, "GBRange", "Zakres:");
    auto* range = new QVBoxLayout(GBRange);
    RBAll = NewControl<QRadioButton>(GBRange, "RBAll", "Wszystkie widoczne");
    RBSelected = NewControl<QRadioButton>(GBRange, "RBSelected", "Tylko zaznaczone");
    // Radio buttons with the same parent exclude each other, so RBAll and RBSelected must both
    // stay children of GBRange.
    RBSelected->setChecked(true);
    CBNoKP = NewControl<QCheckBox>(GBRange, "CBNoKP", "Pomiń dowody wpłaty (KP)");
    CBNoKW = NewControl<QCheckBox>(GBRange, "CBNoKW", "Pomiń dowody wypłaty (KW)");
    CBNoRemittances = NewControl<QCheckBox>(GBRange, "CBNoRemittances", "Pomiń polecenia przelewu");
    // Ticked means left out: payment documents are printed along only after the user clears a box.
    for (QCheckBox* box : {CBNoKP, CBNoKW, CBNoRemittances})
        box->setChecked(true);
    // The element type is spelled out because a braced list of radio button and check box pointers
    // has no common type to deduce.
    for (QWidget* control :
         std::initializer_list<QWidget*>{RBAll, RBSelected, CBNoKP, CBNoKW, CBNoRemittances})
        range->addWidget(control);
    layout->addWidget(GBRange);
    auto* buttons = new QHBoxLayout;
    BPrinter = NewButton(this, "BPrinter", "Drukarka...");
    BPrint = NewButton(this, "BPrint", "Drukuj");
    BPrint->setDefault(true);
    BCancel = NewButton(this, "BCancel", "Anuluj");
    buttons->addWidget(BPrinter);
    buttons->addStretch(1);
    buttons->addWidget(BPrint);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    OnClick(BPrint, this, &TPrintDocsWnd::BPrintClick);
    // RunServices is asked at the click, not here, because the opener is known only while RunFor
    // is running.
    connect(BPrinter, &QPushButton::clicked, this,
            [this] { ShowPrinterSetup(this, RunServices().Session); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrintDocsWnd::showEvent(QShowEvent* event) {
    // Under RunFor these are the settings of the opener's window, which may differ from those
    // given to the constructor.
    ResetCopies(RunServices().Settings, *CopyHeadersFrame);
    QDialog::showEvent(event);
}

bool TPrintDocsWnd::IgnoreIncomingVouchers() const {
    // The box reads "skip cash-in vouchers (KP)", so true means that they are left out; KW below
    // stands for cash-out vouchers.
    return CBNoKP->isChecked();
}

bool TPrintDocsWnd::IgnoreOutgoingVouchers() const {
    return CBNoKW->isChecked();
}

bool TPrintDocsWnd::IgnoreRemittanceForms() const {
    return CBNoRemittances->isChecked();
}

void TPrintDocsWnd::BPrintClick() {
    // The number fields come first, so the paper check runs only on accepted input. If either one
    // fails, accept is not reached and the dialog stays open with its choices.
    if (NumberFieldsAccepted(this) &&
        TInvoiceScript::CheckInvoicePaperSize(OutputSheet(RunServices().Session.DocumentOutput())))
        accept();
}

// --- TSaveDocsWnd ---

TSaveDocsWnd::TSaveDocsWnd(const TApplicationServices& services, QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
    setObjectName("SaveDocsWnd");
    setWindowTitle(QString::fromUtf8("Zapisz dokumenty do PDF"));
    auto* layout = new QVBoxLayout(this);
    GBRange = NewControl<QGroupBox>(this, "GBRange", "Kopie i zakres:");
    auto* range = new QVBoxLayout(GBRange);
    CopyHeadersFrame = new TCopyHeadersFrame(GBRange);
    CopyHeadersFrame->setObjectName("CopyHeadersFrame");
    CopyHeadersFrame->SetCountVisible(true);
    // Changes the caption of this frame instance only; the print dialog has its own frame and
    // keeps the frame's usual text.
    CopyHeadersFrame->LPrint->setText(QString::fromUtf8("Nagłówek:"));
    range->addWidget(CopyHeadersFrame);
    RBAll = NewControl<QRadioButton>(GBRange, "RBAll", "Wszystkie widoczne");
    RBSelected = NewControl<QRadioButton>(GBRange, "RBSelected", "Tylko zaznaczone");
    RBSelected->setChecked(true);
    range->addWidget(RBAll);
    range->addWidget(RBSelected);
    layout->addWidget(GBRange);

    GBLayout = NewControl<QGroupBox>(this, "GBLayout", "Układ:");
    auto* pageLayout = new QHBoxLayout(GBLayout);
    // The label says that layout and format come from the active printer's settings, which is why
    // a dialog for PDF files offers a printer button.
    LLayout =
        NewControl<QLabel>(GBLayout, "LLayout",
                           "Układ i format dokumentów są pobierane z ustawień aktywnej drukarki.");
    LLayout->setWordWrap(true);
    BPrinter = NewButton(GBLayout, "BPrinter", "Zmień...");
    pageLayout->addWidget(LLayout, 1);
    pageLayout->addWidget(BPrinter, 0, Qt::AlignTop);
    layout->addWidget(GBLayout);

    GBDirectory = NewControl<QGroupBox>(this, "GBDirectory", "Katalog i pliki:");
    auto* directory = new QVBoxLayout(GBDirectory);
    LDirectory = NewControl<QLabel>(GBDirectory, "LDirectory", "Katalog:");
    directory->addWidget(LDirectory);
    auto* row = new QHBoxLayout;
    EDirectory = new QLineEdit(GBDirectory);
    EDirectory->setObjectName("EDirectory");
    SBDirectory = new QToolButton(GBDirectory);
    SBDirectory->setObjectName("SBDirectory");
    SBDirectory->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    row->addWidget(EDirectory, 1);
    row->addWidget(SBDirectory);
    directory->addLayout(row);
    CBSignDigitally =
        NewControl<QCheckBox>(GBDirectory, "CBSignDigitally", "Podpisz pliki wynikowe cyfrowo");
    CBOverwritePrompt = NewControl<QCheckBox>(GBDirectory, "CBOverwritePrompt",
                                              "Pytaj przed nadpisaniem istniejących plików");
    CBOverwritePrompt->setChecked(true);
    directory->addWidget(CBSignDigitally);
    directory->addWidget(CBOverwritePrompt);
    layout->addWidget(GBDirectory);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BStart = NewButton(this, "BStart", "Start");
    BStart->setDefault(true);
    BCancel = NewButton(this, "BCancel", "Anuluj");
    buttons->addWidget(BStart);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);

    // The field is filled once, at construction, from the dialog's own services, as no opener is
    // set yet. Later showings keep whatever the field holds.
    const QString stored = QString::fromStdString(Services().Settings.PDFMultipleSaveDirectory);
    // The test uses the trimmed path although the text is entered as stored; this works because
    // GetDirectory trims again on every read.
    if (!stored.trimmed().isEmpty() && QDir(stored.trimmed()).exists())
        EDirectory->setText(stored);
    else
        EDirectory->setText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    connect(EDirectory, &QLineEdit::textChanged, this, [this] { UpdateStartButton(); });
    OnClick(BStart, this, &TSaveDocsWnd::BStartClick);
    OnClick(SBDirectory, this, &TSaveDocsWnd::SBDirectoryClick);
    connect(BPrinter, &QPushButton::clicked, this,
            [this] { ShowPrinterSetup(this, RunServices().Session); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The field was filled before textChanged was connected, so the first state has to be set by
    // hand. The documents location can be empty when the system offers none, and Start is then
    // disabled.
    UpdateStartButton();
    setMinimumWidth(420);
}

void TSaveDocsWnd::showEvent(QShowEvent* event) {
    ResetCopies(RunServices().Settings, *CopyHeadersFrame);
    QDialog::showEvent(event);
}

QString TSaveDocsWnd::GetDirectory() const {
    // The button state, the start and the picker all read the field through here, so a field
    // holding only blanks counts as empty and "  /a/b " is used as "/a/b".
    return EDirectory->text().trimmed();
}

bool TSaveDocsWnd::SignFiles() const {
    return CBSignDigitally->isChecked();
}

bool TSaveDocsWnd::OverwritePrompt() const {
    return CBOverwritePrompt->isChecked();
}

bool TSaveDocsWnd::AllVisible() const {
    // False means that only the selected documents are wanted, since one of the two buttons is
    // checked from construction on.
    return RBAll->isChecked();
}

int TSaveDocsWnd::GetCopyHeaders() const {
    return CopyHeadersFrame->GetValue();
}

int TSaveDocsWnd::GetCopyCount() const {
    return CopyHeadersFrame->GetCopyCount();
}

void TSaveDocsWnd::UpdateStartButton() {
    // The constructor calls this too, and at that point a subclass's override would not be reached
    // yet.
    BStart->setEnabled(!GetDirectory().isEmpty());
}

void TSaveDocsWnd::BStartClick() {
    if (!NumberFieldsAccepted(this))
        return;
    const QString directory = GetDirectory();
    // Start is disabled while the field is empty, so this matters only when the method is called
    // directly.
    if (directory.isEmpty())
        return;
    // EnsureSaveFolder may replace its argument, so it gets a copy that can be compared with what
    // was typed.
    QString chosen = directory;
    const bool ready = EnsureSaveFolder(chosen);
    // Done before looking at the result, so the field shows the folder last dealt with even when
    // the user then gives up.
    if (chosen != directory)
        EDirectory->setText(chosen);
    if (!ready) {
        FocusField(EDirectory);
        return;
    }
    // Stored before the paper check: if the sheet is refused, the dialog stays open but the folder
    // is already remembered.
    RunServices().Settings.PDFMultipleSaveDirectory = GetDirectory().toStdString();
    if (TInvoiceScript::CheckInvoicePaperSize(OutputSheet(RunServices().Session.DocumentOutput())))
        accept();
}

void TSaveDocsWnd::SBDirectoryClick() {
    auto* browse = GetWindowAs<TBrowseFoldersWnd>("TBrowseFoldersWnd");
    if (browse == nullptr)
        return;
    // Path still holds the folder of an earlier use of this shared window, so it is set before
    // each showing.
    browse->Path = GetDirectory();
    if (ExecOver(*browse, this) != QDialog::Accepted)
        return;
    EDirectory->setText(browse->Path);
    UpdateStartButton();
}

namespace {

// The texts stay in the save dialog's section although EnsureSaveFolder is a free function, so its
// questions read the same wherever it is called from.
QString SaveFolderText(const char* key) {
    return TBaseForm::SectionText("SAVEDOCSWND", key);
}

QString SaveFolderText(const char* key, std::initializer_list<QString> args) {
    return TBaseForm::SectionText("SAVEDOCSWND", key, args);
}

// The folder the picker opens at for `folder`, which does not exist: the
// nearest folder above it that does.
QString NearestExistingFolder(const QString& folder) {
    // Cleaning drops a trailing slash, which would otherwise make the first step up return the
    // same folder without the slash.
    QString path = QDir::cleanPath(folder.isEmpty() ? QDir::homePath() : folder);
    // With only /home/a existing, /home/a/x/y is tried first, then /home/a/x, and /home/a is
    // returned.
    while (!QFileInfo(path).isDir()) {
        const QString above = QFileInfo(path).path();
        // A root is its own parent. Without this test a root that is not there, such as a missing
        // drive, would keep the loop running forever.
        if (above == path)
            return QDir::homePath();
        path = above;
    }
    return path;
}

}  // namespace

bool EnsureSaveFolder(QString& folder) {
    folder = folder.trimmed();
    // Creating and choosing both lead back to this test, so true is returned only for a folder
    // just seen on disk.
    while (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // The preset answer means "choose another", which sends an empty folder past the question
        // and straight to the picker.
        int answer = kIdNo;
        if (!folder.isEmpty()) {
            const QString native = QDir::toNativeSeparators(folder);
            // The three buttons answer in order: Yes creates the folder, No goes on to the picker,
            // Cancel keeps things as they are.
            answer = AskChoice(SaveFolderText("DirectoryDoesntExist", {native}), kMbIconExclamation,
                               SaveFolderText("BCreateFolder"), SaveFolderText("BChooseFolder"),
                               SaveFolderText("BKeepFolder"));
            if (answer == kIdCancel)
                return false;
        }
        if (answer == kIdYes) {
            std::error_code error;
            // The overload with an error code reports failure without throwing, so the loop can
            // tell the reason and ask again.
            std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
            // An error is passed over if the folder is there all the same, because the loop test
            // then accepts it.
            if (error && !QFileInfo(folder).isDir())
                ErrorMsg(SaveFolderText(
                    "FolderNotCreated",
                    {QDir::toNativeSeparators(folder), QString::fromStdString(WriteFailureSentence(
                                                           folder.toStdString(), error.value()))}));
            continue;
        }
        auto* browse = GetWindowAs<TBrowseFoldersWnd>("TBrowseFoldersWnd");
        if (browse == nullptr)
            return false;
        browse->Path = NearestExistingFolder(folder);
        // No dialog is known here to place the picker over, hence the null owner. Cancelling
        // leaves `folder` as it was.
        if (ExecOver(*browse, nullptr) != QDialog::Accepted)
            return false;
        folder = browse->Path;
    }
    return true;
}

// --- TBrowseFoldersWnd ---

TBrowseFoldersWnd::TBrowseFoldersWnd(QWidget* parent) : QDialog(parent), TBaseForm(this) {
    setObjectName("BrowseFoldersWnd");
    setWindowTitle(QString::fromUtf8("Przeglądanie w poszukiwaniu folderu"));
    auto* layout = new QVBoxLayout(this);
    LCaption = new QLabel(this);
    LCaption->setObjectName("LCaption");
    layout->addWidget(LCaption);
    Folders = new QFileSystemModel(this);
    // Directories and drives only, so no file can be picked as the target.
    Folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    Folders->setRootPath(QDir::rootPath());
    Tree = new QTreeView(this);
    // The object name differs from the member name: a lookup by name has to ask for "Panel".
    Tree->setObjectName("Panel");
    Tree->setModel(Folders);
    // Column 0 is the name; size, type and date are hidden.
    for (int column = 1; column < Folders->columnCount(); ++column)
        Tree->hideColumn(column);
    Tree->setHeaderHidden(true);
    layout->addWidget(Tree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BOK = NewButton(this, "BOK", "OK");
    BCancel = NewButton(this, "BCancel", "Anuluj");
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    OnClick(BOK, this, &TBrowseFoldersWnd::BOKClick);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 420);
}

void TBrowseFoldersWnd::showEvent(QShowEvent* event) {
    // CaptionText is a plain field that can be set at any time after construction, so it is
    // applied at each showing.
    LCaption->setText(CaptionText);
    const QModelIndex start = Folders->index(Path);
    // An empty or missing path gives an invalid index, and the tree then keeps its current row.
    if (start.isValid()) {
        Tree->setCurrentIndex(start);
        Tree->scrollTo(start);
    }
    // With the focus on OK, Enter confirms the folder the tree opened at.
    BOK->setFocus();
    QDialog::showEvent(event);
}

void TBrowseFoldersWnd::BOKClick() {
    const QModelIndex chosen = Tree->currentIndex();
    // With no current row, Path keeps what the caller put in and the dialog still closes with OK.
    if (chosen.isValid())
        Path = Folders->filePath(chosen);
    accept();
}
