// clsWinsock on loopback: the state rules, name resolution, listening and accepting,
// sending to a slow reader, reading by type, datagrams, and system errors.

#include "desktop/net/winsock.h"
#include "integration/processes.h"
#include "integration/socket_test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vrk {
namespace {

using namespace std::chrono_literals;
using test::EventLog;
using test::WaitUntil;

// The .invalid top-level name is reserved and never resolves, so lookups of it always fail.
constexpr const char* UnresolvableName = "vrk-socket-test.invalid";

// A listener on 127.0.0.1, a client connected to it and the object that accepted the
// connection.
struct ConnectedPair {
    clsWinsock listener;
    clsWinsock client;
    // Created inside the listener's connection-request handler; null until a request has been
    // accepted.
    std::unique_ptr<clsWinsock> server;

    // Accepts into a new object from within the request event, then connects the client. It
    // returns false if the accepted object and the client's connected state do not both appear
    // before the wait gives up.
    bool Open() {
        listener.Bind(0, "127.0.0.1");
        listener.Listen();
        QObject::connect(&listener, &clsWinsock::ConnectionRequestEvent, &listener,
                         [this](std::int32_t requestID) {
                             server = std::make_unique<clsWinsock>();
                             server->Accept(requestID);
                         });
        client.Connect("127.0.0.1", listener.LocalPort());
        return WaitUntil([this] { return server && client.State() == sckConnected; });
    }
};

// Non-text values turn into a fixed marker, so a failed comparison shows that the wrong type came
// back.
std::string Text(const SocketData& data) {
    return std::holds_alternative<std::string>(data) ? std::get<std::string>(data) : "<no text>";
}

// Each entry must throw a WinsockError with the listed number and description and a source
// beginning "CSocketMaster.". Then the objects' states are checked to show that the refused calls
// changed nothing.
TEST(Winsock, PropertiesAndMethodsKeepToTheirStates) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    // Never opened, so it stays closed with no socket handle.
    clsWinsock closed;
    clsWinsock udp;
    udp.SetProtocol(sckUDPProtocol);
    udp.Bind(0, "127.0.0.1");
    ASSERT_EQ(udp.State(), sckOpen);

