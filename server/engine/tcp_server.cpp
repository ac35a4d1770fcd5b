/*
 * One session per accepted connection reads a single request byte and picks the league text from
 * the current answer set. It writes that text in the sizes AnswerPieces gives, with a timer pause
 * between pieces, then lingers so that the close does not become a reset. Each pending read, write
 * or wait holds a shared pointer to the session, and Deadline moves forward at each stage for the
 * loop to expire.
 */
#include "engine/tcp_server.h"

#include "core/net/socket_download.h"
#include "log/request_log.h"

#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vrk {
namespace {

using engine::Clock;
using ErrorCode = boost::system::error_code;

class TcpSession final : public engine::Connection,
                         public std::enable_shared_from_this<TcpSession> {
public:
    TcpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
               const TcpContext& context)
        : Connection(loop), socket_(std::move(socket)), slot_(std::move(slot)), context_(context),
          pause_(socket_.get_executor()) {}

    void Start() {
        Deadline = Clock::now() + context_.Limits.RequestTimeout;
        boost::asio::async_read(
            socket_, boost::asio::buffer(&request_, 1),
            [self = shared_from_this()](ErrorCode error, std::size_t) { self->OnRequest(error); });
    }

    void Expire() override { Close(); }

    void Finish() override {
        if (!sending_) {
            Close(); // an answer already on its way is finished first
        }
    }

private:
    void OnRequest(ErrorCode error) {
        if (error) {
            Log("tcp - bad-request"); // silence, or closed before the byte
            Close();
            return;
        }
        // Holding the answer set keeps the text's bytes alive while they go out, even if a newer
        // set becomes current in the meantime.
        answers_ = context_.Store.Current();
        const TcpReply reply = AnswerTcpRequest(*answers_, request_);
        Log("tcp " + std::to_string(request_) + " " + std::string(AnswerKindName(reply.Kind)));
        if (reply.Kind != AnswerKind::Season) {
            Close();
            return;
        }
        text_ = reply.Text;
        pieces_ = AnswerPieces(text_.size());
        sending_ = true;
        Deadline = Clock::now() + context_.Limits.AnswerTimeout;
        SendPiece();
    }

    void SendPiece() {
        // sent_ is the offset where the current piece starts: with pieces {5, 3}, the first write
        // sends bytes 0..4 and the second sends bytes 5..7.
        const std::string_view piece = text_.substr(sent_, pieces_[piece_]);
        boost::asio::async_write(socket_, boost::asio::buffer(piece.data(), piece.size()),
                                 [self = shared_from_this()](ErrorCode error, std::size_t written) {
                                     self->OnPieceSent(error, written);
                                 });
    }

    void OnPieceSent(ErrorCode error, std::size_t written) {
        if (error) {
            Close();
            return;
        }
        sent_ += written;
        // piece_ counts the pieces written; once it equals their number, the whole text is out.
        if (++piece_ == pieces_.size()) {
            Linger();
            return;
        }
        // The client takes a shorter read for the end: each piece must arrive on its own.
        pause_.expires_after(context_.Limits.PiecePause);
        pause_.async_wait([self = shared_from_this()](ErrorCode waited) {
            // The wait fails when Close cancelled it, and an expired session has a closed socket;
            // in both cases no more pieces are written.
            if (waited || !self->socket_.is_open()) {
                self->Close();
            } else {
                self->SendPiece();
            }
        });
    }

    void Linger() {
        sending_ = false;
        Deadline = Clock::now() + context_.Limits.LingerTimeout;
        engine::LingerThenClose(shared_from_this(), socket_, context_.Limits.MaxLingerBytes);
    }

    void Close() {
        ErrorCode ignored;
        // Cancelling the pause ends a pending wait with an error, so no piece follows the close.
        pause_.cancel();
        socket_.close(ignored);
    }

    void Log(std::string_view text) const { context_.Log(TimedLogLine(LocalTimeNow(), text)); }

    engine::Tcp::socket socket_;
    engine::CountedSlot slot_;
    const TcpContext& context_;
    boost::asio::steady_timer pause_;
    std::uint8_t request_ = 0;
    std::shared_ptr<const Answers> answers_; // keeps text_ alive
    std::string_view text_;
    std::vector<std::size_t> pieces_;
    std::size_t piece_ = 0;
    std::size_t sent_ = 0;
    bool sending_ = false;
};

} // namespace

TcpReply AnswerTcpRequest(const Answers& answers, std::uint8_t request) {
    // Byte 0 and bytes above LeagueCapacity are bad requests; byte N picks Leagues[N-1], so byte 1
    // is the first league.
    if (request < 1 || request > LeagueCapacity) {
        return {AnswerKind::BadRequest, {}};
    }
    const std::optional<LeagueAnswer>& league = answers.Leagues[request - 1u];
    // A text too short to end with a shorter piece cannot be sent so that the client
    // sees its end.
    if (!league || AnswerPieces(league->SeasonText.size()).empty()) {
        return {AnswerKind::NotFound, {}};
    }
    return {AnswerKind::Season, league->SeasonText};
}

void StartTcpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
                     const TcpContext& context) {
    // Start hands the first shared pointer to the read handler, so the session outlives this
    // temporary pointer.
    std::make_shared<TcpSession>(loop, std::move(socket), std::move(slot), context)->Start();
}

} // namespace vrk
