#include "desktop/mainwindow/painted_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace vrk {

PaintedPicture::PaintedPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PaintedPicture::SetPainter(Painter painter) {
    painter_ = std::move(painter);
    update();
}

void PaintedPicture::SetHandCursor(bool hand) {
    if (hand) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void PaintedPicture::paintEvent(QPaintEvent*) {
    if (!painter_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter_(painter, QRectF(rect()));
}

void PaintedPicture::mousePressEvent(QMouseEvent* event) {
    // Taking the press makes the release come here too.
    if (event->button() == Qt::LeftButton) {
        event->accept();
    } else {
        QWidget::mousePressEvent(event);
    }
}

void PaintedPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PaintedPicture::mouseMoveEvent(QMouseEvent* event) {
    emit hovered();
    QWidget::mouseMoveEvent(event);
}

} // namespace vrk
