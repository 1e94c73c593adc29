#pragma once

// The settings of the optional blocks of printed sales documents as the
// layout designer's blocks and dialogs keep them while the designer is open,
// and their exchange with the settings object.

#include <string>

#include "shell/settings/document_layout.h"

class TMySettings;

struct TDocItemFrameLogoSettings {
    bool PrintLogo = false;
    TDocumentImage Image;
    bool operator==(const TDocItemFrameLogoSettings&) const = default;
};

struct TDocItemFrameIssSignSettings {
    bool PrintSignature = true;
    bool PrintFacsimile = false;
    TDocumentImage Image;
    bool operator==(const TDocItemFrameIssSignSettings&) const = default;
};

struct TDocItemFrameRecSignSettings {
    bool PrintSignature = true;
    bool operator==(const TDocItemFrameRecSignSettings&) const = default;
};

struct TDocItemFrameFooterSettings {
    std::string Text;  // UTF-8
    bool PrintFooter = true;
    bool AsImage = false;
    TDocumentImage Image;
    bool operator==(const TDocItemFrameFooterSettings&) const = default;
};

struct TDocItemFramePageBcgSettings {
    TDocumentImage Image;
    bool Print = false;
    bool operator==(const TDocItemFramePageBcgSettings&) const = default;
};

// Copies between a record and the settings object's fields; never throw.
void LoadRecord(const TMySettings& settings, TDocItemFrameLogoSettings& record);
void LoadRecord(const TMySettings& settings, TDocItemFrameIssSignSettings& record);
void LoadRecord(const TMySettings& settings, TDocItemFrameRecSignSettings& record);
void LoadRecord(const TMySettings& settings, TDocItemFrameFooterSettings& record);
void LoadRecord(const TMySettings& settings, TDocItemFramePageBcgSettings& record);
void SaveRecord(const TDocItemFrameLogoSettings& record, TMySettings& settings);
void SaveRecord(const TDocItemFrameIssSignSettings& record, TMySettings& settings);
void SaveRecord(const TDocItemFrameRecSignSettings& record, TMySettings& settings);
void SaveRecord(const TDocItemFrameFooterSettings& record, TMySettings& settings);
void SaveRecord(const TDocItemFramePageBcgSettings& record, TMySettings& settings);

// Whether two settings objects hold the same look of printed documents:
// the block layout and alignments, margins and spacing, colours and font,
// and the records above (what the layout designer edits).
bool SameDocumentLook(const TMySettings& one, const TMySettings& other);

// A settings colour (red in the low byte; system colours resolved) as a Qt
// colour, and back.
class QColor;
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);
