#pragma once

#include <QLabel>

namespace vrk {

// One match line of the matchday view: "Sa  27.06.20 15:30<tab>  Home  -  Away", with a
// tab stop that lines the team names up behind the kick-off.
class MatchLine final : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vrk
