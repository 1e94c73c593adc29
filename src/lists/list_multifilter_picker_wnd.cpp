#include "lists/list_multifilter_picker_wnd.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lists/multifilter_dict.h"
#include "shell/dialog_support.h"

namespace {

constexpr const char* kClassName = "TListMultifilterPickerWnd";

QString ToQString(const WideString& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TListMultifilterPickerWnd::TListMultifilterPickerWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("ListMultifilterPickerWnd");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Filtr");
    setMinimumSize(330, 250);
    resize(330, 257);
    List = new QTreeWidget(this);
    List->setObjectName("List");
    List->setColumnCount(1);
    List->setHeaderHidden(true);
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setStretchLastSection(false);
    BAll = new QPushButton("Wszystkie", this);
    BAll->setObjectName("BAll");
    BNone = new QPushButton("Żaden", this);
    BNone->setObjectName("BNone");
    BOK = new QPushButton("OK", this);
    BOK->setObjectName("BOK");
    BOK->setDefault(true);
    BCancel = new QPushButton("Anuluj", this);
    BCancel->setObjectName("BCancel");
    for (QPushButton* button : {BAll, BNone, BCancel})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {BAll, BNone, BOK, BCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(List);
    layout->addLayout(buttons);

    DesktopGeometry = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? screen->virtualGeometry() : QRect();
    };
    connect(BAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(BNone, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TListMultifilterPickerWnd* TListMultifilterPickerWnd::Shared() {
    return KeptWindow<TListMultifilterPickerWnd>(kClassName);
}

void TListMultifilterPickerWnd::Fill(TMultifilterDict& dictionary) {
    FDictionary = &dictionary;
    List->clear();
    for (int i = 0; i < dictionary.Count(); ++i) {
        const TMultifilterDictItem* item = dictionary.Items[static_cast<size_t>(i)];
        auto* row = new QTreeWidgetItem(List, QStringList{ToQString(item->Text)});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(0, item->Ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void TListMultifilterPickerWnd::SetAllChecks(bool checked) {
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        List->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TListMultifilterPickerWnd::BOKClick() {
    if (FDictionary != nullptr) {
        const int count = std::min(List->topLevelItemCount(), FDictionary->Count());
        for (int i = 0; i < count; ++i)
            FDictionary->Items[static_cast<size_t>(i)]->Ticked =
                List->topLevelItem(i)->checkState(0) == Qt::Checked;
    }
    accept();
}

void TListMultifilterPickerWnd::showEvent(QShowEvent* event) {
    if (AnchorX != 0 && AnchorY != 0) {
        const QRect desktop = DesktopGeometry ? DesktopGeometry() : QRect();
        int x = std::max(AnchorX, 0);
        int y = std::max(AnchorY, 0);
        const int w = frameGeometry().width();
        const int h = frameGeometry().height();
        if (x + w > desktop.x() + desktop.width())
            x += AnchorWidth - w;
        if (y + h > desktop.y() + desktop.height())
            y -= h + AnchorHeight;
        move(x, y);
    }
    AnchorX = AnchorY = 0;
    QDialog::showEvent(event);
    FitColumn();
}

void TListMultifilterPickerWnd::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitColumn();
}

void TListMultifilterPickerWnd::FitColumn() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    List->setColumnWidth(0, std::max(List->viewport()->width() - scrollBar, 0));
}