    // The expected description texts, taken from the library's own constants.
    const std::string range(InvalidArgText);
    const std::string state(InvalidOpText);
    const std::string wrong(BadStateText);
    const struct {
        const char* Name;
        std::function<void()> Call;
        int Number;
        std::string Description;
    } refused[] = {
        {"remote port 70000", [&] { closed.SetRemotePort(70000); }, 40014, range},
        {"remote port -1", [&] { closed.SetRemotePort(-1); }, 40014, range},
        {"local port 65536", [&] { closed.SetLocalPort(65536); }, 40014, range},
        {"protocol 2", [&] { closed.SetProtocol(2); }, 40014, range},
        {"connect to port 0", [&] { closed.Connect("127.0.0.1", 0); }, 40014, range},
        {"connect to port 65536", [&] { closed.Connect("127.0.0.1", 65536); }, 40014, range},
        {"connect with RemotePort 0", [&] { closed.Connect("127.0.0.1"); }, 40014, range},
        {"bind to no address", [&] { closed.Bind(0, "300.1.2.3"); }, 40014, "Invalid argument"},
        {"send while closed", [&] { closed.SendData(std::string("x")); }, 40006, wrong},
        {"read while closed",
         [&] {
             SocketData data;
             closed.GetData(data);
         },
         40006, wrong},
        {"accept another object's socket", [&] { closed.Accept(pair.client.SocketHandle()); },
         40006, wrong},
        {"accept a number no request has", [&] { closed.Accept(1'000'000); }, 40006, wrong},
        {"send the empty value", [&] { pair.client.SendData(SocketData{}); }, 40018,
         "Unsupported variant type."},
        {"negative maxLen",
         [&] {
             SocketData data;
             pair.client.GetData(data, vbString, -1);
         },
         40014, range},
        {"unreadable type",
         [&] {
             SocketData data;
             pair.client.PeekData(data, vbEmpty);
         },
         40018, "Unsupported variant type."},
        {"connected: remote port", [&] { pair.client.SetRemotePort(80); }, 40020, state},
        {"connected: remote host", [&] { pair.client.SetRemoteHost("a"); }, 40020, state},
        {"connected: local port", [&] { pair.client.SetLocalPort(80); }, 40020, state},
        {"connected: protocol", [&] { pair.client.SetProtocol(sckUDPProtocol); }, 40020, state},
        {"connected: connect", [&] { pair.client.Connect(); }, 40020, state},
        {"connected: listen", [&] { pair.client.Listen(); }, 40020, state},
        {"connected: bind", [&] { pair.client.Bind(); }, 40020, state},
        {"connected: accept", [&] { pair.client.Accept(1); }, 40020, state},
        {"listening: bind", [&] { pair.listener.Bind(); }, 40020, state},
        {"udp: remote port 70000", [&] { udp.SetRemotePort(70000); }, 40014, range},
        {"udp: read with nothing waiting",
         [&] {
             SocketData data;
             udp.GetData(data);
         },
         40006, wrong},
    };
    // ADD_FAILURE is reached only when the call returned normally. Only WinsockError is caught, so
    // any other exception also fails the test.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        try {
            c.Call();
            ADD_FAILURE() << "no error";
        } catch (const WinsockError& error) {
            EXPECT_EQ(error.Number(), c.Number);
            EXPECT_EQ(error.Description(), c.Description);
            EXPECT_TRUE(error.Source().starts_with("CSocketMaster.")) << error.Source();
        }
    }
    // Refused calls change nothing.
    EXPECT_EQ(closed.State(), sckClosed);
    EXPECT_EQ(closed.SocketHandle(), -1);
    EXPECT_EQ(closed.RemotePort(), 0);
    EXPECT_EQ(pair.client.State(), sckConnected);

    // A UDP object takes new remote values in any state.
    udp.SetRemoteHost("127.0.0.1");
    // 65535 is accepted where 70000 was refused above.
    udp.SetRemotePort(65535);
    EXPECT_EQ(udp.RemotePort(), 65535);
    EXPECT_EQ(udp.RemoteHost(), "127.0.0.1");
    EXPECT_EQ(udp.State(), sckOpen);
}

// Connect returns while the name is still being resolved. The failure arrives later as a single
// error event, and the socket stays in the error state until CloseSck resets it.
TEST(Winsock, NameThatDoesNotResolveEndsInStateNine) {
    clsWinsock socket;
    const EventLog log(socket);
    socket.Connect(UnresolvableName, 80);
    EXPECT_EQ(socket.State(), sckResolvingHost);
    ASSERT_TRUE(WaitUntil([&] { return !log.Events.empty(); }));
    EXPECT_EQ(socket.State(), sckError);
    EXPECT_EQ(log.Events,
              std::vector<std::string>{"Error 11001 Host not found. CSocketMaster.ConnectToIP"});
    // The error event's CancelDisplay value, as the log records it, must come out true.
    EXPECT_TRUE(log.CancelDisplay);
    socket.CloseSck();
    EXPECT_EQ(socket.State(), sckClosed);
    EXPECT_EQ(socket.SocketHandle(), -1);
}

TEST(Winsock, ClosingDuringResolutionCancelsIt) {
    clsWinsock listener;
    listener.Bind(0, "127.0.0.1");
    listener.Listen();
    const EventLog listenerLog(listener);

    clsWinsock socket;
    const EventLog log(socket);
    socket.Connect("localhost", listener.LocalPort());
    ASSERT_EQ(socket.State(), sckResolvingHost);
    socket.CloseSck();
    EXPECT_EQ(socket.State(), sckClosed);
    // Resolving again at once: should the cancelled lookup still report, it must not be
    // taken for this one and connect to localhost.
    socket.Connect(UnresolvableName, listener.LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return !log.Events.empty(); }));
    // Extra time for a late report from the cancelled lookup to show up before the events are
    // compared.
    QTest::qWait(300);
    EXPECT_EQ(log.Events,
              std::vector<std::string>{"Error 11001 Host not found. CSocketMaster.ConnectToIP"});
    // No connection request ever reached the listener, so the cancelled lookup of localhost never
    // led to a connect.
    EXPECT_TRUE(listenerLog.Events.empty());
}

