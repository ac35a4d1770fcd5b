#include "core/season/catalogue.h"
#include "core/season/league.h"
#include "core/season/team_colours.h"
#include "desktop/mainwindow/crest_letters.h"

#include <QFontInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace vrk {
namespace {

QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Element by element, exactly: a stale table (the catalogue or the face changed since
// the build) or a lossy copy would fill other pixels.
void ExpectSameOutline(const QPainterPath& stored, const QPainterPath& made, const QString& text) {
    ASSERT_EQ(stored.elementCount(), made.elementCount()) << text.toStdString();
    EXPECT_EQ(stored.fillRule(), made.fillRule()) << text.toStdString();
    for (int i = 0; i < made.elementCount(); ++i) {
        const QPainterPath::Element a = stored.elementAt(i);
        const QPainterPath::Element b = made.elementAt(i);
        ASSERT_EQ(a.type, b.type) << text.toStdString() << " element " << i;
        ASSERT_EQ(a.x, b.x) << text.toStdString() << " element " << i;
        ASSERT_EQ(a.y, b.y) << text.toStdString() << " element " << i;
    }
}

TEST(CrestLetters, EveryCatalogueTeamsLettersAreStoredAsTheFontDrawsThem) {
    ASSERT_EQ(QFontInfo(CrestLetterFont()).family(), QStringLiteral("DejaVu Sans"));
    std::set<QString> texts;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        for (int position = 0; position <= LastTeamIndex(liga); ++position) {
            if (!TeamName(liga, position).empty()) {
                texts.insert(Latin1(TeamInitials(TeamName(liga, position))));
            }
        }
    }
    ASSERT_GT(texts.size(), 50u);
    // Each stored text once, sorted by its bytes for the look-up.
    const auto stored = StoredCrestOutlines();
    EXPECT_EQ(stored.size(), texts.size());
    for (std::size_t i = 1; i < stored.size(); ++i) {
        EXPECT_LT(std::strcmp(stored[i - 1].Text, stored[i].Text), 0) << stored[i].Text;
    }
    for (const QString& text : texts) {
        ExpectSameOutline(CrestLetterOutline(text), OutlineByFontSystem(text), text);
    }
}

TEST(CrestLetters, OtherTextIsOutlinedByTheFontSystem) {
    for (const QString& text : {QStringLiteral("QQQ"), QStringLiteral("Zz"), QString()}) {
        ExpectSameOutline(CrestLetterOutline(text), OutlineByFontSystem(text), text);
    }
    EXPECT_FALSE(CrestLetterOutline(QStringLiteral("QQQ")).isEmpty());
}

} // namespace
} // namespace vrk
