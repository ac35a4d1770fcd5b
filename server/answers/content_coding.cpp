/*
 * Compresses answer bodies with zlib and Brotli, keeping a result only when it is smaller than the
 * input, and reads a request's Accept-Encoding to choose among identity, gzip and Brotli.
 * ReadWeights parses the header into per-name weights in thousandths, with ElementWeight and
 * QValue reading each element's parameters. ChooseCoding, IdentityAcceptable and CodingAcceptable
 * each parse the header afresh and decide from those weights.
 */
#include "answers/content_coding.h"

#include "http/http_text.h"

#include <array>
#include <brotli/encode.h>
#include <cstdint>
#include <zlib.h>

namespace vrk {
namespace {

// Weights in thousandths, as q-values have at most three decimals.
constexpr int FullWeight = 1000;

// The second argument must already be lower case: only ASCII A-Z in text is folded, so "GZip"
// matches "gzip" and the locale plays no part.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[k]) {
            return false;
        }
    }
    return true;
}

// "0", "0.5", "1.000": the weight in thousandths; nothing for anything else.
std::optional<int> QValue(std::string_view text) {
    // A weight can start only with 0 or 1; the first digit times 1000 gives 0 or 1000.
    if (text.empty() || (text[0] != '0' && text[0] != '1')) {
        return std::nullopt;
    }
    int weight = (text[0] - '0') * FullWeight;
    if (text.size() == 1) {
        return weight;
    }
    // Allows at most three decimals ("0.125" is five characters). Digits are scaled 100, 10, 1, so
    // "0.5" gives 500 and "0.125" gives 125.
    if (text[1] != '.' || text.size() > 5) {
        return std::nullopt;
    }
    int scale = 100;
    for (const char c : text.substr(2)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        weight += (c - '0') * scale;
        scale /= 10;
    }
    // Rejects values above 1, such as "1.5" (1500). "1." with no digits passes as 1000.
    return weight <= FullWeight ? std::optional<int>(weight) : std::nullopt;
}

// The weight of one list element's parameters: q=..., others ignored; nothing when the
// q-value is malformed.
std::optional<int> ElementWeight(std::string_view parameters) {
    // An element without a q parameter weighs the full 1000. When q appears twice the later one
    // counts.
    int weight = FullWeight;
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = TrimOptionalWhitespace(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view()
                                                         : parameters.substr(semicolon + 1);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            EqualsIgnoringCase(TrimOptionalWhitespace(parameter.substr(0, equals)), "q")) {
            const std::optional<int> q =
                QValue(TrimOptionalWhitespace(parameter.substr(equals + 1)));
            // A single malformed q makes the whole element malformed, and ReadWeights skips that
            // element.
            if (!q) {
                return std::nullopt;
            }
            weight = *q;
        }
    }
    return weight;
}

} // namespace

std::string_view ContentCodingName(ContentCoding coding) {
    switch (coding) {
    case ContentCoding::Gzip:
        return "gzip";
    case ContentCoding::Brotli:
        return "br";
    case ContentCoding::Identity:
        break;
    }
    return {};
}

std::optional<std::string> GzipSmaller(std::string_view plain) {
    z_stream stream{};
    // 15 bits of window plus 16: a gzip header without name and time.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    // deflateBound sizes the output for a single Z_FINISH call, so one deflate either completes
    // the stream or fails; it does not have to loop.
    std::string out(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Z_STREAM_END means all the input was consumed. A result that is equal in size or larger is
    // dropped, as sending it saves nothing.
    if (result != Z_STREAM_END || out.size() >= plain.size()) {
        return std::nullopt;
    }
    // Kept for the answers' lifetime: not with the worst case's capacity.
    out.shrink_to_fit();
    return out;
}

std::optional<std::string> BrotliSmaller(std::string_view plain) {
    // A bound of 0 means the encoder cannot bound this input size.
    std::size_t size = BrotliEncoderMaxCompressedSize(plain.size());
    if (size == 0) {
        return std::nullopt;
    }
    std::string out(size, '\0');
    // size goes in as the buffer capacity and comes back as the compressed length, which is then
    // compared with the input length.
    if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                              plain.size(), reinterpret_cast<const std::uint8_t*>(plain.data()),
                              &size, reinterpret_cast<std::uint8_t*>(out.data())) != BROTLI_TRUE ||
        size >= plain.size()) {
        return std::nullopt;
    }
    out.resize(size);
    out.shrink_to_fit();
    return out;
}

