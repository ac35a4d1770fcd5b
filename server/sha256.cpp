#include "sha256.h"

namespace vrk {
namespace {

constexpr std::array<std::uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t Rotr(std::uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

void Compress(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t k = 0; k < 16; ++k) {
        w[k] = std::uint32_t{block[4 * k]} << 24 | std::uint32_t{block[4 * k + 1]} << 16 |
               std::uint32_t{block[4 * k + 2]} << 8 | std::uint32_t{block[4 * k + 3]};
    }
    for (std::size_t k = 16; k < 64; ++k) {
        const std::uint32_t s0 = Rotr(w[k - 15], 7) ^ Rotr(w[k - 15], 18) ^ (w[k - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[k - 2], 17) ^ Rotr(w[k - 2], 19) ^ (w[k - 2] >> 10);
        w[k] = w[k - 16] + s0 + w[k - 7] + s1;
    }
    auto [a, b, c, d, e, f, g, h] = state;
    for (std::size_t k = 0; k < 64; ++k) {
        const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + RoundConstants[k] + w[k];
        const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
    for (std::size_t k = 0; k < 8; ++k) {
        state[k] += add[k];
    }
}

} // namespace

std::array<std::uint8_t, 32> Sha256(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t full = bytes.size() / 64 * 64;
    for (std::size_t offset = 0; offset < full; offset += 64) {
        Compress(state, data + offset);
    }
    // The rest, the 0x80 mark and the length in bits: one or two more blocks.
    std::array<std::uint8_t, 128> tail{};
    const std::size_t rest = bytes.size() - full;
    for (std::size_t k = 0; k < rest; ++k) {
        tail[k] = data[full + k];
    }
    tail[rest] = 0x80;
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (std::size_t k = 0; k < 8; ++k) {
        tail[tailSize - 1 - k] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
    for (std::size_t offset = 0; offset < tailSize; offset += 64) {
        Compress(state, tail.data() + offset);
    }
    std::array<std::uint8_t, 32> digest{};
    for (std::size_t k = 0; k < 32; ++k) {
        digest[k] = static_cast<std::uint8_t>(state[k / 4] >> (24 - 8 * (k % 4)));
    }
    return digest;
}

std::string Base64(std::string_view bytes) {
    constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        std::uint32_t group = std::uint32_t{static_cast<std::uint8_t>(bytes[k])} << 16;
        if (k + 1 < bytes.size()) {
            group |= std::uint32_t{static_cast<std::uint8_t>(bytes[k + 1])} << 8;
        }
        if (k + 2 < bytes.size()) {
            group |= static_cast<std::uint8_t>(bytes[k + 2]);
        }
        text += Alphabet[group >> 18 & 63];
        text += Alphabet[group >> 12 & 63];
        text += k + 1 < bytes.size() ? Alphabet[group >> 6 & 63] : '=';
        text += k + 2 < bytes.size() ? Alphabet[group & 63] : '=';
    }
    return text;
}

} // namespace vrk
