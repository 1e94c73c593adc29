/*
 * Moves the settings of the optional blocks between the settings object and the small records the
 * designer's blocks and dialogs hold, converts colours to and from Qt, and decides whether two
 * settings objects look the same on paper. The Load and Save overloads are chosen by the record's
 * type and mirror each other field by field. SameDocumentLook reuses the loading side, so whatever
 * a LoadRecord copies is also compared.
 */
#include "layout/designer_records.h"

#include <QColor>

#include "shell/settings/my_settings.h"
#include "shell/toolkit/color_shading.h"

// A field added to this record needs a line here and in the matching SaveRecord. Left out here, it
// would keep its default and SameDocumentLook would not see it change; left out there, an edit
// would be lost on saving.
void LoadRecord(const TMySettings& settings, TDocItemFrameLogoSettings& record) {
    record.PrintLogo = settings.PrintLogo;
    record.Image = settings.LogoImage;
}

void LoadRecord(const TMySettings& settings, TDocItemFrameIssSignSettings& record) {
    record.PrintSignature = settings.PrintIssuerSignature;
    record.PrintFacsimile = settings.PrintIssuerFacsimile;
    record.Image = settings.IssuerFacsimileImage;
}

void LoadRecord(const TMySettings& settings, TDocItemFrameRecSignSettings& record) {
    record.PrintSignature = settings.PrintRecipientSignature;
}

void LoadRecord(const TMySettings& settings, TDocItemFrameFooterSettings& record) {
    record.Text = settings.AdFooter;
    record.PrintFooter = settings.PrintAdFooter;
    record.AsImage = settings.AdFooterAsImage;
    record.Image = settings.AdFooterImage;
}

void LoadRecord(const TMySettings& settings, TDocItemFramePageBcgSettings& record) {
    record.Image = settings.PageBcgImage;
    record.Print = settings.PrintPageBcg;
}

void SaveRecord(const TDocItemFrameLogoSettings& record, TMySettings& settings) {
    settings.PrintLogo = record.PrintLogo;
    settings.LogoImage = record.Image;
}

void SaveRecord(const TDocItemFrameIssSignSettings& record, TMySettings& settings) {
    settings.PrintIssuerSignature = record.PrintSignature;
    settings.PrintIssuerFacsimile = record.PrintFacsimile;
    settings.IssuerFacsimileImage = record.Image;
}

void SaveRecord(const TDocItemFrameRecSignSettings& record, TMySettings& settings) {
    settings.PrintRecipientSignature = record.PrintSignature;
}

void SaveRecord(const TDocItemFrameFooterSettings& record, TMySettings& settings) {
    settings.AdFooter = record.Text;
    settings.PrintAdFooter = record.PrintFooter;
    settings.AdFooterAsImage = record.AsImage;
    settings.AdFooterImage = record.Image;
}

void SaveRecord(const TDocItemFramePageBcgSettings& record, TMySettings& settings) {
    settings.PageBcgImage = record.Image;
    settings.PrintPageBcg = record.Print;
}

QColor ColorToQColor(TColor color) {
    // Resolved first, because the shifts below need plain colour bytes and a system colour is a
    // code for one. For example 0x76BBFF gives red 0xFF, green 0xBB and blue 0x76.
    const TColor rgb = ResolveColor(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

// The alpha part is dropped and the top byte stays zero. A system colour that went through
// ColorToQColor therefore comes back as the plain colour it resolved to.
TColor QColorToColor(const QColor& color) {
    return static_cast<TColor>(color.red()) | (static_cast<TColor>(color.green()) << 8) |
           (static_cast<TColor>(color.blue()) << 16);
}

namespace {

// One look's parts, compared as a whole.
template <typename TRecord>
TRecord RecordOf(const TMySettings& settings) {
    // Starts from the record's defaults and lets the overload for TRecord fill it.
    TRecord record;
    LoadRecord(settings, record);
    return record;
}

// TRecord appears in no parameter, so the caller has to name it. The comparison is the record's
// defaulted one, which covers its members without a list here.
template <typename TRecord>
bool SameRecord(const TMySettings& one, const TMySettings& other) {
    return RecordOf<TRecord>(one) == RecordOf<TRecord>(other);
}

}  // namespace

// The designer asks this before it closes, so a new part of the look has to be added here, or a
// change to it would be dropped without a question.
bool SameDocumentLook(const TMySettings& one, const TMySettings& other) {
    TInvoiceMatrix matrix;
    TInvoiceMatrix otherMatrix;
    one.GetInvoiceMatrix(matrix);
    other.GetInvoiceMatrix(otherMatrix);
    TItemAlignment alignments;
    TItemAlignment otherAlignments;
    one.GetInvoiceAlignments(alignments);
    other.GetInvoiceAlignments(otherAlignments);
    // The chain stops at the first difference, so the records with their images are loaded only
    // when the grid, alignments, spacing, colours and font agree.
    return matrix == otherMatrix && alignments == otherAlignments &&
           one.DocumentSpacing == other.DocumentSpacing &&
           one.DocumentColors == other.DocumentColors && one.DocumentFont == other.DocumentFont &&
           SameRecord<TDocItemFrameLogoSettings>(one, other) &&
           SameRecord<TDocItemFrameIssSignSettings>(one, other) &&
           SameRecord<TDocItemFrameRecSignSettings>(one, other) &&
           SameRecord<TDocItemFrameFooterSettings>(one, other) &&
           SameRecord<TDocItemFramePageBcgSettings>(one, other);
}
