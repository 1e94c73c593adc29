// The settings of printed documents' look: footer, images, font, block grid,
// alignments, colours and spacing (section DEFAULT_INVOICE in part, and the
// sections INVOICE_MATRIX, COLORS and SPACING).

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/my_application.h"
#include "shell/settings/ini_file.h"
#include "shell/settings/my_settings.h"
#include "shell/settings/settings_sections.h"

namespace {

// Section names as they stand in the settings file. LoadLayout and SaveLayout share them, so a
// changed name would leave the values of existing files unread.
constexpr const char* kMatrix = "INVOICE_MATRIX";
constexpr const char* kColors = "COLORS";
constexpr const char* kSpacing = "SPACING";

// Blocks that must occur in both the grid and the alignments. A block added here must also get a
// place in GetDefaultInvoiceMatrix and GetDefaultAlignments; otherwise VerifyInvoiceMatrices would
// put the defaults back at each load and still not find it. diGeneric is a valid code but is not
// required.
constexpr TDocItem kRequiredBlocks[] = {
    diHeader,
    diLogo,
    diIssuer,
    diRecipient,
    diDateLocation,
    diProducts,
    diRecipientSignature,
    diIssuerSignature,
    diFooter,
};

// Ties a key prefix to the font field it fills. The member pointer lets loading and saving walk
// one table, so the two cannot drift apart.
struct TStyleKey {
    const char* prefix;
    TFontStyles TDocumentFont::*field;
};

constexpr TStyleKey kStyleKeys[] = {
    {"OuterText", &TDocumentFont::OuterText},
    {"OuterHeaderText", &TDocumentFont::OuterHeaderText},
    {"CellText", &TDocumentFont::CellText},
    {"HeaderText", &TDocumentFont::HeaderText},
};

// Key endings joined to each prefix of kStyleKeys: "CellText" and "Bold" give the key
// CellTextBold, twelve keys in all.
constexpr std::pair<const char*, TFontStyles> kStyleBits[] = {
    {"Bold", fsBold},
    {"Italic", fsItalic},
    {"Underline", fsUnderline},
};

struct TColorKey {
    const char* key;
    TColor TDocumentColors::*field;
};

// Some keys equal the prefixes of kStyleKeys, but these live in section COLORS and the style keys
// in the invoice section, so they do not clash.
constexpr TColorKey kColorKeys[] = {
    {"OuterText", &TDocumentColors::OuterText},
    {"OuterHeaderText", &TDocumentColors::OuterHeaderText},
    {"CellText", &TDocumentColors::CellText},
    {"HeaderText", &TDocumentColors::HeaderText},
    {"Lines", &TDocumentColors::Lines},
    {"HeaderBackground", &TDocumentColors::HeaderBackground},
    {"CellBackground", &TDocumentColors::CellBackground},
};

struct TMarginKey {
    const char* key;
    int TDocumentSpacing::*field;
};

// Margins are stored as plain whole numbers. VerticalSpacing and Interline are fractions kept as
// percentages, so they are handled apart from this table.
constexpr TMarginKey kMarginKeys[] = {
    {"MarginTop", &TDocumentSpacing::MarginTop},
    {"MarginBottom", &TDocumentSpacing::MarginBottom},
    {"MarginLeft", &TDocumentSpacing::MarginLeft},
    {"MarginRight", &TDocumentSpacing::MarginRight},
};

// Which of an image's values the file holds.
struct TImageKeys {
    // Start of the image's keys: "Logo" gives LogoFile and LogoQuality, which are handled for each
    // image.
    const char* prefix;
    bool size;  // <prefix>Width, <prefix>Height and <prefix>Proportional
};

// Each value falls back to the one already in `image`, so a missing key changes nothing. Without
// keys.size the width, height and proportional flag are not touched at all.
void LoadImage(const TIniFile& file, const TImageKeys& keys, TDocumentImage& image) {
    const std::string prefix = keys.prefix;
    image.FileName = file.ReadString(kInvoiceSection, prefix + "File", image.FileName);
    TMySettings::CorrectFilePath(image.FileName);
    if (keys.size) {
        image.Width = file.ReadInteger(kInvoiceSection, prefix + "Width", image.Width);
        image.Height = file.ReadInteger(kInvoiceSection, prefix + "Height", image.Height);
    }
    image.Quality = file.ReadInteger(kInvoiceSection, prefix + "Quality", image.Quality);
    if (keys.size)
        image.Proportional =
            file.ReadBool(kInvoiceSection, prefix + "Proportional", image.Proportional);
}

// Must write the same keys under the same keys.size condition as LoadImage, and the callers must
// pass the same prefix and flag for an image in both directions.
void SaveImage(TIniFile& file, const TImageKeys& keys, const TDocumentImage& image) {
    const std::string prefix = keys.prefix;
    file.WriteString(kInvoiceSection, prefix + "File", image.FileName);
    if (keys.size) {
        file.WriteInteger(kInvoiceSection, prefix + "Width", image.Width);
        file.WriteInteger(kInvoiceSection, prefix + "Height", image.Height);
    }
    file.WriteInteger(kInvoiceSection, prefix + "Quality", image.Quality);
    if (keys.size)
        file.WriteBool(kInvoiceSection, prefix + "Proportional", image.Proportional);
}

// The grid is held column by column, unlike the file's numbering in MatrixKey. With ten rows,
// column 1, row 2 is index 12. The arguments are not tested here; callers must pass a cell inside
// the grid.
int MatrixIndex(int column, int row) {
    return column * kMatrixRows + row;
}

// The key number of a cell: row by row, the left cell first.
std::string MatrixKey(int column, int row) {
    // Numbers start at 1. With two columns, column 1, row 2 gives 2 * 2 + 1 + 1 = 6, so the key is
    // MatrixItem6. Changing the column count would shift the keys of cells already stored.
    return "MatrixItem" + std::to_string(row * kMatrixColumns + column + 1);
}

// Spacing in the file: a whole percentage of the line height.
int SpacingPercent(double value) {
    // Rounds instead of cutting off: 1.15 * 100.0 is slightly below 115 in binary floating point
    // and would otherwise be stored as 114. Digits beyond whole percents are lost, so 1.234 comes
    // back as 1.23.
    return static_cast<int>(std::lround(value * 100.0));
}

// Drops the sign and caps the result: with a highest of 5.0, -120 gives 1.2 and 750 gives 5.0.
// llabs works in long long, so even the lowest int has a valid absolute value.
double SpacingFromPercent(int percent, double highest) {
    return std::min(static_cast<double>(std::llabs(percent)) / 100.0, highest);
}

}  // namespace

