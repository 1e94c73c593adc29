#pragma once

// Pictures loaded from files, for the page painter, the print preview and
// the layout designer's picture dialog: scaling fast or smooth, turning,
// greying and drawing. A picture is held as 32-bit ARGB whatever its file
// held, so every operation sees one pixel format.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace imaging {

// Why a file gives no picture, for the messages that say so: what the user
// chose or what a printout leaves out.
struct TPictureFault {
    // NotRegularFile: a named pipe, device, socket or folder, never opened.
    // FileTooLarge: a file of more than files::kPictureFileMaxBytes, never
    // read. TooLarge: more pixels than the toolkit decodes.
    enum class TKind { None, Missing, NotRegularFile, FileTooLarge, TooLarge, Unreadable };
    TKind Kind = TKind::None;
    QSize Size;                 // the size its header gives; invalid when unknown
    long long LimitPixels = 0;  // with TooLarge: the most pixels a picture may have
};

// What stands in the way of TPicture::FromFile(path): None when the file
// gives a picture. Reads the whole picture to know it.
TPictureFault DiagnosePicture(const QString& path);

// The size the header of the picture file at `path` gives; invalid when it
// cannot be read or the path names no regular file (never opened then).
QSize PictureFileSize(const QString& path);

class TPicture {
  public:
    TPicture() = default;  // no picture
    explicit TPicture(const QImage& image);

    // The picture in the file (any format Qt reads: BMP, JPEG, GIF, PNG, TIFF
    // with its plug-in). A missing, unreadable or undecodable file, or one
    // larger than files::kPictureFileMaxBytes, gives a null picture, never
    // an exception: a document with a lost logo still prints.
    static TPicture FromFile(const QString& path);

    bool IsNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    const QImage& Image() const { return image_; }

    // Scales to width x height pixels (each at least 1). `quality`: area
    // averaging that keeps thin lines and text legible; otherwise nearest
    // pixel, which is fast and keeps hard edges. Nothing happens to a null
    // picture.
    void Resample(int width, int height, bool quality);

    // Draws the picture unscaled with its top left corner at `topLeft`.
    void Draw(QPainter& painter, QPointF topLeft) const;

    // Draws the picture stretched over `target` (painter coordinates). On a
    // raster device under a transform without turning, the picture is first
    // resampled to the device pixels it covers with the chosen quality, so
    // "fast" and "quality" differ there as they do on screen; on vector
    // devices (PDF, printer) the picture goes out whole and the device scales.
    void DrawScaled(QPainter& painter, const QRectF& target, bool quality) const;

  private:
    QImage image_;
};

// A darker colour: each of red, green and blue lowered by `amount` percent
// (0 to 100, clamped); alpha is kept. The item grid shades every second row
// with amount 10.
QColor DarkenColor(const QColor& color, int amount);

}  // namespace imaging