namespace {

// The weights an Accept-Encoding value gives, by name; the first mention counts.
struct CodingWeights {
    // Each weight stays empty while its name is unmentioned, which tells "not named" apart from an
    // explicit q=0.
    std::optional<int> Gzip;
    std::optional<int> Brotli;
    std::optional<int> Identity;
    // The weight of "*": it applies to any coding the header does not name.
    std::optional<int> Any;

    // Identity unnamed is acceptable, below every named coding; "*" decides for it too.
    int IdentityWeight() const { return Identity ? *Identity : Any ? *Any : 1; }
};

CodingWeights ReadWeights(std::string_view list) {
    CodingWeights weights;
    // Splits on every comma without regard to quotes. Each element's name is the text before its
    // first semicolon.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view element = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::size_t semicolon = element.find(';');
        const std::string_view name = TrimOptionalWhitespace(element.substr(0, semicolon));
        const std::optional<int> weight =
            ElementWeight(semicolon == std::string_view::npos ? std::string_view()
                                                              : element.substr(semicolon + 1));
        if (name.empty() || !weight) {
            continue; // an empty or malformed element names nothing
        }
        // "x-gzip" counts as gzip. Names other than "*" are compared case-insensitively, and
        // unknown ones such as "deflate" are ignored.
        std::optional<int>* into =
            EqualsIgnoringCase(name, "gzip") || EqualsIgnoringCase(name, "x-gzip") ? &weights.Gzip
            : EqualsIgnoringCase(name, "br")                                       ? &weights.Brotli
            : EqualsIgnoringCase(name, "identity") ? &weights.Identity
            : name == "*"                          ? &weights.Any
                                                   : nullptr;
        // Only the first mention of a name is kept: "gzip;q=0, gzip" leaves gzip at 0.
        if (into != nullptr && !*into) {
            *into = weight;
        }
    }
    return weights;
}

} // namespace

bool IdentityAcceptable(std::optional<std::string_view> acceptEncoding) {
    // A missing header accepts identity. Otherwise identity needs a weight above 0, taken from
    // "identity", else "*", else 1.
    return !acceptEncoding || ReadWeights(*acceptEncoding).IdentityWeight() > 0;
}

bool CodingAcceptable(std::optional<std::string_view> acceptEncoding, ContentCoding coding) {
    if (coding == ContentCoding::Identity) {
        return IdentityAcceptable(acceptEncoding);
    }
    if (!acceptEncoding) {
        return false;
    }
    const CodingWeights weights = ReadWeights(*acceptEncoding);
    const std::optional<int>& named = coding == ContentCoding::Gzip ? weights.Gzip : weights.Brotli;
    // A named weight overrides "*". With "*;q=0.5, br;q=0", Brotli gets 0 and is refused, while
    // gzip gets 500.
    return named.value_or(weights.Any.value_or(0)) > 0;
}

ContentCoding ChooseCoding(std::optional<std::string_view> acceptEncoding, bool gzipOffered,
                           bool brotliOffered) {
    // No header means identity, without parsing anything.
    if (!acceptEncoding) {
        return ContentCoding::Identity;
    }
    const CodingWeights weights = ReadWeights(*acceptEncoding);
    const std::optional<int>& gzip = weights.Gzip;
    const std::optional<int>& brotli = weights.Brotli;
    const std::optional<int>& any = weights.Any;
    const int identityWeight = weights.IdentityWeight();
    struct Candidate {
        ContentCoding Coding;
        int Weight;
    };
    // Smallest first: on equal weights the first wins.
    const std::array<Candidate, 3> candidates = {{
        {ContentCoding::Brotli, brotliOffered ? brotli.value_or(any.value_or(0)) : 0},
        {ContentCoding::Gzip, gzipOffered ? gzip.value_or(any.value_or(0)) : 0},
        {ContentCoding::Identity, identityWeight},
    }};
    // Starts at weight 0, and a candidate must weigh strictly more to win, so if everything weighs
    // 0 the result stays identity. With "br;q=0.8, gzip;q=0.8" and both offered, Brotli takes 800
    // first, gzip's 800 is not greater, and identity's 1 loses.
    Candidate best{ContentCoding::Identity, 0};
    for (const Candidate& candidate : candidates) {
        if (candidate.Weight > best.Weight) {
            best = candidate;
        }
    }
    return best.Coding; // nothing acceptable: identity all the same
}

} // namespace vrk
