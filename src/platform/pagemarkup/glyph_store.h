#pragma once

// The glyphs of texts that the layout shaped whole on one line, kept for
// the painter: a text laid out once is drawn from its glyphs as they are,
// not shaped a second time. A glyph takes six bytes (its index in the font
// and its place along the line); the store keeps no more than a bounded
// amount, and what it no longer takes the painter shapes itself.

#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pagemarkup {

class TGlyphStore {
  public:
    // Keeps the glyphs of a text shaped on one line, the line at the origin,
    // given as pieces of glyph runs in the order of the text; pieces that
    // follow one another in one font become one run. Returns the number
    // they are found by, or -1 when they are not kept: the store is full,
    // or the glyphs cannot be kept exactly (glyphs off the baseline, a
    // decorated run, places beyond what six bytes hold).
    int Keep(const QList<QGlyphRun>& pieces);

    // The glyph runs kept under `index`, in `runs`: their glyph indexes and
    // positions point into `scratch`, which must outlive the runs' use. The
    // baseline's distance below the line's top goes to `ascent`. False for
    // an index the store does not hold.
    struct TScratch {
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    bool Fill(int index, std::vector<QGlyphRun>& runs, double& ascent, TScratch& scratch) const;

  private:
    // The store grows by blocks, so that no long copy of what it holds
    // stalls the job as it grows; a text lies within one block.
    static constexpr int kBlockBits = 20;
    static constexpr std::size_t kBlockUnits = std::size_t{1} << kBlockBits;  // 2 MB
    // What the store holds at most: a long document's last texts are
    // shaped by the painter.
    static constexpr std::size_t kMaxBlocks = 64;  // 128 MB

    std::vector<QRawFont> fonts_;
    // Per text: its number of runs and its baseline (a float in two units);
    // per run: its font's place in fonts_ and its number of glyphs; per
    // glyph: its index and its x (a float in two units).
    std::vector<std::vector<std::uint16_t>> blocks_;
};

}  // namespace pagemarkup
