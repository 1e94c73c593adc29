#pragma once

// The look of printed documents as the settings give it, applied to a
// script's page: the parts that every document with the settings' layout
// (sales documents and cash vouchers) takes alike.

#include <string>

#include "layout/doc_renderer_script_base.h"
#include "shell/settings/document_layout.h"

// The page margins are the spacing's margins; the line spacing in percent is
// the spacing's interline fraction x 100 + 100, rounded (0.25 gives 125).
void ApplyDocumentSpacing(TDocRendererScriptBase& script, const TDocumentSpacing& spacing);

// The bottom margin of paragraphs: `margin-bottom="<interline>ln"` with the
// fraction in its shortest canonical form (0.25 gives "0.25ln").
std::string ParagraphSpacingAttribute(double interline);

// The page font: the face, and the colour and style of the outer text.
void ApplyPageFont(TDocRendererScriptBase& script, const TDocumentColors& colors,
                   const TDocumentFont& font);
