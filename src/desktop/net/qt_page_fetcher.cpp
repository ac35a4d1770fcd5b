#include "desktop/net/qt_page_fetcher.h"

#include "core/net/identification.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "core/support/clock.h"
#include "core/support/deployment.h"
#include "core/support/options.h"
#include "desktop/net/local_data_server.h"
#include "desktop/support/qt_text.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vrk {
namespace {

QByteArray Bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// An answer ended by the network rather than by the server's complete reply.
bool IsTransportFailure(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}

} // namespace

QtPageFetcher::QtPageFetcher(const OptionValues& options,
                             const IdentificationValues& identification, const Clock& clock,
                             QUrl server)
    : options_(options), identification_(identification), clock_(clock),
      server_(std::move(server)) {
    manager_.setCache(nullptr);
}

QUrl QtPageFetcher::ConfiguredServer() {
    const QByteArray configured = qgetenv("VRK_DATA_SERVER");
    if (configured.isEmpty()) {
        const std::string_view built = BuiltDeployment().DataServer;
        return QUrl(QString::fromUtf8(built.data(), static_cast<qsizetype>(built.size())));
    }
    return QUrl(QString::fromLocal8Bit(configured));
}

std::string QtPageFetcher::ConfiguredServerAddress() {
    return FromQString(ConfiguredServer().toString());
}

bool QtPageFetcher::IsOnline() {
    // A server on this computer needs no network.
    const QString host = server_.host();
    if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()) {
        return true;
    }
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) &&
            flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack) &&
            !interface.addressEntries().isEmpty()) {
            return true;
        }
    }
    return false;
}

QtPageFetcher::Sent QtPageFetcher::Send(const QNetworkRequest& request) {
    QNetworkReply* reply = manager_.get(request);
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (body.size() + reply->bytesAvailable() > MaxBodyBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        body += reply->readAll();
    });
    // Wrong or missing proxy credentials are not asked for: the request fails.
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished()) {
        wait.exec();
    }
    QObject::disconnect(reply, &QNetworkReply::readyRead, reply, nullptr);
    if (!tooLarge && reply->bytesAvailable() > 0) {
        if (body.size() + reply->bytesAvailable() > MaxBodyBytes) {
            tooLarge = true;
        } else {
            body += reply->readAll();
        }
    }
    return {reply, std::move(body), tooLarge};
}

std::string QtPageFetcher::FetchPage(std::string_view path, bool firstLineOnly,
                                     std::string_view fallback) {
    if (!IsOnline()) {
        return std::string(fallback);
    }
    QString base = server_.toString(QUrl::StripTrailingSlash);
    QNetworkRequest request(QUrl(base + ToQString(path), QUrl::TolerantMode));
    const std::string agent =
        ToggleHighBit(PlainAgentText(ClientTimeStamp(clock_.LocalNow()), identification_.SystemCode,
                                     identification_.AdapterAddress, identification_.ComputerName));
    request.setRawHeader("User-Agent", Bytes(agent));
    request.setRawHeader("Connection", "Keep-Alive");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const int timeoutMs = options_.ServerTimeoutMs > 0 ? options_.ServerTimeoutMs : 30000;
    request.setTransferTimeout(timeoutMs);

    if (options_.ProxyEnabled) {
        manager_.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ToQString(options_.ProxyServer),
                                        options_.ProxyPort, ToQString(options_.ProxyUser),
                                        ToQString(options_.ProxyPassword)));
    } else {
        manager_.setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    }

    Sent sent = Send(request);
    if (sent.Reply->error() == QNetworkReply::ConnectionRefusedError && !localStartFailed_) {
        // Nothing listens at the built-in local address: start the server that ships
        // beside the program and ask again.
        if (const auto launch = LocalDataServer::ForServer(server_)) {
            const bool listening =
                LocalDataServer::Start(*launch, std::chrono::milliseconds(timeoutMs));
            sent.Reply->deleteLater();
            sent = Send(request);
            // One that cannot start is not waited for again and again.
            localStartFailed_ =
                !listening && sent.Reply->error() == QNetworkReply::ConnectionRefusedError;
        }
    }
    QNetworkReply* reply = sent.Reply;
    const QByteArray& body = sent.Body;
    const bool tooLarge = sent.TooLarge;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The server's status is not judged, but a refused authentication is no answer: a
    // proxy with wrong credentials answers 407, or 401 as some do.
    const bool refused = status.toInt() == 401 || status.toInt() == 407;
    const bool failed =
        tooLarge || !status.isValid() || refused || IsTransportFailure(reply->error());
    reply->deleteLater();
    return FinishFetchedText(std::string(body.constData(), static_cast<std::size_t>(body.size())),
                             failed, firstLineOnly, fallback);
}

} // namespace vrk
