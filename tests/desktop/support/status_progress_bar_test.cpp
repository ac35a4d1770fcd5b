/*
 * Checks how ctrStatusProgressBar paints and lays itself out. It grabs the control into an image
 * and counts pixels of the fill colour along row 9 of the 200-pixel bar area. The fixture sizes
 * the control to 301 x 19 pixels to match the twip layout described above it. The tests cover
 * defaults, the fill for each value, a falling value clearing first while a rising one paints
 * over, clamping of out-of-range values, status-width layout, and, inside a window, repainting on
 * the screen at once without repainting neighbours.
 */
#include "desktop/support/status_progress_bar.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// A control of 4515 x 285 twips with the status panel 1455 twips wide puts the bar
// area at x 100..299, y 1..17 (200 x 17 pixels).
class StatusProgressBarTest : public ::testing::Test {
protected:
    StatusProgressBarTest() {
        bar.resize(301, 19);
        // Shown so that grab() renders the control at its fixed size.
        bar.show();
    }

    // Filled pixels in the middle row of the bar area.
    int Filled() {
        const QImage image = bar.grab().toImage();
        int filled = 0;
        // Columns 100 to 299 are the bar area, and row 9 is the middle of rows 1 to 17.
        for (int x = 100; x < 300; ++x) {
            // Only exact matches of the fill colour count, so border pixels never do.
            if (image.pixelColor(x, 9) == QColor(0, 64, 128)) {
                ++filled;
            }
        }
        return filled;
    }

    ctrStatusProgressBar bar;
};

TEST_F(StatusProgressBarTest, NewControl) {
    EXPECT_EQ(bar.StatusWidth(), 1455);
    EXPECT_EQ(bar.MaxProgress(), 100);
    EXPECT_EQ(bar.CurProgress(), 0);
    EXPECT_EQ(bar.Text(), "");
    EXPECT_EQ(Filled(), 0);
    const QImage image = bar.grab().toImage();
    // (150, 9) lies inside the bar, which shows the background colour while empty.
    EXPECT_EQ(image.pixelColor(150, 9), QColor(0xD4, 0xD0, 0xC8));
    EXPECT_EQ(image.pixelColor(96, 5), QColor(0xFF, 0xFF, 0xFF)) << "status panel's right edge";
    EXPECT_EQ(image.pixelColor(99, 5), QColor(0x80, 0x80, 0x80)) << "progress panel's left edge";
}

TEST_F(StatusProgressBarTest, FillFollowsTheValue) {
    bar.SetCurProgress(50);
    // 50 of 100 fills half of the 200 columns, i.e. columns 100 to 199.
    EXPECT_EQ(Filled(), 100);
    const QImage half = bar.grab().toImage();
    EXPECT_EQ(half.pixelColor(199, 9), QColor(0, 64, 128));
    EXPECT_EQ(half.pixelColor(200, 9), QColor(0xD4, 0xD0, 0xC8));

    bar.SetCurProgress(80);
    EXPECT_EQ(Filled(), 160);
    bar.SetCurProgress(20);
    EXPECT_EQ(Filled(), 40) << "a falling value clears the bar first";
    bar.SetCurProgress(0);
    EXPECT_EQ(Filled(), 0);
}

TEST_F(StatusProgressBarTest, ARisingValueDrawsOverTheOldFill) {
    bar.SetCurProgress(80);
    bar.SetMaxProgress(200);
    bar.SetCurProgress(100); // 50 % now, but nothing is cleared
    // Still 160: the new 100 of 200 needs only 100 columns, which the old 80 of 100 already
    // covers.
    EXPECT_EQ(Filled(), 160);
}

TEST_F(StatusProgressBarTest, OutOfRangeValuesStayInsideTheBar) {
    // With a maximum of 0, any value draws an empty bar.
    bar.SetMaxProgress(0);
    bar.SetCurProgress(10);
    EXPECT_EQ(Filled(), 0);
    bar.SetMaxProgress(10);
    // 1000 of 10 is clamped to the full 200 columns, and column 300, just past the area, stays
    // unfilled.
    bar.SetCurProgress(1000);
    EXPECT_EQ(Filled(), 200);
    const QImage image = bar.grab().toImage();
    EXPECT_NE(image.pixelColor(300, 9), QColor(0, 64, 128));
}

TEST_F(StatusProgressBarTest, TextAndStatusWidth) {
    bar.SetText("Daten laden...");
    EXPECT_EQ(bar.Text(), "Daten laden...");
    bar.SetStatusWidth(3000);
    // With a status width of 3000, the progress panel starts at 3045, 45 twips further; the
    // default 1455 would give 1500.
    EXPECT_EQ(bar.Layout().Progress.Left, 3045);
    EXPECT_EQ(bar.Layout().Status.Width, 3000);
}

// The control in a window with another label: status texts and progress show at once,
// while the other label's pending change waits for the window's own paint.
TEST(StatusProgressBarInAWindow, PaintsItselfAtOnceAndLeavesTheRestOfTheWindowAlone) {
    QWidget window;
    window.resize(301, 49);
    auto* other = new QLabel(QStringLiteral("1"), &window);
    other->setGeometry(0, 0, 301, 30);
    auto* bar = new ctrStatusProgressBar(&window);
    bar->setGeometry(0, 30, 301, 19);
    window.show();
    // Waits until the window is on the screen so that grabWindow sees real pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::EventDeadlineMs));
    // Lets the first paints finish so the "before" images are settled.
    QCoreApplication::processEvents();

    // What the window shows on the screen.
    const auto shown = [&window](const QWidget* part) {
        // grabWindow reads the screen rather than rendering the widget, so only what was actually
        // painted shows up.
        const QImage image = window.screen()->grabWindow(window.winId()).toImage();
        return image.copy(QRect(part->mapTo(&window, QPoint(0, 0)), part->size()));
    };
    const QImage otherBefore = shown(other);
    const QImage barBefore = shown(bar);
    ASSERT_FALSE(otherBefore.isNull());

    other->setText(QStringLiteral("1. Bundesliga, 2. Bundesliga, 3. Liga"));
    bar->SetText("Daten laden...");
    EXPECT_NE(shown(bar), barBefore) << "the status text is on the screen at once";
    bar->SetCurProgress(50);
    EXPECT_EQ(shown(bar).pixelColor(150, 9), QColor(0, 64, 128)) << "and the bar";
    EXPECT_EQ(shown(other), otherBefore) << "the rest of the window is not painted with it";

    QCoreApplication::processEvents(); // the window's own paint
    // Only after the event loop runs does the other label show its new text.
    EXPECT_NE(shown(other), otherBefore);
    EXPECT_EQ(shown(bar).pixelColor(150, 9), QColor(0, 64, 128));
}

} // namespace
} // namespace vrk
