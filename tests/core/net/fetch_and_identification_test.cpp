/*
 * Checks the pure helpers under the network code. They cover how a fetched body is cut to its
 * first line or replaced by the fallback, the client time stamp, the request paths and the agent
 * text, and the identification values. For the identification values the tests check their text
 * forms, the mapping of an OS version record to a system code, and how they are read back from
 * settings and filled in only where absent. FixedSource counts every query, so the last test can
 * see which values were looked up again after a restart.
 */
#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "core/support/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

// The fallback replaces a failed transfer, a result shorter than two characters, and a body
// containing 'Seite nicht gefunden' with exactly that case. With firstLineOnly the body is cut at
// the first LF before the length check, so a leading LF or a one-letter line also falls back.
TEST(FetchedText, FailureFirstLineAndPageNotFoundRules) {
    const std::string fallback = "Verbindung konnte nicht hergestellt werden.";
    const struct {
        const char* Name;
        std::string Body;
        bool Failed;
        bool FirstLine;
        std::string Expected;
    } cases[] = {
        {"whole body", "abc\r\ndef", false, false, "abc\r\ndef"},
        {"first line keeps the CR", "abc\r\ndef", false, true, "abc\r"},
        {"body starting with LF", "\nabc", false, true, fallback},
        {"one character", "x", false, false, fallback},
        {"one character line", "x\nyz", false, true, fallback},
        {"empty", "", false, true, fallback},
        {"failed transfer", "a long body", true, false, fallback},
        {"page not found inside", "<p>Die Seite nicht gefunden</p>", false, false, fallback},
        {"other case is kept", "die seite nicht gefunden", false, false,
         "die seite nicht gefunden"},
        {"two characters", "ok", false, true, "ok"},
        {"no line feed", "2.5.0", false, true, "2.5.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FinishFetchedText(c.Body, c.Failed, c.FirstLine, fallback), c.Expected) << c.Name;
    }
}

TEST(FetchedText, ClientTimeStampIsLocalTimeMinusTwoHours) {
    using namespace std::chrono;
    // 16.08.2019 20:30:00 local wall time.
    const sys_seconds local = sys_days{test::MakeDate(2019, 8, 16)} + hours{20} + minutes{30};
    // 20:30 on that day taken as UTC is 1565987400 seconds; the stamp is that value minus 7200.
    EXPECT_EQ(ClientTimeStamp(local), 1565987400 - 7200);
    // Epoch zero gives -7200, so negative stamps are not clamped.
    EXPECT_EQ(ClientTimeStamp(sys_seconds{seconds{0}}), -7200);
}

TEST(Protocol, RequestPathsAndAgentText) {
    // l is the league index plus one; ui passes the user id through, -1 included.
    EXPECT_EQ(SeasonDataRequestPath(0, -1), "/vrk/ud/gd1920.php?l=1&ui=-1");
    EXPECT_EQ(SeasonDataRequestPath(7, 42), "/vrk/ud/gd1920.php?l=8&ui=42");

    // Prefix, then the time stamp and 18 joined with no separator, then the address, a 0xB0 byte
    // and the computer name.
    const std::string plain = PlainAgentText(1565980200, 18, "00-1A-2B-3C-4D-5E", "rechner");
    EXPECT_EQ(plain, "VRK1920-156598020018"
                     "00-1A-2B-3C-4D-5E\xB0"
                     "rechner");
    const std::string wire = ToggleHighBit(plain);
    // Printable ASCII becomes 0xA0..0xFE, the hyphen 0xAD, the degree sign the digit 0.
    EXPECT_EQ(static_cast<unsigned char>(wire[0]), 'V' + 128u);
    EXPECT_EQ(static_cast<unsigned char>(wire[7]), 0xADu);
    // 0xB0 with its top bit toggled is 0x30, the digit '0'.
    EXPECT_EQ(wire[plain.find('\xB0')], '0');
    // Empty address and name still keep the 0xB0 separator at the end.
    EXPECT_EQ(PlainAgentText(1, -1, "", ""), "VRK1920-1-1\xB0");
}

TEST(Identification, TextForms) {
    // The length argument keeps the embedded NULs; NULs, tabs and spaces are stripped at both
    // ends, while inner blanks stay.
    EXPECT_EQ(TrimBlanks(std::string("\0\t  abc \0", 9)), "abc");
    EXPECT_EQ(TrimBlanks(std::string(4, '\0')), "");
    EXPECT_EQ(TrimBlanks("a b"), "a b");
    // Seven bytes are given, yet only the first six appear in the text.
    const std::uint8_t bytes[] = {0, 26, 43, 60, 77, 94, 99};
    EXPECT_EQ(FormatAdapterAddress(bytes), "00-1A-2B-3C-4D-5E");
    // No bytes gives NoAdapterAddress, which is stored as "00-00-00-00-00-00" in the test below.
    EXPECT_EQ(FormatAdapterAddress({}), NoAdapterAddress);
}

// The code depends on platform, major and minor version, the service string, product type and
// suite bits. For instance, with 2, 4, 0, only "Service Pack 6" with product 1 gives 8, while
// "Service Pack 6a" and "Service Pack 5" give 10. A version not in the table, such as 1, 4, 5,
// gives 99.
TEST(Identification, SystemCodes) {
    const struct {
        int Platform;
        unsigned Major, Minor;
        const char* Service;
        int Product;
        unsigned Suite;
        int Code;
    } cases[] = {
        {0, 3, 1, "", 0, 0, 0},
        {1, 4, 0, " a ", 0, 0, 1},
        {1, 4, 0, "B", 0, 0, 2},
        {1, 4, 0, "C", 0, 0, 2},
        {1, 4, 0, "", 0, 0, 3},
        {1, 4, 10, "A", 0, 0, 4},
        {1, 4, 10, "", 0, 0, 5},
        {1, 4, 90, "", 0, 0, 6},
        {1, 4, 5, "", 0, 0, 99},
        {2, 3, 51, "", 1, 0, 7},
        {2, 4, 0, "Service Pack 6", 1, 0, 8},
        {2, 4, 0, "Service Pack 6a", 1, 0, 10},
        {2, 4, 0, "SP 6", 3, 0, 9},
        {2, 4, 0, "Service Pack 5", 1, 0, 10},
        {2, 5, 0, "", 1, 0, 11},
        {2, 5, 0, "", 3, 2, 12},
        {2, 5, 0, "", 3, 0x80, 13},
        {2, 5, 0, "", 3, 0, 14},
        {2, 5, 1, "", 1, 0x200, 15},
        {2, 5, 1, "", 1, 0, 16},
        {2, 5, 1, "", 3, 0, 17},
        {2, 5, 2, "", 1, 0, 17},
        {2, 6, 0, "", 1, 0, 18},
        {2, 10, 0, "", 1, 0, 18},
        {3, 0, 0, "", 0, 0, 18},
    };
    for (const auto& c : cases) {
        const OsVersionRecord record{c.Platform, c.Major, c.Minor, c.Service, c.Product, c.Suite};
        EXPECT_EQ(SystemCodeFor(record), c.Code)
            << c.Platform << " " << c.Major << "." << c.Minor << " " << c.Service;
    }
    // No record at all also gives 99.
    EXPECT_EQ(SystemCodeFor(std::nullopt), 99);
}

// Answers with fixed values and counts every query.
class FixedSource final : public IdentificationSource {
public:
    std::string GetAdapterAddress() override {
        ++Calls;
        return std::string(NoAdapterAddress);
    }
    std::string GetComputerNameText() override {
        ++Calls;
        return Name;
    }
    std::int16_t GetSystemCode() override {
        ++Calls;
        return 18;
    }
    std::string Name;
    int Calls = 0;
};

TEST(Identification, DeterminedOnceAndStoredCoded) {
    MemorySettingsStore settings;
    FixedSource source;
    // Nothing saved yet reads as system code -1.
    IdentificationValues values = ReadIdentification(settings);
    EXPECT_EQ(values.SystemCode, -1);
    // One query per value on the first fill; each value is saved in scrambled form under "id",
    // "id1" and so on.
    FillIdentification(settings, values, source);
    EXPECT_EQ(source.Calls, 3);
    EXPECT_EQ(values.AdapterAddress, NoAdapterAddress);
    EXPECT_EQ(settings.ReadSetting(SectionStart, "id"), ScrambleText("00-00-00-00-00-00"));
    EXPECT_EQ(settings.ReadSetting(SectionStart, "id1"), ScrambleText("18"));

    // The next start reads them back; only the unreadable (empty) name is tried again.
    source.Calls = 0;
    source.Name = "rechner";
    IdentificationValues again = ReadIdentification(settings);
    EXPECT_EQ(again.AdapterAddress, NoAdapterAddress);
    EXPECT_EQ(again.SystemCode, 18);
    // Values read back are not queried again; only the empty name is, and the name found is saved.
    FillIdentification(settings, again, source);
    EXPECT_EQ(source.Calls, 1);
    EXPECT_EQ(ReadIdentification(settings).ComputerName, "rechner");

    // A saved code that is not a number reads back as -1.
    settings.WriteSetting(SectionStart, "id1", ScrambleText("kaputt"));
    EXPECT_EQ(ReadIdentification(settings).SystemCode, -1);
}

} // namespace
} // namespace vrk
