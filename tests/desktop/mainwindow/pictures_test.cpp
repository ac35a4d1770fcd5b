/*
 * Renders the picture-painting functions into off-screen images and checks them by counting
 * pixels, then drives a PaintedPicture control with synthetic mouse events. Paint gives each
 * drawing a transparent buffer at a chosen pixel ratio. The colour predicates (Opaque, Near,
 * Green, Red, Yellow, Dark) classify single pixels. CountPixels and Differences turn images into
 * numbers that the assertions bound from above or below. PaintedPictureTest owns one 30 x 20
 * control whose clicked and hovered signals feed two counters, so each test reads the control's
 * behaviour back through those counters or through grab().
 */
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/pictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

using PaintFunction = std::function<void(QPainter&, const QRectF&)>;

// Paints into a transparent image of the logical size at the given pixel ratio.
QImage Paint(const PaintFunction& paint, QSize logical, qreal ratio = 1) {
    // The buffer has logical * ratio device pixels, e.g. 20 x 20 at ratio 2 gives 40 x 40. Setting
    // the ratio on the next line makes the painter work in logical coordinates, so the paint
    // function always receives the logical rectangle.
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage's memory is uninitialised, so it is cleared first; the tests that count opaque
    // or non-zero-alpha pixels rely on untouched pixels having alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(logical)));
    // The painter is ended before the conversion so that all drawing has reached the image being
    // converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A default QRect is null, so leaving out area scans the whole image. The loops include right()
// and bottom(), which are left + width - 1 and top + height - 1, so QRect(0, y, 100, 1) covers
// exactly one row of 100 pixels.
int CountPixels(const QImage& image, const std::function<bool(const QColor&)>& match,
                QRect area = {}) {
    if (area.isNull()) {
        area = image.rect();
    }
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += match(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool Opaque(const QColor& c) {
    // Alpha must be above half, so faint antialiased fringes never count for any predicate built
    // on this one.
    return c.alpha() > 128;
}
// Opaque and within the tolerance of the colour in every channel.
bool Near(const QColor& a, const QColor& b, int tolerance) {
    return Opaque(a) && std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
bool Green(const QColor& c) {
    // Green must exceed both other channels by more than 60, e.g. (30, 200, 40) matches while
    // (253, 217, 0) matches neither Green nor Red.
    return Opaque(c) && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}
bool Red(const QColor& c) {
    // With the same margin, (215, 16, 30) is red.
    return Opaque(c) && c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}
bool Yellow(const QColor& c) {
    // With these fixed thresholds, (253, 217, 0) is yellow.
    return Opaque(c) && c.red() > 180 && c.green() > 140 && c.blue() < 90;
}
bool Dark(const QColor& c) {
    // HSL lightness is (max + min) / 2, so (22, 22, 22) counts as dark, and (215, 16, 30) does too
    // at 115 / 2.
    return Opaque(c) && c.lightness() < 100;
}

// Pixels of two images of one size that differ by more than a trace of rounding,
// compared with their colours weighted by coverage.
int Differences(const QImage& a, const QImage& b) {
    // Scaling by alpha makes transparent pixels equal whatever their stored colour, e.g. channel
    // 200 at alpha 128 weighs 200 * 128 / 255 = 100.
    const auto weighted = [](const QColor& c, int channel) { return channel * c.alpha() / 255; };
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int difference =
                std::max({std::abs(p.alpha() - q.alpha()),
                          std::abs(weighted(p, p.red()) - weighted(q, q.red())),
                          std::abs(weighted(p, p.green()) - weighted(q, q.green())),
                          std::abs(weighted(p, p.blue()) - weighted(q, q.blue()))});
            // A pixel counts as different when alpha or any weighted channel differs by more than
            // 24.
            count += difference > 24 ? 1 : 0;
        }
    }
    return count;
}

QImage Crest(int liga, int position, QSize size = {20, 20}, qreal ratio = 1) {
    // The int is cast to eLiga, so tests can pass values outside the enumeration.
    return Paint([&](QPainter& p,
                     const QRectF& r) { PaintTeamCrest(p, r, static_cast<eLiga>(liga), position); },
                 size, ratio);
}

TEST(PicturesTeamCrest, ShowsTheTeamsColoursAndLetters) {
    const struct {
        int Liga;
        int Position;
        QColor Primary;
        QColor Secondary;
    } cases[] = {
        {0, 5, QColor(0xD7, 0x10, 0x1E), QColor(255, 255, 255)},    // Bayern München
        {0, 7, QColor(0xFD, 0xD9, 0x00), QColor(0x16, 0x16, 0x16)}, // Borussia Dortmund
        {0, 17, QColor(0x1B, 0x8A, 0x4A), QColor(255, 255, 255)},   // Werder Bremen
        {7, 13, QColor(0xD7, 0x10, 0x1E), QColor(255, 255, 255)},   // Türkgücü-Ataspor
    };
    std::vector<QImage> crests;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Liga << "/" << c.Position);
        const QImage crest = Crest(c.Liga, c.Position);
        // A shield filling most of the 20 x 20 area, in both colours.
        EXPECT_GT(CountPixels(crest, Opaque), 200);
        // The area has 20 * 20 = 400 pixels, so the opaque count must lie strictly between half
        // and all of it.
        EXPECT_LT(CountPixels(crest, Opaque), 400) << "the corners stay free";
        EXPECT_GT(CountPixels(crest, [&](const QColor& p) { return Near(p, c.Primary, 10); }), 60);
        // The secondary colour gets a wider tolerance of 30 and a lower minimum of 15 pixels than
        // the primary's 10 and 60.
        EXPECT_GT(CountPixels(crest, [&](const QColor& p) { return Near(p, c.Secondary, 30); }),
                  15);
        crests.push_back(crest);
    }
    // Every pair of crests must differ in more than 20 pixels, including cases 0 and 3, which
    // share both colours and so must differ in their drawing.
    for (std::size_t i = 0; i < crests.size(); ++i) {
        for (std::size_t j = i + 1; j < crests.size(); ++j) {
            EXPECT_GT(Differences(crests[i], crests[j]), 20) << i << " vs " << j;
        }
    }
    // Same colours, other initials: 1. FC Köln ("K") and 1. FC Union Berlin ("UB").
    EXPECT_GT(Differences(Crest(0, 0), Crest(0, 1)), 10);
}

