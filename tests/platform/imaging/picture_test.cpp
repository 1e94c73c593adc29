/*
 * Checks loading, resampling and drawing of a picture, and the darkening of a colour, on small
 * images whose result can be worked out by hand. A checkerboard shows whether scaling picks pixels
 * or averages them, and a two-pixel image drawn under a scaled painter shows which device pixels
 * are covered. Loading failures are expected as a null picture, not as an exception.
 */
#include "platform/imaging/picture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using imaging::TPicture;

// 1-pixel black and white squares: every pixel differs from its neighbours.
QImage Checkerboard(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    // An odd x + y is white, so pixel (1, 0) is white and (0, 0) black; the loading test relies on
    // this.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

TEST(Picture, LoadsWhatItCanAndGivesNullOtherwise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(Checkerboard(5).save(png));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes begin with the PNG signature, so the file looks like a PNG and fails only when its
    // content is decoded.
    file.write("\x89PNG\r\n\x1a\nnot really");
    // Closing flushes the buffered bytes, so FromFile reads them and not an empty file.
    file.close();

    const TPicture loaded = TPicture::FromFile(png);
    ASSERT_FALSE(loaded.IsNull());
    EXPECT_EQ(loaded.Width(), 5);
    EXPECT_EQ(loaded.Height(), 5);
    EXPECT_EQ(loaded.Image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(loaded.Image().pixel(1, 0), qRgb(255, 255, 255));

    for (const QString& path : {dir.filePath(QStringLiteral("missing.png")), broken, dir.path()}) {
        TPicture none = TPicture::FromFile(path);
        EXPECT_TRUE(none.IsNull()) << path.toStdString();
        none.Resample(10, 10, true);  // operations on nothing stay nothing
        EXPECT_TRUE(none.IsNull());
    }
}

TEST(Picture, FastScalingPicksPixelsQualityScalingAverages) {
    TPicture fast(Checkerboard(8)), smooth(Checkerboard(8));
    fast.Resample(4, 2, false);
    smooth.Resample(4, 2, true);
    ASSERT_EQ(fast.Width(), 4);
    ASSERT_EQ(fast.Height(), 2);
    ASSERT_EQ(smooth.Width(), 4);
    // Each result pixel covers 2 x 4 source pixels, four black and four white. Their average is
    // 127.5, hence 128 with a tolerance of 2, while picking gives exactly 0 or 255. The image is
    // grey, so the red channel stands for all three.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const int f = qRed(fast.Image().pixel(x, y));
            EXPECT_TRUE(f == 0 || f == 255) << f;
            EXPECT_NEAR(qRed(smooth.Image().pixel(x, y)), 128, 2);
        }
    TPicture tiny(Checkerboard(3));
    tiny.Resample(0, -4, false);  // never below one pixel
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
}

TEST(Picture, DrawScaledFillsTheDevicePixelsItCovers) {
    // Black and white halves, drawn 2 units wide per pixel under a 2x scale:
    // each source pixel covers 4 x 4 device pixels, placed at unit (1, 0).
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgb(0, 0, 0));
    source.setPixel(1, 0, qRgb(255, 255, 255));
    QImage device(12, 4, QImage::Format_RGB32);
    device.fill(qRgb(255, 0, 0));
    {
        // The inner block ends the painter before the device's pixels are read.
        QPainter painter(&device);
        painter.scale(2, 2);
        TPicture(source).DrawScaled(painter, QRectF(1, 0, 4, 2), false);
    }
    // Under the 2x scale the target covers x from 2 up to 10: black to 5, white to 9, and the red
    // background stays on both sides. Row 3 is the last one, so the height is checked too.
    for (int x = 0; x < 12; ++x) {
        const QRgb expected = x < 2    ? qRgb(255, 0, 0)
                              : x < 6  ? qRgb(0, 0, 0)
                              : x < 10 ? qRgb(255, 255, 255)
                                       : qRgb(255, 0, 0);
        EXPECT_EQ(device.pixel(x, 3), expected) << x;
    }
}

TEST(Picture, DarkenColorLowersEachChannelByPercent) {
    struct Case {
        QColor in;
        int amount;
        QColor out;
    };
    // Fractions are cut off: 255 * 90 / 100 = 229.5 gives 229. Amounts below 0 act as 0 and above
    // 100 as 100, and the last row shows that alpha keeps its 40 while the colours halve.
    for (const Case& c : {Case{QColor(200, 100, 50), 10, QColor(180, 90, 45)},
                          Case{QColor(255, 255, 255), 10, QColor(229, 229, 229)},
                          Case{QColor(200, 100, 50), 0, QColor(200, 100, 50)},
                          Case{QColor(200, 100, 50), -5, QColor(200, 100, 50)},
                          Case{QColor(200, 100, 50), 150, QColor(0, 0, 0)},
                          Case{QColor(10, 20, 30, 40), 50, QColor(5, 10, 15, 40)}}) {
        EXPECT_EQ(imaging::DarkenColor(c.in, c.amount), c.out) << c.amount;
    }
}

}  // namespace
