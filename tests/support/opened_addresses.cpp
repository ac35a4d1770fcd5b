#include "support/opened_addresses.h"

#include <QDesktopServices>

namespace vrk::test {

namespace {
// Beside the schemes the program opens, those a refused address would reach, so that a
// fault shows as an address taken here instead of a program the desktop starts.
const QStringList Schemes = {QStringLiteral("http"),   QStringLiteral("https"),
                             QStringLiteral("mailto"), QStringLiteral("file"),
                             QStringLiteral("smb"),    QStringLiteral("javascript")};
} // namespace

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
