#pragma once

#include "core/support/progress.h"
#include "core/support/status_bar_layout.h"

#include <QImage>
#include <QWidget>

class QLabel;

namespace vrk {

// The main window's status bar: a status text and a progress bar in sunken panels.
// The bar is drawn onto a kept picture: a rising value paints over the previous fill,
// a falling one clears it first.
class ctrStatusProgressBar final : public QWidget, public ProgressDisplay {
    Q_OBJECT

public:
    explicit ctrStatusProgressBar(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text) override;

    int StatusWidth() const { return statusWidth_; }
    void SetStatusWidth(int twips);

    int MaxProgress() const { return maxProgress_; }
    void SetMaxProgress(int value) override { maxProgress_ = value; }

    int CurProgress() const { return curProgress_; }
    void SetCurProgress(int value) override;

    void LetEventsRun() override;

    // Geometry of the parts in twips, as last laid out.
    const StatusBarLayout& Layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UserControl_Resize();
    void DrawBar(bool clearFirst);
    // Shows the area of the control on the screen now, without the rest of the window.
    void RepaintNow(const QRect& area);

    QLabel* lblStatus_;
    int statusWidth_ = NewStatusWidth;
    int maxProgress_ = DefaultMaxProgress;
    int curProgress_ = 0;
    StatusBarLayout layout_;
    QImage picProgress_;
};

} // namespace vrk