// The application object must exist before this is called. LoadLayout builds this text as a
// fallback even when the file has its own footer.
std::string TMySettings::GetDefaultAdFooter() {
    const std::string footer = "Wydruk z programu Zelmora";
    const std::string& address = MyApp()->GetWebAddress();
    return address.empty() ? footer : footer + " - więcej informacji na " + address;
}

TDocItem TMySettings::GetInvoiceMatrix(int column, int row) const {
    // Both coordinates need the test, not just the final index: row kMatrixRows of column 0 would
    // otherwise silently answer row 0 of column 1.
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return diNone;
    return InvoiceMatrix[static_cast<size_t>(MatrixIndex(column, row))];
}

void TMySettings::SetInvoiceMatrix(int column, int row, TDocItem item) {
    // A cell outside the grid is ignored without notice, matching the getter, which answers diNone
    // for it.
    if (column < 0 || column >= kMatrixColumns || row < 0 || row >= kMatrixRows)
        return;
    InvoiceMatrix[static_cast<size_t>(MatrixIndex(column, row))] = item;
}

void TMySettings::GetDefaultInvoiceMatrix(TInvoiceMatrix& matrix) {
    matrix.fill(diNone);
    // Laid out as the page reads, one line per row, while the matrix is stored by column; the loop
    // below does the turning. diProducts and diFooter stand in both cells of their rows.
    const TDocItem rows[kMatrixRows][kMatrixColumns] = {
        {diHeader, diDateLocation},
        {diIssuer, diLogo},
        {diRecipient, diNone},
        {diProducts, diProducts},
        {diRecipientSignature, diIssuerSignature},
        {diNone, diNone},
        {diNone, diNone},
        {diNone, diNone},
        {diNone, diNone},
        {diFooter, diFooter},
    };
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column)
            matrix[static_cast<size_t>(MatrixIndex(column, row))] = rows[row][column];
    }
}

