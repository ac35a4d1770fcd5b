// The socket class's pure parts: error texts, the system error bridge, state names and
// the bytes of every value type.

#include "core/net/winsock_data.h"
#include "core/net/winsock_errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// Known codes map to fixed English texts, while 0, negatives, codes next to table entries and the
// class's own 40000-range numbers all give "Unknown error.".
TEST(WinsockErrors, TextsOfTheTableAndUnknownCodes) {
    const struct {
        int Code;
        const char* Text;
    } cases[] = {
        {10004, "Interrupted function call."},
        {10035, "Resource temporarily unavailable."},
        {10040, "Message too long."},
        {10048, "Address already in use."},
        {10060, "Connection timed out."},
        {10061, "Connection refused."},
        {10093, "Successful WSAStartup not yet performed."},
        {11001, "Host not found."},
        {11004, "Valid name, no data record of requested type."},
        // Neighbours of table entries and the class's own numbers are not Winsock codes.
        {0, "Unknown error."},
        {10000, "Unknown error."},
        {10059, "Unknown error."},
        {11005, "Unknown error."},
        {40006, "Unknown error."},
        {-10061, "Unknown error."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetErrorDescription(c.Code), c.Text) << c.Code;
    }
}

TEST(WinsockErrors, SystemCodesBecomeWinsockNumbers) {
    const struct {
        int Errno;
        int Winsock;
    } cases[] = {
        {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
        {EAGAIN, 10035},       {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},  {ECONNRESET, 10054},
        {EMSGSIZE, 10040},     {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051},  {EPIPE, 10058},
        {EINVAL, 10022},       {EMFILE, 10024},       {EAFNOSUPPORT, 10047}, {ENOTCONN, 10057},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinsockErrorFromErrno(c.Errno), c.Winsock) << c.Errno;
    }
    // Every system code either keeps its number or becomes one the table explains.
    for (int code = 1; code < 200; ++code) {
        // For codes below 200, a mapped code must have a table text and an unmapped one must not,
        // so no raw system code happens to match a table entry.
        const int winsock = WinsockErrorFromErrno(code);
        if (winsock != code) {
            EXPECT_NE(GetErrorDescription(winsock), "Unknown error.") << code << " -> " << winsock;
        } else {
            EXPECT_EQ(GetErrorDescription(winsock), "Unknown error.") << code;
        }
    }
}

TEST(WinsockErrors, ErrorCarriesNumberTextAndSource) {
    // FromCode looks the text up in the table; what() includes the number.
    const WinsockError refused = WinsockError::FromCode(10061, "CSocketMaster.PostSocket");
    EXPECT_EQ(refused.Number(), 10061);
    EXPECT_EQ(refused.Description(), "Connection refused.");
    EXPECT_EQ(refused.Source(), "CSocketMaster.PostSocket");
    EXPECT_NE(std::string(refused.what()).find("10061"), std::string::npos);

    // Number and text given directly, as used for the class's own state errors.
    const WinsockError state(sckInvalidOp, InvalidOpText, "CSocketMaster.Connect");
    EXPECT_EQ(state.Number(), 40020);
    EXPECT_EQ(state.Description(), "Invalid operation at current state");
}

TEST(WinsockErrors, StateNames) {
    const char* const names[] = {
        "closed",         "open",          "listening",  "connection pending",
        "resolving host", "host resolved", "connecting", "connected",
        "closing",        "error"};
    // States 0 to 9 have names; anything outside that range is "unknown".
    for (std::int32_t state = 0; state <= 9; ++state) {
        EXPECT_EQ(WinsockStateName(state), names[state]);
    }
    EXPECT_EQ(WinsockStateName(10), "unknown");
    EXPECT_EQ(WinsockStateName(-1), "unknown");
}

