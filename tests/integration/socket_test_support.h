#pragma once

// Helpers of the socket tests: waiting while events run, and a record of a socket's
// events in the order they came.

#include "desktop/net/winsock.h"
#include "support/waits.h"

#include <QObject>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

namespace vrk::test {

// Lets events run until the condition holds; false when the limit passed first.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = EventDeadline) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// "Connect", "DataArrival 5", "SendProgress 100 0", "Error 10061 Connection refused.
// CSocketMaster.PostSocket", ... as the socket raised them.
class EventLog : public QObject {
public:
    explicit EventLog(clsWinsock& socket) {
        connect(&socket, &clsWinsock::CloseSckEvent, this, [this] { Add("CloseSck"); });
        connect(&socket, &clsWinsock::ConnectEvent, this, [this] { Add("Connect"); });
        connect(&socket, &clsWinsock::ConnectionRequestEvent, this,
                [this](std::int32_t) { Add("ConnectionRequest"); });
        connect(&socket, &clsWinsock::DataArrivalEvent, this,
                [this](std::int32_t bytes) { Add("DataArrival " + std::to_string(bytes)); });
        connect(&socket, &clsWinsock::ErrorEvent, this,
                [this](std::int16_t number, const std::string& description, std::int32_t,
                       const std::string& source, const std::string&, std::int32_t,
                       bool* cancelDisplay) {
                    Add("Error " + std::to_string(number) + " " + description + " " + source);
                    CancelDisplay = *cancelDisplay;
                });
        connect(&socket, &clsWinsock::SendCompleteEvent, this, [this] { Add("SendComplete"); });
        connect(&socket, &clsWinsock::SendProgressEvent, this,
                [this](std::int32_t sent, std::int32_t remaining) {
                    Add("SendProgress " + std::to_string(sent) + " " + std::to_string(remaining));
                    Progress.emplace_back(sent, remaining);
                });
    }

    std::vector<std::string> Events;
    std::vector<std::pair<std::int32_t, std::int32_t>> Progress;
    bool CancelDisplay = false; // as the last Error event offered it

private:
    void Add(std::string event) { Events.push_back(std::move(event)); }
};

} // namespace vrk::test
