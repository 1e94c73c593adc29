#include "golden_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layout/render_jobs.h"
#include "platform/pagemarkup/gui_app.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/translation/lookup.h"
#include "support/test_paths.h"

namespace layouttest {

std::string Joined(const TMarkupLines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

QImage RenderPage(const TMarkupLines& lines, const std::string& name, int page) {
    EnsureGuiApp();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QString::fromStdString(name) + ".pdf");
    TPDFParams params;
    if (!SaveDocumentToPDF(lines, pdf.toStdString(), params, false))
        return {};
    const QString stem = folder.filePath("page");
    const QString number = QString::number(page);
    if (QProcess::execute("pdftoppm", {"-r", "100", "-png", "-singlefile", "-f", number, "-l",
                                       number, pdf, stem}) != 0)
        return {};
    return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                    std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            if (d > kNoiseLevel)
                ++count;
        }
    }
    return count;
}

int PageCount(const TMarkupLines& lines) {
    EnsureGuiApp();
    return static_cast<int>(
        pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(Joined(lines))).pages.size());
}

void ExpectGolden(const TMarkupLines& lines, const std::string& name) {
    const std::string markup = Joined(lines);
    const std::filesystem::path path = std::filesystem::path(ZELMORA_LAYOUT_GOLDEN_DIR) / name;
    const bool update = std::getenv("ZELMORA_UPDATE_GOLDEN") != nullptr;
    if (update) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << markup;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(markup, golden.str()) << name;
    const auto pagePath = [&](int page) {
        return path.string() + (page == 1 ? ".png" : "." + std::to_string(page) + ".png");
    };
    const int pages = PageCount(lines);
    for (int page = pages + 1; std::filesystem::exists(pagePath(page)); ++page) {
        if (update)
            std::filesystem::remove(pagePath(page));
        else
            ADD_FAILURE() << name << " has " << pages << " pages, its golden file more";
    }
    for (int page = 1; page <= pages; ++page) {
        const std::string suffix = pagePath(page).substr(path.string().size());
        const QString png = QString::fromStdString(path.string() + suffix);
        const QImage rendered = RenderPage(lines, name, page);
        ASSERT_FALSE(rendered.isNull()) << "no page " << page << " rendered for " << name;
        if (update)
            rendered.save(png);
        const QImage reference = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no golden page " << png.toStdString();
        EXPECT_LE(DifferingPixels(rendered, reference), kAllowedPixels) << name << " page " << page;
    }
}

std::string TActiveLanguageNumbers::LanguageText(const std::string& key) const {
    return GLS_LngStr("NUMBERS", key);
}

}  // namespace layouttest
