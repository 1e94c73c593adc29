#pragma once

// TCrtFrame: the panel of the correction editors that names the corrected
// invoice: its number, its date of making out and its date of sale (or the
// month of a continuous sale), with a search button that picks the invoice
// from the stored VAT and VAT MP invoices. The frame reads and writes the
// corrected-document part of the correction it is given and reports a
// picked invoice to its owner, which fills the correction from it. Texts:
// section CRTFRAME. GUI thread only.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "shell/toolkit/base_form.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TCrtDocument;
class TClock;
class TDateFrameEx;
class TTDateFrame;

class TCrtFrame : public QWidget, public TBaseForm {
    Q_OBJECT

  public:
    // Its texts: section CRTFRAME of the language file.
    static constexpr const char* kTextSection = "CRTFRAME";
    static QString Text(const char* key) { return SectionText(kTextSection, key); }

    // Called with the frame, the picked document's kind and its id.
    using TPickEvent = std::function<void(TCrtFrame& sender, int kind, uint32_t id)>;

    // No document, no pick event.
    // Its date frames start at the moment of `clock`, which must outlive it.
    explicit TCrtFrame(const TClock& clock, QWidget* parent = nullptr);

    // The controls from the document's corrected-document part: number,
    // date of issue, date of sale, then the continuous flag. Nothing without
    // a document or part.
    virtual void LoadFromDocument();
    // The controls into that part: the number trimmed, both dates and the
    // continuous flag as the date frames hold them. No checks; nothing
    // without a document or part.
    virtual void StoreToDocument();
    // With a pick event: the document pick window for kinds 1 and 2; on OK
    // the event gets the first selected row's kind and id. Cancel changes
    // nothing. Throws what the query throws.
    void SBSearchClick();
    // The labels and the search button's tooltip from CRTFRAME.
    void OnShellLoaded() override;

    // The correction whose reference the frame shows; not owned, set by the
    // owning editor before every load and store.
    TCrtDocument* Document = nullptr;
    TPickEvent OnInvoicePicked;

    QLabel* LCISerialNo = nullptr;
    QLineEdit* ESerialNo = nullptr;
    QToolButton* SBSearch = nullptr;
    QLabel* LCIDateOfIssue = nullptr;
    TTDateFrame* IssueDateFrame = nullptr;
    QLabel* LCIDateOfSale = nullptr;
    TDateFrameEx* DateOfSaleFrame = nullptr;
};