// Each int is narrowed to char, so bytes above 127 can be listed without escape sequences running
// into the next character.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// Each case goes both ways. VarTypeOf picks the type tag, DataToBytes writes the little-endian
// bytes, and BytesToData must rebuild an equal value from them.
TEST(WinsockData, ValuesTravelLittleEndianAndComeBackEqual) {
    const struct {
        const char* Name;
        SocketData Value;
        VarType Type;
        std::string Bytes;
    } cases[] = {
        {"16-bit", std::int16_t{-2}, vbInteger, Bytes({0xFE, 0xFF})},
        {"32-bit", std::int32_t{0x01020304}, vbLong, Bytes({0x04, 0x03, 0x02, 0x01})},
        {"single", -2.5f, vbSingle, Bytes({0x00, 0x00, 0x20, 0xC0})},
        {"double", 1.0 / 3, vbDouble, Bytes({0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5, 0x3F})},
        {"currency", Currency{-125000}, vbCurrency,
         Bytes({0xB8, 0x17, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"date 01.01.2020 12:00", OleDate{43831.5}, vbDate,
         Bytes({0x00, 0x00, 0x00, 0x00, 0xF0, 0x66, 0xE5, 0x40})},
        {"true", true, vbBoolean, Bytes({0xFF, 0xFF})},
        {"false", false, vbBoolean, Bytes({0x00, 0x00})},
        {"byte", std::uint8_t{0xAB}, vbByte, Bytes({0xAB})},
        {"text, Windows-1252",
         std::string("Gr\xFC\xDF"
                     "e\x80"),
         vbString, Bytes({'G', 'r', 0xFC, 0xDF, 'e', 0x80})},
        {"byte array", ByteArray{0, 1, 255}, vbByteArray, Bytes({0x00, 0x01, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(VarTypeOf(c.Value), c.Type);
        EXPECT_EQ(DataToBytes(c.Value), c.Bytes);
        EXPECT_EQ(BytesToData(c.Type, c.Bytes), c.Value);
    }
    // The empty value has no bytes; any non-zero word reads as true.
    EXPECT_FALSE(DataToBytes(SocketData{}));
    // Only 0x0000 reads as false; 0x0001 already reads as true.
    EXPECT_EQ(BytesToData(vbBoolean, Bytes({0x01, 0x00})), SocketData{true});
    // Three bytes are too few for a 32-bit value, giving the empty value rather than a partial
    // one.
    EXPECT_EQ(BytesToData(vbLong, Bytes({1, 2, 3})), SocketData{});
}

// Fixed-size types take exactly their size, or nothing when fewer bytes are available, and ignore
// maxLen. Text and byte arrays take the smaller of what is available and maxLen, or everything
// when maxLen is absent.
TEST(WinsockData, ReadLengthRules) {
    const auto none = std::nullopt;
    const struct {
        const char* Name;
        VarType Type;
        std::size_t Available;
        std::optional<std::int32_t> MaxLen;
        std::optional<std::size_t> Taken;
    } cases[] = {
        {"32-bit with three bytes takes nothing", vbLong, 3, none, none},
        {"32-bit takes four", vbLong, 10, none, 4},
        {"maxLen does not shorten a fixed size", vbLong, 10, 1, 4},
        {"16-bit with one byte", vbInteger, 1, none, none},
        {"Boolean takes two", vbBoolean, 2, none, 2},
        {"byte with nothing", vbByte, 0, none, none},
        {"double with seven", vbDouble, 7, none, none},
        {"currency takes eight", vbCurrency, 9, none, 8},
        {"date takes eight", vbDate, 8, none, 8},
        {"text takes all", vbString, 10, none, 10},
        {"text up to maxLen", vbString, 10, 4, 4},
        {"maxLen beyond what is there", vbString, 10, 20, 10},
        {"maxLen 0 gives the empty text", vbString, 10, 0, 0},
        {"nothing there gives the empty text", vbString, 0, none, 0},
        {"byte array up to maxLen", vbByteArray, 10, 3, 3},
    };
    for (const auto& c : cases) {
        // The source text is only carried into any error thrown.
        EXPECT_EQ(ReadLength(c.Type, c.Available, c.MaxLen, "CSocketMaster.RecvData"), c.Taken)
            << c.Name;
    }

    const struct {
        const char* Name;
        VarType Type;
        std::optional<std::int32_t> MaxLen;
        int Number;
    } failures[] = {
        {"negative maxLen", vbString, -1, sckInvalidArg},
        {"negative maxLen, fixed size", vbLong, -5, sckInvalidArg},
        {"empty type", vbEmpty, none, sckUnsupported},
        {"variant", static_cast<VarType>(12), none, sckUnsupported},
        {"array of 32-bit", static_cast<VarType>(8192 + 3), none, sckUnsupported},
    };
    for (const auto& c : failures) {
        try {
            ReadLength(c.Type, 10, c.MaxLen, "CSocketMaster.RecvData");
            // Reached only when no error is thrown; an error of another type would escape the try
            // and fail the test too.
            ADD_FAILURE() << c.Name << ": nothing thrown";
        } catch (const WinsockError& error) {
            EXPECT_EQ(error.Number(), c.Number) << c.Name;
            EXPECT_EQ(error.Source(), "CSocketMaster.RecvData") << c.Name;
        }
    }
}

// A held value's own type wins over the requested one. The empty value takes the requested type,
// or byte array when none is given.
TEST(WinsockData, TheVariablesTypeWinsOverVarType) {
    EXPECT_EQ(ResultType(SocketData{std::int16_t{7}}, vbString), vbInteger);
    EXPECT_EQ(ResultType(SocketData{std::string()}, vbLong), vbString);
    EXPECT_EQ(ResultType(SocketData{}, vbDouble), vbDouble);
    EXPECT_EQ(ResultType(SocketData{}, std::nullopt), vbByteArray);
}

} // namespace
} // namespace vrk
