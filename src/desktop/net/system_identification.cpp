#include "desktop/net/system_identification.h"

#include "desktop/support/qt_text.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <vector>

namespace vrk {

std::string SystemIdentification::GetAdapterAddress() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const QStringList parts = interface.hardwareAddress().split(QLatin1Char(':'));
        if (parts.size() < 6) {
            continue;
        }
        std::vector<std::uint8_t> bytes;
        for (const QString& part : parts) {
            bool ok = false;
            const uint value = part.toUInt(&ok, 16);
            bytes.push_back(ok ? static_cast<std::uint8_t>(value) : std::uint8_t{0});
        }
        return FormatAdapterAddress(bytes);
    }
    return std::string(NoAdapterAddress);
}

std::string SystemIdentification::GetComputerNameText() {
    return FromQString(QHostInfo::localHostName().left(static_cast<qsizetype>(ComputerNameLength)));
}

std::int16_t SystemIdentification::GetSystemCode() {
    // No Windows version record here: "another system".
    return SystemCodeFor(OsVersionRecord{});
}

} // namespace vrk
