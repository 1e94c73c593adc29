#pragma once

// Pictures a user chose that cannot be used: the words that say why, and
// the pictures of a document that would go out without them.

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "platform/imaging/picture.h"

namespace pagemarkup {
class TMarkupDocument;
}

// Why the picture in `path` cannot be used, in the interface language: a
// missing file, a picture too large to decode (with its size and the most
// pixels allowed), or a file that holds no picture Qt reads.
std::u16string PictureFaultText(const QString& path, const imaging::TPictureFault& fault);

// Each picture the document names (once each, in the order first named) that
// cannot be drawn, with why.
std::vector<std::pair<QString, imaging::TPictureFault>> PicturesThatCannotBeDrawn(
    const pagemarkup::TMarkupDocument& document);

// The warning that the document goes out without the pictures `faults`
// names, one paragraph a picture; empty when there are none.
std::u16string PicturesLeftOutText(
    const std::vector<std::pair<QString, imaging::TPictureFault>>& faults);
