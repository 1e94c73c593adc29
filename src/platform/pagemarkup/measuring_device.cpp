/*
 * Builds a one-pixel image on the first call and returns that same image on every later one.
 */
#include "platform/pagemarkup/measuring_device.h"

namespace pagemarkup {

const QImage& MeasuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // Qt takes dots per metre: 100000 of them make each dot 0.01 mm.
        image.setDotsPerMeterX(100000);
        image.setDotsPerMeterY(100000);
        return image;
    }();
    return device;
}

}  // namespace pagemarkup