TEST(PicturesTeamCrest, UnusedPositionsPaintNothing) {
    const struct {
        int Liga;
        int Position;
    } cases[] = {{0, 18}, {0, 19}, {5, 19}, {-1, 0}, {8, 3}, {2, 20}, {2, -1}};
    for (const auto& c : cases) {
        // Liga and position values outside the used range, both negative and too large, must leave
        // every pixel at alpha 0, not merely below the opaque threshold.
        EXPECT_EQ(
            CountPixels(Crest(c.Liga, c.Position), [](const QColor& p) { return p.alpha() != 0; }),
            0)
            << c.Liga << "/" << c.Position;
    }
}

TEST(PicturesTeamCrest, SharpAtDoublePixelRatio) {
    // Painted for a 20 x 20 area at ratio 2 it is the 40 x 40 drawing, not an
    // enlarged 20 x 20 one.
    const QImage doubled = Crest(0, 7, {20, 20}, 2);
    ASSERT_EQ(doubled.size(), QSize(40, 40));
    // Up to 15 differing pixels allow for rounding between the ratio-2 drawing and the 40 x 40
    // one.
    EXPECT_LT(Differences(doubled, Crest(0, 7, {40, 40})), 16);
    // scaled() defaults to fast, unsmoothed scaling, so this is a blocky 2x copy of the 20 x 20
    // drawing.
    const QImage enlarged = Crest(0, 7).scaled(40, 40);
    EXPECT_GT(Differences(doubled, enlarged), 40);
}

