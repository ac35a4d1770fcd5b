#include "desktop/mainwindow/pictures.h"

#include "core/season/catalogue.h"
#include "core/season/team_colours.h"
#include "desktop/mainwindow/crest_letters.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrk {
namespace {

// Saves the painter's state, switches antialiasing on and restores all on leaving.
class PainterScope {
public:
    explicit PainterScope(QPainter& painter) : painter_(painter) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::TextAntialiasing);
    }
    ~PainterScope() { painter_.restore(); }
    PainterScope(const PainterScope&) = delete;
    PainterScope& operator=(const PainterScope&) = delete;

private:
    QPainter& painter_;
};

// The largest square of the target, centred in it.
QRectF CentredSquare(const QRectF& target) {
    const qreal side = std::min(target.width(), target.height());
    return {target.center().x() - side / 2, target.center().y() - side / 2, side, side};
}

// A point of a square given in fractions of its side.
QPointF At(const QRectF& square, qreal x, qreal y) {
    return {square.left() + x * square.width(), square.top() + y * square.height()};
}

qreal Lightness(const QColor& colour) {
    return 0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF();
}

// The letters take the second colour when it stands out against the first, else
// black or white.
QColor LetterColour(const QColor& primary, const QColor& secondary) {
    if (std::abs(Lightness(primary) - Lightness(secondary)) >= 0.45) {
        return secondary;
    }
    return Lightness(primary) > 0.55 ? QColor(0x18, 0x18, 0x18) : QColor(Qt::white);
}

QPainterPath ShieldPath(const QRectF& square) {
    QPainterPath path;
    path.moveTo(At(square, 0.08, 0.04));
    path.lineTo(At(square, 0.92, 0.04));
    path.lineTo(At(square, 0.92, 0.50));
    path.cubicTo(At(square, 0.92, 0.76), At(square, 0.68, 0.90), At(square, 0.50, 0.97));
    path.cubicTo(At(square, 0.32, 0.90), At(square, 0.08, 0.76), At(square, 0.08, 0.50));
    path.closeSubpath();
    return path;
}

// Crest letters as an outline scaled into the box, so they keep their shape at every
// size and on every device.
QPainterPath FittedText(const QString& text, const QRectF& box) {
    QPainterPath path = CrestLetterOutline(text);
    const QRectF bounds = path.boundingRect();
    if (bounds.isEmpty()) {
        return path;
    }
    const qreal scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

// The trend arrow pointing up in a unit square; the others are turned from it.
const QPolygonF ArrowUp({{0.50, 0.04},
                         {0.96, 0.52},
                         {0.68, 0.52},
                         {0.68, 0.96},
                         {0.32, 0.96},
                         {0.32, 0.52},
                         {0.04, 0.52}});

// A shorter, slimmer arrow pointing right for an unchanged rank.
const QPolygonF ArrowRight({{0.12, 0.38},
                            {0.52, 0.38},
                            {0.52, 0.18},
                            {0.92, 0.50},
                            {0.52, 0.82},
                            {0.52, 0.62},
                            {0.12, 0.62}});

// The banner is drawn in its own 569 x 44 units.
constexpr qreal BannerWidth = 569;
constexpr qreal BannerHeight = 44;
constexpr qreal BannerPlainHeight = 8;
constexpr qreal BannerPictureHeight = BannerHeight - BannerPlainHeight;
const QColor WindowFace(0xD4, 0xD0, 0xC8);

// The pitch seen from the stands: a point at length u and depth v, both 0..1.
QPointF PitchPoint(qreal u, qreal v) {
    const qreal top = 5;
    const qreal bottom = 33;
    const qreal leftTop = 212;
    const qreal rightTop = 392;
    const qreal spread = 44;
    const qreal left = leftTop - spread * v;
    const qreal right = rightTop + spread * v;
    return {left + u * (right - left), top + v * (bottom - top)};
}

QPolygonF PitchArea(qreal u1, qreal v1, qreal u2, qreal v2) {
    return QPolygonF(
        {PitchPoint(u1, v1), PitchPoint(u2, v1), PitchPoint(u2, v2), PitchPoint(u1, v2)});
}

void PaintPitch(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 170, 80, 45));
    painter.drawPolygon(PitchArea(0, 0, 1, 1));

    QPen line(QColor(255, 255, 255, 235), 1.1);
    line.setJoinStyle(Qt::MiterJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(PitchArea(0, 0, 1, 1));
    painter.drawLine(PitchPoint(0.5, 0), PitchPoint(0.5, 1));
    // Penalty and goal areas (a pitch of 105 x 68 metres).
    for (const qreal side : {0.0, 1.0}) {
        const qreal inward = side == 0 ? 1 : -1;
        painter.drawPolyline(
            QPolygonF({PitchPoint(side, 0.2), PitchPoint(side + inward * 0.157, 0.2),
                       PitchPoint(side + inward * 0.157, 0.8), PitchPoint(side, 0.8)}));
        painter.drawPolyline(
            QPolygonF({PitchPoint(side, 0.37), PitchPoint(side + inward * 0.052, 0.37),
                       PitchPoint(side + inward * 0.052, 0.63), PitchPoint(side, 0.63)}));
    }
    QPolygonF circle;
    constexpr int Steps = 48;
    for (int i = 0; i < Steps; ++i) {
        const qreal angle = 2 * std::numbers::pi * i / Steps;
        circle << PitchPoint(0.5 + 0.087 * std::cos(angle), 0.5 + 0.135 * std::sin(angle));
    }
    painter.drawPolygon(circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(PitchPoint(0.5, 0.5), 1.2, 1.0);
}

// A ball with a dark pentagon in the middle and the seams running to the edge.
void PaintBall(QPainter& painter, const QPointF& centre, qreal radius) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 60, 30, 50));
    painter.drawEllipse(QPointF(centre.x() + radius * 0.35, centre.y() + radius * 0.95),
                        radius * 0.95, radius * 0.28);

    QRadialGradient shine(centre.x() - radius * 0.35, centre.y() - radius * 0.4, radius * 1.6);
    shine.setColorAt(0, QColor(255, 255, 255));
    shine.setColorAt(1, QColor(190, 196, 200));
    painter.setBrush(shine);
    painter.setPen(QPen(QColor(110, 115, 120), 0.8));
    painter.drawEllipse(centre, radius, radius);

    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    painter.save();
    painter.setClipPath(disc, Qt::IntersectClip);
    const QColor patch(85, 90, 95);
    QPolygonF pentagon;
    QPolygonF outer;
    for (int i = 0; i < 5; ++i) {
        const qreal angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / 5;
        pentagon << centre + radius * 0.36 * QPointF(std::cos(angle), std::sin(angle));
        outer << centre + radius * 1.0 * QPointF(std::cos(angle), std::sin(angle));
    }
    painter.setPen(QPen(patch, 0.7));
    for (int i = 0; i < 5; ++i) {
        painter.drawLine(pentagon[i], outer[i]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(patch);
    painter.drawPolygon(pentagon);
    // The neighbouring pentagons, mostly hidden behind the edge.
    for (int i = 0; i < 5; ++i) {
        const qreal angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * (i + 0.5) / 5;
        const QPointF middle = centre + radius * 1.08 * QPointF(std::cos(angle), std::sin(angle));
        QPolygonF side;
        for (int k = 0; k < 5; ++k) {
            const qreal a = angle + std::numbers::pi + 2 * std::numbers::pi * k / 5;
            side << middle + radius * 0.34 * QPointF(std::cos(a), std::sin(a));
        }
        painter.drawPolygon(side);
    }
    painter.restore();
}

} // namespace

