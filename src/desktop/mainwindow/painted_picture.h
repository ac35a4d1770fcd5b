#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace vrk {

// The window's picture control: shows whatever its painter function draws over the
// whole control (logos, trend arrows, panel symbols, banner) and reports clicks and
// mouse movement. The vectors are drawn once per size and device pixel ratio into a
// picture of the screen's pixels, which later paints show as it is.
class PaintedPicture : public QWidget {
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    explicit PaintedPicture(QWidget* parent = nullptr);

    // Replaces the picture and repaints; an empty function leaves the control blank.
    // Pictures given the same key are the same picture: drawn once for all controls
    // that show it, and a control already showing it is left alone.
    void SetPainter(Painter painter, const QString& key = QString());

    // The pointing hand over the control, for pictures that act as links.
    void SetHandCursor(bool hand);

signals:
    // Left button pressed and released inside the control.
    void clicked();
    // Any mouse movement over the control.
    void hovered();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPixmap Draw(const QSize& pixels, qreal ratio) const;

    Painter painter_;
    QString key_;
    QPixmap drawn_; // the picture as last drawn, for the size and ratio below
    QSize drawnSize_;
    qreal drawnRatio_ = 0;
};

} // namespace vrk
