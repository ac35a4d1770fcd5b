/*
 * Checks that ToQString and FromQString map one byte to one character each way, with bytes 0xF6
 * and 0x80 shown as 'ö' and '€' and an unmappable character becoming '?'.
 */
#include "desktop/support/qt_text.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(QtText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const QString text = ToQString(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(FromQString(text), all);
}

TEST(QtText, UmlautsAndTheEuroSign) {
    EXPECT_EQ(ToQString("K\xF6ln \x80"), QStringLiteral(u"Köln €"));
    EXPECT_EQ(FromQString(QStringLiteral(u"Fußball")), "Fu\xDF"
                                                       "ball");
    EXPECT_EQ(FromQString(QStringLiteral(u"Ω")), "?");
}

} // namespace
} // namespace vrk
