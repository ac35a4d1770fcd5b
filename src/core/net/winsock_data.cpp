/*
 * Converts between SocketData values and their little-endian bytes. Sending goes through
 * DataToBytes, which visits the variant with Bytes. Receiving runs in order: ResultType picks the
 * type, ReadLength decides how many of the available bytes to take, or that none can be taken yet,
 * and BytesToData builds the value from exactly those bytes. FixedSize is the size table that both
 * ReadLength and BytesToData depend on, so a type that gets a size there also needs a case in
 * BytesToData, or it reads back as empty.
 */
#include "core/net/winsock_data.h"

#include "core/net/winsock_errors.h"

#include <bit>
#include <type_traits>

namespace vrk {
namespace {

// A Boolean travels as the 16-bit integer -1 (true) or 0 (false).
constexpr std::int16_t TrueWord = -1;

// Byte k holds bits 8k to 8k+7, lowest first: uint16 0x1234 gives the bytes 34 12.
template <typename Unsigned> std::string LittleEndian(Unsigned value) {
    std::string bytes(sizeof(Unsigned), '\0');
    for (std::size_t k = 0; k < sizeof(Unsigned); ++k) {
        bytes[k] = static_cast<char>(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    return bytes;
}

// Reads the first sizeof(Unsigned) bytes, so callers must supply at least that many. Each char
// goes through uint8_t first, so a byte above 127 is not sign-extended into the upper bits.
template <typename Unsigned> Unsigned FromLittleEndian(std::string_view bytes) {
    Unsigned value = 0;
    for (std::size_t k = 0; k < sizeof(Unsigned); ++k) {
        value |= static_cast<Unsigned>(static_cast<Unsigned>(static_cast<std::uint8_t>(bytes[k]))
                                       << (8 * k));
    }
    return value;
}

// Signed values go through their unsigned type so the shifts act on the two's-complement bits:
// int16 -1 gives FF FF.
template <typename Signed> std::string SignedBytes(Signed value) {
    return LittleEndian(static_cast<std::make_unsigned_t<Signed>>(value));
}

// Converting back from unsigned to signed wraps modulo 2^n, so FF FF reads as -1.
template <typename Signed> Signed SignedValue(std::string_view bytes) {
    return static_cast<Signed>(FromLittleEndian<std::make_unsigned_t<Signed>>(bytes));
}

// One overload per variant alternative; std::visit picks by the exact type held, so bool and
// uint8_t do not fall into the integer overloads.
struct Bytes {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(std::int16_t value) const { return SignedBytes(value); }
    std::optional<std::string> operator()(std::int32_t value) const { return SignedBytes(value); }
    // Floating values go out as their bit patterns through bit_cast, with no numeric conversion.
    std::optional<std::string> operator()(float value) const {
        return LittleEndian(std::bit_cast<std::uint32_t>(value));
    }
    std::optional<std::string> operator()(double value) const {
        return LittleEndian(std::bit_cast<std::uint64_t>(value));
    }
    // Currency goes out as its 64-bit count of ten-thousandths: 12.5 is sent as 125000.
    std::optional<std::string> operator()(Currency value) const { return SignedBytes(value.Units); }
    std::optional<std::string> operator()(OleDate value) const {
        return LittleEndian(std::bit_cast<std::uint64_t>(value.Days));
    }
    std::optional<std::string> operator()(const std::string& value) const { return value; }
    // true is sent as -1 (bytes FF FF) and false as 00 00.
    std::optional<std::string> operator()(bool value) const {
        return SignedBytes<std::int16_t>(value ? TrueWord : 0);
    }
    std::optional<std::string> operator()(std::uint8_t value) const {
        return std::string(1, static_cast<char>(value));
    }
    std::optional<std::string> operator()(const ByteArray& value) const {
        return std::string(value.begin(), value.end());
    }
};

} // namespace

// The table is indexed by alternative position, so it must follow SocketData's order; the
// static_assert checks only the count.
VarType VarTypeOf(const SocketData& data) {
    constexpr VarType types[] = {vbEmpty, vbInteger, vbLong,    vbSingle, vbDouble,   vbCurrency,
                                 vbDate,  vbString,  vbBoolean, vbByte,   vbByteArray};
    static_assert(std::size(types) == std::variant_size_v<SocketData>);
    return types[data.index()];
}

std::optional<std::string> DataToBytes(const SocketData& data) {
    return std::visit(Bytes{}, data);
}

std::optional<std::size_t> FixedSize(VarType type) {
    switch (type) {
    case vbByte:
        return 1;
    case vbInteger:
    case vbBoolean:
        return 2;
    case vbLong:
    case vbSingle:
        return 4;
    case vbDouble:
    case vbCurrency:
    case vbDate:
        return 8;
    case vbString:
    case vbByteArray:
        // Zero here means variable length; ReadLength then takes what is available.
        return 0;
    // vbEmpty, and any number not listed in the enum, has no size, which makes it unreadable.
    case vbEmpty:
        break;
    }
    return std::nullopt;
}

VarType ResultType(const SocketData& data, std::optional<VarType> varType) {
    // A variable that already holds a value keeps its own type, and the requested varType is
    // ignored.
    if (!std::holds_alternative<std::monostate>(data)) {
        return VarTypeOf(data);
    }
    return varType.value_or(vbByteArray);
}

std::optional<std::size_t> ReadLength(VarType type, std::size_t available,
                                      std::optional<std::int32_t> maxLen, std::string_view source) {
    // A negative maxLen is rejected before the type is checked, so it is reported even for an
    // unreadable type.
    if (maxLen && *maxLen < 0) {
        throw WinsockError(sckInvalidArg, InvalidArgText, source);
    }
    const std::optional<std::size_t> size = FixedSize(type);
    if (!size) {
        throw WinsockError(sckUnsupported, UnsupportedText, source);
    }
    if (*size == 0) {
        // Variable-length reads take the smaller of maxLen and available: maxLen 10 with 4 bytes
        // gives 4, and maxLen 0 gives 0.
        const std::size_t wanted = maxLen ? static_cast<std::size_t>(*maxLen) : available;
        return wanted < available ? wanted : available;
    }
    // Fixed-size reads never take part of a value: a vbLong with only 3 bytes available gives
    // nothing.
    if (available < *size) {
        return std::nullopt;
    }
    return *size;
}

SocketData BytesToData(VarType type, std::string_view bytes) {
    const std::optional<std::size_t> size = FixedSize(type);
    // Too few bytes or an unreadable type give the empty value instead of throwing.
    if (!size || bytes.size() < *size) {
        return std::monostate{};
    }
    switch (type) {
    case vbByte:
        return static_cast<std::uint8_t>(bytes[0]);
    case vbInteger:
        return SignedValue<std::int16_t>(bytes);
    case vbBoolean:
        // Any nonzero 16-bit value reads as true, not only -1.
        return SignedValue<std::int16_t>(bytes) != 0;
    case vbLong:
        return SignedValue<std::int32_t>(bytes);
    case vbSingle:
        return std::bit_cast<float>(FromLittleEndian<std::uint32_t>(bytes));
    case vbDouble:
        return std::bit_cast<double>(FromLittleEndian<std::uint64_t>(bytes));
    case vbCurrency:
        return Currency{SignedValue<std::int64_t>(bytes)};
    case vbDate:
        return OleDate{std::bit_cast<double>(FromLittleEndian<std::uint64_t>(bytes))};
    case vbString:
        return std::string(bytes);
    case vbByteArray:
        return ByteArray(bytes.begin(), bytes.end());
    case vbEmpty:
        break;
    }
    return std::monostate{};
}

} // namespace vrk
