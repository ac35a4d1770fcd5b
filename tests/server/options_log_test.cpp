// The server's command line and its request log.

#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "log/request_log.h"
#include "options.h"

#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

// Passes the words on to ParseServerOptions unchanged; each case lists only the words after the
// program name, as none of them starts with one.
ParsedOptions Parse(std::vector<std::string_view> arguments) {
    return ParseServerOptions(arguments);
}

TEST(DataServerOptions, UsableCommandLines) {
    const struct {
        std::vector<std::string_view> Arguments;
        const char* Folder;
        const char* Host;
        int Port;
        // Empty by default, so the cases without --web need not spell it out; empty is what the
        // parser must give when --web is missing.
        const char* Web = "";
    } cases[] = {
        {{"--data", "/srv/vrk"}, "/srv/vrk", "127.0.0.1", 8019},
        {{"--data=/srv/vrk"}, "/srv/vrk", "127.0.0.1", 8019},
        {{"--data", "d", "--listen", "127.0.0.1:0"}, "d", "127.0.0.1", 0},
        {{"--listen=0.0.0.0:80", "--data", "d"}, "d", "0.0.0.0", 80},
        {{"--data", "d", "--listen", "localhost:65535"}, "d", "localhost", 65535},
        {{"--data", "d", "--listen", "[::1]:8019"}, "d", "::1", 8019},
        // Without --data the program takes the season installed beside it, without --web
        // the pictures beside that.
        {{}, "", "127.0.0.1", 8019},
        {{"--listen", "127.0.0.1:0"}, "", "127.0.0.1", 0},
        {{"--web", "/srv/web", "--data", "d"}, "d", "127.0.0.1", 8019, "/srv/web"},
        {{"--data", "d", "--web=/srv/web"}, "d", "127.0.0.1", 8019, "/srv/web"},
    };
    for (const auto& c : cases) {
        // Both folder and host go into the trace, because the folder alone repeats across cases,
        // such as "d" in most of them.
        SCOPED_TRACE(c.Folder + std::string(" ") + c.Host);
        const ParsedOptions parsed = Parse(c.Arguments);
        // Error is only streamed out when Options is empty, so a failure shows why the parser
        // refused the line.
        ASSERT_TRUE(parsed.Options) << parsed.Error;
        EXPECT_FALSE(parsed.Help);
        EXPECT_EQ(parsed.Options->DataFolder, c.Folder);
        EXPECT_EQ(parsed.Options->WebFolder, c.Web);
        EXPECT_EQ(parsed.Options->Host, c.Host);
        EXPECT_EQ(parsed.Options->Port, c.Port);
    }
}

// Settings the command line leaves out must read as absent, while a given value is kept even when
// it is zero. The second parse sets each setting once and mixes both spellings.
TEST(DataServerOptions, EngineSettings) {
    const ParsedOptions none = Parse({});
    ASSERT_TRUE(none.Options);
    EXPECT_FALSE(none.Options->Threads || none.Options->MaxConnections ||
                 none.Options->MaxPerAddress || none.Options->HeaderTimeoutSeconds ||
                 none.Options->KeepAliveTimeoutSeconds || none.Options->IdleExitSeconds);

    const ParsedOptions all =
        Parse({"--threads", "2", "--max-connections=50000", "--max-per-address", "0",
               "--header-timeout", "3", "--keepalive-timeout=60", "--idle-exit", "300"});
    ASSERT_TRUE(all.Options) << all.Error;
    EXPECT_EQ(all.Options->Threads, 2u);
    EXPECT_EQ(all.Options->MaxConnections, 50000u);
    // Zero is accepted for the per-address limit, while BadCommandLines refuses zero for
    // --max-connections and --threads.
    EXPECT_EQ(all.Options->MaxPerAddress, 0u);
    EXPECT_EQ(all.Options->HeaderTimeoutSeconds, 3u);
    EXPECT_EQ(all.Options->KeepAliveTimeoutSeconds, 60u);
    EXPECT_EQ(all.Options->IdleExitSeconds, 300u);
}

