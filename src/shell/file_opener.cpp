/*
 * Opens a file with the opener that was set, or with the desktop's default program when there is
 * none.
 */
#include "shell/file_opener.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {

TFileOpener& Opener() {
    // Made at first use, so it is ready even for a call during static initialisation.
    static TFileOpener opener;
    return opener;
}

}  // namespace

bool OpenWithDefaultProgram(const QString& path) {
    if (Opener())
        return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

TFileOpener SetFileOpener(TFileOpener opener) {
    // The former opener is handed back so that the caller can restore it; an empty one brings the
    // desktop back.
    return std::exchange(Opener(), std::move(opener));
}
