#pragma once

#include <QImage>

namespace pagemarkup {

// The device all text is measured and shaped on: 2540 dots per inch, so one
// device pixel is one logical unit (0.01 mm), whatever the output device.
const QImage& MeasuringDevice();

}  // namespace pagemarkup
