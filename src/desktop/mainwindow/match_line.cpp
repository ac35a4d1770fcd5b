/*
 * Paints the label's text on one unwrapped line with a fixed tab stop, so team names written after
 * a tab line up whatever width the kick-off text has.
 */
#include "desktop/mainwindow/match_line.h"

#include "desktop/support/twips.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace vrk {

namespace {
constexpr int TabStopTwips = 1680;
}

void MatchLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setTabStopDistance(TwipsToPixels(TabStopTwips));
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(rect().adjusted(2, 0, -2, 0)), text(), option);
}

} // namespace vrk
