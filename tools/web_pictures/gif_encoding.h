#pragma once

// GIF files of the pictures the program paints: Qt reads GIF but does not write it, so
// the encoding is giflib's.

#include <QByteArray>
#include <QImage>

namespace vrk {

// The picture as a GIF89a file with one image: pixels less than half covered become
// the transparent colour, the others are laid on white (the pages and fragments are
// light) and keep their colour, reduced only when the picture has more than 255 colours.
// Empty when the encoding fails.
QByteArray EncodeGif(const QImage& picture);

} // namespace vrk
