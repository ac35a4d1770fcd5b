// The plain TCP answer without sockets: which request byte gets which text, and the
// --tcp option.

#include "engine/tcp_server.h"
#include "options.h"
#include "server/server_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

TEST(DataServerTcpAnswer, OneByteNamesTheLeague) {
    test::TempFolder folder;
    const std::filesystem::path data = folder.CopyShippedData();
    std::filesystem::remove(data / "liga3.txt");
    folder.Write("data/liga5.txt", "ab\n"); // too short to end with a shorter piece
    const Answers answers = LoadAnswers(data);

    for (int number = 1; number <= LeagueCapacity; ++number) {
        SCOPED_TRACE(number);
        const TcpReply reply = AnswerTcpRequest(answers, static_cast<std::uint8_t>(number));
        if (number == 3 || number == 5) {
            EXPECT_EQ(reply.Kind, AnswerKind::NotFound);
            EXPECT_TRUE(reply.Text.empty());
        } else {
            EXPECT_EQ(reply.Kind, AnswerKind::Season);
            EXPECT_EQ(reply.Text, test::ShippedSeasonText(number)); // plain, not coded
        }
    }
    for (const int request : {0, 9, int{'1'}, 0x81, 255}) {
        const TcpReply reply = AnswerTcpRequest(answers, static_cast<std::uint8_t>(request));
        EXPECT_EQ(reply.Kind, AnswerKind::BadRequest) << request;
        EXPECT_TRUE(reply.Text.empty()) << request;
    }
}

TEST(DataServerOptions, TcpAddressIsOffUnlessGiven) {
    const struct {
        std::vector<std::string_view> Arguments;
        bool Usable;
        std::optional<std::pair<std::string, int>> Tcp;
    } cases[] = {
        {{"--data", "d"}, true, std::nullopt},
        {{"--data", "d", "--tcp", "127.0.0.1:1234"}, true, std::pair{"127.0.0.1", 1234}},
        {{"--tcp=[::1]:0", "--data", "d", "--listen", "127.0.0.1:0"}, true, std::pair{"::1", 0}},
        {{"--data", "d", "--tcp"}, false, std::nullopt},
        {{"--data", "d", "--tcp", "1234"}, false, std::nullopt},
        {{"--data", "d", "--tcp", "127.0.0.1:65536"}, false, std::nullopt},
        {{"--data", "d", "--tcp", "a:1", "--tcp", "b:2"}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string_view argument : c.Arguments) {
            line += std::string(argument) + ' ';
        }
        SCOPED_TRACE(line);
        const ParsedOptions parsed = ParseServerOptions(c.Arguments);
        ASSERT_EQ(parsed.Options.has_value(), c.Usable) << parsed.Error;
        if (!c.Usable) {
            EXPECT_FALSE(parsed.Error.empty());
            continue;
        }
        ASSERT_EQ(parsed.Options->Tcp.has_value(), c.Tcp.has_value());
        if (c.Tcp) {
            EXPECT_EQ(parsed.Options->Tcp->Host, c.Tcp->first);
            EXPECT_EQ(parsed.Options->Tcp->Port, c.Tcp->second);
        }
    }
    EXPECT_NE(UsageText().find("--tcp HOST:PORT"), std::string::npos);
}

} // namespace
} // namespace vrk
