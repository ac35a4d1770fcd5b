#pragma once

#include <QPushButton>

namespace vrk {

// A command button whose caption wraps onto further lines when it is wider than the
// button, as long captions in a narrow column need.
class CaptionButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CaptionButton(const QString& caption, QWidget* parent = nullptr);

    // Background colour of the face; an invalid colour restores the normal face.
    void SetFaceColour(const QColor& colour);
    QColor FaceColour() const { return face_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_;
};

} // namespace vrk