TEST(PicturesRankArrow, ColourAndDirection) {
    const struct {
        RankArrow Arrow;
        std::function<bool(const QColor&)> Colour;
        QPoint Narrow; // a point where the arrow is narrow: its tail
        QPoint Wide;   // and one where it is wide: its head
        bool Vertical;
    } cases[] = {
        {RankArrow::Up, Green, {50, 80}, {50, 30}, true},
        {RankArrow::Same, Yellow, {30, 50}, {60, 50}, false},
        {RankArrow::Down, Red, {50, 20}, {50, 70}, true},
    };
    const std::function<bool(const QColor&)> all[] = {Green, Yellow, Red};
    std::vector<QImage> small;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Arrow));
        const auto paint = [&](QPainter& p, const QRectF& r) { PaintRankArrow(p, r, c.Arrow); };
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = Paint(paint, {10, 10}, ratio);
            // Thresholds are in logical pixels, so 12 logical pixels means 12 at ratio 1 and 48 at
            // ratio 2.
            const int pixels = static_cast<int>(ratio * ratio);
            EXPECT_GE(CountPixels(image, c.Colour), 12 * pixels) << "ratio " << ratio;
            for (const auto& other : all) {
                // &c - cases is the current case's index; it selects the same predicate in all.
                // This only works because all lists Green, Yellow and Red in the order of cases.
                if (&other != &all[&c - cases]) {
                    EXPECT_EQ(CountPixels(image, other), 0) << "ratio " << ratio;
                }
            }
            if (ratio == 1) {
                small.push_back(image);
            }
        }
        // The head is wider than the tail, measured across the arrow's direction.
        const QImage large = Paint(paint, {100, 100});
        const auto across = [&](QPoint at) {
            // The count runs across the arrow's direction: a row for vertical arrows, a column for
            // the horizontal one.
            return c.Vertical ? CountPixels(large, Opaque, QRect(0, at.y(), 100, 1))
                              : CountPixels(large, Opaque, QRect(at.x(), 0, 1, 100));
        };
        EXPECT_GT(across(c.Wide), across(c.Narrow) + 8);
        EXPECT_GT(across(c.Narrow), 20);
    }
    // small holds the ratio-1 images in case order, so these compare Up with Down and Up with
    // Same.
    EXPECT_GT(Differences(small[0], small[2]), 20);
    EXPECT_GT(Differences(small[0], small[1]), 20);
    // The value 3 is cast past the three enumerators.
    EXPECT_EQ(
        CountPixels(Paint([](QPainter& p,
                             const QRectF& r) { PaintRankArrow(p, r, static_cast<RankArrow>(3)); },
                          {10, 10}),
                    Opaque),
        0)
        << "no picture for a value outside the three";
}

