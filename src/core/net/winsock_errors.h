#pragma once

// Error numbers and texts of the socket class clsWinsock, its states, and the bridge
// from the system's error codes to the Winsock numbers its clients compare with.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vrk {

// Run-time errors of the class itself.
inline constexpr int sckOutOfMemory = 7;
inline constexpr int sckBadState = 40006;
inline constexpr int sckInvalidArg = 40014;
inline constexpr int sckUnsupported = 40018;
inline constexpr int sckInvalidOp = 40020;

inline constexpr std::string_view OutOfMemoryText = "Out of memory";
inline constexpr std::string_view BadStateText =
    "Wrong protocol or connection state for the requested transaction or request";
inline constexpr std::string_view InvalidArgText =
    "The argument passed to a function was not in the correct format or in the specified range.";
// 40014 as well, for a local address that is no address.
inline constexpr std::string_view InvalidAddressText = "Invalid argument";
inline constexpr std::string_view UnsupportedText = "Unsupported variant type.";
inline constexpr std::string_view InvalidOpText = "Invalid operation at current state";

// Winsock numbers the class reports most often.
inline constexpr int sckInterrupted = 10004;
inline constexpr int sckWouldBlock = 10035;
inline constexpr int sckMsgTooBig = 10040;
inline constexpr int sckAddressFamilyNotSupported = 10047;
inline constexpr int sckAddressNotAvailable = 10049;
inline constexpr int sckConnectionAborted = 10053;
inline constexpr int sckConnectionReset = 10054;
inline constexpr int sckConnectionRefused = 10061;
inline constexpr int sckHostNotFound = 11001;
inline constexpr int sckHostNotFoundTryAgain = 11002;
inline constexpr int sckNonRecoverable = 11003;
inline constexpr int sckNoData = 11004;

// The text of a Winsock error number; "Unknown error." for any other number.
std::string_view GetErrorDescription(int code);

// The Winsock number of a system error code (errno). A code without a Winsock
// counterpart keeps its own number, which has no text in the table.
int WinsockErrorFromErrno(int errnoValue);

// A run-time error of clsWinsock: number, description and the source
// "CSocketMaster." followed by the member's name.
class WinsockError : public std::runtime_error {
public:
    WinsockError(int number, std::string_view description, std::string_view source);

    // Number and the table's text.
    static WinsockError FromCode(int code, std::string_view source);

    int Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }

private:
    int number_;
    std::string description_;
    std::string source_;
};

// The values of clsWinsock's State (3 is never entered).
enum StateConstants : std::int32_t {
    sckClosed = 0,
    sckOpen = 1,
    sckListening = 2,
    sckConnectionPending = 3,
    sckResolvingHost = 4,
    sckHostResolved = 5,
    sckConnecting = 6,
    sckConnected = 7,
    sckClosing = 8,
    sckError = 9,
};

enum ProtocolConstants : std::int32_t {
    sckTCPProtocol = 0,
    sckUDPProtocol = 1,
};

// "closed", "open", ... "error"; "unknown" for any other value.
std::string_view WinsockStateName(std::int32_t state);

} // namespace vrk
