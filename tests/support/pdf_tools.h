#pragma once

// The PDF command-line tools the tests read written PDF files with
// (pdfinfo, pdftotext, pdftoppm, pdffonts, pdfimages of poppler-utils, and
// qpdf), and the files a job left in a folder.

#include <QDir>
#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace pdftools {

// Runs the tool and gives its standard output; a tool that cannot run, runs
// longer than a minute or fails gives "FAILED", its name and its error
// text, so a comparison shows why.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("FAILED ") + program + QLatin1Char(' ') +
               QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One "Key: value" line of pdfinfo, value trimmed; "no <key> in: ..." with
// what pdfinfo said when it has no such line.
inline QString PdfInfo(const QString& file, const QString& key) {
    const QString out = RunTool(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QStringLiteral("no ") + key + QStringLiteral(" in: ") + out;
}

// The names of the files in the folder (hidden ones too), sorted.
inline QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace pdftools