void TMySettings::GetFirstRunInvoiceMatrix(TInvoiceMatrix& matrix) {
    GetDefaultInvoiceMatrix(matrix);
    // The recipient takes the logo's cell beside the issuer, its old cell is emptied, and the logo
    // moves down to column 1, row 2. Each required block is still in the grid, so
    // VerifyInvoiceMatrices leaves this layout alone.
    matrix[static_cast<size_t>(MatrixIndex(1, 1))] = diRecipient;
    matrix[static_cast<size_t>(MatrixIndex(0, 2))] = diNone;
    matrix[static_cast<size_t>(MatrixIndex(1, 2))] = diLogo;
}

void TMySettings::SetDefaultInvoiceMatrix() {
    GetDefaultInvoiceMatrix(InvoiceMatrix);
}

void TMySettings::GetDefaultAlignments(TItemAlignment& alignment) {
    alignment = {{{diHeader, kAlignLeft},
                  {diRecipient, kAlignLeft},
                  {diIssuer, kAlignLeft},
                  {diDateLocation, kAlignRight},
                  {diLogo, kAlignRight},
                  {diProducts, kAlignCenter},
                  {diRecipientSignature, kAlignLeft},
                  {diIssuerSignature, kAlignRight},
                  {diFooter, kAlignCenter}}};
}

void TMySettings::SetDefaultAlignments() {
    GetDefaultAlignments(ItemAlignments);
}

// Tests presence only: repeated blocks, empty cells and diGeneric all pass. The alignments and the
// grid are judged separately, so resetting one keeps the other.
bool TMySettings::VerifyInvoiceMatrices() {
    bool untouched = true;
    for (TDocItem block : kRequiredBlocks) {
        const bool aligned =
            std::any_of(ItemAlignments.begin(), ItemAlignments.end(),
                        [&](const TItemAlignmentPair& p) { return p.item == block; });
        if (!aligned) {
            // One missing block replaces the whole set, including the pairs that were good. The
            // defaults cover each required block, so the search can stop here.
            SetDefaultAlignments();
            untouched = false;
            break;
        }
    }
    for (TDocItem block : kRequiredBlocks) {
        if (std::find(InvoiceMatrix.begin(), InvoiceMatrix.end(), block) == InvoiceMatrix.end()) {
            // As above, the whole grid goes back to the default, not just the missing block. This
            // is the default layout, not the first-run one.
            SetDefaultInvoiceMatrix();
            untouched = false;
            break;
        }
    }
    return untouched;
}

// Pairs with IntegerToAlignmentCode: left, centre and right survive the trip through both, and any
// other value ends as centre.
int TMySettings::AlignmentCodeToInteger(uint8_t alignment) {
    switch (alignment) {
        case kAlignLeft:
            return 0;
        case kAlignRight:
            return 2;
        default:
            return 1;
    }
}

uint8_t TMySettings::IntegerToAlignmentCode(int code) {
    switch (code) {
        case 0:
            return kAlignLeft;
        case 2:
            return kAlignRight;
        default:
            return kAlignCenter;
    }
}

int TMySettings::DocItemCodeToInteger(TDocItem item) {
    // Items outside diGeneric to diFooter, diNone among them, are written as 0, which
    // IntegerToDocItemCode turns back into diNone.
    return item >= diGeneric && item <= diFooter ? static_cast<int>(item) : 0;
}

TDocItem TMySettings::IntegerToDocItemCode(int code) {
    return code >= diGeneric && code <= diFooter ? static_cast<TDocItem>(code) : diNone;
}

