#pragma once

#include "gui_app.h"
#include "platform/pagemarkup/layout_dump.h"
#include "platform/pagemarkup/page_layout.h"

#include <QFile>

#include <string>
#include <vector>
#include "support/test_paths.h"

namespace pagemarkuptest {

// The page frame as the document scripts write it: A4, the given margins,
// Arial (Liberation Sans here) at the given size.
inline std::string Frame(const std::string& body, int marginMm = 25, int fontSize = 10,
                         int interln = 100) {
    const std::string m = std::to_string(marginMm) + "mm";
    return "<document><head><title>Test</title></head><page autodimensions=\"off\" "
           "adjustpadding=\"off\" width=\"210mm\" height=\"297mm\" padding-left=\"" +
           m + "\" padding-top=\"" + m + "\" padding-right=\"" + m + "\" padding-bottom=\"" + m +
           "\" interln=\"" + std::to_string(interln) + "%\" fontface=\"Arial\" fontsize=\"" +
           std::to_string(fontSize) +
           "\" fontcolor=\"#000000\" fontbold=\"off\" fontitalic=\"off\" "
           "fontunderline=\"off\"/><body>\r\n" +
           body + "\r\n</body></document>";
}

inline pagemarkup::TLayoutResult Lay(const std::string& markup,
                                     const pagemarkup::TLayoutOptions& options = {}) {
    EnsureGuiApp();
    return pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup), options);
}

// A fixture's markup; "@FIXTURES@" stands for the fixture folder, so that
// pictures are found wherever the tree is checked out.
inline std::string ReadFixture(const char* name) {
    const QString folder = QString::fromUtf8(ZELMORA_TEST_DATA_DIR) + QStringLiteral("/fixtures");
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::string("missing fixture ") + name;
    QByteArray text = file.readAll();
    text.replace("@FIXTURES@", folder.toUtf8());
    return text.toStdString();
}

// Line height of Liberation Sans (the font engine rounds each metric to
// 1/64 of a device pixel, so allow a few hundredths of a mm over many lines) (ascent 1854 + descent
// 434 + gap 67 per 2048 em) at a size in points, in hundredths of a millimetre.
inline double SansLine(double pt) {
    return 2355.0 / 2048.0 * pt * 2540.0 / 72.0;
}

// The boxes of a page in document order, depth first.
inline void Collect(const pagemarkup::TBox& box, double ox, double oy,
                    std::vector<pagemarkup::TBox>& out) {
    pagemarkup::TBox copy = box;
    copy.x += ox;
    copy.y += oy;
    copy.children.clear();
    out.push_back(copy);
    for (const auto& c : box.children)
        Collect(c, copy.x, copy.y, out);
}

inline std::vector<pagemarkup::TBox> Boxes(const pagemarkup::TLayoutPage& page,
                                           pagemarkup::TBoxKind kind) {
    std::vector<pagemarkup::TBox> all, out;
    for (const auto& c : page.sheet.children)
        Collect(c, 0, 0, all);
    for (auto& b : all)
        if (b.kind == kind)
            out.push_back(b);
    return out;
}

}  // namespace pagemarkuptest
