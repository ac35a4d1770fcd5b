#include "desktop/support/shell.h"

#include "core/support/messages.h"
#include "core/support/openable_address.h"
#include "desktop/net/local_data_server.h"
#include "desktop/support/qt_text.h"

#include <QDesktopServices>
#include <QUrl>

namespace vrk {

namespace {

// What Qt makes of the text must still be a web or mail address: tolerant parsing
// repairs, it must not turn an address into another scheme.
bool ParsedSchemeIsOpenable(const QUrl& url) {
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

} // namespace

bool OpenAddress(std::string_view address, Messages& messages,
                 std::string_view supportMailAddress) {
    const QUrl url(ToQString(address), QUrl::TolerantMode);
    if (!IsOpenableAddress(address, supportMailAddress) || !ParsedSchemeIsOpenable(url)) {
        messages.ShowMessage(RefusedAddressMessage(address), MessageIcon::Exclamation);
        return false;
    }
    // A page of the local server that ended when idle would fail in the browser.
    LocalDataServer::WakeFor(url.toString());
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace vrk
