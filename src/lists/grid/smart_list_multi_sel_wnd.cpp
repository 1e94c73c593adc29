/*
 * Lets the user tick the entries of a column's dictionary and stores the sum of their ids in the
 * row. Item and Column have to be set before the dialog is shown, as showEvent builds the list
 * from them. BOKClick then relies on list row i being dictionary entry i.
 */
#include "lists/grid/smart_list_multi_sel_wnd.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "shell/toolkit/guarded.h"

TSmartListMultiSelWnd::TSmartListMultiSelWnd(QWidget* parent) : TSmartListEditDialog(parent) {
    setObjectName(QStringLiteral("SmartListMultiSelWnd"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* layout = new QVBoxLayout(this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // In this mode a plain click toggles one entry and leaves the others as they are.
    ListBox->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont font(QStringLiteral("Arial"));
    ListBox->setFont(font);
    QPalette palette = ListBox->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    ListBox->setPalette(palette);
    layout->addWidget(ListBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BOK = new QPushButton(QStringLiteral("OK"), this);
    BOK->setObjectName(QStringLiteral("BOK"));
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    QObject::connect(BOK, &QPushButton::clicked, this, [this] { Guarded([this] { BOKClick(); }); });
    QObject::connect(BCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TSmartListMultiSelWnd::showEvent(QShowEvent* event) {
    TSmartListEditDialog::showEvent(event);
    // The list is rebuilt at each show, so one dialog can serve different cells without keeping
    // entries of the last.
    ListBox->clear();
    if (Column == nullptr || Item == nullptr) {
        return;
    }
    setWindowTitle(Column->GetCaption());
    const uint32_t value = static_cast<uint32_t>(ValueToInt(Item->GetValues(Column->GetIndex())));
    const TSmartListDictionary& dictionary = Column->Dictionary;
    for (int i = 0; i < dictionary.GetCount(); ++i) {
        auto* entry =
            new QListWidgetItem(QString::fromStdString(dictionary.GetCaptions(i)), ListBox);
        // One shared bit is enough: value 5 with ids 1, 2 and 4 preselects the first and third
        // entries. An id of 0 is never preselected.
        entry->setSelected((value & static_cast<uint32_t>(dictionary.GetIds(i))) != 0);
    }
}

void TSmartListMultiSelWnd::BOKClick() {
    if (Column != nullptr && Item != nullptr) {
        const int index = Column->GetIndex();
        uint32_t sum = 0;
        // Storing 0 first means that a selection of nothing leaves 0, not the old value. With ids
        // 1 and 4 chosen the row takes 0, 1 and 5 in turn, so a change handler also sees the
        // partial sums.
        Item->SetValues(index, int32_t{0});
        for (int i = 0; i < ListBox->count() && i < Column->Dictionary.GetCount(); ++i) {
            if (ListBox->item(i)->isSelected()) {
                // The sum is unsigned so that an id using bit 31 cannot cause signed overflow; it
                // becomes signed only when stored.
                sum += static_cast<uint32_t>(Column->Dictionary.GetIds(i));
                Item->SetValues(index, static_cast<int32_t>(sum));
            }
        }
    }
    accept();
}