void PaintTeamCrest(QPainter& painter, const QRectF& target, eLiga liga, int position) {
    const std::string& name = TeamName(liga, position);
    if (name.empty() || target.isEmpty()) {
        return;
    }
    const TeamColours colours = TeamColoursOf(liga, position);
    const QColor primary = ColourFromValue(colours.Primary);
    const QColor secondary = ColourFromValue(colours.Secondary);
    const QRectF square = CentredSquare(target);
    const qreal side = square.width();
    const PainterScope scope(painter);

    const QPainterPath shield = ShieldPath(square);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary);
    painter.drawPath(shield);

    // The second colour as a band across the top.
    painter.save();
    painter.setClipPath(shield, Qt::IntersectClip);
    painter.setBrush(secondary);
    painter.drawRect(QRectF(At(square, 0, 0), At(square, 1, 0.23)));
    painter.restore();

    QPen outline(QColor(0x30, 0x30, 0x30), side * 0.06);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);

    const QString initials = ToQString(TeamInitials(name));
    const QRectF letters(At(square, 0.16, 0.31), At(square, 0.84, 0.71));
    painter.setPen(Qt::NoPen);
    painter.setBrush(LetterColour(primary, secondary));
    painter.drawPath(FittedText(initials, letters));
}

void PaintRankArrow(QPainter& painter, const QRectF& target, RankArrow arrow) {
    QTransform unit;
    QColor fill;
    QColor edge;
    const QPolygonF* shape = &ArrowUp;
    const QRectF square = CentredSquare(target);
    switch (arrow) {
    case RankArrow::Up:
        fill = QColor(0x1E, 0xA8, 0x2A);
        edge = QColor(0x0C, 0x5E, 0x14);
        break;
    case RankArrow::Same:
        shape = &ArrowRight;
        fill = QColor(0xF2, 0xC4, 0x1A);
        edge = QColor(0x8C, 0x6C, 0x08);
        break;
    case RankArrow::Down:
        // The up arrow turned upside down.
        unit.translate(0, 1);
        unit.scale(1, -1);
        fill = QColor(0xE0, 0x22, 0x22);
        edge = QColor(0x86, 0x10, 0x10);
        break;
    default:
        return;
    }
    if (square.isEmpty()) {
        return;
    }
    QTransform place;
    place.translate(square.left(), square.top());
    place.scale(square.width(), square.height());
    const PainterScope scope(painter);
    QPen pen(edge, square.width() * 0.08);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawPolygon((unit * place).map(*shape));
}

