#include "desktop/support/status_progress_bar.h"

#include "desktop/support/hairline.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QWindow>

namespace vrk {
namespace {

const QColor FaceColour(0xD4, 0xD0, 0xC8);
const QColor ShadowColour(0x80, 0x80, 0x80);
const QColor LightColour(0xFF, 0xFF, 0xFF);
const QColor BarColour(0, 64, 128);

QLine ToPixels(const TwipLine& line) {
    return {TwipsToPixels(line.X1), TwipsToPixels(line.Y1), TwipsToPixels(line.X2),
            TwipsToPixels(line.Y2)};
}

QRect ToPixels(const TwipRect& rect) {
    return TwipsRect(rect.Left, rect.Top, rect.Width, rect.Height);
}

} // namespace

ctrStatusProgressBar::ctrStatusProgressBar(QWidget* parent)
    : QWidget(parent), lblStatus_(new QLabel(this)) {
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAttribute(Qt::WA_OpaquePaintEvent);
    UserControl_Resize();
}

std::string ctrStatusProgressBar::Text() const {
    return FromQString(lblStatus_->text());
}

void ctrStatusProgressBar::SetText(const std::string& text) {
    lblStatus_->setText(ToQString(text));
    RepaintNow(lblStatus_->geometry());
}

void ctrStatusProgressBar::SetStatusWidth(int twips) {
    statusWidth_ = twips;
    UserControl_Resize();
}

void ctrStatusProgressBar::SetCurProgress(int value) {
    const bool clearFirst = value < curProgress_;
    curProgress_ = value;
    DrawBar(clearFirst);
}

void ctrStatusProgressBar::LetEventsRun() {
    QCoreApplication::processEvents();
}

void ctrStatusProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void ctrStatusProgressBar::UserControl_Resize() {
    layout_ = LayoutStatusBar(width() * 15, height() * 15, statusWidth_);
    lblStatus_->setGeometry(ToPixels(layout_.Status));
    const QSize area = ToPixels(layout_.Progress).size().expandedTo(QSize(0, 0));
    // Kept in the screen's pixels, so the bar is not a small picture scaled up on a
    // high-DPI screen.
    const qreal ratio = devicePixelRatioF();
    if (area != picProgress_.deviceIndependentSize().toSize() ||
        ratio != picProgress_.devicePixelRatio()) {
        // The kept picture grows or shrinks with its content, as a drawn bar stays drawn.
        QImage resized((QSizeF(area) * ratio).toSize(), QImage::Format_RGB32);
        resized.setDevicePixelRatio(ratio);
        resized.fill(FaceColour);
        if (!picProgress_.isNull() && !resized.isNull()) {
            QPainter painter(&resized);
            painter.drawImage(0, 0, picProgress_);
        }
        picProgress_ = resized;
    }
    update();
}

void ctrStatusProgressBar::DrawBar(bool clearFirst) {
    if (picProgress_.isNull()) {
        return;
    }
    const QSize area = picProgress_.deviceIndependentSize().toSize();
    QPainter painter(&picProgress_);
    if (clearFirst) {
        painter.fillRect(QRect(QPoint(0, 0), area), FaceColour);
    }
    const int fill = ProgressFillWidth(area.width(), maxProgress_, curProgress_);
    if (fill > 0) {
        painter.fillRect(QRect(0, 0, fill, area.height()), BarColour);
    }
    painter.end();
    RepaintNow(ToPixels(layout_.Progress));
}

// QWidget::repaint would paint every pending change of the whole window along with the
// control, tables half filled included, and long work sets texts and progress often.
// The control's own pixels are drawn into the window's backing store and shown at once;
// the rest waits for the window's next paint, which draws the control again as well.
void ctrStatusProgressBar::RepaintNow(const QRect& area) {
    update(area);
    QWidget* const top = window();
    QBackingStore* const store = top->backingStore();
    QWindow* const handle = top->windowHandle();
    if (!isVisible() || !updatesEnabled() || store == nullptr || handle == nullptr ||
        !handle->isExposed() || store->size().isEmpty()) {
        return;
    }
    const QRect shown = area.intersected(rect());
    if (shown.isEmpty()) {
        return;
    }
    const QRegion region(QRect(mapTo(top, shown.topLeft()), shown.size()));
    store->beginPaint(region);
    render(store->paintDevice(), region.boundingRect().topLeft(), QRegion(shown),
           DrawWindowBackground | DrawChildren);
    store->endPaint();
    store->flush(region, handle);
}

void ctrStatusProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FaceColour);
    for (std::size_t panel = 0; panel < 2; ++panel) {
        DrawHairline(painter, ToPixels(layout_.Top[panel]), ShadowColour);
        DrawHairline(painter, ToPixels(layout_.Left[panel]), ShadowColour);
        DrawHairline(painter, ToPixels(layout_.Bottom[panel]), LightColour);
        DrawHairline(painter, ToPixels(layout_.Right[panel]), LightColour);
    }
    painter.drawImage(ToPixels(layout_.Progress).topLeft(), picProgress_);
}

} // namespace vrk