// Reads over the present fields, which mostly serve as fallbacks for missing keys. The footer
// text, PrintAdFooter, the font name and the base size are exceptions: their fallbacks do not come
// from the fields.
void TMySettings::LoadLayout(const TIniFile& file) {
    // No earlier default footer is known to replace, so every stored one stays.
    AdFooter = file.ReadEscapedString(kInvoiceSection, "AdFooter", GetDefaultAdFooter());
    PrintAdFooter = file.ReadBool(kInvoiceSection, "PrintAdFooter", true);
    AdFooterAsImage = file.ReadBool(kInvoiceSection, "AdFooterAsImage", AdFooterAsImage);
    LoadImage(file, {"AdFooter", true}, AdFooterImage);
    PrintLogo = file.ReadBool(kInvoiceSection, "PrintLogo", PrintLogo);
    LoadImage(file, {"Logo", true}, LogoImage);
    PrintPageBcg = file.ReadBool(kInvoiceSection, "PrintPageBcg", PrintPageBcg);
    LoadImage(file, {"PageBcg", false}, PageBcgImage);
    PrintIssuerSignature =
        file.ReadBool(kInvoiceSection, "PrintIssuerSignature", PrintIssuerSignature);
    PrintIssuerFacsimile =
        file.ReadBool(kInvoiceSection, "PrintIssuerFacsimile", PrintIssuerFacsimile);
    LoadImage(file, {"IssuerFacsimile", true}, IssuerFacsimileImage);
    PrintRecipientSignature =
        file.ReadBool(kInvoiceSection, "PrintRecipientSignature", PrintRecipientSignature);

    // The font choice of earlier versions sets the defaults of the current keys.
    std::string face = "Times";
    int size = 10;
    // A file without FontFace reads as 0, hence Arial 9; numbers with no case of their own keep
    // Times 10. SaveLayout does not write this key but does write FontName and FontBaseSize, which
    // win over it from then on.
    switch (file.ReadInteger(kInvoiceSection, "FontFace", 0)) {
        case 0:
            face = "Arial";
            size = 9;
            break;
        case 1:
            face = "Tahoma";
            size = 8;
            break;
        case 3:
            face = "Verdana";
            size = 8;
            break;
        case 4:
            face = "Courier";
            size = 8;
            break;
        default:
            break;
    }
    DocumentFont.Name = file.ReadString(kInvoiceSection, "FontName", face);
    DocumentFont.BaseSize = file.ReadInteger(kInvoiceSection, "FontBaseSize", size);
    // A size of 0 is never kept, whatever the chosen face; it becomes 10.
    if (DocumentFont.BaseSize == 0)
        DocumentFont.BaseSize = 10;
    for (const TStyleKey& style : kStyleKeys) {
        TFontStyles& set = DocumentFont.*style.field;
        // Built up from nothing so that a key stored as false clears its bit. A missing key keeps
        // the bit it had, and bits outside kStyleBits are dropped.
        TFontStyles rebuilt = 0;
        for (const auto& [suffix, bit] : kStyleBits) {
            if (file.ReadBool(kInvoiceSection, std::string(style.prefix) + suffix,
                              (set & bit) != 0))
                rebuilt |= bit;
        }
        set = rebuilt;
    }

    // Slot 0 is read from AlignmentCode1 and AlignmentItem1. The file decides which block each
    // slot describes, so the order may differ from that of the defaults.
    for (size_t k = 0; k < ItemAlignments.size(); ++k) {
        TItemAlignmentPair& pair = ItemAlignments[k];
        const std::string number = std::to_string(k + 1);
        pair.alignment = IntegerToAlignmentCode(file.ReadInteger(
            kMatrix, "AlignmentCode" + number, AlignmentCodeToInteger(pair.alignment)));
        pair.item = IntegerToDocItemCode(
            file.ReadInteger(kMatrix, "AlignmentItem" + number,
                             DocItemCodeToInteger(static_cast<TDocItem>(pair.item))));
    }
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column) {
            // The cell's present block is the fallback, so a file holding only some cells is laid
            // over the current grid.
            const TDocItem current = GetInvoiceMatrix(column, row);
            SetInvoiceMatrix(column, row,
                             IntegerToDocItemCode(file.ReadInteger(kMatrix, MatrixKey(column, row),
                                                                   DocItemCodeToInteger(current))));
        }
    }
    // Must come after both loops, since a half-read grid could lack a block that a later key
    // supplies. The answer is not needed: missing blocks have been dealt with by then.
    VerifyInvoiceMatrices();

    for (const TColorKey& color : kColorKeys) {
        DocumentColors.*color.field = static_cast<TColor>(
            file.ReadInteger(kColors, color.key, static_cast<int>(DocumentColors.*color.field)));
    }

    for (const TMarginKey& margin : kMarginKeys) {
        const int value = file.ReadInteger(kSpacing, margin.key, DocumentSpacing.*margin.field);
        // The sign is dropped and the result capped at 50: -12 becomes 12 and 80 becomes 50. The
        // comparison is done in long long because that is what llabs returns.
        DocumentSpacing.*margin.field =
            static_cast<int>(std::min<long long>(std::llabs(value), 50));
    }
    DocumentSpacing.VerticalSpacing =
        SpacingFromPercent(file.ReadInteger(kSpacing, "VerticalSpacing",
                                            SpacingPercent(DocumentSpacing.VerticalSpacing)),
                           5.0);
    // Interline has a lower cap than VerticalSpacing: a stored 130 gives 1.0 here but would give
    // 1.3 there.
    DocumentSpacing.Interline = SpacingFromPercent(
        file.ReadInteger(kSpacing, "Interline", SpacingPercent(DocumentSpacing.Interline)), 1.0);
}

