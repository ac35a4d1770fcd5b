// vrk_web_pictures OUTPUT_FOLDER ICON_PNG: writes the pictures the web host serves, painted
// by the program's own drawing functions: i/n.gif, i/p.gif, i/m.gif (rank arrows),
// i/t/a/<team id>.gif for every team of the catalogue, and the program logo
// i/vrk1920.png, the window icon beside the program's name. Run by the build.

#include "core/mainwindow/rank_arrow.h"
#include "core/season/catalogue.h"
#include "core/support/product.h"
#include "desktop/mainwindow/pictures.h"
#include "gif_encoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

namespace {

// The sizes the main window shows them in, in pixels.
constexpr int CrestSize = 20;
// Arrows and crests are square; the logo's sizes fit the layout drawn in Logo.
constexpr int ArrowSize = 10;
constexpr int LogoWidth = 136;
constexpr int LogoHeight = 32;

// Starts fully transparent, so only painted pixels become opaque and the GIF encoder turns the
// rest into its transparent colour.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Empty bytes count as a failure, which is what EncodeGif returns when it fails. The parent folder
// is created first, such as i/t/a for crests. QSaveFile replaces the file only on commit, so a
// failed write leaves no partial picture.
bool Write(const QString& file, const QByteArray& bytes) {
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(file).path())) {
        return false;
    }
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// The window icon and the program's name in white, for the black footer bar of the
// exported fragments and the pages' header.
QImage Logo(const QImage& icon) {
    // The icon is drawn at 28 pixels with a 2-pixel margin; both text lines start at x 36, the
    // name in the upper 17 pixels and the smaller line below it.
    QImage image = Blank(LogoWidth, LogoHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(2, 2, 28, 28), icon);
    QFont name(QStringLiteral("Liberation Sans"));
    name.setBold(true);
    name.setPixelSize(15);
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(36, 1, LogoWidth - 36, 17), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("VRK 19/20"));
    QFont season(QStringLiteral("Liberation Sans"));
    season.setPixelSize(10);
    painter.setFont(season);
    painter.setPen(QColor(0xC8, 0xE6, 0xC9));
    painter.drawText(QRectF(36, 17, LogoWidth - 36, 13), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Fußball 2019 / 2020"));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // The application object is built before the argument check because painting text with fonts
    // needs it.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: vrk_web_pictures OUTPUT_FOLDER ICON_PNG\n", stderr);
        return 2;
    }
    // Every picture goes below OUTPUT_FOLDER/i.
    const QDir images(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("i")));
    const QImage icon(QString::fromLocal8Bit(argv[2]));
    if (icon.isNull()) {
        std::fprintf(stderr, "cannot read the icon %s\n", argv[2]);
        return 1;
    }
    int failures = 0;
    // Failures are counted and reported and writing goes on, so one run shows every picture that
    // could not be written.
    const auto save = [&](const QString& name, const QByteArray& bytes) {
        if (!Write(images.filePath(name), bytes)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(images.filePath(name)));
            ++failures;
        }
    };

    const struct {
        const char* Name;
        vrk::RankArrow Arrow;
    } arrows[] = {{"n.gif", vrk::RankArrow::Same},
                  {"p.gif", vrk::RankArrow::Up},
                  {"m.gif", vrk::RankArrow::Down}};
    for (const auto& arrow : arrows) {
        QImage image = Blank(ArrowSize, ArrowSize);
        QPainter painter(&image);
        vrk::PaintRankArrow(painter, QRectF(0, 0, ArrowSize, ArrowSize), arrow.Arrow);
        // The painter is ended before encoding, so its drawing is finished in the image.
        painter.end();
        save(QString::fromLatin1(arrow.Name), vrk::EncodeGif(image));
    }

    for (vrk::eLiga liga = 0; liga < vrk::LeagueCapacity; ++liga) {
        for (int position = 0; position < vrk::TeamCapacity; ++position) {
            // Catalogue slots without a team name are skipped; each crest file is named by the
            // team id, not by its position.
            if (vrk::TeamName(liga, position).empty()) {
                continue;
            }
            QImage image = Blank(CrestSize, CrestSize);
            QPainter painter(&image);
            vrk::PaintTeamCrest(painter, QRectF(0, 0, CrestSize, CrestSize), liga, position);
            painter.end();
            save(QStringLiteral("t/a/%1.gif").arg(vrk::TeamId(liga, position)),
                 vrk::EncodeGif(image));
        }
    }

    QByteArray logo;
    {
        QBuffer buffer(&logo);
        buffer.open(QIODevice::WriteOnly);
        Logo(icon).save(&buffer, "PNG");
    }
    save(QString::fromLatin1(vrk::LogoImageName.data(),
                             static_cast<qsizetype>(vrk::LogoImageName.size())),
         logo);
    // Exit 1 when any picture could not be written.
    return failures == 0 ? 0 : 1;
}
