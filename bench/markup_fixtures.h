#pragma once

// The page markup the layout benchmarks lay out: the page-markup test
// fixtures, and a list printout as the table writer writes it. The target
// defines ZELMORA_SOURCE_DIR.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <string>

// A fixture's markup with its pictures found in the fixture folder; aborts
// when the fixture cannot be read.
inline std::string MarkupFixture(const char* name) {
    const QByteArray folder = ZELMORA_SOURCE_DIR "/tests/platform/pagemarkup/fixtures";
    QFile file(QString::fromUtf8(folder + '/' + name));
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    QByteArray text = file.readAll();
    text.replace("@FIXTURES@", folder);
    return text.toStdString();
}

// A list printout of `rows` records (number, customer, date, amount), one
// table row each, on a page whose sizing attributes (auto dimensions, size)
// are `pageSizing`.
inline std::string ListMarkupOnPage(const std::string& pageSizing, int rows) {
    std::string m =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<document><head><title>Lista</title>"
        "</head><page " +
        pageSizing +
        " padding-left=\"10mm\" padding-top=\"10mm\" padding-right=\"10mm\" "
        "padding-bottom=\"10mm\" interln=\"100%\" fontface=\"Arial\" fontsize=\"8pt\"/><body>\r\n"
        "<table border=\"0.10mm\" cellborder-left=\"0.10mm\" cellborder-bottom=\"0.10mm\" "
        "cellpadding=\"0.5mm\"><columns><col width=\"10%\"/><col width=\"50%\"/>"
        "<col width=\"20%\" textalign=\"right\"/><col width=\"20%\" textalign=\"right\"/>"
        "</columns>\r\n";
    for (int i = 1; i <= rows; ++i) {
        const std::string n = std::to_string(i);
        m += "<trow><tcell>" + n + "</tcell><tcell>Kontrahent numer " + n +
             " Sp. z o.o.</tcell><tcell>2024-03-09</tcell><tcell>" + n + ",00</tcell></trow>\r\n";
    }
    return m + "</table></body></document>";
}
