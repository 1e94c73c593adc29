/*
 * Edits the texts of one document language in a three-column grid, where only the third column of
 * value rows can change. Choosing a record activates its shell, reads the rows into FRows and
 * fills the grid from them; edits then stay in the grid cells until Save merges them over FRows
 * and writes them through the shell. FModified drives the buttons and the star in the tab title.
 * Activating a document language switches the shell for the whole program, so each such stretch
 * sits in a block guarded by TGUIShellAfterwards, and messages are shown outside it.
 */
#include "shell/document_languages/doc_transl_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "platform/translation/shells.h"
#include "shell/settings_window/page_support.h"
#include "shell/toolkit/color_shading.h"
#include "shell/toolkit/language_frames.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/qt_texts.h"

namespace {

constexpr int kTextColumn = 2;
constexpr int kLockedShadePercent = 7;

QColor FromRgbValue(std::uint32_t value) {
    // Red is the lowest byte, so 0x000080 gives red 128. ShowRows packs the colour in the same
    // order before darkening it.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

bool IsComment(const TTranslationRow& row) {
    return QString::fromStdString(row.Name).toLower().startsWith("_comment_");
}

// The text colour of a cell in columns 1 and 2 by the row's kind.
QColor TextColour(const TTranslationRow& row, int column) {
    switch (row.Kind) {
        case TTranslationRowKind::Heading:
            return QColor(0, 128, 0);
        case TTranslationRowKind::Include:
            return QColor(128, 0, 0);
        case TTranslationRowKind::Value:
            if (IsComment(row))
                return QColor(128, 128, 128);
            return column == 1 ? QColor(128, 0, 0) : QColor(0, 0, 128);
        case TTranslationRowKind::Separator:
            break;
    }
    return QColor(Qt::black);
}

}  // namespace

TGUIShellAfterwards::~TGUIShellAfterwards() {
    // Runs on every way out of the guarded block, exceptions included, so that later text lookups
    // do not read from the document language.
    GLS_ActivateShell(0);
}

TDocTranslFrm::TDocTranslFrm(QWidget* parent) : QWidget(parent), TBaseForm(this) {
    setObjectName("DocTranslFrm");
    // Entering the frame gives the grid the focus: made first, it comes
    // first in the frame's Tab order, and the buttons above it after it. (A
    // focus proxy would do the first, but Tab would then pass the buttons
    // by.)
    auto* gridPanel = new QWidget(this);
    gridPanel->setObjectName("GridPanel");
    FGrid = new QTableWidget(gridPanel);
    FGrid->setObjectName("Grid");
    FSave = new QPushButton("Zapisz", this);
    FSave->setObjectName("BSave");
    FUndo = new QPushButton("Cofnij zmiany", this);
    FUndo->setObjectName("BUndo");
    FCopyFrom = new QPushButton("Kopiuj z:", this);
    FCopyFrom->setObjectName("BCopyFrom");
    FLanguageFrame = new TDocLanguageFrame(this);
    FLanguageFrame->setObjectName("LanguageFrame");
    FLanguageFrame->Load();
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(FGrid);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FSave);
    buttons->addWidget(FUndo);
    buttons->addSpacing(12);
    buttons->addWidget(FCopyFrom);
    buttons->addWidget(FLanguageFrame);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(gridPanel, 1);

    FGrid->setColumnCount(3);
    FGrid->verticalHeader()->hide();
    FGrid->setWordWrap(false);
    FGrid->setTextElideMode(Qt::ElideRight);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FGrid->setTabKeyNavigation(true);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FGrid->setFont(QFont("Arial", 8));
    // Taken from the metrics of the font set just before; in the other order the rows would be
    // sized for the old font.
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 4);
    QPalette colours = FGrid->palette();
    colours.setColor(QPalette::HighlightedText, Qt::white);
    FGrid->setPalette(colours);
    // Key presses arrive at the grid, mouse presses and resizes at its viewport, so the filter has
    // to sit on both.
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);

    connect(FGrid, &QTableWidget::cellChanged, this,
            [this](int row, int column) { CellEdited(row, column); });
    connect(FSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClicked(); }); });
    connect(FUndo, &QPushButton::clicked, this, [this] { RunGuarded([this] { Undo(); }); });
    connect(FCopyFrom, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { CopyFrom(FLanguageFrame->GetSelectedRecord()); }); });
    SetHeadingCaptions();
    UpdateInterface();
}

// A record with a nonzero ResourceId can be viewed and copied from, but not edited or saved.
bool TDocTranslFrm::IsEditable() const {
    return FRecord != nullptr && FRecord->ResourceId == 0;
}

void TDocTranslFrm::SetLngRecord(translation::TLanguageRecord* record) {
    FRecord = record;
    // The languages to copy from are the others.
    FLanguageFrame->Load(FRecord);
    SetGrid();
    FModified = false;
    UpdateInterface();
}

void TDocTranslFrm::RefreshNames() {
    FLanguageFrame->Load(FRecord);
    UpdateInterface();
}