// From the first to the last dark pixel of a stretch of a row.
int DarkSpread(const QImage& image, int left, int y, int width) {
    int first = -1;
    int last = -1;
    for (int x = left; x < left + width; ++x) {
        if (Dark(image.pixelColor(x, y))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // With no dark pixel the spread is 0. With dark pixels at 250 and 260 it is 11, counting both
    // ends and any light gap between them.
    return first < 0 ? 0 : last - first + 1;
}

TEST(PicturesOpenDaySymbol, BarColourAndChevron) {
    const struct {
        bool Close;
        QColor Face;
        bool TipAtTop;
    } cases[] = {
        {false, QColor(0xE0, 0xE0, 0xE0), true},
        {true, QColor(0xFF, 0xC0, 0x80), false},
    };
    std::vector<QImage> symbols;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Close);
        const auto paint = [&](QPainter& p, const QRectF& r) { PaintOpenDaySymbol(p, r, c.Close); };
        // At ratio 2, 140 x 17 logical becomes 280 x 34 device pixels.
        const QImage image = Paint(paint, {140, 17}, 2);
        ASSERT_EQ(image.size(), QSize(280, 34));
        EXPECT_EQ(CountPixels(image, Opaque), 280 * 34) << "the bar fills the whole area";
        // The face colour is compared exactly, with no tolerance.
        EXPECT_EQ(image.pixelColor(20, 17), c.Face);
        EXPECT_GT(CountPixels(image, [&](const QColor& p) { return p == c.Face; }), 280 * 34 / 2);
        EXPECT_GT(CountPixels(image, Dark, QRect(0, 0, 246, 34)), 60) << "the word";
        // The chevron in the square at the right end: narrow at its tip, wide at its arms.
        const QRect mark(246, 0, 34, 34);
        int first = -1;
        int last = -1;
        // first and last end as the top and bottom rows of the square that hold any dark pixel.
        for (int y = 0; y < 34; ++y) {
            if (CountPixels(image, Dark, QRect(mark.left(), y, mark.width(), 1)) > 0) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        ASSERT_GE(first, 0);
        const int topWidth = DarkSpread(image, mark.left(), first + 1, mark.width());
        const int bottomWidth = DarkSpread(image, mark.left(), last - 1, mark.width());
        if (c.TipAtTop) {
            EXPECT_GT(bottomWidth, topWidth + 2);
        } else {
            EXPECT_GT(topWidth, bottomWidth + 2);
        }
        // Stored at ratio 1. The final check needs more than 140 * 17 / 2 = 1190 of the 2380
        // pixels to differ, so the two face colours must differ over most of the bar.
        symbols.push_back(Paint(paint, {140, 17}));
    }
    EXPECT_GT(Differences(symbols[0], symbols[1]), 140 * 17 / 2);
}

TEST(PicturesBanner, LightBehindTheTextsAndPlainAtTheBottom) {
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Paint(PaintBanner, {569, 44}, ratio);
        // Both ratios are whole numbers, so the cast is exact and r scales every logical rectangle
        // below.
        const int r = static_cast<int>(ratio);
        ASSERT_EQ(image.size(), QSize(569 * r, 44 * r));
        EXPECT_EQ(CountPixels(image, Opaque), image.width() * image.height());
        // The bottom 8 logical rows, 36 to 43 of 44, must all be exactly (0xD4, 0xD0, 0xC8).
        const QRect bottom(0, 36 * r, 569 * r, 8 * r);
        EXPECT_EQ(CountPixels(
                      image, [](const QColor& p) { return p == QColor(0xD4, 0xD0, 0xC8); }, bottom),
                  bottom.width() * bottom.height());
        // Black text stays readable over the left and right ends.
        const auto light = [](const QColor& p) { return p.lightness() >= 215; };
        for (const QRect& text :
             {QRect(0, 0, 150 * r, 36 * r), QRect(480 * r, 0, 89 * r, 36 * r)}) {
            // Every pixel of both text regions must have lightness at least 215, not just most of
            // them.
            EXPECT_EQ(CountPixels(image, light, text), text.width() * text.height());
        }
        // The middle carries the picture: a dark-patched ball, white pitch lines.
        const QRect middle(180 * r, 0, 260 * r, 36 * r);
        EXPECT_GT(CountPixels(image, Dark, middle), 20 * r * r);
        EXPECT_GT(CountPixels(
                      image, [](const QColor& p) { return p.lightness() >= 250; }, middle),
                  200 * r * r);
    }
}

class PaintedPictureTest : public ::testing::Test {
protected:
    PaintedPictureTest() {
        // This size is the rectangle the painter is later expected to receive: (0, 0, 30, 20).
        picture.resize(30, 20);
        QObject::connect(&picture, &PaintedPicture::clicked, [this] { ++clicks; });
        QObject::connect(&picture, &PaintedPicture::hovered, [this] { ++hovers; });
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button) {
        // Only a press reports its button as held; a release or move reports none, as Qt does
        // after a button is let go.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, at, picture.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&picture, &event);
    }

    PaintedPicture picture;
    int clicks = 0;
    int hovers = 0;
};

