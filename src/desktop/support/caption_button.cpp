#include "desktop/support/caption_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vrk {

CaptionButton::CaptionButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void CaptionButton::SetFaceColour(const QColor& colour) {
    face_ = colour;
    update();
}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    if (face_.isValid()) {
        option.palette.setColor(QPalette::Button, face_);
    }
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    if (face_.isValid()) {
        painter.fillRect(rect().adjusted(3, 3, -3, -3), face_);
    }
    painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::ButtonText));
    const int shift = isDown() ? 1 : 0;
    painter.drawText(rect().adjusted(3 + shift, 1 + shift, -3 + shift, -1 + shift),
                     Qt::AlignCenter | Qt::TextWordWrap, caption);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace vrk
