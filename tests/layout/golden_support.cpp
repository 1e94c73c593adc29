#include "golden_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layout/print_service.h"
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
    TPrintService print;  // the PDF job reads no printer
    if (!SaveDocumentToPDF(print, lines, pdf.toStdString(), params, false))
        return {};
    const QString stem = folder.filePath("page");
    const QString number = QString::number(page);
    // The raw pixels (PPM, pdftoppm's own form): the same image as its PNG,
    // without compressing what is read back at once.
    if (QProcess::execute("pdftoppm",
                          {"-r", "100", "-singlefile", "-f", number, "-l", number, pdf, stem}) != 0)
        return {};
    return QImage(stem + ".ppm").convertToFormat(QImage::Format_RGB32);
}

std::vector<QImage> RenderPages(const TMarkupLines& lines, const std::string& name) {
    EnsureGuiApp();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QString::fromStdString(name) + ".pdf");
    TPDFParams params;
    TPrintService print;  // the PDF job reads no printer
    if (!SaveDocumentToPDF(print, lines, pdf.toStdString(), params, false))
        return {};
    const QString stem = folder.filePath("page");
    if (QProcess::execute("pdftoppm", {"-r", "100", pdf, stem}) != 0)
        return {};
    // pdftoppm numbers the files with as many digits as the last page has.
    QStringList files = QDir(folder.path()).entryList({"page-*.ppm"}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<QImage> pages;
    for (const QString& file : files)
        pages.push_back(QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

bool SaveReviewedPage(const QImage& page, const QString& path) {
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return page.save(path, "PNG", 0);
    }
    // Grey levels alone: a grey-scale file, less than half the size, read
    // back as the same colours.
    return page.convertToFormat(QImage::Format_Grayscale8).save(path, "PNG", 0);
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    const auto rowBytes = static_cast<size_t>(a.width()) * sizeof(QRgb);
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        // Most rows of a page are its reviewed rows to the byte.
        if (std::memcmp(rowA, rowB, rowBytes) == 0)
            continue;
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
    const std::vector<QImage> rendered = RenderPages(lines, name);
    ASSERT_FALSE(rendered.empty()) << "no pages rendered for " << name;
    const int pages = static_cast<int>(rendered.size());
    for (int page = pages + 1; std::filesystem::exists(pagePath(page)); ++page) {
        if (update)
            std::filesystem::remove(pagePath(page));
        else
            ADD_FAILURE() << name << " has " << pages << " pages, its golden file more";
    }
    for (int page = 1; page <= pages; ++page) {
        const QString png = QString::fromStdString(pagePath(page));
        const QImage& shown = rendered[static_cast<std::size_t>(page - 1)];
        if (update) {
            ASSERT_TRUE(SaveReviewedPage(shown, png)) << png.toStdString();
        }
        const QImage reference = QImage(png).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(reference.isNull()) << "no golden page " << png.toStdString();
        EXPECT_LE(DifferingPixels(shown, reference), kAllowedPixels) << name << " page " << page;
    }
}

std::string TActiveLanguageNumbers::LanguageText(const std::string& key) const {
    return GLS_LngStr("NUMBERS", key);
}

}  // namespace layouttest
