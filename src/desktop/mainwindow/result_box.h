#pragma once

#include <QLineEdit>

namespace vrk {

// A result box of the matchday view: takes digits and Backspace only, selects its whole
// text when it gets the focus, is white while focused and window-face grey otherwise,
// and reports Enter instead of handling it.
class ResultBox final : public QLineEdit {
    Q_OBJECT

public:
    explicit ResultBox(QWidget* parent = nullptr);

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetBackground(const QColor& colour);
};

} // namespace vrk
