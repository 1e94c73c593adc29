/*
 * Transfers spacing, colour and font settings into the fields of a document script and builds the
 * paragraph spacing attribute, without writing any markup itself.
 */
#include "layout/document_look.h"

#include <cmath>

#include "framework/core/canonical_text.h"

void ApplyDocumentSpacing(TDocRendererScriptBase& script, const TDocumentSpacing& spacing) {
    // Rounded, not truncated: 0.29 x 100 is a hair below 29 in doubles.
    script.Interline = static_cast<int>(std::lround(spacing.Interline * 100.0 + 100.0));
    script.PaddingLeft = spacing.MarginLeft;
    script.PaddingTop = spacing.MarginTop;
    script.PaddingBottom = spacing.MarginBottom;
    script.PaddingRight = spacing.MarginRight;
}

std::string ParagraphSpacingAttribute(double interline) {
    return "margin-bottom=\"" + FloatToCanonicalText(interline) + "ln\"";
}

// Only the outer text's colour and style are taken; the other members of `colors` and `font` are
// ignored here.
void ApplyPageFont(TDocRendererScriptBase& script, const TDocumentColors& colors,
                   const TDocumentFont& font) {
    script.FontColor = colors.OuterText;
    script.FontStyle = font.OuterText;
    script.FontFace = font.Name;
}