// Every case must give neither options nor help, but a non-empty error. Refused are: a missing or
// empty value, an unknown or single-dash word, a stray word, a repeated option, an address without
// host or port, a port beyond 0 to 65535 or with trailing letters, and an unbracketed IPv6 host.
// Numbers out of range are refused too: threads beyond 1 to 64, keepalive above 3600 and idle-exit
// beyond 1 to 86400.
TEST(DataServerOptions, BadCommandLines) {
    const std::vector<std::vector<std::string_view>> cases = {
        {"--data"},
        {"--data="},
        {"--data", "d", "--listen"},
        {"--data", "d", "--port", "80"},
        {"--data", "d", "extra"},
        {"-d", "d"},
        {"--data", "d", "--data", "e"},
        {"--data", "d", "--web"},
        {"--web="},
        {"--web", "w", "--web", "x"},
        {"--data", "d", "--listen", "127.0.0.1"},
        {"--data", "d", "--listen", "127.0.0.1:"},
        {"--data", "d", "--listen", ":8019"},
        {"--data", "d", "--listen", "127.0.0.1:65536"},
        {"--data", "d", "--listen", "127.0.0.1:-1"},
        {"--data", "d", "--listen", "127.0.0.1:80x"},
        {"--data", "d", "--listen", "::1:8019"},
        {"--data", "d", "--listen", "[]:8019"},
        {"--threads", "0"},
        {"--threads", "65"},
        {"--threads", "two"},
        {"--threads="},
        {"--max-connections", "0"},
        {"--max-per-address", "-1"},
        {"--header-timeout", "0"},
        {"--keepalive-timeout", "3601"},
        {"--idle-exit", "0"},
        {"--idle-exit", "86401"},
        {"--header-timeout", "5", "--header-timeout", "6"},
    };
    for (const auto& arguments : cases) {
        // The words are joined with blanks into one trace line, so a failure names the whole
        // command line that caused it.
        std::string line;
        for (const std::string_view argument : arguments) {
            line += std::string(argument) + ' ';
        }
        SCOPED_TRACE(line);
        const ParsedOptions parsed = Parse(arguments);
        EXPECT_FALSE(parsed.Options);
        EXPECT_FALSE(parsed.Help);
        EXPECT_FALSE(parsed.Error.empty());
    }
}

