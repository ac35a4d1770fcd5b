#include "engine/event_loop.h"

#include "engine/platform.h"

#include <array>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <ctime>

namespace vrk::engine {
namespace {

// A full descriptor table leaves the connection in the queue: accepting again at once
// would spin.
constexpr std::chrono::milliseconds AcceptPause{100};

std::string FormatHttpDate(std::time_t time) {
    static constexpr std::array<const char*, 7> Days = {"Sun", "Mon", "Tue", "Wed",
                                                        "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> Months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm utc = platform::UtcTime(time);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  Days[static_cast<std::size_t>(utc.tm_wday % 7)], utc.tm_mday,
                  Months[static_cast<std::size_t>(utc.tm_mon % 12)], utc.tm_year + 1900,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Reads into one buffer per thread: the bytes are dropped.
void DropUnread(std::shared_ptr<Connection> connection, Tcp::socket& socket, std::size_t budget) {
    thread_local std::array<char, 4096> drop;
    socket.async_read_some(boost::asio::buffer(drop),
                           [connection = std::move(connection), &socket,
                            budget](boost::system::error_code error, std::size_t read) mutable {
                               if (error || read > budget) {
                                   connection->Expire();
                               } else {
                                   DropUnread(std::move(connection), socket, budget - read);
                               }
                           });
}

} // namespace

void LingerThenClose(std::shared_ptr<Connection> connection, Tcp::socket& socket,
                     std::size_t maxBytes) {
    boost::system::error_code ignored;
    socket.shutdown(Tcp::socket::shutdown_send, ignored);
    DropUnread(std::move(connection), socket, maxBytes);
}

bool ConnectionCount::TryAdd(const Tcp::endpoint& peer) {
    if (total_.fetch_add(1, std::memory_order_relaxed) >= maxTotal_) {
        total_.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    if (maxPerAddress_ > 0) {
        const std::lock_guard lock(addressMutex_);
        std::size_t& count = perAddress_[peer.address().to_string()];
        if (count >= maxPerAddress_) {
            total_.fetch_sub(1, std::memory_order_relaxed);
            return false;
        }
        ++count;
    }
    return true;
}

void ConnectionCount::Remove(const Tcp::endpoint& peer) {
    total_.fetch_sub(1, std::memory_order_relaxed);
    if (maxPerAddress_ > 0) {
        const std::lock_guard lock(addressMutex_);
        const auto found = perAddress_.find(peer.address().to_string());
        if (found != perAddress_.end() && --found->second == 0) {
            perAddress_.erase(found);
        }
    }
}

CountedSlot::CountedSlot(CountedSlot&& other) noexcept
    : count_(std::exchange(other.count_, nullptr)), peer_(other.peer_) {}

CountedSlot::~CountedSlot() {
    if (count_ != nullptr) {
        count_->Remove(peer_);
    }
}

Connection::Connection(Loop& loop) : loop_(loop) {
    loop_.Add(*this);
}

Connection::~Connection() {
    loop_.Remove(*this);
}

struct Loop::Listener {
    Listener(Tcp::acceptor&& listening, ConnectionCount& counter, Make maker)
        : acceptor(std::move(listening)), count(counter), make(std::move(maker)),
          pause(acceptor.get_executor()) {}

    Tcp::acceptor acceptor;
    ConnectionCount& count;
    Make make;
    boost::asio::steady_timer pause;
};

Loop::Loop(std::chrono::milliseconds sweepInterval)
    : sweepTimer_(io_), sweepInterval_(sweepInterval), date_(FormatHttpDate(std::time(nullptr))) {}

void Loop::Listen(Tcp::acceptor&& acceptor, ConnectionCount& count, Make make) {
    auto listener = std::make_shared<Listener>(std::move(acceptor), count, std::move(make));
    listeners_.push_back(listener);
    Accept(listener);
}

void Loop::Accept(const std::shared_ptr<Listener>& listener) {
    listener->acceptor.async_accept(
        [this, listener](boost::system::error_code error, Tcp::socket socket) {
            if (stopping_ || error == boost::asio::error::operation_aborted) {
                return;
            }
            if (error == boost::asio::error::no_descriptors ||
                error == boost::asio::error::no_buffer_space ||
                error == boost::asio::error::no_memory) {
                listener->pause.expires_after(AcceptPause);
                listener->pause.async_wait([this, listener](boost::system::error_code waited) {
                    if (!waited && !stopping_) {
                        Accept(listener);
                    }
                });
                return;
            }
            if (!error) {
                boost::system::error_code peerError;
                const Tcp::endpoint peer = socket.remote_endpoint(peerError);
                if (!peerError && listener->count.TryAdd(peer)) {
                    socket.set_option(Tcp::no_delay(true), peerError);
                    listener->make(*this, std::move(socket), CountedSlot(listener->count, peer));
                }
                // Otherwise the socket closes here: over the cap, or already gone.
            }
            Accept(listener);
        });
}

void Loop::Run() {
    Sweep();
    io_.run();
}

void Loop::Stop() {
    boost::asio::post(io_, [this] {
        if (stopping_) {
            return;
        }
        stopping_ = true;
        for (const auto& listener : listeners_) {
            boost::system::error_code ignored;
            listener->acceptor.close(ignored);
            listener->pause.cancel();
        }
        for (Connection* connection = first_; connection != nullptr;) {
            Connection* next = connection->next_;
            connection->Finish();
            connection = next;
        }
        if (connections_ == 0) {
            sweepTimer_.cancel();
        }
    });
}

void Loop::Add(Connection& connection) {
    connection.next_ = first_;
    if (first_ != nullptr) {
        first_->previous_ = &connection;
    }
    first_ = &connection;
    ++connections_;
}

void Loop::Remove(Connection& connection) {
    if (connection.previous_ != nullptr) {
        connection.previous_->next_ = connection.next_;
    } else {
        first_ = connection.next_;
    }
    if (connection.next_ != nullptr) {
        connection.next_->previous_ = connection.previous_;
    }
    --connections_;
    if (stopping_ && connections_ == 0) {
        sweepTimer_.cancel();
    }
}

void Loop::Sweep() {
    const Clock::time_point now = Clock::now();
    date_ = FormatHttpDate(std::time(nullptr));
    for (Connection* connection = first_; connection != nullptr;) {
        Connection* next = connection->next_;
        if (connection->Deadline <= now) {
            connection->Deadline = Clock::time_point::max(); // once
            connection->Expire();
        }
        connection = next;
    }
    if (stopping_ && connections_ == 0) {
        return;
    }
    sweepTimer_.expires_after(sweepInterval_);
    sweepTimer_.async_wait([this](boost::system::error_code error) {
        if (!error) {
            Sweep();
        }
    });
}

} // namespace vrk::engine
