#include "desktop/support/shell.h"

#include "desktop/support/qt_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace vrk {

void OpenAddress(std::string_view address) {
    QDesktopServices::openUrl(QUrl(ToQString(address), QUrl::TolerantMode));
}

} // namespace vrk
