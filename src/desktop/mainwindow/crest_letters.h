#pragma once

// The letters of a team crest as an outline, scaled into the crest at every size and on
// every device. Outlining text through FreeType runs the font's hinting program at the
// face's full design size for every string (some 0.5 M instructions a crest, the most
// costly part of the table's first paint), so the outlines of every catalogue team's
// letters are made once when the program is built (vrk_crest_outlines) and kept in a
// table; any other text is outlined at run time, as before.

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vrk {

// The crest letters' face: bold DejaVu Sans, large enough that the outline keeps its
// detail when scaled down.
inline QFont CrestLetterFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(100);
    return font;
}

// The outline of `text` made by the font system, the base line's start at the origin.
inline QPainterPath OutlineByFontSystem(const QString& text) {
    QPainterPath path;
    path.addText(0, 0, CrestLetterFont(), text);
    return path;
}

// One element of a stored outline: a QPainterPath::ElementType and its point.
struct OutlineElement {
    std::uint8_t Type;
    double X;
    double Y;
};

struct StoredOutline {
    const char* Text; // UTF-8
    std::span<const OutlineElement> Elements;
};

// The outlines made when the program was built, sorted by text (generated source).
std::span<const StoredOutline> StoredCrestOutlines();

// The stored outline of `text`, else the font system's.
QPainterPath CrestLetterOutline(const QString& text);

} // namespace vrk