void TDocTranslFrm::SetTabSheet(QTabWidget* tabs, QWidget* sheet) {
    FTabs = tabs;
    FSheet = sheet;
    UpdateInterface();
}

void TDocTranslFrm::SetHeadingCaptions() {
    FGrid->setHorizontalHeaderLabels(
        {QString::fromStdU16String(GLS_LngStrW("TRANSLATIONFRAME", "GridCol0")),
         QString::fromStdU16String(GLS_LngStrW("TRANSLATIONFRAME", "GridCol1")),
         QString::fromStdU16String(GLS_LngStrW("TRANSLATIONFRAME", "GridCol2"))});
}

void TDocTranslFrm::SetGrid() {
    SetHeadingCaptions();
    if (FRecord == nullptr)
        return;
    {
        // The inner block ends the guard before ShowRows, which needs only the rows already read.
        TGUIShellAfterwards gui;
        FRecord->Activate();
        FRows = ReadShellRows();
    }
    ShowRows();
}

void TDocTranslFrm::ShowRows() {
    // Filling the cells fires cellChanged just as typing does; the flag keeps CellEdited from
    // marking the text as modified. The local object clears it even when filling throws.
    FFilling = true;
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{FFilling};
    const bool editable = IsEditable();
    const QColor window = FGrid->palette().color(QPalette::Base);
    const QColor locked = FromRgbValue(DarkenColor(
        static_cast<std::uint32_t>(window.red() | (window.green() << 8) | (window.blue() << 16)),
        kLockedShadePercent));
    const QColor buttonFace = FGrid->palette().color(QPalette::Button);
    FGrid->clearContents();
    FGrid->setRowCount(static_cast<int>(FRows.size()));
    QFont bold = FGrid->font();
    bold.setBold(true);
    for (int r = 0; r < static_cast<int>(FRows.size()); ++r) {
        const TTranslationRow& row = FRows[static_cast<size_t>(r)];
        const QString texts[3] = {row.Number == 0 ? QString() : QString::number(row.Number),
                                  QString::fromStdString(row.Name), FromWide(row.Text)};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            const bool isLocked = IsCellLocked(c, r);
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            // A locked cell is enabled only. A value cell can be selected even in a read-only
            // language, and edited only in an editable one.
            if (!isLocked) {
                flags |= Qt::ItemIsSelectable;
                if (editable)
                    flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
            item->setBackground(c == 0 ? buttonFace : isLocked ? locked : window);
            item->setForeground(c == 0 ? QColor(Qt::black) : TextColour(row, c));
            item->setTextAlignment((c == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            if (c == 1 && row.Kind == TTranslationRowKind::Heading)
                item->setFont(bold);
            FGrid->setItem(r, c, item);
        }
    }
    FGrid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    GoToFirstValue();
    LayoutColumns();
}

void TDocTranslFrm::GoToFirstValue() {
    // The first value of the first section.
    if (FGrid->rowCount() > 1)
        FGrid->setCurrentCell(1, kTextColumn);
}

// Lays the grid's third column over a copy of FRows. Numbers, names and kinds come from FRows,
// which itself does not follow the user's edits.
std::vector<TTranslationRow> TDocTranslFrm::CurrentRows() const {
    std::vector<TTranslationRow> rows = FRows;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (const QTableWidgetItem* item = FGrid->item(r, kTextColumn))
            rows[static_cast<size_t>(r)].Text = item->text().toStdU16String();
    }
    return rows;
}

bool TDocTranslFrm::Save() {
    if (!IsEditable() || FRecord->FileName.empty())
        return false;
    bool saved = false;
    {
        TGUIShellAfterwards gui;
        FRecord->Activate();
        // The backup must precede the write: if the file cannot be saved, the shell returns to its
        // former texts, while the grid and FModified keep the user's edits for another try.
        GLS_BackupShell();
        WriteShellRows(CurrentRows());
        if (const translation::TLanguageRecord* reference = translation::GetReferentialRes())
            translation::VerifyStrictValues(*FRecord, *reference);
        // Activated again so that the save does not depend on which shell the check against the
        // reference language left active.
        FRecord->Activate();
        saved = GLS_SaveShell(FRecord->FileName);
        if (!saved)
            GLS_RestoreShell();
    }
    if (saved) {
        // A name given in the header is the language's name everywhere.
        FRecord->LoadHeader();
        // Read again from the shell, so that the grid and FRows agree with what was saved.
        SetGrid();
        FModified = false;
        // The other translation frames in this window list this language under its name and must
        // reload it. findChildren leaves out the window itself, hence the separate call for this
        // frame afterwards.
        const QWidget* owner = window();
        for (QWidget* child : owner->findChildren<QWidget*>())
            if (auto* frame = dynamic_cast<TDocTranslFrm*>(child))
                frame->RefreshNames();
        RefreshNames();
    }
    return saved;
}

void TDocTranslFrm::SaveClicked() {
    // Save also answers false for a language that cannot be edited; that case stays silent.
    if (!Save() && IsEditable()) {
        ErrorMsg(GLS_LngStrW("TRANSLATIONFRAME", "ErrorCantSave",
                             QString::fromStdString(FRecord->FileName).toStdU16String()));
    }
}

void TDocTranslFrm::Undo() {
    if (!IsEditable())
        return;
    // The second button, No, is the default, so a hasty Enter keeps the edits.
    if (MsgBox(GLS_LngStrW("TRANSLATIONFRAME", "UndoPrompt"),
               kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
        return;
    Discard();
}

// Drops the edits without asking, by reading the record's rows again; Undo puts the question
// first.
void TDocTranslFrm::Discard() {
    SetGrid();
    FModified = false;
    UpdateInterface();
}

void TDocTranslFrm::CopyFrom(translation::TLanguageRecord* source) {
    if (!IsEditable() || source == nullptr || source == FRecord)
        return;
    if (MsgBox(GLS_LngStrW("TRANSLATIONFRAME", "CopyFromPrompt"),
               kMbYesNo | kMbIconQuestion | kMbDefButton2) == kIdNo)
        return;
    {
        TGUIShellAfterwards gui;
        source->Activate();
        // Only FRows and the grid take the source's rows. The edited record's shell is unchanged
        // until Save, so Undo can still bring its own texts back.
        FRows = ReadShellRows();
    }
    ShowRows();
    FModified = true;
    UpdateInterface();
}

void TDocTranslFrm::UpdateInterface() {
    const bool editable = IsEditable();
    FSave->setEnabled(FModified);
    FUndo->setEnabled(FModified);
    FCopyFrom->setEnabled(editable);
    // The reference language is offered first to copy from.
    if (FLanguageFrame->GetSelectedRecord() == nullptr)
        FLanguageFrame->SetSelection(translation::kLangPolish);
    // Needed when Polish is not in the list, as when it is the language being edited: the first
    // remaining language is then selected.
    if (FLanguageFrame->GetSelectedRecord() == nullptr && FLanguageFrame->CBLanguage->count() > 0)
        FLanguageFrame->CBLanguage->setCurrentIndex(0);
    FLanguageFrame->SetEnabled(editable);
    // Both stay null until SetTabSheet is called, and the title is left alone until then.
    if (FTabs != nullptr && FSheet != nullptr)
        FTabs->setTabText(FTabs->indexOf(FSheet), GetTitle() + (FModified ? "*" : ""));
}

QString TDocTranslFrm::GetTitle() const {
    return FRecord == nullptr ? QString() : DocLanguageName(*FRecord);
}

// Positions outside the rows count as locked, as do headings, includes and separators.
bool TDocTranslFrm::IsCellLocked(int column, int row) const {
    if (column != kTextColumn || row < 0 || row >= static_cast<int>(FRows.size()))
        return true;
    return FRows[static_cast<size_t>(row)].Kind != TTranslationRowKind::Value;
}

void TDocTranslFrm::NoEditWarn() {
    if (FWarned || !isVisible())
        return;
    // Set before the box opens, so events that arrive while it is up cannot open a second one. A
    // hidden frame returns earlier and does not use up the single warning.
    FWarned = true;
    WarnMsg(GLS_LngStrW("TRANSLATIONFRAME", "ErrorEmbeddedSchema"));
}

void TDocTranslFrm::OnShellLoaded() {
    SetHeadingCaptions();
    RefreshNames();
}

bool TDocTranslFrm::eventFilter(QObject* watched, QEvent* event) {
    // The columns follow the grid's visible width (which the scroll bar
    // narrows).
    if (watched == FGrid->viewport() && event->type() == QEvent::Resize)
        LayoutColumns();
    if (FRecord != nullptr && !IsEditable()) {
        // The keys that would begin editing. The event is passed on after the warning, so moving
        // about the grid still works.
        const bool editKey = watched == FGrid && event->type() == QEvent::KeyPress &&
                             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 ||
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        const bool click =
            watched == FGrid->viewport() && event->type() == QEvent::MouseButtonPress;
        if (editKey || click)
            RunGuarded([this] { NoEditWarn(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TDocTranslFrm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutColumns();
}

// The name column takes 35 % of what the number column leaves, up to a cap, and the text column
// gets the rest. At 120 dpi a viewport of 470 gives 70, 140 and 260; one of 1070 gives 70, 250 and
// 750, because 350 exceeds the cap of 250. A viewport narrower than the first column leaves the
// other two at 0 rather than negative.
void TDocTranslFrm::LayoutColumns() {
    const double scale = logicalDpiX() / 120.0;
    const int first = static_cast<int>(std::floor(70 * scale));
    const int rest = std::max(0, FGrid->viewport()->width() - first);
    const int second = std::min(static_cast<int>(std::floor(0.35 * rest)),
                                static_cast<int>(std::floor(250 * scale)));
    FGrid->setColumnWidth(0, first);
    FGrid->setColumnWidth(1, second);
    FGrid->setColumnWidth(2, rest - second);
}

void TDocTranslFrm::CellEdited(int row, int column) {
    if (FFilling || !IsEditable() || column != kTextColumn || row < 0)
        return;
    FModified = true;
    UpdateInterface();
}
