#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

namespace vrk::test {

// Takes every web and mail address the program hands to the desktop while it lives,
// so that a test sees what would open and no browser or mail program starts.
class OpenedAddresses final : public QObject {
    Q_OBJECT

public:
    OpenedAddresses();
    ~OpenedAddresses() override;
    OpenedAddresses(const OpenedAddresses&) = delete;
    OpenedAddresses& operator=(const OpenedAddresses&) = delete;

    QStringList Addresses;

public slots:
    void Open(const QUrl& address);
};

} // namespace vrk::test
