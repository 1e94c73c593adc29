#pragma once

// The printout of a cash voucher, incoming (KP, kind 11) or outgoing (KW,
// kind 12): one A4 page with the original in its upper half and the copy in
// its lower half, a dotted cut line between them; texts too long for a half
// are set smaller, and when even that is not enough the original and the
// copy take pages of their own, each page with the voucher's number, its
// copy and "page n of m" above the content when the copy runs over several,
// and the footer under it. Captions, the amount in words, the date and the
// amount's number form follow the document's language (section CASHVOUCHER
// of its document-language file; Polish for a caption a user's language
// lacks).
//
// Use: construct, set Document, ApplySettings(the printing window's settings),
// Make, render.

#include <optional>
#include <string>

#include "layout/payment_document_script.h"
#include "shell/settings/document_layout.h"

class TPaymentReceipt;

class TPaymentReceiptScript : public TPaymentDocScript {
  public:
    // The page element carries autodimensions and adjustpadding on; the
    // page is laid out on `sheet`, the currency read from `server` (neither
    // owned).
    TPaymentReceiptScript(const TPrinterPage& sheet, Network::TRequestServer& server);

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
    // The largest size from the document's down to 8 pt (or the document's
    // when smaller) at which each half's texts and footer fit between its
    // margins; the document's with no GUI application (nothing can be
    // measured); none when no size does.
    std::optional<int> HalfSize() const;
    // Both halves of the page at `size` pt and the cut line between them.
    virtual void WriteBody(int size);
    // The original and the copy on pages of their own at the document's
    // size: each copy's running line and footer on every one of its pages,
    // then its texts in the flow.
    virtual void WritePages();
    // The margins of such pages: the top one grown where it cannot hold the
    // running line, the bottom one where it cannot hold the footer clear of
    // the printer's strip (the settings stay as the user made them).
    void MakeRoomForPageLines();
    // One half between `top` and `bottom` mm from the sheet's top: the box
    // of its texts at `size` pt, then the footer in the last `footer` mm
    // (none when the footer is off).
    virtual void WriteVoucher(bool original, int top, int bottom, double footer, int size);
    // The dotted line at `half` mm, between the side margins.
    virtual void WriteCutLine(int half);

  private:
    static constexpr int kLeastFontSize = 8;
    static constexpr double kFooterGapMm = 1.0;
    // The large and small sizes that go with a size.
    static int LargeSize(int size);
    static int SmallSize(int size);
    // The texts of one voucher at `size` pt: title, date, parties, purpose,
    // amount in figures and words, the cashier's signature line.
    TMarkupLines VoucherMarkup(bool original, int size) const;
    // The footer's text element at the small size of `size`; empty when the
    // footer is off or a picture.
    std::string FooterMarkup(int size) const;
    struct THalfMeasure {
        double voucher = 0.0;  // the taller of the original's and the copy's texts, mm
        double footer = 0.0;   // the footer with the gap above it, mm; 0 without one
    };
    // Both at `size` pt; nothing without a GUI application.
    std::optional<THalfMeasure> MeasureHalf(int size) const;
};
