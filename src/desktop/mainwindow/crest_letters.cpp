#include "desktop/mainwindow/crest_letters.h"

#include <algorithm>
#include <cstring>

namespace vrk {

QPainterPath CrestLetterOutline(const QString& text) {
    const QByteArray key = text.toUtf8();
    const auto outlines = StoredCrestOutlines();
    const auto found = std::lower_bound(outlines.begin(), outlines.end(), key,
                                        [](const StoredOutline& outline, const QByteArray& k) {
                                            return std::strcmp(outline.Text, k.constData()) < 0;
                                        });
    if (found == outlines.end() || key != found->Text) {
        return OutlineByFontSystem(text);
    }
    QPainterPath path; // the fill rule addText leaves: odd-even
    const auto elements = found->Elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const OutlineElement& e = elements[i];
        switch (e.Type) {
        case QPainterPath::MoveToElement:
            path.moveTo(e.X, e.Y);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e.X, e.Y);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < elements.size()) {
                path.cubicTo(e.X, e.Y, elements[i + 1].X, elements[i + 1].Y, elements[i + 2].X,
                             elements[i + 2].Y);
                i += 2;
            }
            break;
        default:
            break;
        }
    }
    return path;
}

} // namespace vrk
