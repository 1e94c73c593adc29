#pragma once

// The printout of a cash voucher, incoming (KP, kind 11) or outgoing (KW,
// kind 12): one A4 page with the original in its upper half and the copy in
// its lower half, a dotted cut line between them. Captions, the amount in
// words, the date and the amount's number form follow the document's
// language (section CASHVOUCHER of its document-language file; Polish for a
// caption a user's language lacks).
//
// Use: construct, set Document, ApplySettings(Settings()), Make, render.

#include <string>

#include "layout/payment_document_script.h"
#include "shell/settings/document_layout.h"

class TPaymentReceipt;

class TPaymentReceiptScript : public TPaymentDocScript {
  public:
    // The page element carries autodimensions and adjustpadding on.
    TPaymentReceiptScript();

    // The base's settings, then colours, spacing, font face, the four font
    // styles and the base font size of printed documents.
    void ApplySettings(const TMySettings& settings);

    // Prepare; when it answers false `output` stays as it was. Otherwise
    // clears `output` and writes the page into it with the document's
    // language active, the GUI language active again afterwards, also when
    // something throws. Throws std::logic_error without a document or with
    // a document that lacks its data part.
    void Make(TMarkupLines& output) override;
    // Line spacing and margins from Spacing, the base's sizes and the
    // printer's page, then the font sizes from the base size: small 90 %
    // rounded down, large 115 % rounded up.
    void SetMetrics() override;

    const TPaymentReceipt* Document = nullptr;  // not owned

    TDocumentColors Colors;
    TDocumentFont Font;
    TDocumentSpacing Spacing;
    // Set by Prepare: the captions' font attributes and the paragraphs'
    // bottom margin attribute.
    std::string LabelFont;
    std::string ParagraphSpacing;

  protected:
    // False when the printer's sheet is smaller than A4 (no message here);
    // otherwise sets the caption font, the paragraph spacing and the page
    // font and answers true.
    virtual bool Prepare();
    // Both halves of the page and the cut line between them.
    virtual void WriteBody();
    // One half: the box with its thirteen lines, then the footer under it.
    // `half` is the page height halved, rounded down.
    virtual void WriteVoucher(bool original, int half);
    // The dotted line across the page at `half` mm.
    virtual void WriteCutLine(int half);
};