// Writes the keys LoadLayout reads, apart from the old FontFace. A new layout setting needs a line
// in both, or it is lost at the next start.
void TMySettings::SaveLayout(TIniFile& file) const {
    // Escaped to match ReadEscapedString in LoadLayout; the two calls must change together. The
    // default footer is written too, so later loads take it from the file instead of building it
    // again.
    file.WriteEscapedString(kInvoiceSection, "AdFooter", AdFooter);
    file.WriteBool(kInvoiceSection, "PrintAdFooter", PrintAdFooter);
    file.WriteBool(kInvoiceSection, "AdFooterAsImage", AdFooterAsImage);
    SaveImage(file, {"AdFooter", true}, AdFooterImage);
    file.WriteBool(kInvoiceSection, "PrintLogo", PrintLogo);
    SaveImage(file, {"Logo", true}, LogoImage);
    file.WriteBool(kInvoiceSection, "PrintPageBcg", PrintPageBcg);
    SaveImage(file, {"PageBcg", false}, PageBcgImage);
    file.WriteBool(kInvoiceSection, "PrintIssuerSignature", PrintIssuerSignature);
    file.WriteBool(kInvoiceSection, "PrintIssuerFacsimile", PrintIssuerFacsimile);
    SaveImage(file, {"IssuerFacsimile", true}, IssuerFacsimileImage);
    file.WriteBool(kInvoiceSection, "PrintRecipientSignature", PrintRecipientSignature);
    file.WriteString(kInvoiceSection, "FontName", DocumentFont.Name);
    file.WriteInteger(kInvoiceSection, "FontBaseSize", DocumentFont.BaseSize);
    for (const TStyleKey& style : kStyleKeys) {
        for (const auto& [suffix, bit] : kStyleBits)
            file.WriteBool(kInvoiceSection, std::string(style.prefix) + suffix,
                           (DocumentFont.*style.field & bit) != 0);
    }

    for (size_t k = 0; k < ItemAlignments.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        // Goes through the code functions, not the raw values, so the file's numbers do not depend
        // on how the alignment constants are defined.
        file.WriteInteger(kMatrix, "AlignmentCode" + number,
                          AlignmentCodeToInteger(ItemAlignments[k].alignment));
        file.WriteInteger(kMatrix, "AlignmentItem" + number,
                          DocItemCodeToInteger(static_cast<TDocItem>(ItemAlignments[k].item)));
    }
    for (int row = 0; row < kMatrixRows; ++row) {
        for (int column = 0; column < kMatrixColumns; ++column)
            file.WriteInteger(kMatrix, MatrixKey(column, row),
                              DocItemCodeToInteger(GetInvoiceMatrix(column, row)));
    }

    for (const TColorKey& color : kColorKeys)
        file.WriteInteger(kColors, color.key, static_cast<int>(DocumentColors.*color.field));

    for (const TMarginKey& margin : kMarginKeys)
        file.WriteInteger(kSpacing, margin.key, DocumentSpacing.*margin.field);
    // Written as whole percents, the form SpacingFromPercent expects: 1.2 is stored as 120. Two
    // values that round to the same percent leave the same text in the file.
    file.WriteInteger(kSpacing, "VerticalSpacing", SpacingPercent(DocumentSpacing.VerticalSpacing));
    file.WriteInteger(kSpacing, "Interline", SpacingPercent(DocumentSpacing.Interline));
}
