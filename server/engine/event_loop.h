#pragma once

// The engine under the data server: event loops (one per thread) that accept connections
// and keep them with their deadlines, on Boost.Asio. A loop looks at the deadlines of all
// its connections a few times a second rather than arming a timer per read, so a request
// costs no timer operations.

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vrk::engine {

using Clock = std::chrono::steady_clock;
using Tcp = boost::asio::ip::tcp;

// Connections in all and per client address (0: no cap), shared by every loop.
class ConnectionCount {
public:
    ConnectionCount(std::size_t maxTotal, std::size_t maxPerAddress)
        : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    // False when a cap is reached; then nothing is counted.
    bool TryAdd(const Tcp::endpoint& peer);
    void Remove(const Tcp::endpoint& peer);
    std::size_t Total() const { return total_.load(std::memory_order_relaxed); }

private:
    std::size_t maxTotal_;
    std::size_t maxPerAddress_;
    std::atomic<std::size_t> total_ = 0;
    std::mutex addressMutex_;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

// One admitted connection in a ConnectionCount, given back when the slot goes.
class CountedSlot {
public:
    CountedSlot(ConnectionCount& count, const Tcp::endpoint& peer) : count_(&count), peer_(peer) {}
    CountedSlot(CountedSlot&& other) noexcept;
    CountedSlot& operator=(CountedSlot&&) = delete;
    ~CountedSlot();

private:
    ConnectionCount* count_;
    Tcp::endpoint peer_;
};

class Loop;

// A connection as its loop sees it. Derived sessions keep themselves alive through the
// handlers they have pending; a loop only ever holds plain pointers to them.
class Connection {
public:
    explicit Connection(Loop& loop);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The deadline passed: close at once.
    virtual void Expire() = 0;
    // The server stops: close once nothing is in flight.
    virtual void Finish() = 0;

    Clock::time_point Deadline = Clock::time_point::max();

protected:
    Loop& loop_;

private:
    friend class Loop;
    Connection* previous_ = nullptr;
    Connection* next_ = nullptr;
};

// Ends a connection after its last answer without destroying that answer: closing a
// socket with unread bytes sends a reset, which can overtake the answer's end. Shuts the
// sending side, reads and drops what the client still sends until it closes or more than
// `maxBytes` have come, then lets the connection expire. The caller's Deadline bounds the
// wait; the pending reads keep `connection` alive.
void LingerThenClose(std::shared_ptr<Connection> connection, Tcp::socket& socket,
                     std::size_t maxBytes);

class Loop {
public:
    explicit Loop(std::chrono::milliseconds sweepInterval);
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    boost::asio::io_context& Io() { return io_; }

    // "Sun, 06 Nov 1994 08:49:37 GMT", renewed at every sweep.
    std::string_view HttpDate() const { return date_; }

    // Takes connections from the listening socket until the loop stops; make is called
    // for each accepted socket the count admits.
    using Make = std::function<void(Loop&, Tcp::socket&&, CountedSlot&&)>;
    void Listen(Tcp::acceptor&& acceptor, ConnectionCount& count, Make make);

    // Runs until Stop has let every connection end.
    void Run();
    // From any thread: closes the listeners and lets every connection finish.
    void Stop();
    bool Stopping() const { return stopping_; }

private:
    friend class Connection;
    struct Listener;

    void Add(Connection& connection);
    void Remove(Connection& connection);
    void Sweep();
    void Accept(const std::shared_ptr<Listener>& listener);

    boost::asio::io_context io_{1}; // one thread: no locking inside
    boost::asio::steady_timer sweepTimer_;
    std::chrono::milliseconds sweepInterval_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    Connection* first_ = nullptr;
    std::size_t connections_ = 0;
    std::string date_;
    bool stopping_ = false;
};

} // namespace vrk::engine
