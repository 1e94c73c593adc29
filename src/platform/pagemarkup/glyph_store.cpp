/*
 * Packs the glyphs of one-line texts into blocks of 16-bit units and rebuilds glyph runs from
 * them. Keep merges and checks the pieces, registers their fonts and appends one record, whose
 * block and offset form the returned index. Fill splits that index again and walks the record in
 * the order Keep wrote it, so the two must change together. Blocks are only appended to, which
 * keeps earlier indexes valid.
 */
#include "platform/pagemarkup/glyph_store.h"

#include <cstddef>
#include <cstring>

namespace pagemarkup {

namespace {

// A float in two units of the store, and back; a place is kept only when
// the float holds it exactly.
void PutFloat(std::vector<std::uint16_t>& data, float value) {
    // The low half goes first: 1.0f is 0x3F800000 and is stored as 0x0000, 0x3F80. GetFloat relies
    // on this order.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    data.push_back(static_cast<std::uint16_t>(bits & 0xFFFFu));
    data.push_back(static_cast<std::uint16_t>(bits >> 16));
}

float GetFloat(const std::uint16_t* at) {
    const std::uint32_t bits =
        static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 16);
    float value = 0.0f;
    // A copy rather than a cast, because `at` is only aligned for 16-bit units.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True when the value survives the trip through float: 12.25 does, 0.1 does not. A NaN never
// equals itself and is refused too.
bool ExactFloat(double value) {
    return static_cast<double>(static_cast<float>(value)) == value;
}

// A text: its number of runs and its baseline; a run: its font and its
// number of glyphs; a glyph: its index and its x.
constexpr std::size_t kTextUnits = 3, kRunUnits = 2, kGlyphUnits = 3;

}  // namespace

int TGlyphStore::Keep(const QList<QGlyphRun>& pieces) {
    // Pieces that follow one another in one font are drawn as one run.
    QList<QGlyphRun> runs;
    for (const QGlyphRun& piece : pieces) {
        if (piece.isEmpty())
            continue;
        // Only the last run is compared, so fonts alternating A, B, A stay three runs and the
        // order of the text is kept.
        if (!runs.isEmpty() && runs.back().rawFont() == piece.rawFont() &&
            runs.back().flags() == piece.flags()) {
            QGlyphRun& run = runs.back();
            run.setGlyphIndexes(run.glyphIndexes() + piece.glyphIndexes());
            run.setPositions(run.positions() + piece.positions());
            continue;
        }
        runs.push_back(piece);
    }
    // The number of runs is stored in one unit, hence the limit of 0xFFFF.
    if (runs.isEmpty() || runs.size() > 0xFFFF)
        return -1;
    const QList<QPointF> firstPositions = runs.front().positions();
    if (firstPositions.isEmpty())
        return -1;
    // The first glyph's y serves as the baseline of the whole text; a glyph at any other height
    // makes the text unfit, since only x is stored per glyph.
    const double baseline = firstPositions.front().y();
    if (!ExactFloat(baseline))
        return -1;
    std::size_t need = kTextUnits;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.size() != positions.size() || glyphs.size() > 0xFFFF || run.overline() ||
            run.underline() || run.strikeOut() || run.flags() != QGlyphRun::GlyphRunFlags())
            return -1;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            if (glyphs[i] > 0xFFFF || positions[i].y() != baseline || !ExactFloat(positions[i].x()))
                return -1;
        // One run of five glyphs needs 3 + 2 + 5 * 3 = 20 units, 40 bytes.
        need += kRunUnits + static_cast<std::size_t>(glyphs.size()) * kGlyphUnits;
    }
    std::vector<std::uint16_t> fontSlots;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        std::size_t slot = 0;
        // A linear search that shares one slot between equal fonts; ending at fonts_.size() means
        // the font is new.
        while (slot < fonts_.size() && !(fonts_[slot] == font))
            ++slot;
        if (slot > 0xFFFF)
            return -1;
        if (slot == fonts_.size())
            fonts_.push_back(font);
        fontSlots.push_back(static_cast<std::uint16_t>(slot));
    }
    if (need > kBlockUnits)
        return -1;
    // A record never straddles two blocks. When it does not fit the last one, a new block is
    // opened and the rest of the old one stays unused.
    if (blocks_.empty() || blocks_.back().size() + need > kBlockUnits) {
        if (blocks_.size() >= kMaxBlocks)
            return -1;
        // Reserving the full block at once means the appends below never reallocate it.
        blocks_.emplace_back().reserve(kBlockUnits);
    }
    std::vector<std::uint16_t>& data = blocks_.back();
    // The block number sits above the low 20 bits and the offset in them: offset 5 in the second
    // block gives 1048576 + 5 = 1048581. With 64 blocks at most, the index stays below 2^26 and
    // fits an int.
    const int index = static_cast<int>(((blocks_.size() - 1) << kBlockBits) + data.size());
    data.push_back(static_cast<std::uint16_t>(runs.size()));
    PutFloat(data, static_cast<float>(baseline));
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QList<quint32> glyphs = runs[r].glyphIndexes();
        const QList<QPointF> positions = runs[r].positions();
        data.push_back(fontSlots[static_cast<std::size_t>(r)]);
        data.push_back(static_cast<std::uint16_t>(glyphs.size()));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            data.push_back(static_cast<std::uint16_t>(glyphs[i]));
            PutFloat(data, static_cast<float>(positions[i].x()));
        }
    }
    return index;
}

