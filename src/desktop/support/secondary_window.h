#pragma once

#include <QDialog>
#include <string_view>

namespace vrk {

// A window opened from the main window: captioned with its title, "  -  " and the
// product caption, a fixed client area given in twips, centred over its owner when it
// is shown, and closed by Esc.
class SecondaryWindow : public QDialog {
    Q_OBJECT

public:
    SecondaryWindow(QWidget* owner, std::string_view title, int clientWidthTwips,
                    int clientHeightTwips);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace vrk