TEST(Winsock, ListenerHandsConnectionsToObjectsThatAcceptThem) {
    // The length is given explicitly so the embedded zero byte and the "!" after it stay in the
    // string: 11 characters, then 0x80, 0xFF, 0 and "!", makes 15.
    const std::string message("Hallo Echo \x80\xFF\0!", 15);
    // Run twice: with one accepted inside the request event, which echoes, and with one accepted
    // only after the client has sent its data and closed.
    for (const bool acceptLate : {false, true}) {
        SCOPED_TRACE(acceptLate ? "accepted after the client sent and closed" : "accepted at once");
        clsWinsock listener;
        listener.Bind(0, "127.0.0.1");
        listener.Listen();
        ASSERT_EQ(listener.State(), sckListening);
        EXPECT_EQ(listener.LocalIP(), "127.0.0.1");

        std::unique_ptr<clsWinsock> server;
        std::unique_ptr<EventLog> serverLog;
        bool clientClosed = false;
        QObject::connect(&listener, &clsWinsock::ConnectionRequestEvent, &listener,
                         [&](std::int32_t requestID) {
                             if (acceptLate) {
                                 // The temporary object holds what comes meanwhile: it
                                 // reads the bytes, and sees the end of the stream at
                                 // the next look at the sockets.
                                 ASSERT_TRUE(WaitUntil([&] {
                                     char byte = 0;
                                     // A zero from a non-blocking peek means no unread bytes
                                     // remain on the socket and the client's close has arrived, so
                                     // the temporary object has already taken the data.
                                     return clientClosed && ::recv(requestID, &byte, 1,
                                                                   MSG_PEEK | MSG_DONTWAIT) == 0;
                                 }));
                                 QCoreApplication::processEvents();
                             }
                             server = std::make_unique<clsWinsock>();
                             // The log is attached before Accept, so events raised inside Accept
                             // itself are recorded.
                             serverLog = std::make_unique<EventLog>(*server);
                             // Echo everything back.
                             QObject::connect(server.get(), &clsWinsock::DataArrivalEvent,
                                              server.get(), [&server, acceptLate](std::int32_t) {
                                                  // In the late case the handler reads nothing,
                                                  // leaving the data for the GetData check further
                                                  // down.
                                                  if (!acceptLate) {
                                                      // A string-typed variable makes GetData read the
                                                      // bytes as text.
                                                      SocketData data = std::string();
                                                      server->GetData(data);
                                                      server->SendData(data);
                                                  }
                                              });
                             server->Accept(requestID);
                         });

        clsWinsock client;
        const EventLog clientLog(client);
        std::string echoed;
        // The client sends as soon as it connects; in the late case it closes straight away,
        // before the server object exists.
        QObject::connect(&client, &clsWinsock::ConnectEvent, &client, [&] {
            client.SendData(message);
            if (acceptLate) {
                client.CloseSck();
                clientClosed = true;
            }
        });
        QObject::connect(&client, &clsWinsock::DataArrivalEvent, &client, [&](std::int32_t) {
            SocketData data = std::string();
            client.GetData(data);
            echoed += Text(data);
        });
        client.Connect("127.0.0.1", listener.LocalPort());
        ASSERT_TRUE(WaitUntil([&] { return server != nullptr; }));
        EXPECT_EQ(listener.State(), sckListening);
        EXPECT_EQ(server->RemoteHostIP(), "127.0.0.1");

        if (acceptLate) {
            // Raised by Accept itself: the bytes, then the close.
            EXPECT_EQ(serverLog->Events,
                      (std::vector<std::string>{"DataArrival " + std::to_string(message.size()),
                                                "CloseSck"}));
            // After the peer's close the object is in the closing state, yet the bytes held for it
            // can still be read.
            EXPECT_EQ(server->State(), sckClosing);
            SocketData data = std::string();
            EXPECT_TRUE(server->GetData(data));
            EXPECT_EQ(Text(data), message);
            // The echo checks below apply only to the connection accepted at once.
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return echoed.size() >= message.size(); }));
        EXPECT_EQ(echoed, message);
        EXPECT_EQ(server->RemotePort(), client.LocalPort());
        EXPECT_EQ(client.RemotePort(), listener.LocalPort());
        EXPECT_EQ(client.RemoteHostIP(), "127.0.0.1");
        ASSERT_GE(clientLog.Events.size(), 4u);
        EXPECT_EQ(clientLog.Events[0], "Connect");
        // Progress events carry sent then remaining bytes, so the whole message in one go reads
        // "15 0".
        EXPECT_EQ(clientLog.Events[1], "SendProgress " + std::to_string(message.size()) + " 0");
        EXPECT_EQ(clientLog.Events[2], "SendComplete");

        client.CloseSck();
        // Closing the client must reach the accepted object as a close event.
        ASSERT_TRUE(WaitUntil([&] { return server->State() == sckClosing; }));
        EXPECT_EQ(serverLog->Events.back(), "CloseSck");
    }
}

