#include "desktop/support/secondary_window.h"

#include "core/support/product.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

namespace vrk {

SecondaryWindow::SecondaryWindow(QWidget* owner, std::string_view title, int clientWidthTwips,
                                 int clientHeightTwips)
    : QDialog(owner) {
    setWindowTitle(ToQString(WindowCaption(title)));
    setFixedSize(TwipsToPixels(clientWidthTwips), TwipsToPixels(clientHeightTwips));
    // A dialog without the help button of some platforms' title bars.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void SecondaryWindow::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

} // namespace vrk
