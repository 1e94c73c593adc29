#pragma once

// Draws a laid-out page with QPainter. The painter's coordinates are taken
// as the logical unit (0.01 mm): the caller scales it to the device, e.g.
// by dpi / 2540. Drawing adds nothing to the layout: text is shaped with the
// same fonts on the same measuring device and placed where the layout put it.

#include "platform/pagemarkup/layout_tree.h"

#include <QImage>

class QPainter;

namespace pagemarkup {

void PaintPage(QPainter& painter, const TLayoutResult& result, const TLayoutPage& page);

// The page drawn on white at the given resolution.
QImage RenderPageImage(const TLayoutResult& result, const TLayoutPage& page, double dpi);

}  // namespace pagemarkup