// `index` must come from Keep: the checks hold reads within the block but cannot tell where a
// record starts.
bool TGlyphStore::Fill(int index, std::vector<QGlyphRun>& runs, double& ascent,
                       TScratch& scratch) const {
    runs.clear();
    if (index < 0)
        return false;
    const std::size_t block = static_cast<std::size_t>(index) >> kBlockBits;
    const std::size_t offset = static_cast<std::size_t>(index) & (kBlockUnits - 1);
    if (block >= blocks_.size() || offset + kTextUnits > blocks_[block].size())
        return false;
    const std::vector<std::uint16_t>& data = blocks_[block];
    const std::uint16_t* const end = data.data() + data.size();
    const std::uint16_t* at = data.data() + offset;
    const std::size_t runCount = at[0];
    // The line was shaped at the origin, so the baseline's y is also its distance below the line's
    // top.
    ascent = GetFloat(at + 1);
    at += kTextUnits;
    // The glyphs of all runs first, so that no run's data moves after it
    // was handed out.
    std::size_t total = 0;
    const std::uint16_t* run = at;
    // A first pass adds up the glyphs and checks each run's header and length against the block's
    // end before anything is read from them.
    for (std::size_t r = 0; r < runCount; ++r) {
        if (end - run < static_cast<std::ptrdiff_t>(kRunUnits))
            return false;
        const std::size_t count = run[1];
        if (static_cast<std::size_t>(end - run) < kRunUnits + count * kGlyphUnits)
            return false;
        total += count;
        run += kRunUnits + count * kGlyphUnits;
    }
    runs.resize(runCount);
    scratch.glyphs.resize(total);
    scratch.positions.resize(total);
    std::size_t next = 0;
    for (QGlyphRun& run : runs) {
        const std::size_t slot = at[0], count = at[1];
        if (slot >= fonts_.size())
            return false;
        at += kRunUnits;
        for (std::size_t i = 0; i < count; ++i, at += kGlyphUnits) {
            scratch.glyphs[next + i] = at[0];
            scratch.positions[next + i] = QPointF(GetFloat(at + 1), ascent);
        }
        run.setRawFont(fonts_[slot]);
        // setRawData refers to the arrays without copying them, so another Fill with the same
        // scratch overwrites what earlier runs show.
        run.setRawData(scratch.glyphs.data() + next, scratch.positions.data() + next,
                       static_cast<int>(count));
        next += count;
    }
    return true;
}

}  // namespace pagemarkup
