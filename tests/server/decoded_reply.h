/*
 * Decoded picks a decoder from the reply's content encoding: gzip through zlib, br through
 * Brotli's one-shot decoder, and anything else as the body unchanged. A decoding failure records a
 * failed expectation instead of stopping the test, so the caller still gets a string to compare.
 */
#pragma once

// The plain bytes of a compressed reply, for tests that compare what a client receives.

#include "answers/answers.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <zlib.h>

namespace vrk::test {

inline std::string Gunzip(std::string_view bytes) {
    z_stream stream{};
    // Window bits 15 plus 16 make zlib expect a gzip header and trailer rather than a zlib
    // wrapper.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    // Output room is 1 MiB, so a body that inflates to more than that cannot reach Z_STREAM_END.
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

inline std::string Unbrotli(std::string_view bytes) {
    std::string out(1 << 20, '\0');
    std::size_t size = out.size();
    EXPECT_EQ(BrotliDecoderDecompress(bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                      &size, reinterpret_cast<uint8_t*>(out.data())),
              BROTLI_DECODER_RESULT_SUCCESS);
    out.resize(size);
    return out;
}

inline std::string Decoded(const Reply& reply) {
    if (reply.ContentEncoding == "gzip") {
        return Gunzip(reply.Body);
    }
    if (reply.ContentEncoding == "br") {
        return Unbrotli(reply.Body);
    }
    // Any encoding other than gzip or br must be none at all.
    EXPECT_EQ(reply.ContentEncoding, "");
    return std::string(reply.Body);
}

} // namespace vrk::test
