#pragma once

// The look of printed documents as the settings hold it: the blocks and their
// grid, alignments, fonts, colours, spacing and images. The settings object
// keeps these values and the document scripts read them.

#include <array>
#include <cstdint>
#include <string>

// Blocks of the printed sales document, one byte each as the layout settings
// store them. A stored byte may lie outside these values.
enum TDocItem : uint8_t {
    diNone = 0,
    diGeneric = 1,
    diHeader = 2,
    diIssuer = 3,
    diRecipient = 4,
    diDateLocation = 5,
    diLogo = 6,
    diProducts = 7,
    diIssuerSignature = 8,
    diRecipientSignature = 9,
    diFooter = 10,
};

// Alignment codes held in memory (the settings file numbers them otherwise:
// see TMySettings::AlignmentCodeToInteger).
constexpr uint8_t kAlignLeft = 0;
constexpr uint8_t kAlignRight = 1;
constexpr uint8_t kAlignCenter = 2;

// One block and its alignment code.
struct TItemAlignmentPair {
    uint8_t item;
    uint8_t alignment;

    bool operator==(const TItemAlignmentPair&) const = default;
};

// The alignments of the nine required blocks.
using TItemAlignment = std::array<TItemAlignmentPair, 9>;

// The block grid: two columns of ten rows, column 0 rows 0..9 first.
constexpr int kMatrixRows = 10;
constexpr int kMatrixColumns = 2;
using TInvoiceMatrix = std::array<TDocItem, kMatrixRows * kMatrixColumns>;

// A colour: red in the low byte, then green, then blue; the high byte is
// ignored.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// A font-style set: bit 0 bold, bit 1 italic, bit 2 underline.
using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;

struct TDocumentFont {
    std::string Name = "Arial";  // UTF-8
    int BaseSize = 10;           // points
    TFontStyles OuterText = 0;
    TFontStyles OuterHeaderText = fsBold;
    TFontStyles CellText = 0;
    TFontStyles HeaderText = fsBold;

    bool operator==(const TDocumentFont&) const = default;
};

struct TDocumentColors {
    TColor OuterHeaderText = clBlack;
    TColor OuterText = clBlack;
    TColor CellText = clBlack;
    TColor HeaderText = clBlack;
    TColor Lines = clBlack;
    TColor CellBackground = clWhite;
    TColor HeaderBackground = clWhite;

    bool operator==(const TDocumentColors&) const = default;
};

struct TDocumentSpacing {
    int MarginTop = 15;  // mm
    int MarginBottom = 15;
    int MarginLeft = 15;
    int MarginRight = 15;
    double VerticalSpacing = 2.0;  // between blocks, in line heights
    double Interline = 0.25;       // between lines, in line heights

    bool operator==(const TDocumentSpacing&) const = default;
};

struct TDocumentImage {
    std::string FileName;  // UTF-8 path
    int Width = 0;         // mm
    int Height = 0;        // mm
    int Quality = 1;       // 1 quality first when scaling, 0 speed first
    bool Proportional = true;
    bool SkipOnCopies = false;

    bool operator==(const TDocumentImage&) const = default;
};
