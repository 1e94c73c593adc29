#include "shell/toolkit/file_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <utility>

#include "platform/context/application_context.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/message_boxes.h"

namespace {

TFileOpener& Opener() {
    struct TPart {
        TFileOpener opener{};
    };
    TFileOpener& opener = ApplicationContext().Part<TPart>().opener;
    return opener;
}

}  // namespace

bool OpenWithDefaultProgram(const QString& path) {
    if (Opener())
        return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenSavedFile(const QString& path) {
    if (OpenWithDefaultProgram(path))
        return true;
    // Without a word the user would wait for a window that never comes and
    // not know where the file went.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    WarnMsg(QString::fromStdU16String(
        GLS_LngStrW("GENERAL", "NoProgramForFile", shown.toStdU16String())));
    return false;
}

TFileOpener SetFileOpener(TFileOpener opener) {
    return std::exchange(Opener(), std::move(opener));
}
