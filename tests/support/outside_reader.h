#pragma once

// Reads an exported report with an outside reader (outside_reader.py here,
// run by the system's python3: its csv module, xml.etree and html5lib) and
// returns what the reader found, parsed from its JSON. A file
// the reader rejects fails the calling test with the reader's message and
// gives an empty object.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "support/test_paths.h"

inline QJsonObject ReadWithOutsideReader(const QString& kind, const QString& path,
                                         const QStringList& extra = {}) {
    const QString script =
        QString::fromUtf8(zelmora_test::InSourceDir("tests/support/outside_reader.py"));
    // The Debian interpreter: the one the set-up installs the readers for.
    const QString python =
        std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess process;
    process.start(python, QStringList{script, kind, path} + extra);
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "the outside reader did not finish: " << path.toStdString();
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << "the outside reader rejects " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    if (!document.isObject()) {
        ADD_FAILURE() << "the outside reader's answer is no JSON object: "
                      << error.errorString().toStdString();
        return {};
    }
    return document.object();
}
