#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failures (found by argument lookup, so
// it stands beside QString in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace pagemarkuptest {

// Runs one of the PDF command-line tools and gives its standard output;
// a tool that fails gives its error text prefixed with "FAILED", so a
// comparison shows why.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("FAILED ") + program + QLatin1Char(' ') +
               QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One "Key: value" line of pdfinfo, value trimmed.
inline QString PdfInfo(const QString& file, const QString& key) {
    const QString out = RunTool(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QStringLiteral("no ") + key + QStringLiteral(" in: ") + out;
}

inline QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace pagemarkuptest
