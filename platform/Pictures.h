#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace shv::platform {

// Loads a picture file for a picture control: GIF, JPEG, BMP, ICO and PNG (and the other
// formats Qt's plugins read), Paintbrush (PCX) and Windows metafiles (WMF, drawn at their
// natural size on a transparent ground). The kind is told from the file's bytes, not its
// name. A missing, unreadable, damaged or hostile file gives a null image and, when `error` is
// given, a sentence saying why; decoding is bounded in size, so no file can exhaust memory or
// hang the program. Files over 64 MiB and pictures over 40 million pixels are refused.
QImage loadPicture(const QString& path, QString* error = nullptr);

// The same for bytes already in memory; `name` is only used in the error text.
QImage decodePicture(std::span<const std::uint8_t> bytes, const QString& name,
                     QString* error = nullptr);

} // namespace shv::platform