// Help wins over other words, as "-h" after a valid --data shows, although "-d" is refused. The
// usage text must name the options and the default address, carry both "Aufruf" and "usage", and
// end in a newline.
TEST(DataServerOptions, HelpAndUsage) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"--data", "d", "-h"}).Help);
    const std::string usage = UsageText();
    for (const char* word : {"--data", "--web", "--listen", "127.0.0.1:8019", "Aufruf", "usage"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    EXPECT_TRUE(usage.ends_with('\n'));
}

TEST(DataServerOptions, ListenUrl) {
    EXPECT_EQ(ListenUrl("127.0.0.1", 8019), "http://127.0.0.1:8019");
    // An IPv6 host is put in brackets, so that its colons cannot be mixed up with the one before
    // the port.
    EXPECT_EQ(ListenUrl("::1", 0), "http://[::1]:0");
    // What ListenUrl writes, ParseListenAddress reads back.
    for (const auto& [host, port] : {std::pair{"127.0.0.1", 1}, {"::1", 8019}, {"vrk", 65535}}) {
        const auto address = ParseListenAddress(ListenUrl(host, port).substr(7));
        ASSERT_TRUE(address) << host;
        EXPECT_EQ(address->Host, host);
        EXPECT_EQ(address->Port, port);
    }
}

#if defined(_WIN32)
// On Windows the share folder lies inside the program's own folder. Only the expected paths are
// lexically normalized, so the functions must return their paths in that form.
TEST(DataServerOptions, DefaultDataFolderLiesInTheProgramsFolder) {
    // The installer's layout: everything below the program's own folder.
    const std::filesystem::path program = "C:/Programme/VRK1920/vrk-dataserver.exe";
    EXPECT_EQ(DefaultDataFolder(program),
              std::filesystem::path("C:/Programme/VRK1920/share/vrk1920/season-2019-20")
                  .lexically_normal());
    EXPECT_EQ(DefaultWebFolder(program),
              std::filesystem::path("C:/Programme/VRK1920/share/vrk1920/web").lexically_normal());
}
#else
TEST(DataServerOptions, DefaultDataFolderLiesBesideTheProgram) {
    // Elsewhere the share folder lies one level above the program's folder: /usr/bin gives
    // /usr/share, and a staged tree keeps its whole prefix.
    EXPECT_EQ(DefaultDataFolder("/usr/bin/vrk-dataserver"), "/usr/share/vrk1920/season-2019-20");
    EXPECT_EQ(DefaultDataFolder("/tmp/root/opt/vrk/bin/vrk-dataserver"),
              "/tmp/root/opt/vrk/share/vrk1920/season-2019-20");
    // The pictures beside the season; in the build tree where the build renders them.
    EXPECT_EQ(DefaultWebFolder("/usr/bin/vrk-dataserver"), "/usr/share/vrk1920/web");
    // A program in the build tree's server folder maps the same way, to build/share.
    EXPECT_EQ(DefaultWebFolder("/work/build/server/vrk-dataserver"),
              "/work/build/share/vrk1920/web");
}
#endif

// PlainAgentText joins the time and the number 10 without a separator, as "159326400010" shows.
// ReadableAgent must undo ToggleHighBit and turn the Windows-1252 name into UTF-8.
TEST(DataServerLog, AgentIsDecodedAndReadable) {
    const std::string plain =
        PlainAgentText(1593264000, 10, "00-1A-2B-3C-4D-5E", "B\xFCro-PC"); // Windows-1252
    EXPECT_EQ(ReadableAgent(ToggleHighBit(plain)), "VRK1920-159326400010"
                                                   "00-1A-2B-3C-4D-5E\xC2\xB0"
                                                   "B\xC3\xBCro-PC");

    // Control characters of every range become '?'; printable ones stay.
    const struct {
        // Raw bytes as a client might send them; the NUL case is built with its length, so the
        // byte is kept.
        std::string Plain;
        const char* Readable;
    } cases[] = {
        {"a\nb", "a?b"},
        {std::string("a\0b", 3), "a?b"},
        {"\r\t\x1B", "???"},
        {"\x7F", "?"},
        {"\x81\x8D\x8F\x90\x9D", "?????"},
        {"\x80\x9F", "\xE2\x82\xAC\xC5\xB8"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Readable);
        // Bytes below 32 and byte 127 become '?', as do 0x81, 0x8D, 0x8F, 0x90 and 0x9D. Every
        // other byte from 0x80 up becomes two or three UTF-8 bytes.
        EXPECT_EQ(ReadableText(c.Plain), c.Readable);
        // Coded, byte 0 turns into 128, which has no partner and stays.
        if (c.Plain.find('\0') == std::string::npos) {
            // The coded path must give the same text as ReadableText on the plain bytes, so
            // ReadableAgent does nothing beyond undoing the toggle.
            EXPECT_EQ(ReadableAgent(ToggleHighBit(c.Plain)), c.Readable);
        }
    }
}

// The line holds date and time, path, answer kind and agent, separated by single blanks; an empty
// path and a missing agent show as "-".
TEST(DataServerLog, OneLinePerRequest) {
    std::tm time{};
    time.tm_year = 2020 - 1900;
    // std::tm counts months from 0 and years from 1900, so these fields print as 2020-06.
    time.tm_mon = 5;
    time.tm_mday = 27;
    time.tm_hour = 15;
    time.tm_min = 30;
    time.tm_sec = 5;
    // The agent goes in coded, as a client sends it, and the line must show it decoded.
    const std::string agent = ToggleHighBit("VRK1920-1593264000");
    EXPECT_EQ(RequestLogLine(time, "/vrk/ud/gd1920.php?l=1&ui=0", AnswerKind::Season, agent),
              "2020-06-27 15:30:05 /vrk/ud/gd1920.php?l=1&ui=0 season VRK1920-1593264000");
    EXPECT_EQ(RequestLogLine(time, "/x", AnswerKind::NotFound, std::nullopt),
              "2020-06-27 15:30:05 /x not-found -");
    EXPECT_EQ(RequestLogLine(time, "", AnswerKind::BadRequest, "Mozilla"),
              "2020-06-27 15:30:05 - bad-request Íïúéììá"); // not coded: decoding moves it up

    // Nothing a client sends can break the line.
    const std::string line =
        RequestLogLine(time, "/a\r\nb", AnswerKind::NotFound, ToggleHighBit("x\ny\rz"));
    // CR and LF in the path and in the decoded agent become '?', so a single request can never
    // start a second log line.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_TRUE(line.ends_with("/a??b not-found x?y?z"));
}

} // namespace
} // namespace vrk