void PaintOpenDaySymbol(QPainter& painter, const QRectF& target, bool closeSymbol) {
    if (target.isEmpty()) {
        return;
    }
    const qreal h = target.height();
    const qreal unit = h / 17;
    const PainterScope scope(painter);

    const QColor face = ColourFromValue(closeSymbol ? 0x0080C0FFu : 0x00E0E0E0u);
    painter.fillRect(target, face);
    // A raised edge: light above and left, shadow below and right.
    const QRectF inner = target.adjusted(unit / 2, unit / 2, -unit / 2, -unit / 2);
    painter.setPen(QPen(face.lighter(125), unit, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(QPolygonF({inner.bottomLeft(), inner.topLeft(), inner.topRight()}));
    painter.setPen(QPen(face.darker(150), unit, Qt::SolidLine, Qt::FlatCap));
    painter.drawPolyline(QPolygonF({inner.topRight(), inner.bottomRight(), inner.bottomLeft()}));

    // The chevron in a square at the right end.
    const QRectF mark(target.right() - h, target.top(), h, h);
    const qreal dy = closeSymbol ? 1 : -1;
    const QPointF tip(mark.center().x(), mark.center().y() + dy * 0.18 * h);
    QPen chevron(QColor(0x30, 0x30, 0x30), 0.14 * h, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(chevron);
    painter.drawPolyline(QPolygonF({QPointF(tip.x() - 0.26 * h, tip.y() - dy * 0.34 * h), tip,
                                    QPointF(tip.x() + 0.26 * h, tip.y() - dy * 0.34 * h)}));

    const QString word = closeSymbol ? QStringLiteral("schließen") : QStringLiteral("öffnen");
    QFont font(QStringLiteral("DejaVu Sans"));
    // Windows has no DejaVu Sans; Verdana, a wide sans face of the same build, is nearest.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(0.64 * h))));
    painter.setFont(font);
    painter.setPen(QColor(0x10, 0x10, 0x10));
    const QRectF textArea(target.left() + 3 * unit, target.top(),
                          mark.left() - target.left() - 3 * unit, h);
    painter.drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, word);
}

void PaintBanner(QPainter& painter, const QRectF& target) {
    if (target.isEmpty()) {
        return;
    }
    const PainterScope scope(painter);
    painter.translate(target.topLeft());
    painter.scale(target.width() / BannerWidth, target.height() / BannerHeight);
    const QRectF picture(0, 0, BannerWidth, BannerPictureHeight);
    painter.save();
    painter.setClipRect(picture, Qt::IntersectClip);

    QLinearGradient grass(0, 0, 0, BannerPictureHeight);
    grass.setColorAt(0, QColor(0xEE, 0xF5, 0xEA));
    grass.setColorAt(1, QColor(0xDC, 0xEA, 0xD4));
    painter.fillRect(picture, grass);

    // Mown stripes, slanted.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    constexpr qreal Stripe = 22;
    for (qreal x = 0; x < BannerWidth + Stripe; x += 2 * Stripe) {
        painter.drawPolygon(QPolygonF({{x, 0},
                                       {x + Stripe, 0},
                                       {x + Stripe - 14, BannerPictureHeight},
                                       {x - 14, BannerPictureHeight}}));
    }

    PaintPitch(painter);
    PaintBall(painter, QPointF(338, 24), 8.5);

    // Fast ball: three short strokes behind it.
    painter.setPen(QPen(QColor(120, 130, 120, 110), 1.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF strokes[] = {{20, 10}, {24, 14}, {28, 9}}; // height, length
    for (const QPointF& stroke : strokes) {
        painter.drawLine(QPointF(326 - stroke.y(), stroke.x()), QPointF(326, stroke.x()));
    }

    // Keep it pale where the news line (left) and the homepage link (right) lie.
    QLinearGradient pale(0, 0, BannerWidth, 0);
    pale.setColorAt(0, QColor(255, 255, 255, 150));
    pale.setColorAt(0.3, QColor(255, 255, 255, 0));
    pale.setColorAt(0.78, QColor(255, 255, 255, 0));
    pale.setColorAt(1, QColor(255, 255, 255, 150));
    painter.fillRect(picture, pale);

    // A thin line in black, red and gold along the bottom of the picture.
    QLinearGradient flag(150, 0, 454, 0);
    flag.setColorAt(0, QColor(0, 0, 0, 0));
    flag.setColorAt(0.2, QColor(0x20, 0x20, 0x20, 150));
    flag.setColorAt(0.5, QColor(0xDD, 0x00, 0x00, 150));
    flag.setColorAt(0.8, QColor(0xFF, 0xCC, 0x00, 170));
    flag.setColorAt(1, QColor(0xFF, 0xCC, 0x00, 0));
    painter.fillRect(QRectF(150, BannerPictureHeight - 1.5, 304, 1.5), flag);

    painter.restore();
    painter.fillRect(QRectF(0, BannerPictureHeight, BannerWidth, BannerPlainHeight), WindowFace);
}

} // namespace vrk
