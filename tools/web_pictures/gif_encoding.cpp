/*
 * Encodes a picture as a one-image GIF with giflib, writing the file into a QByteArray through a
 * callback. Pixels under half alpha go to index 0, which a graphics control extension marks as
 * transparent. The other pixels are laid on white and, if more than 255 colours remain, are cut to
 * fewer bits per channel until they fit. The same colour function builds the palette and maps the
 * pixels, so every opaque pixel finds its index.
 */
#include "gif_encoding.h"

#include <gif_lib.h>
#include <map>
#include <vector>

namespace vrk {
namespace {

constexpr int MaxColours = 255; // index 0 is the transparent colour

// giflib's write callback: appends the bytes to the QByteArray given to EGifOpen as user data and
// reports them all as written.
int AppendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    return length;
}

// The colour of a pixel laid on white, with its channels cut to the given number of
// bits (rounded to the middle of the cut range).
QRgb OnWhite(QRgb pixel, int bits) {
    const int alpha = qAlpha(pixel);
    const auto channel = [&](int value) {
        // Blends over white with rounding: value 0 at alpha 128 gives (255*127+127)/255 = 127.
        const int blended = (value * alpha + 255 * (255 - alpha) + 127) / 255;
        const int drop = 8 - bits;
        if (drop == 0) {
            return blended;
        }
        // Keeps the high bits and sets the highest dropped one: 200 at 6 bits keeps 200 and
        // becomes 202.
        return ((blended >> drop) << drop) | (1 << (drop - 1));
    };
    return qRgb(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)));
}

bool IsTransparent(QRgb pixel) {
    return qAlpha(pixel) < 128;
}

} // namespace

QByteArray EncodeGif(const QImage& picture) {
    // GIF stores width and height in 16 bits.
    if (picture.isNull() || picture.width() > 0xFFFF || picture.height() > 0xFFFF) {
        return {};
    }
    // Straight ARGB, so the channels read below are not premultiplied by alpha.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();

    // The fewest bits per channel that leave at most 255 colours; 8 for any small logo.
    std::map<QRgb, int> palette;
    for (int bits = 8; bits >= 1; --bits) {
        palette.clear();
        // Stops reading further rows once the palette passes 255 colours, since that bit depth
        // already fails.
        for (int y = 0; y < height && static_cast<int>(palette.size()) <= MaxColours; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (!IsTransparent(line[x])) {
                    palette.emplace(OnWhite(line[x], bits), 0);
                }
            }
        }
        if (static_cast<int>(palette.size()) <= MaxColours) {
            // Unused entries stay white; the map is ordered by colour value, so the indices from 1
            // follow that order.
            std::vector<GifColorType> colours(256, GifColorType{255, 255, 255});
            int index = 1;
            for (auto& [colour, number] : palette) {
                number = index;
                colours[static_cast<std::size_t>(index)] = {
                    static_cast<GifByteType>(qRed(colour)),
                    static_cast<GifByteType>(qGreen(colour)),
                    static_cast<GifByteType>(qBlue(colour))};
                ++index;
            }
            // The colour table size must be a power of two and at least 2: 5 colours leave index
            // at 6 and give size 8, and a fully transparent picture gets size 2.
            int size = 2;
            while (size < index) {
                size *= 2;
            }
            QByteArray file;
            int error = 0;
            GifFileType* gif = EGifOpen(&file, AppendBytes, &error);
            if (gif == nullptr) {
                return {};
            }
            bool ok = true;
            ColorMapObject* map = GifMakeMapObject(size, colours.data());
            // The graphics control extension below needs GIF89a.
            EGifSetGifVersion(gif, true);
            ok = map != nullptr &&
                 EGifPutScreenDesc(gif, width, height, GifBitSize(size), 0, map) == GIF_OK;
            // The last field makes index 0 the transparent colour, with no delay and no user
            // input.
            GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, 0};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
            ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
            std::vector<GifPixelType> row(static_cast<std::size_t>(width));
            for (int y = 0; ok && y < height; ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(
                        IsTransparent(line[x]) ? 0 : palette.at(OnWhite(line[x], bits)));
                }
                ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
            }
            GifFreeMapObject(map);
            // The file is closed even after a failure, and any failure gives an empty result.
            ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
            return ok ? file : QByteArray();
        }
    }
    return {};
}

} // namespace vrk
