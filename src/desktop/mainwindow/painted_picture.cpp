#include "desktop/mainwindow/painted_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>
#include <utility>

namespace vrk {

PaintedPicture::PaintedPicture(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void PaintedPicture::SetPainter(Painter painter, const QString& key) {
    if (!key.isEmpty() && key == key_) {
        return;
    }
    painter_ = std::move(painter);
    key_ = key;
    drawn_ = QPixmap();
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
    if (!painter_ || size().isEmpty()) {
        return;
    }
    const qreal ratio = devicePixelRatioF();
    if (drawn_.isNull() || drawnSize_ != size() || drawnRatio_ != ratio) {
        drawn_ = Draw(size(), ratio);
        drawnSize_ = size();
        drawnRatio_ = ratio;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, drawn_);
}

// The vectors drawn into a picture of the screen's pixels, so they stay sharp at any
// scale; a keyed picture is kept for every control that shows it.
QPixmap PaintedPicture::Draw(const QSize& size, qreal ratio) const {
    const QString cacheKey = key_.isEmpty() ? QString()
                                            : QStringLiteral("vrk-picture/%1/%2x%3@%4")
                                                  .arg(key_)
                                                  .arg(size.width())
                                                  .arg(size.height())
                                                  .arg(ratio);
    QPixmap picture;
    if (!cacheKey.isEmpty() && QPixmapCache::find(cacheKey, &picture)) {
        return picture;
    }
    picture = QPixmap(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter_(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (!cacheKey.isEmpty()) {
        QPixmapCache::insert(cacheKey, picture);
    }
    return picture;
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
