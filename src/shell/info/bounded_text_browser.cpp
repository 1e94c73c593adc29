/*
 * Serves the browser's local files through a size-bounded read and leaves other resources to the
 * base class.
 */
#include "shell/info/bounded_text_browser.h"

#include <QByteArray>
#include <QFile>

#include <string>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"

QVariant TBoundedTextBrowser::loadResource(int type, const QUrl& name) {
    // A picture named relative to its page is resolved against that page before the test for a
    // local file.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile())
        return QTextBrowser::loadResource(type, name);
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (!files::ReadRegularFile(QFile::encodeName(url.toLocalFile()).toStdString(),
                                files::kHelpPageMaxBytes, bytes, kind))
        return QVariant();
    // QByteArray copies the bytes, so the local string may go when the function returns.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
