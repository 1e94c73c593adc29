/*
 * Shows a dictionary's values as check boxes and writes the ticks back only when OK is pressed.
 * Fill hands the dictionary to the model, which copies the ticks, so clicks and the All and None
 * buttons change the copy alone. The caller then sets the anchor and shows the window; showing
 * uses up the anchor, and hiding forgets the dictionary and frees the copy. Fill is therefore
 * needed before each show.
 */
#include "lists/list_multifilter_picker_wnd.h"

#include <malloc.h>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "lists/multifilter_dict.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/qt_texts.h"

namespace {

constexpr const char* kClassName = "TListMultifilterPickerWnd";

}  // namespace

void TMultifilterPickModel::Reset(const TMultifilterDict* dictionary) {
    beginResetModel();
    FDictionary = dictionary;
    // Swapping with an empty temporary frees the buffer, where clear() would keep its capacity;
    // the release of memory on closing depends on this.
    std::vector<uint8_t>().swap(FChecks);
    if (dictionary != nullptr) {
        FChecks.resize(static_cast<size_t>(dictionary->Count()));
        for (int i = 0; i < dictionary->Count(); ++i)
            FChecks[static_cast<size_t>(i)] = dictionary->IsTicked(i) ? 1 : 0;
    }
    endResetModel();
}

void TMultifilterPickModel::SetAll(bool checked) {
    std::fill(FChecks.begin(), FChecks.end(), checked ? 1 : 0);
    // One signal covers the whole range, rows 0 to 2 for three values. With no rows there is no
    // valid index to send.
    if (!FChecks.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

int TMultifilterPickModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FChecks.size());
}

QModelIndex TMultifilterPickModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || static_cast<size_t>(row) >= FChecks.size())
        return {};
    return createIndex(row, column);
}

QVariant TMultifilterPickModel::data(const QModelIndex& index, int role) const {
    // The dictionary is checked first because its text is read below on each request, never cached
    // here.
    if (FDictionary == nullptr || !index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return FromWide(FDictionary->Text(index.row()));
    if (role == Qt::CheckStateRole)
        return IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TMultifilterPickModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // The value arrives as a Qt::CheckState number; anything but Checked, a partial check
    // included, is stored as 0.
    FChecks[static_cast<size_t>(index.row())] =
        value.toInt() == static_cast<int>(Qt::Checked) ? 1 : 0;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// cppcheck-suppress unusedFunction ; Qt calls it as the model's override
Qt::ItemFlags TMultifilterPickModel::flags(const QModelIndex& index) const {
    // Leaving out ItemIsSelectable keeps a click from selecting the row while the check box still
    // toggles.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

TListMultifilterPickerWnd::TListMultifilterPickerWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("ListMultifilterPickerWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Filtr");
    setMinimumSize(330, 250);
    resize(330, 257);
    List = new QListView(this);
    List->setObjectName("List");
    // The list view is the model's parent and deletes it; the Model member is only a pointer to
    // it.
    Model = new TMultifilterPickModel(List);
    List->setModel(Model);
    // Every row is one line high: the view then measures none of them.
    List->setUniformItemSizes(true);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BAll = new QPushButton("Wszystkie", this);
    BAll->setObjectName("BAll");
    BNone = new QPushButton("Żaden", this);
    BNone->setObjectName("BNone");
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BAll, BNone, BOK, BCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(List);
    layout->addLayout(buttons);

    // A replaceable function, so a caller can put another area in its place; without a screen it
    // gives an empty rectangle.
    DesktopGeometry = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->virtualGeometry() : QRect();
    };
    connect(BAll, &QPushButton::clicked, this, [this] { Model->SetAll(true); });
    connect(BNone, &QPushButton::clicked, this, [this] { Model->SetAll(false); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TListMultifilterPickerWnd* TListMultifilterPickerWnd::Shared() {
    return KeptWindow<TListMultifilterPickerWnd>(kClassName);
}

void TListMultifilterPickerWnd::Fill(TMultifilterDict& dictionary) {
    FDictionary = &dictionary;
    Model->Reset(&dictionary);
    List->scrollToTop();
}

void TListMultifilterPickerWnd::BOKClick() {
    if (FDictionary != nullptr) {
        // IsChecked does not test its row, so the smaller count bounds both sides: 5 check boxes
        // against 3 values copy 3.
        const int count = std::min(Model->rowCount(), FDictionary->Count());
        for (int i = 0; i < count; ++i)
            FDictionary->SetTicked(i, Model->IsChecked(i));
    }
    // Must follow the copying: accept() hides the window, and hideEvent then clears both the
    // pointer and the check boxes.
    accept();
}

void TListMultifilterPickerWnd::showEvent(QShowEvent* event) {
    if (AnchorX != 0 && AnchorY != 0) {
        const QRect desktop = DesktopGeometry ? DesktopGeometry() : QRect();
        int x = std::max(AnchorX, 0);
        int y = std::max(AnchorY, 0);
        const int w = frameGeometry().width();
        const int h = frameGeometry().height();
        // Aligns the right edges of window and control instead: x 1800, width 330, desktop 1920,
        // control width 27 give 1800 + 27 - 330 = 1497.
        if (x + w > desktop.x() + desktop.width())
            x += AnchorWidth - w;
        // AnchorY is the control's bottom edge, so this puts the window above it: y 1000, height
        // 257, desktop 1080, control height 27 give 1000 - 284 = 716, ending at the control's top,
        // 973.
        if (y + h > desktop.y() + desktop.height())
            y -= h + AnchorHeight;
        move(x, y);
    }
    // An anchor serves one show only; a later show without a new one is not moved here.
    AnchorX = AnchorY = 0;
    QDialog::showEvent(event);
}

void TListMultifilterPickerWnd::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Closed: the check boxes and the dictionary's values are the caller's
    // again; what the list held goes back to the system.
    FDictionary = nullptr;
    // Comes before malloc_trim, which can hand back only memory that has already been freed.
    Model->Reset(nullptr);
    malloc_trim(0);
}
