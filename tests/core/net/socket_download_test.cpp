// The plain TCP download's rules: the request byte, the time limit, and the pieces the
// server sends against the client's way of seeing the end.

#include "core/net/socket_download.h"
#include "support/answer_pieces.h"

#include <gtest/gtest.h>
#include <numeric>

namespace vrk {
namespace {

TEST(SocketDownload, RequestByteIsLeagueIndexPlusOne) {
    const struct {
        eLiga Liga;
        std::string Request;
    } cases[] = {
        {0, "\x01"},
        {2, "\x03"},
        {7, "\x08"},
        // Out of range: 255 would ask for nothing, 256 would wrap to league 1.
        {-1, ""},
        {8, ""},
        {255, ""},
        {256, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadRequest(c.Liga), c.Request) << c.Liga;
    }
}

TEST(SocketDownload, LimitPassesAfterFiveToSixSeconds) {
    using namespace std::chrono_literals;
    using Time = std::chrono::steady_clock::time_point;
    const struct {
        std::chrono::milliseconds Start;
        std::chrono::milliseconds Now;
        bool Expired;
    } cases[] = {
        {10'900ms, 15'999ms, false},                             // five boundaries passed
        {10'900ms, 16'000ms, true},                              // six, after 5.1 s
        {10'000ms, 15'999ms, false}, {10'000ms, 16'000ms, true}, // after 6.0 s
        {10'000ms, 10'000ms, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadWaitExpired(Time(c.Start), Time(c.Now)), c.Expired)
            << c.Start.count() << " -> " << c.Now.count();
    }
}

TEST(SocketDownload, EndIsAShorterPieceAfterOne) {
    EXPECT_EQ(test::EndIndex({512, 1024, 3000, 1}), 3);
    EXPECT_EQ(test::EndIndex({6923}), -1);
    EXPECT_EQ(test::EndIndex({100, 100, 100}), -1);
    EXPECT_EQ(test::EndIndex({0, 5, 3}), 2);
}

// Joins pieces as the network may: bit k of mask set joins piece k + 1 to piece k.
std::vector<std::size_t> Joined(const std::vector<std::size_t>& pieces, unsigned mask) {
    std::vector<std::size_t> joined{pieces.front()};
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        if ((mask >> (k - 1)) & 1u) {
            joined.back() += pieces[k];
        } else {
            joined.push_back(pieces[k]);
        }
    }
    return joined;
}

TEST(SocketDownload, PiecesEndOnlyAtTheLastByteHoweverTheyAreJoined) {
    std::vector<std::size_t> lengths(30'000);
    std::iota(lengths.begin(), lengths.end(), std::size_t{0});
    for (const std::size_t big : {100'000u, 1'000'000u, 1'048'577u}) {
        lengths.push_back(big);
    }
    for (const std::size_t length : lengths) {
        const std::vector<std::size_t> pieces = AnswerPieces(length);
        if (length < 3) {
            EXPECT_TRUE(pieces.empty()) << length;
            continue;
        }
        ASSERT_GE(pieces.size(), 2u) << length;
        ASSERT_EQ(std::accumulate(pieces.begin(), pieces.end(), std::size_t{0}), length);
        EXPECT_EQ(pieces.back(), 1u) << length;
        ASSERT_EQ(test::EndIndex(pieces), static_cast<int>(pieces.size() - 1)) << length;

        // Every way the network may join neighbouring pieces: the end shows exactly at
        // the last byte, or, when that byte is joined to the piece before it, not at all.
        const std::size_t joints = pieces.size() - 1;
        ASSERT_LT(joints, 20u) << length;
        for (unsigned mask = 0; mask < (1u << joints); ++mask) {
            const std::vector<std::size_t> seen = Joined(pieces, mask);
            const bool lastJoined = (mask >> (joints - 1)) & 1u;
            const int expected = lastJoined ? -1 : static_cast<int>(seen.size() - 1);
            ASSERT_EQ(test::EndIndex(seen), expected) << length << " mask " << mask;
        }
    }
}

} // namespace
} // namespace vrk
