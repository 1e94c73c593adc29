/*
 * Loads pictures from files, says why a file gives none, and scales, draws and darkens. Paths go
 * through the checks of the files module before Qt sees anything: FromFile decodes bytes that are
 * already in memory, while DiagnosePicture and PictureFileSize let QImageReader open the path once
 * KindOf has accepted it. A failed load travels on as a null picture, which the scaling and
 * drawing methods pass over.
 */
#include "platform/imaging/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/files/file_bounds.h"
#include "platform/files/regular_file.h"

namespace imaging {

TPicture::TPicture(const QImage& image)
    : image_(image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32)) {}

namespace {

// What the path names, and EFBIG in `error` for a regular file past the
// bound of pictures.
files::TPathKind KindOf(const QString& path, int& error) {
    files::TPathKind kind = files::TPathKind::Regular;
    // The reason for a refusal is taken from errno only after a false return; on success a value
    // left there by an earlier call must not count.
    error = files::IsRegularFileWithin(QFile::encodeName(path).toStdString(),
                                       files::kPictureFileMaxBytes, kind)
                ? 0
                : errno;
    return kind;
}

bool IsPictureFile(const QString& path) {
    int error = 0;
    // Both tests are needed: a file past the bound is still of kind Regular and is told apart only
    // by the error.
    return KindOf(path, error) == files::TPathKind::Regular && error == 0;
}

}  // namespace

TPictureFault DiagnosePicture(const QString& path) {
    TPictureFault fault;
    int error = 0;
    switch (KindOf(path, error)) {
        case files::TPathKind::Regular:
            if (error == EFBIG) {
                fault.Kind = TPictureFault::TKind::FileTooLarge;
                return fault;
            }
            break;
        case files::TPathKind::Missing:
            fault.Kind = TPictureFault::TKind::Missing;
            return fault;
        case files::TPathKind::Folder:
        case files::TPathKind::Fifo:
        case files::TPathKind::Socket:
        case files::TPathKind::Device:
        case files::TPathKind::Other:
            fault.Kind = TPictureFault::TKind::NotRegularFile;
            return fault;
    }
    // The loader itself is the judge, so None here agrees with what FromFile gives. Only after it
    // fails is the header read for the reason.
    if (!TPicture::FromFile(path).IsNull())
        return fault;
    QImageReader reader(path);
    fault.Size = reader.size();
    // Qt refuses to decode a picture whose pixels would take more memory than
    // its allocation limit; it is held as 32-bit ARGB, four bytes a pixel.
    const long long limitBytes = static_cast<long long>(QImageReader::allocationLimit()) << 20;
    // Widened before multiplying, so large dimensions do not overflow an int. An unknown size
    // counts as 0 pixels and ends as Unreadable.
    const long long pixels =
        fault.Size.isValid() ? static_cast<long long>(fault.Size.width()) * fault.Size.height() : 0;
    // A limit of 0 means that Qt sets none. With a limit of 256 MB, LimitPixels is 67108864; a
    // picture of 10000 x 8000 would need 320000000 bytes and is TooLarge.
    if (limitBytes > 0 && pixels * 4 > limitBytes) {
        fault.Kind = TPictureFault::TKind::TooLarge;
        fault.LimitPixels = limitBytes / 4;
    } else {
        fault.Kind = TPictureFault::TKind::Unreadable;
    }
    return fault;
}

QSize PictureFileSize(const QString& path) {
    if (!IsPictureFile(path))
        return {};
    // This is the size before any orientation is applied: a photo stored as 4000 x 3000 with a
    // quarter turn gives that here, but 3000 x 4000 from FromFile.
    return QImageReader(path).size();
}

TPicture TPicture::FromFile(const QString& path) {
    // A named pipe would hold the read until something writes to it; a file
    // of gigabytes would be read whole. The bytes are read once, bounded,
    // and decoded from memory, so the file read is the file looked at.
    std::string bytes;
    files::TPathKind kind = files::TPathKind::Regular;
    if (!files::ReadRegularFile(QFile::encodeName(path).toStdString(), files::kPictureFileMaxBytes,
                                bytes, kind))
        return TPicture();
    // No copy is made: the array borrows `bytes`, which must stay unchanged until the reader is
    // done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // photos keep the orientation they were taken in
    return TPicture(reader.read());
}

void TPicture::Resample(int width, int height, bool quality) {
    if (IsNull())
        return;
    image_ = image_.scaled(std::max(1, width), std::max(1, height), Qt::IgnoreAspectRatio,
                           quality ? Qt::SmoothTransformation : Qt::FastTransformation);
}

void TPicture::Draw(QPainter& painter, QPointF topLeft) const {
    if (!IsNull())
        painter.drawImage(topLeft, image_);
}

void TPicture::DrawScaled(QPainter& painter, const QRectF& target, bool quality) const {
    if (IsNull() || target.isEmpty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const bool raster =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // Up to TxScale a transform only moves and scales, so the target stays an upright rectangle.
    // Turning or shearing takes the general path below.
    if (raster && toDevice.type() <= QTransform::TxScale) {
        const QRectF onDevice = toDevice.mapRect(target);
        // Each edge is rounded, not the size, so targets that touch on the page also touch in
        // pixels. The second corner of a QRect is inclusive, hence the - 1: edges at 10.4 and 20.6
        // give pixels 10 to 20, a width of 11.
        const QRect pixels(QPoint(static_cast<int>(std::lround(onDevice.left())),
                                  static_cast<int>(std::lround(onDevice.top()))),
                           QPoint(static_cast<int>(std::lround(onDevice.right())) - 1,
                                  static_cast<int>(std::lround(onDevice.bottom())) - 1));
        // A very thin target can round to nothing: edges at 10.1 and 10.4 give 10 to 9.
        if (pixels.isEmpty())
            return;
        TPicture fitted(*this);
        fitted.Resample(pixels.width(), pixels.height(), quality);
        painter.save();
        // The rectangle is already in device pixels; the view or world transform would map it a
        // second time.
        painter.setViewTransformEnabled(false);
        painter.setWorldTransform(QTransform());
        painter.drawImage(pixels.topLeft(), fitted.image_);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, quality);
    painter.drawImage(target, image_);
    painter.restore();
}

QColor DarkenColor(const QColor& color, int amount) {
    // Amount 10 keeps 90, so a channel of 255 becomes 22950 / 100 = 229, the fraction dropped. The
    // clamp holds the factor within 0 to 100 and so the channels within their range.
    const int keep = 100 - std::clamp(amount, 0, 100);
    const QColor rgb = color.toRgb();
    return QColor(rgb.red() * keep / 100, rgb.green() * keep / 100, rgb.blue() * keep / 100,
                  rgb.alpha());
}

}  // namespace imaging
