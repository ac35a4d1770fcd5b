#include "desktop/mainwindow/result_box.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace vrk {
namespace {

const QColor FocusColour(0xFF, 0xFF, 0xFF);
const QColor FaceColour(0xD4, 0xD0, 0xC8);

} // namespace

ResultBox::ResultBox(QWidget* parent) : QLineEdit(parent) {
    // Pasted text must obey the same rule as typed text.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    setAlignment(Qt::AlignCenter);
    SetBackground(FaceColour);
}

void ResultBox::SetBackground(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colour);
    setPalette(colours);
}

void ResultBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit enterPressed();
        return;
    }
    const QString text = event->text();
    const bool typesCharacter = !text.isEmpty() && event->key() != Qt::Key_Backspace &&
                                event->key() != Qt::Key_Delete && event->key() != Qt::Key_Tab &&
                                event->key() != Qt::Key_Backtab && event->key() != Qt::Key_Escape;
    if (typesCharacter && !(text.size() == 1 && text[0].isDigit() && text[0] < QChar(0x80))) {
        event->accept(); // anything but a digit is swallowed
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ResultBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    SetBackground(FocusColour);
    // After the mouse press that may have brought the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) {
            setSelection(0, static_cast<int>(text().size()));
        }
    });
    selectAll();
}

void ResultBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    SetBackground(FaceColour);
}

} // namespace vrk
