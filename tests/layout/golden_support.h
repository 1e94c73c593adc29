#pragma once

// The golden-printout harness of the document scripts: markup compared
// exactly with a reviewed file under golden/, and its page rendered through
// the vector PDF by pdftoppm at 100 dpi compared with a reviewed PNG under a
// pixel tolerance. With ZELMORA_UPDATE_GOLDEN=1 both are rewritten first
// (look at every changed PNG before committing it).

#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "framework/core/number_conventions.h"
#include "layout/doc_renderer_script_base.h"

namespace layouttest {

// Two renderings on one machine are equal; other font rasterisers move edge
// pixels by a few levels. One changed word changes hundreds of pixels, a
// line moved by 1 mm (4 pixels at 100 dpi) thousands.
constexpr int kNoiseLevel = 64;
constexpr int kAllowedPixels = 40;

// The lines joined by CR LF, each line ended by one.
std::string Joined(const TMarkupLines& lines);

// Page `page` (from 1) rendered at 100 dpi by pdftoppm from the vector PDF of
// `lines`; a null image when the PDF or the rendering fails.
QImage RenderPage(const TMarkupLines& lines, const std::string& name, int page = 1);

// Every page rendered at 100 dpi by pdftoppm from one vector PDF of
// `lines`, in order; empty when the PDF or the rendering fails.
std::vector<QImage> RenderPages(const TMarkupLines& lines, const std::string& name);

// Writes `page` as a reviewed PNG: grey-scale when it has no colour.
bool SaveReviewedPage(const QImage& page, const QString& path);

// Pixels whose colour differs in some channel by more than anti-aliasing
// noise; every pixel when the sizes differ.
int DifferingPixels(const QImage& a, const QImage& b);

// The number of pages `lines` lay out into.
int PageCount(const TMarkupLines& lines);

// The markup against golden/<name>, and every rendered page against
// golden/<name>.png (golden/<name>.<n>.png for pages after the first) under
// the pixel tolerance; a golden page beyond the last page fails too (the
// update removes it).
void ExpectGolden(const TMarkupLines& lines, const std::string& name);

// Number and date forms of the active language, as the program wires them at
// start-up; the user locale is fixed (decimal comma, blank grouping).
class TActiveLanguageNumbers : public TNumberConventions {
  public:
    std::string LanguageText(const std::string& key) const override;
    std::string UserDecimalSeparator() const override { return ","; }
    std::string UserThousandSeparator() const override { return " "; }
};

}  // namespace layouttest
