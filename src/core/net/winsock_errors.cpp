/*
 * Provides the error side of the socket code: texts for Winsock error numbers, a mapping from
 * errno values to those numbers, the WinsockError exception and names for socket states. FromCode
 * joins the description lookup to the exception, so a number from WinsockErrorFromErrno gets its
 * matching text. Both lookups are linear searches over small constant tables, and the first match
 * wins.
 */
#include "core/net/winsock_errors.h"

#include <array>
#include <cerrno>
#include <utility>

namespace vrk {
namespace {

// One row of the description table: a Winsock error number and its text.
struct ErrorText {
    int Code;
    std::string_view Text;
};

// Numbers missing here get "Unknown error."; callers with their own text, as ReadLength does, pass
// it to the constructor directly.
constexpr std::array ErrorTexts = {
    ErrorText{10004, "Interrupted function call."},
    ErrorText{10013, "Permission denied."},
    ErrorText{10014, "Bad address."},
    ErrorText{10022, "Invalid argument."},
    ErrorText{10024, "Too many open files."},
    ErrorText{10035, "Resource temporarily unavailable."},
    ErrorText{10036, "Operation now in progress."},
    ErrorText{10037, "Operation already in progress."},
    ErrorText{10038, "Socket operation on nonsocket."},
    ErrorText{10039, "Destination address required."},
    ErrorText{10040, "Message too long."},
    ErrorText{10041, "Protocol wrong type for socket."},
    ErrorText{10042, "Bad protocol option."},
    ErrorText{10043, "Protocol not supported."},
    ErrorText{10044, "Socket type not supported."},
    ErrorText{10045, "Operation not supported."},
    ErrorText{10046, "Protocol family not supported."},
    ErrorText{10047, "Address family not supported by protocol family."},
    ErrorText{10048, "Address already in use."},
    ErrorText{10049, "Cannot assign requested address."},
    ErrorText{10050, "Network is down."},
    ErrorText{10051, "Network is unreachable."},
    ErrorText{10052, "Network dropped connection on reset."},
    ErrorText{10053, "Software caused connection abort."},
    ErrorText{10054, "Connection reset by peer."},
    ErrorText{10055, "No buffer space available."},
    ErrorText{10056, "Socket is already connected."},
    ErrorText{10057, "Socket is not connected."},
    ErrorText{10058, "Cannot send after socket shutdown."},
    ErrorText{10060, "Connection timed out."},
    ErrorText{10061, "Connection refused."},
    ErrorText{10065, "No route to host."},
    ErrorText{10067, "Too many processes."},
    ErrorText{10091, "Network subsystem is unavailable."},
    ErrorText{10092, "Winsock.dll version out of range."},
    ErrorText{10093, "Successful WSAStartup not yet performed."},
    ErrorText{11001, "Host not found."},
    ErrorText{11002, "Nonauthoritative host not found."},
    ErrorText{11003, "This is a nonrecoverable error."},
    ErrorText{11004, "Valid name, no data record of requested type."},
};

// errno -> Winsock. A list rather than a switch: some systems give two names one value
// (EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP).
constexpr std::pair<int, int> ErrnoCodes[] = {
    {EINTR, 10004},           {EACCES, 10013},          {EPERM, 10013},         {EFAULT, 10014},
    {EINVAL, 10022},          {EMFILE, 10024},          {ENFILE, 10024},        {EAGAIN, 10035},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},
    {EBADF, 10038},           {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},      {EPROTOTYPE, 10041},
    {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043},
#ifdef ESOCKTNOSUPPORT
    {ESOCKTNOSUPPORT, 10044},
#endif
    {EOPNOTSUPP, 10045},      {ENOTSUP, 10045},
#ifdef EPFNOSUPPORT
    {EPFNOSUPPORT, 10046},
#endif
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},     {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},       {ENOTCONN, 10057},
    {EPIPE, 10058},
#ifdef ESHUTDOWN
    {ESHUTDOWN, 10058},
#endif
    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
#ifdef EHOSTDOWN
    {EHOSTDOWN, 10065},
#endif
    {EHOSTUNREACH, 10065},
};

} // namespace

// Any code not listed, including 0 and the 4xxxx sck codes, gives "Unknown error.".
std::string_view GetErrorDescription(int code) {
    for (const ErrorText& entry : ErrorTexts) {
        if (entry.Code == code) {
            return entry.Text;
        }
    }
    return "Unknown error.";
}

// Names sharing one value, such as EAGAIN and EWOULDBLOCK, map to the same number, so their order
// does not matter. An errno without a row, such as ENOENT, comes back unchanged, and
// GetErrorDescription then finds no text for it.
int WinsockErrorFromErrno(int errnoValue) {
    for (const auto& [system, winsock] : ErrnoCodes) {
        if (system == errnoValue) {
            return winsock;
        }
    }
    return errnoValue;
}

// The what() text reads "source: number description", for example "Connect: 10061 Connection
// refused."; the three parts are also kept in their own members.
WinsockError::WinsockError(int number, std::string_view description, std::string_view source)
    : std::runtime_error(std::string(source) + ": " + std::to_string(number) + " " +
                         std::string(description)),
      number_(number), description_(description), source_(source) {}

// Looks the text up from the code, so an unlisted code carries "Unknown error.".
WinsockError WinsockError::FromCode(int code, std::string_view source) {
    return WinsockError(code, GetErrorDescription(code), source);
}

// Takes a plain int32, so a value outside the sck state constants gives "unknown" rather than
// failing.
std::string_view WinsockStateName(std::int32_t state) {
    switch (state) {
    case sckClosed:
        return "closed";
    case sckOpen:
        return "open";
    case sckListening:
        return "listening";
    case sckConnectionPending:
        return "connection pending";
    case sckResolvingHost:
        return "resolving host";
    case sckHostResolved:
        return "host resolved";
    case sckConnecting:
        return "connecting";
    case sckConnected:
        return "connected";
    case sckClosing:
        return "closing";
    case sckError:
        return "error";
    }
    return "unknown";
}

} // namespace vrk
