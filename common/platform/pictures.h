#pragma once
// The program's pictures as Qt images: the committed bitmaps, and the icon cut from them.
#include <QIcon>
#include <QImage>
#include <QString>

#include "common/region.h"

namespace qv::platform {

// The picture as 32-bit pixels, ready for ShapeFromPicture; null when it cannot be read.
QImage LoadPicture(const QString& resourcePath);
PixelView ViewOf(const QImage& rgb32);

QIcon ProgramIcon();

}  // namespace qv::platform