// When the request handler accepts nothing, the request is closed and the client sees Connect then
// CloseSck. The listener shows the caller's address and port only during the event, then returns
// to the remote values it was given.
TEST(Winsock, RequestNobodyAcceptsIsClosedAndListenerKeepsItsRemoteValues) {
    // The library's count of live objects before this test, to show the temporary request object
    // is freed.
    const int objects = basWinsock::ObjectCount();
    clsWinsock listener;
    listener.SetRemoteHost("10.9.8.7");
    listener.SetRemotePort(4321);
    listener.Bind(0, "127.0.0.1");
    listener.Listen();

    clsWinsock client;
    const EventLog clientLog(client);
    std::int32_t offered = -1;
    std::string hostIPDuring;
    std::int32_t portDuring = 0;
    bool pendingDuring = false;
    QObject::connect(&listener, &clsWinsock::ConnectionRequestEvent, &listener,
                     [&](std::int32_t requestID) {
                         offered = requestID;
                         hostIPDuring = listener.RemoteHostIP();
                         portDuring = listener.RemotePort();
                         // While the handler runs, the request is still waiting to be accepted;
                         // afterwards it no longer is.
                         pendingDuring = basWinsock::IsAcceptPending(requestID);
                     });
    client.Connect("127.0.0.1", listener.LocalPort());
    ASSERT_TRUE(WaitUntil([&] { return offered >= 0 && client.State() == sckClosing; }));

    EXPECT_EQ(hostIPDuring, "127.0.0.1");
    EXPECT_EQ(portDuring, client.LocalPort());
    EXPECT_TRUE(pendingDuring);
    EXPECT_FALSE(basWinsock::IsAcceptPending(offered));
    EXPECT_EQ(listener.RemoteHost(), "10.9.8.7");
    EXPECT_EQ(listener.RemotePort(), 4321);
    // After the event the listener has no remote IP, though its configured host and port are back.
    EXPECT_EQ(listener.RemoteHostIP(), "");
    EXPECT_EQ(listener.State(), sckListening);
    EXPECT_EQ(clientLog.Events, (std::vector<std::string>{"Connect", "CloseSck"}));
    EXPECT_EQ(basWinsock::ObjectCount(), objects + 2); // the temporary object is gone
}

// A peer whose receive buffer is small and who reads slowly.
class SlowReader {
public:
    explicit SlowReader(std::size_t expected) : expected_(expected) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Read(); });
    }
    // The thread is joined before the listener is closed, because the reader polls that listener.
    ~SlowReader() {
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }
    int Port() const { return port_; }
    // Once the reader has finished.
    const std::string& Received() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return received_;
    }

