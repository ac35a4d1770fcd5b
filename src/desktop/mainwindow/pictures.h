#pragma once

// The main window's pictures, painted as vectors so they stay sharp at any screen
// scale. Our own simple designs: no club crests, no image files. Every function
// paints into the target rectangle (logical pixels) and leaves the painter's state as
// it found it.

#include "core/mainwindow/rank_arrow.h"
#include "core/season/league.h"

#include <QRectF>

class QPainter;

namespace vrk {

// A shield in the team's two colours with its initials; sized for the 20 x 20 pixel
// logo area of a table row and larger. Nothing for an unused position.
void PaintTeamCrest(QPainter& painter, const QRectF& target, eLiga liga, int position);

// The trend of a table row, 10 x 10 pixels: green arrow up, yellow arrow right for an
// unchanged rank, red arrow down.
void PaintRankArrow(QPainter& painter, const QRectF& target, RankArrow arrow);

// The bar at the right end of the matchday panel's header, 140 x 17 pixels: "öffnen"
// with an up chevron on light grey, or "schließen" with a down chevron on light
// orange.
void PaintOpenDaySymbol(QPainter& painter, const QRectF& target, bool closeSymbol);

// The banner at the top of the window, 569 x 44 pixels: a pitch, a ball and mown
// stripes, light where the news line and the homepage link lie; the bottom 8 pixels
// plain window grey.
void PaintBanner(QPainter& painter, const QRectF& target);

} // namespace vrk
