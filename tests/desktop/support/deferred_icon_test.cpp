#include "desktop/support/deferred_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vrk {
namespace {

QImage Square(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(DeferredIcon, ReadsItsFilesWhenFirstAskedForAPicture) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<IconFile> files = {{folder.filePath(QStringLiteral("16.png")), QSize(16, 16)},
                                   {folder.filePath(QStringLiteral("32.png")), QSize(32, 32)}};
    // Made before the files exist: making it reads nothing.
    const QIcon icon = DeferredIcon(files);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));

    ASSERT_TRUE(Square(16, Qt::red).save(files[0].Path, "PNG"));
    ASSERT_TRUE(Square(32, Qt::blue).save(files[1].Path, "PNG"));
    // Each size from its own file; a size between them scaled down from the larger.
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_EQ(icon.pixmap(QSize(24, 24)).size(), QSize(24, 24));
    // A copy shares what was read.
    const QIcon copy = icon; // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST(DeferredIcon, MissingOrDamagedFilesGiveNoPictureAndNoFailure) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString damaged = folder.filePath(QStringLiteral("damaged.png"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n not really");
    file.close();
    const QIcon icon =
        DeferredIcon({{folder.filePath(QStringLiteral("missing.png")), QSize(16, 16)},
                      {damaged, QSize(32, 32)}});
    EXPECT_TRUE(icon.pixmap(QSize(16, 16)).isNull());
    EXPECT_TRUE(DeferredIcon({}).isNull());
}

TEST(DeferredIcon, EverySizeOfTheProgramIconIsDrawnAtItsOwnSize) {
    // A size offered to the window system but missing from the resources would be an
    // enlarged smaller picture, or nothing.
    const QIcon icon = ProgramIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_EQ(sizes.size(), 6);
    for (const QSize& size : sizes) {
        const QImage picture(QStringLiteral(":/icons/vrk1920-%1.png").arg(size.width()), "PNG");
        ASSERT_EQ(picture.size(), size) << size.width();
        // Compared premultiplied, as a pixmap holds it.
        constexpr auto Format = QImage::Format_ARGB32_Premultiplied;
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(Format),
                  picture.convertToFormat(Format))
            << size.width();
    }
}

} // namespace
} // namespace vrk
