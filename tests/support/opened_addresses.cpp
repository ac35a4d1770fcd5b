#include "support/opened_addresses.h"

#include <QDesktopServices>

namespace vrk::test {

namespace {
const QStringList Schemes = {QStringLiteral("http"), QStringLiteral("https"),
                             QStringLiteral("mailto")};
}

OpenedAddresses::OpenedAddresses() {
    for (const QString& scheme : Schemes) {
        QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
}

OpenedAddresses::~OpenedAddresses() {
    for (const QString& scheme : Schemes) {
        QDesktopServices::unsetUrlHandler(scheme);
    }
}

void OpenedAddresses::Open(const QUrl& address) {
    Addresses.push_back(address.toString());
}

} // namespace vrk::test