TEST_F(PaintedPictureTest, PaintsItsFunctionOverTheWholeControl) {
    QRectF given;
    picture.SetPainter([&](QPainter& p, const QRectF& r) {
        given = r;
        EXPECT_TRUE(p.testRenderHint(QPainter::Antialiasing));
        p.fillRect(r, QColor(10, 200, 30));
    });
    // grab() renders the control off-screen, which runs the painter set above.
    const QImage image = picture.grab().toImage();
    EXPECT_EQ(given, QRectF(0, 0, 30, 20));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(image.pixelColor(29, 19), QColor(10, 200, 30));

    picture.SetPainter([](QPainter& p, const QRectF& r) { PaintRankArrow(p, r, RankArrow::Down); });
    EXPECT_GT(CountPixels(picture.grab().toImage(), Red), 20) << "a new painter replaces the old";
}

// Vectors are drawn once per size: later paints, and other controls showing the picture
// of the same key, show what was drawn.
TEST_F(PaintedPictureTest, APictureIsDrawnOncePerSizeAndKey) {
    int drawn = 0;
    const auto green = [&drawn](QPainter& p, const QRectF& r) {
        ++drawn;
        p.fillRect(r, QColor(10, 200, 30));
    };
    PaintedPicture twin;
    twin.resize(30, 20);
    picture.SetPainter(green, QStringLiteral("test/green"));
    twin.SetPainter(green, QStringLiteral("test/green"));
    EXPECT_EQ(picture.grab().toImage().pixelColor(29, 19), QColor(10, 200, 30));
    EXPECT_EQ(twin.grab().toImage().pixelColor(0, 0), QColor(10, 200, 30));
    // A repeated grab and re-setting the same key must not draw again, so drawn stays 1 across
    // both controls.
    picture.grab();
    picture.SetPainter(green, QStringLiteral("test/green")); // the picture it already shows
    picture.grab();
    EXPECT_EQ(drawn, 1);

    // A new width is a new size, so it must trigger a second drawing under the same key.
    twin.resize(40, 20);
    EXPECT_EQ(twin.grab().toImage().pixelColor(39, 19), QColor(10, 200, 30));
    EXPECT_EQ(drawn, 2) << "another size is drawn anew";

    picture.SetPainter([](QPainter& p, const QRectF& r) { PaintRankArrow(p, r, RankArrow::Down); },
                       QStringLiteral("test/arrow-down"));
    EXPECT_GT(CountPixels(picture.grab().toImage(), Red), 20) << "another key, another picture";
}

TEST_F(PaintedPictureTest, ClickedOnLeftReleaseInsideHoveredOnEveryMove) {
    const struct {
        Qt::MouseButton Button;
        QPointF Release;
        int Clicks;
    } cases[] = {
        {Qt::LeftButton, {15, 10}, 1},
        {Qt::LeftButton, {0, 0}, 1},
        {Qt::LeftButton, {29, 19}, 1},
        {Qt::LeftButton, {31, 10}, 0}, // dragged off before letting go
        {Qt::LeftButton, {15, -2}, 0},
        {Qt::RightButton, {15, 10}, 0},
        {Qt::MiddleButton, {15, 10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Button << " at " << c.Release.x() << "," << c.Release.y());
        clicks = 0;
        hovers = 0;
        // Every case presses at the centre, so only the release point and the button decide
        // whether a click counts.
        Send(QEvent::MouseButtonPress, {15, 10}, c.Button);
        Send(QEvent::MouseButtonRelease, c.Release, c.Button);
        EXPECT_EQ(clicks, c.Clicks);
        // Press and release must never count as hovers; only moves do.
        EXPECT_EQ(hovers, 0);
    }

    // Mouse tracking must be on, or moves with no button held would not reach the control.
    EXPECT_TRUE(picture.hasMouseTracking()) << "moves without a button held count too";
    Send(QEvent::MouseMove, {3, 4}, Qt::NoButton);
    Send(QEvent::MouseMove, {4, 4}, Qt::NoButton);
    EXPECT_EQ(hovers, 2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(PaintedPictureTest, HandCursorOnRequest) {
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
    picture.SetHandCursor(true);
    EXPECT_EQ(picture.cursor().shape(), Qt::PointingHandCursor);
    picture.SetHandCursor(false);
    EXPECT_EQ(picture.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace vrk
