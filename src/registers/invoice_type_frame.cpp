/*
 * Ties the rows of a combo box to stored document kinds through one table, kKindOfIndex, built and
 * checked at compile time from ItemOfKind. KindOfIndex reads the table forwards, for GetKind and
 * for colouring the items, and SetKind searches it backwards. A pick by the user reaches the host
 * through OnKindChange, while SetKind stays silent. A change of the rows or their order has to be
 * made in ItemOfKind, kItemCount and the item texts together.
 */
#include "registers/invoice_type_frame.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <array>
#include <cstddef>

#include "model/document_kind.h"

namespace {

constexpr size_t kItemCount = 11;

// The combo item of a kind: 0 is "all kinds", then the kinds the register
// lists; -1 for the payment documents, which it does not list.
constexpr int ItemOfKind(TDocumentKind kind) {
    switch (kind) {
        case kDocVat:
            return 1;
        case kDocVatMp:
            return 2;
        case kDocVatRR:
            return 3;
        case kDocMargin:
            return 4;
        case kDocReceipt:
            return 5;
        case kDocCorrectionInvoice:
            return 6;
        case kDocCorrectionNote:
            return 7;
        case kDocInternal:
            return 8;
        case kDocDailyReport:
            return 9;
        case kDocProForma:
            return 10;
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            return -1;
    }
    // Reached only by a number cast to the enum that matches none of the cases.
    return -1;
}

// The stored kind of each item (0 for "all kinds"); every item past the
// first holds exactly one kind.
constexpr std::array<int, kItemCount> kKindOfIndex = [] {
    std::array<int, kItemCount> kinds{};
    std::array<int, kItemCount> held{};
    for (const TDocumentKind kind : kAllDocumentKinds) {
        const int item = ItemOfKind(kind);
        // A throw reached while a constexpr value is computed stops the build, so a wrong mapping
        // never gets to run time. Item 0 is refused because it is kept for "all kinds"; -1 passes
        // and is skipped below.
        if (item == 0 || item >= static_cast<int>(kItemCount))
            throw "a kind outside the combo's items";
        if (item > 0) {
            kinds[static_cast<size_t>(item)] = static_cast<int>(StoredKind(kind));
            ++held[static_cast<size_t>(item)];
        }
    }
    for (size_t item = 1; item < kItemCount; ++item)
        if (held[item] != 1)
            throw "an item of the combo holds no kind or two";
    return kinds;
}();

}  // namespace

// Takes a plain int, so 0 and unknown numbers are allowed: they match no case and get the final
// colour.
QColor GetInvoiceTypeColor(int kind) {
    switch (static_cast<TDocumentKind>(kind)) {
        case kDocVatRR:
            return QColor(0, 129, 0);
        case kDocCorrectionNote:
            return QColor(168, 96, 0);
        case kDocCorrectionInvoice:
            return QColor(128, 0, 0);
        case kDocProForma:
            return QColor(80, 80, 80);
        case kDocVat:
        case kDocVatMp:
        case kDocReceipt:
        case kDocInternal:
        case kDocMargin:
        case kDocDailyReport:
        case kDocKP:
        case kDocKW:
        case kDocRemittance:
            break;
    }
    return QColor(0, 0, 129);  // also "all kinds"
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
    static_assert(std::size(items) == kItemCount);
    for (int i = 0; i < static_cast<int>(kItemCount); ++i) {
        CBInvoiceType->addItem(QString::fromUtf8(items[i]));
        // While the constructor runs, the virtual KindOfIndex resolves to this class's own
        // version. Row 6, for example, gives kind 5, the correction invoice, and so dark red.
        CBInvoiceType->setItemData(i, GetInvoiceTypeColor(KindOfIndex(i)), Qt::ForegroundRole);
    }
    CBInvoiceType->setCurrentIndex(0);
    layout->addWidget(CBInvoiceType);
    setFocusProxy(CBInvoiceType);
    // The signal activated comes only from a user's choice, even of the row already selected, and
    // not from setCurrentIndex.
    connect(CBInvoiceType, &QComboBox::activated, this, [this] {
        if (OnKindChange)
            OnKindChange(this);
    });
}

// A combo without a selection reports index -1, which therefore reads as 0, "all kinds".
int TInvoiceTypeFrame::KindOfIndex(int index) const {
    return index >= 0 && index < static_cast<int>(kKindOfIndex.size())
               ? kKindOfIndex[static_cast<size_t>(index)]
               : 0;
}

int TInvoiceTypeFrame::GetKind() const {
    return KindOfIndex(CBInvoiceType->currentIndex());
}

// Kind 9 is found at index 4, for example, and kind 0 at index 0.
void TInvoiceTypeFrame::SetKind(int kind) {
    for (size_t index = 0; index < kKindOfIndex.size(); ++index) {
        if (kKindOfIndex[index] == kind) {
            // Also keeps currentIndexChanged from reaching other listeners.
            const QSignalBlocker block(CBInvoiceType);
            CBInvoiceType->setCurrentIndex(static_cast<int>(index));
            return;
        }
    }
}
