#pragma once

#include "core/net/page_fetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vrk {

class Clock;
struct IdentificationValues;
struct OptionValues;

// Fetches pages of the data server with one GET each. The caller waits for the answer
// while pending window events keep running. Options and identification are read at
// every call, so changed settings apply to the next request.
class QtPageFetcher final : public PageFetcher {
public:
    // Larger answers are no answer of this server: they fail instead of filling memory.
    static constexpr qint64 MaxBodyBytes = 8 * 1024 * 1024;

    QtPageFetcher(const OptionValues& options, const IdentificationValues& identification,
                  const Clock& clock, QUrl server = ConfiguredServer());

    // VRK_DATA_SERVER from the environment, or the address the program was built with.
    static QUrl ConfiguredServer();
    // The same as text: the base address of the homepage, the pages and the pictures.
    static std::string ConfiguredServerAddress();
    const QUrl& Server() const { return server_; }

    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override;
    bool IsOnline() override;

private:
    // One GET, waited for: the finished reply (deleted later by the caller), its body
    // and whether the body grew past MaxBodyBytes.
    struct Sent {
        QNetworkReply* Reply;
        QByteArray Body;
        bool TooLarge;
    };
    Sent Send(const QNetworkRequest& request);

    const OptionValues& options_;
    const IdentificationValues& identification_;
    const Clock& clock_;
    QUrl server_;
    QNetworkAccessManager manager_;
    bool localStartFailed_ = false; // the local server would not start: not tried again
};

} // namespace vrk