private:
    void Read() {
        pollfd waiting{listener_, POLLIN, 0};
        // With no connection within the deadline the reader ends, and Received returns an empty
        // string.
        if (::poll(&waiting, 1, test::EventDeadlineMs) <= 0) {
            return;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        // The sender fills its small buffer meanwhile: the progress comes in steps. A
        // slower start only makes more of them.
        std::this_thread::sleep_for(300ms);
        const auto deadline = std::chrono::steady_clock::now() + test::EventDeadline;
        char buffer[1024];
        while (received_.size() < expected_ && std::chrono::steady_clock::now() < deadline) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 100) <= 0) {
                continue;
            }
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            received_.append(buffer, static_cast<std::size_t>(got));
            std::this_thread::sleep_for(2ms);
        }
        ::close(connection);
    }

    std::size_t expected_;
    int listener_ = -1;
    int port_ = 0;
    std::string received_;
    std::thread thread_;
};

// A 100 KiB payload against a small send buffer and a slow reader must give at least three
// progress events. Sent must rise strictly while sent plus remaining stays at the total, followed
// by exactly one SendComplete.
TEST(Winsock, SlowReaderGetsGrowingProgressThenCompletion) {
    constexpr std::int32_t Total = 100 * 1024;
    ByteArray payload(Total);
    for (std::size_t k = 0; k < payload.size(); ++k) {
        // The added k/251 shifts the pattern so it does not repeat every 256 bytes. For example, k
        // = 300 gives 2100 + 1 = 2101, which becomes byte 53.
        payload[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
    }
    SlowReader reader(payload.size());
    clsWinsock sender;
    const EventLog log(sender);
    // The buffer is shrunk and the data sent in the connect handler, once the socket handle
    // exists.
    QObject::connect(&sender, &clsWinsock::ConnectEvent, &sender, [&] {
        // A small send buffer of its own, as on a slow link.
        const int small = 4096;
        ::setsockopt(sender.SocketHandle(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        sender.SendData(payload);
    });
    sender.Connect("127.0.0.1", reader.Port());
    ASSERT_TRUE(
        WaitUntil([&] { return !log.Events.empty() && log.Events.back() == "SendComplete"; }));

    ASSERT_GE(log.Progress.size(), 3u) << "the data went out in one piece";
    for (std::size_t k = 0; k < log.Progress.size(); ++k) {
        const auto [sent, remaining] = log.Progress[k];
        EXPECT_EQ(sent + remaining, Total) << k;
        if (k > 0) {
            EXPECT_GT(sent, log.Progress[k - 1].first) << k;
        }
    }
    EXPECT_EQ(log.Progress.back(), std::make_pair(Total, 0));
    // The last two events must be the final progress, with nothing remaining, and then the
    // completion.
    const std::vector<std::string> ending(log.Events.end() - 2, log.Events.end());
    EXPECT_EQ(ending, (std::vector<std::string>{"SendProgress " + std::to_string(Total) + " 0",
                                                "SendComplete"}));
    EXPECT_EQ(std::count(log.Events.begin(), log.Events.end(), "SendComplete"), 1);
    const std::string received = reader.Received();
    // On failure only the size is printed, not the 100 KiB of data.
    EXPECT_TRUE(received == std::string(payload.begin(), payload.end()))
        << received.size() << " bytes arrived";
}

TEST(Winsock, ReadsTakeWhatTheirTypeNeeds) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    clsWinsock& reader = *pair.server;
    pair.client.SendData(ByteArray{1, 2, 3});
    ASSERT_TRUE(WaitUntil([&] { return reader.BytesReceived() == 3; }));

    // A 32-bit integer needs four bytes: nothing is taken, nothing changes.
    SocketData untyped;
    // A 32-bit read needs four bytes and only three are waiting, so the read returns false and the
    // empty variable stays empty.
    EXPECT_FALSE(reader.GetData(untyped, vbLong));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(untyped));
    SocketData typed = std::int32_t{77};
    // An int32 variable asks for the same four bytes through its own type: the read returns false
    // and the value 77 is untouched.
    EXPECT_FALSE(reader.GetData(typed));
    EXPECT_EQ(typed, SocketData{std::int32_t{77}});
    EXPECT_EQ(reader.BytesReceived(), 3);

    SocketData word;
    EXPECT_TRUE(reader.PeekData(word, vbInteger));
    // The first two bytes, 1 and 2, read low byte first, give 0x0201, that is 513. A peek leaves
    // all three bytes waiting.
    EXPECT_EQ(word, SocketData{std::int16_t{0x0201}});
    EXPECT_EQ(reader.BytesReceived(), 3);

    SocketData text = std::string(); // its type wins over varType
    // A maxLen of 2 takes the bytes 1 and 2 as text, leaving byte 3.
    EXPECT_TRUE(reader.GetData(text, vbLong, 2));
    EXPECT_EQ(Text(text), "\x01\x02");
    SocketData rest; // byte array when nothing says otherwise
    EXPECT_TRUE(reader.GetData(rest));
    // An untyped variable receives the remaining byte as a byte array.
    EXPECT_EQ(rest, SocketData{ByteArray{3}});
    SocketData nothing = std::string("old");
    // With nothing left, GetData still returns true and replaces "old" with an empty string.
    EXPECT_TRUE(reader.GetData(nothing));
    EXPECT_EQ(Text(nothing), "");

    // What the peer sent before closing stays readable after the close.
    const EventLog log(reader);
    pair.client.SendData(std::string("bye"));
    pair.client.CloseSck();
    ASSERT_TRUE(WaitUntil([&] { return reader.State() == sckClosing; }));
    EXPECT_EQ(log.Events, (std::vector<std::string>{"DataArrival 3", "CloseSck"}));
    SocketData last = std::string();
    EXPECT_TRUE(reader.GetData(last));
    EXPECT_EQ(Text(last), "bye");
}

// Resetting the pointer inside the object's own event handler must not crash. The object's socket
// is closed, and the client sees the close.
TEST(Winsock, HandlerMayDeleteItsObject) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    const EventLog clientLog(pair.client);
    QObject::connect(pair.server.get(), &clsWinsock::DataArrivalEvent, pair.server.get(),
                     [&](std::int32_t) { pair.server.reset(); });
    pair.client.SendData(std::string("first"));
    ASSERT_TRUE(WaitUntil([&] { return pair.server == nullptr; }));
    // The deleted object's socket is closed, and nothing touched it afterwards.
    ASSERT_TRUE(WaitUntil([&] { return pair.client.State() == sckClosing; }));
    EXPECT_EQ(clientLog.Events.back(), "CloseSck");
}

