#pragma once

// The values clsWinsock sends and receives and their bytes: 16- and 32-bit integers,
// single, double, currency, date, Boolean, byte, text and byte array, little-endian
// as they lie in memory. Text is Windows-1252, one byte per character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vrk {

// The type numbers callers pass as varType.
enum VarType : std::int32_t {
    vbEmpty = 0,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbBoolean = 11,
    vbByte = 17,
    vbByteArray = 8192 + 17,
};

// A currency amount in ten-thousandths (12.5 is 125000).
struct Currency {
    std::int64_t Units = 0;
    bool operator==(const Currency&) const = default;
};

// A date as days since 30.12.1899, the time of day as the fraction.
struct OleDate {
    double Days = 0;
    bool operator==(const OleDate&) const = default;
};

using ByteArray = std::vector<std::uint8_t>;

// A value to send or the value received. monostate is the empty value: it has no
// type of its own and cannot be sent.
using SocketData = std::variant<std::monostate, std::int16_t, std::int32_t, float, double, Currency,
                                OleDate, std::string, bool, std::uint8_t, ByteArray>;

VarType VarTypeOf(const SocketData& data);

// The bytes of a value; nothing for the empty value (error 40018).
std::optional<std::string> DataToBytes(const SocketData& data);

// Bytes a value of a fixed-size type takes: 1, 2, 4 or 8; 0 for text and byte arrays,
// which take what is there; nothing for a type that cannot be read.
std::optional<std::size_t> FixedSize(VarType type);

// The type a read delivers: the type of the variable passed in when it has one, else
// the requested varType, else byte array.
VarType ResultType(const SocketData& data, std::optional<VarType> varType);

// How many of the available bytes a read of the type takes. Text and byte arrays take
// all, or maxLen when that is smaller (0 gives the empty result); fixed-size types
// their size, or nothing at all (no value) when fewer bytes are available.
// Throws WinsockError 40014 for a negative maxLen and 40018 for an unreadable type,
// naming the source.
std::optional<std::size_t> ReadLength(VarType type, std::size_t available,
                                      std::optional<std::int32_t> maxLen, std::string_view source);

// The value of the type made of exactly the bytes a read took (ReadLength's count).
SocketData BytesToData(VarType type, std::string_view bytes);

} // namespace vrk
