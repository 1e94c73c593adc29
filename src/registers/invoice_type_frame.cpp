#include "registers/invoice_type_frame.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <array>

namespace {

constexpr std::array<int, 11> kKindOfIndex = {0, 1, 2, 3, 9, 7, 5, 4, 8, 10, 6};

// Red, green, blue of each kind's text colour.
constexpr std::array<std::array<int, 3>, 11> kKindColors = {{
    {0, 0, 129},   // all kinds
    {0, 0, 129},   // VAT
    {0, 0, 129},   // VAT MP
    {0, 129, 0},   // VAT RR
    {168, 96, 0},  // correction note
    {128, 0, 0},   // correction invoice
    {80, 80, 80},  // pro forma
    {0, 0, 129},   // receipt
    {0, 0, 129},   // internal
    {0, 0, 129},   // margin
    {0, 0, 129},   // daily report
}};

}  // namespace

QColor GetInvoiceTypeColor(int kind) {
    const auto& rgb = kKindColors[kind >= 0 && kind <= 10 ? static_cast<size_t>(kind) : 0];
    return QColor(rgb[0], rgb[1], rgb[2]);
}

TInvoiceTypeFrame::TInvoiceTypeFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("InvoiceTypeFrame");
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CBInvoiceType = new QComboBox(this);
    CBInvoiceType->setObjectName("CBInvoiceType");
    CBInvoiceType->setMaxVisibleItems(12);
    QPalette palette = CBInvoiceType->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    CBInvoiceType->setPalette(palette);
    const char* const items[] = {"Wszystkie",       "VAT",
                                 "VAT MP",          "VAT RR",
                                 "VAT marża",       "Rachunki",
                                 "F-ry korygujące", "Noty korygujące",
                                 "F-ry wewnętrzne", "Zestawienia dzienne",
                                 "F-ry pro forma"};
    for (int i = 0; i < 11; ++i) {
        CBInvoiceType->addItem(QString::fromUtf8(items[i]));
        CBInvoiceType->setItemData(i, GetInvoiceTypeColor(KindOfIndex(i)), Qt::ForegroundRole);
    }
    CBInvoiceType->setCurrentIndex(0);
    layout->addWidget(CBInvoiceType);
    setFocusProxy(CBInvoiceType);
    connect(CBInvoiceType, &QComboBox::activated, this, [this] {
        if (OnKindChange)
            OnKindChange(this);
    });
}

int TInvoiceTypeFrame::KindOfIndex(int index) const {
    return index >= 0 && index < static_cast<int>(kKindOfIndex.size())
               ? kKindOfIndex[static_cast<size_t>(index)]
               : 0;
}

int TInvoiceTypeFrame::GetKind() const {
    return KindOfIndex(CBInvoiceType->currentIndex());
}

void TInvoiceTypeFrame::SetKind(int kind) {
    for (size_t index = 0; index < kKindOfIndex.size(); ++index) {
        if (kKindOfIndex[index] == kind) {
            const QSignalBlocker block(CBInvoiceType);
            CBInvoiceType->setCurrentIndex(static_cast<int>(index));
            return;
        }
    }
}