// Each value is sent, the test waits until exactly its byte count has arrived, and then reads it
// back with the same type and length. Because each value is drained before the next one is sent,
// no read can mix two values.
TEST(Winsock, EveryValueTypeCrossesAConnection) {
    ConnectedPair pair;
    ASSERT_TRUE(pair.Open());
    const SocketData values[] = {
        std::int16_t{-2},
        std::int32_t{123456789},
        1.5f,
        -1.0 / 3,
        Currency{-125000},
        OleDate{43831.5},
        true,
        false,
        std::uint8_t{200},
        std::string("Gr\xFC\xDF"
                    "e \x80"),
        ByteArray{0, 255, 10},
    };
    for (const SocketData& value : values) {
        const auto size = static_cast<std::int32_t>(DataToBytes(value)->size());
        SCOPED_TRACE(static_cast<int>(VarTypeOf(value)));
        pair.client.SendData(value);
        ASSERT_TRUE(WaitUntil([&] { return pair.server->BytesReceived() == size; }));
        SocketData received;
        EXPECT_TRUE(pair.server->GetData(received, VarTypeOf(value), size));
        EXPECT_EQ(received, value);
    }
}

TEST(Winsock, DatagramsBetweenTwoObjects) {
    clsWinsock receiver;
    receiver.SetProtocol(sckUDPProtocol);
    receiver.Bind(0, "127.0.0.1");
    clsWinsock sender;
    sender.SetProtocol(sckUDPProtocol);
    sender.SetRemoteHost("127.0.0.1");
    sender.SetRemotePort(receiver.LocalPort());

    std::vector<std::int32_t> announced;
    std::vector<std::string> received;
    std::vector<int> errors;
    // The handler peeks each datagram and leaves "skip" unread. Anything longer than five bytes is
    // read with a maximum of 4, which must raise sckMsgTooBig and still leave "0123" in the
    // variable.
    QObject::connect(&receiver, &clsWinsock::DataArrivalEvent, &receiver, [&](std::int32_t bytes) {
        announced.push_back(bytes);
        SocketData peeked = std::string();
        receiver.PeekData(peeked);
        if (Text(peeked) == "skip") {
            return; // left unread: dropped after the event
        }
        SocketData data = std::string();
        try {
            receiver.GetData(data, std::nullopt,
                             Text(peeked).size() > 5 ? std::optional(4) : std::nullopt);
        } catch (const WinsockError& error) {
            errors.push_back(error.Number());
        }
        received.push_back(Text(data));
    });
    // Sent back to back: each one is announced and read on its own.
    for (const char* datagram : {"one", "skip", "two", "0123456789", "three"}) {
        sender.SendData(std::string(datagram));
    }
    EXPECT_EQ(sender.State(), sckOpen);
    // After the fourth read, another 100 ms lets any unexpected extra event arrive before the
    // checks.
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 4; }));
    QTest::qWait(100);

    EXPECT_EQ(received, (std::vector<std::string>{"one", "two", "0123", "three"}));
    // Every datagram is announced with its own size, including the skipped one: 3, 4, 3, 10, 5.
    EXPECT_EQ(announced, (std::vector<std::int32_t>{3, 4, 3, 10, 5}));
    EXPECT_EQ(errors, std::vector<int>{sckMsgTooBig});
    EXPECT_EQ(receiver.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(receiver.RemotePort(), sender.LocalPort());
    // A datagram gives only the sender's IP and port; no host name is filled in.
    EXPECT_EQ(receiver.RemoteHost(), "");
    // The skipped datagram was dropped after its event, so nothing remains to read.
    EXPECT_EQ(receiver.BytesReceived(), 0);
}

