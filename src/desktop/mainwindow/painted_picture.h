#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

namespace vrk {

// The window's picture control: paints whatever its painter function draws over the
// whole control (logos, trend arrows, panel symbols, banner) and reports clicks and
// mouse movement.
class PaintedPicture : public QWidget {
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    explicit PaintedPicture(QWidget* parent = nullptr);

    // Replaces the picture and repaints; an empty function leaves the control blank.
    void SetPainter(Painter painter);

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
    Painter painter_;
};

} // namespace vrk
