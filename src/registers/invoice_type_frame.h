#pragma once

// TInvoiceTypeFrame: the document-kind combo of the document register. It
// offers all kinds or one of the ten sale-document kinds, in the order of
// its items (index -> kind: 0 all, 1 VAT, 2 VAT MP, 3 VAT RR, 4 margin (9),
// 5 receipt (7), 6 correction invoice (5), 7 correction note (4), 8
// internal (8), 9 daily report (10), 10 pro forma (6)), each item written
// in the colour of its kind. The item texts come from key CBInvoiceType of
// the host window's section. GUI thread only.

#include <QColor>
#include <QWidget>
#include <functional>

class QComboBox;

// The text colour of a document kind 0-10 in the lists; the colour of kind
// 0 for any other value.
QColor GetInvoiceTypeColor(int kind);

class TInvoiceTypeFrame : public QWidget {
    Q_OBJECT

  public:
    explicit TInvoiceTypeFrame(QWidget* parent = nullptr);

    // The kind of a combo index; 0 for an index outside 0-10.
    virtual int KindOfIndex(int index) const;
    // The kind of the selected item.
    virtual int GetKind() const;
    // Selects the kind's item; a kind outside 0-10 changes nothing. Never
    // calls OnKindChange.
    virtual void SetKind(int kind);

    QComboBox* CBInvoiceType = nullptr;
    // Called when the user picks an item.
    std::function<void(QObject* sender)> OnKindChange;
};