// A connect to a loopback port expected to have no listener fails with a single error event from
// the connect path. A bind to a port already held fails at once with an exception, leaving that
// object closed with no handle.
TEST(Winsock, SystemFailuresCarryWinsockNumbersAndTexts) {
    clsWinsock refused;
    const EventLog log(refused);
    refused.Connect("127.0.0.1", test::FreeLoopbackPort());
    ASSERT_TRUE(WaitUntil([&] { return !log.Events.empty(); }));
    EXPECT_EQ(refused.State(), sckError);
    EXPECT_EQ(log.Events,
              std::vector<std::string>{"Error 10061 Connection refused. CSocketMaster.PostSocket"});
    refused.CloseSck();
    EXPECT_EQ(refused.State(), sckClosed);
    EXPECT_EQ(refused.SocketHandle(), -1);

    clsWinsock first;
    first.Bind(0, "127.0.0.1");
    first.Listen();
    clsWinsock second;
    second.SetLocalPort(first.LocalPort());
    try {
        // With no port argument, Bind uses the LocalPort set above, which the first object already
        // holds.
        second.Bind(std::nullopt, "127.0.0.1");
        ADD_FAILURE() << "bound a port in use";
    } catch (const WinsockError& error) {
        EXPECT_EQ(error.Number(), 10048);
        EXPECT_EQ(error.Description(), "Address already in use.");
        EXPECT_EQ(error.Source(), "CSocketMaster.BindInternal");
    }
    EXPECT_EQ(second.State(), sckClosed);
    EXPECT_EQ(second.SocketHandle(), -1);
}

} // namespace
} // namespace vrk
