/*
 * Builds file-dialog filters by joining a kind's translated name with its fixed patterns, singly,
 * as a list or as one string.
 */
#include "shell/toolkit/file_filters.h"

#include "platform/translation/lookup.h"

namespace {

// Key is looked up in the language texts and never shown; Patterns are separated by blanks, as Qt
// expects inside the parentheses.
struct TKindText {
    const char* Key;
    const char* Patterns;
};

TKindText KindText(TFileKind kind) {
    switch (kind) {
        case TFileKind::Pdf:
            return {"Pdf", "*.pdf"};
        case TFileKind::Csv:
            return {"Csv", "*.csv"};
        case TFileKind::Html:
            return {"Html", "*.html *.htm"};
        case TFileKind::Xls:
            return {"Xls", "*.xls"};
        case TFileKind::Xml:
            return {"Xml", "*.xml"};
        case TFileKind::Backup:
            return {"Backup", "*.bck"};
        case TFileKind::Certificate:
            return {"Certificate", "*.p12 *.pfx"};
        case TFileKind::ServerCertificate:
            return {"ServerCertificate", "*.pem *.crt *.cer *.der"};
        case TFileKind::Picture:
            return {"Picture", "*.jpeg *.jpg *.bmp *.gif *.png *.tif *.tiff"};
        case TFileKind::All:
            break;
    }
    // Serves All and also a value outside the enum, so there is always a pattern.
    return {"All", "*"};
}

}  // namespace

QString FileFilter(TFileKind kind) {
    const TKindText text = KindText(kind);
    // Trimmed, so a name made only of blanks counts as missing.
    const QString name = QString::fromStdString(GLS_LngStr("FILEFILTERS", text.Key)).trimmed();
    const QString patterns = QStringLiteral("(") + QString::fromLatin1(text.Patterns) + ")";
    return name.isEmpty() ? patterns : name + ' ' + patterns;
}

QStringList FileFilters(const std::vector<TFileKind>& kinds) {
    QStringList filters;
    for (const TFileKind kind : kinds)
        filters.push_back(FileFilter(kind));
    return filters;
}

QString JoinedFileFilters(const std::vector<TFileKind>& kinds) {
    // No kinds give an empty string; a single kind gives its filter without a separator.
    return FileFilters(kinds).join(";;");
}
