// The web host's pictures: the GIF encoding keeps what was painted, and the files the
// build rendered are the pictures the program paints in its window.

#include "core/season/catalogue.h"
#include "core/support/product.h"
#include "desktop/mainwindow/pictures.h"
#include "gif_encoding.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace vrk {
namespace {

using PaintFunction = std::function<void(QPainter&, const QRectF&)>;

QImage Paint(const PaintFunction& paint, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, width, height));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Decoded(const QByteArray& file, const char* format) {
    return QImage::fromData(file, format).convertToFormat(QImage::Format_ARGB32);
}

QImage ReadBuilt(const QString& name, const char* format) {
    QFile file(QStringLiteral(VRK_WEB_FOLDER "/i/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing " << name.toStdString();
        return {};
    }
    return Decoded(file.readAll(), format);
}

// The largest channel difference between the painted picture laid on white and the
// decoded GIF, over the pixels at least half covered; -1 when the transparency or the
// size differs.
int Difference(const QImage& painted, const QImage& decoded) {
    if (painted.size() != decoded.size()) {
        return -1;
    }
    int worst = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb p = painted.pixel(x, y);
            const QRgb d = decoded.pixel(x, y);
            if (qAlpha(p) < 128) {
                if (qAlpha(d) != 0) {
                    return -1;
                }
                continue;
            }
            if (qAlpha(d) != 255) {
                return -1;
            }
            const int a = qAlpha(p);
            const auto onWhite = [a](int value) { return (value * a + 255 * (255 - a)) / 255; };
            worst = std::max({worst, std::abs(onWhite(qRed(p)) - qRed(d)),
                              std::abs(onWhite(qGreen(p)) - qGreen(d)),
                              std::abs(onWhite(qBlue(p)) - qBlue(d))});
        }
    }
    return worst;
}

TEST(GifEncoding, KeepsColoursAndTransparency) {
    // A few colours with hard and soft edges: every colour kept exactly.
    const QImage few = Paint(
        [](QPainter& painter, const QRectF& area) {
            painter.fillRect(area.adjusted(2, 2, -9, -2), QColor(0xE0, 0x22, 0x22));
            painter.fillRect(QRectF(9, 2, 3, 8), QColor(0x1E, 0xA8, 0x2A, 200));
            painter.fillRect(QRectF(13, 0, 3, 16), QColor(0, 0, 0, 60)); // mostly clear
        },
        16, 16);
    const QImage fewBack = Decoded(EncodeGif(few), "GIF");
    EXPECT_EQ(Difference(few, fewBack), 1); // rounding of the soft edge only
    EXPECT_EQ(qAlpha(fewBack.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(fewBack.pixel(14, 8)), 0);
    EXPECT_EQ(fewBack.pixel(5, 5), qRgb(0xE0, 0x22, 0x22));

    // More than 255 colours: fewer bits per channel, still close.
    QImage many(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            many.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
        }
    }
    const QImage manyBack = Decoded(EncodeGif(many), "GIF");
    const int difference = Difference(many, manyBack);
    EXPECT_GE(difference, 1);
    EXPECT_LE(difference, 16);

    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
}

TEST(WebPictures, BuiltFilesAreThePicturesTheWindowPaints) {
    struct Arrow {
        const char* Name;
        RankArrow Kind;
    };
    for (const Arrow& arrow : {Arrow{"n.gif", RankArrow::Same}, Arrow{"p.gif", RankArrow::Up},
                               Arrow{"m.gif", RankArrow::Down}}) {
        const QImage painted =
            Paint([&](QPainter& painter,
                      const QRectF& area) { PaintRankArrow(painter, area, arrow.Kind); },
                  10, 10);
        const int difference = Difference(painted, ReadBuilt(QLatin1String(arrow.Name), "GIF"));
        EXPECT_GE(difference, 0) << arrow.Name;
        EXPECT_LE(difference, 1) << arrow.Name;
    }

    int teams = 0;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        for (int position = 0; position < TeamCapacity; ++position) {
            if (TeamName(liga, position).empty()) {
                continue;
            }
            ++teams;
            const QImage painted =
                Paint([&](QPainter& painter,
                          const QRectF& area) { PaintTeamCrest(painter, area, liga, position); },
                      20, 20);
            const QString name = QStringLiteral("t/a/%1.gif").arg(TeamId(liga, position));
            const int difference = Difference(painted, ReadBuilt(name, "GIF"));
            EXPECT_GE(difference, 0) << name.toStdString();
            EXPECT_LE(difference, 8) << name.toStdString();
        }
    }
    EXPECT_GT(teams, 140);

    // The logo: the window icon on the left, the name in white beside it.
    const QImage logo = ReadBuilt(QString::fromLatin1(LogoImageName.data()), "PNG");
    ASSERT_EQ(logo.size(), QSize(136, 32));
    const QImage icon = QImage(QStringLiteral(VRK_SOURCE_DIR "/resources/icons/vrk1920-64.png"))
                            .scaled(28, 28, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    // Scaled by another route than here: equal on average, not pixel for pixel.
    int iconDifference = 0;
    for (int y = 4; y < 24; ++y) {
        for (int x = 4; x < 24; ++x) {
            const QRgb a = logo.pixel(2 + x, 2 + y);
            const QRgb b = icon.pixel(x, y);
            EXPECT_EQ(qAlpha(a), 255);
            iconDifference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LE(iconDifference / (20 * 20 * 3), 12);
    int white = 0;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 36; x < logo.width(); ++x) {
            white += logo.pixel(x, y) == qRgba(255, 255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 40);
}

} // namespace
} // namespace vrk
