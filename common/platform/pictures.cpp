/*
 * Decodes bitmaps from Qt resources into opaque 32-bit images, lends their pixels as a view, and
 * makes the icon by clearing the pixels that match the corner's colour. An icon bitmap that cannot
 * be read is skipped, so the icon may end up empty.
 */
#include "common/platform/pictures.h"

#include <QFile>
#include <QPixmap>

#include <optional>
#include <string_view>

#include "common/bmp.h"

namespace qv::platform {

QImage LoadPicture(const QString& resourcePath) {
  // Our own decoder: Qt's image reader would load every image-format plugin to pick one.
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const std::optional<Image24> bmp = DecodeBmp24(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!bmp) return {};
  QImage img(bmp->width, bmp->height, QImage::Format_RGB32);
  for (int y = 0; y < bmp->height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < bmp->width; ++x) row[x] = 0xFF000000u | bmp->at(x, y);
  }
  return img;
}

// The stride goes over in pixels, so the image must have 32 bits a pixel: a row of 128 bytes
// becomes 32.
PixelView ViewOf(const QImage& img) {
  return PixelView{reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(),
                   static_cast<int>(img.bytesPerLine() / 4)};
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const char* path : {":/assets/icon32.bmp", ":/assets/icon16.bmp"}) {
    QImage img = LoadPicture(QString::fromLatin1(path)).convertToFormat(QImage::Format_ARGB32);
    if (img.isNull()) continue;
    // Read before the loop, because pixel (0, 0) is the first one cleared.
    const QRgb key = img.pixel(0, 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == key) img.setPixel(x, y, qRgba(0, 0, 0, 0));
    icon.addPixmap(QPixmap::fromImage(img));
  }
  return icon;
}

}  // namespace qv::platform
