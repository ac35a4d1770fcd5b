#pragma once

// The compressed forms of an answer, made after the answer is in service: the server
// answers from the moment it has read its data, and a background pass (or a request
// that accepts nothing else) makes each form once. Until a form is made, a request gets
// the best form it accepts that exists, identity included.

#include "answers/content_coding.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// A compressed body with its own ETag and header lines (both empty for the texts the
// program fetches, which have no validators).
struct EncodedBody {
    std::string Body;
    std::string ETag;
    std::string Headers;

    bool operator==(const EncodedBody&) const = default;
};

// One form: pending until made, then made (smaller than the plain body) or left out.
class LaterForm {
public:
    using Maker = std::function<std::optional<EncodedBody>()>;

    // The form when it is made and smaller; nullptr while pending or when left out.
    const EncodedBody* IfMade() const noexcept {
        return state_.load(std::memory_order_acquire) == State::Made ? &body_ : nullptr;
    }
    bool IsPending() const noexcept {
        return state_.load(std::memory_order_acquire) == State::Pending;
    }
    // Makes the form unless it was made; a second caller meanwhile waits for the first.
    const EncodedBody* Make(const Maker& maker) const;

private:
    enum class State : std::uint8_t { Pending, Made, LeftOut };
    mutable std::once_flag once_;
    mutable std::atomic<State> state_ = State::Pending;
    mutable EncodedBody body_;
};

// The forms planned for one answer: gzip for text, Brotli for what browsers fetch. Brotli
// at its highest quality takes some 10 ms for a live fragment, too long for the thousand
// of them at every start: theirs is made when first asked for, never by the background
// pass.
class CodedForms {
public:
    CodedForms(bool gzip, bool brotli, bool brotliOnRequest = false)
        : gzipPlanned_(gzip), brotliPlanned_(brotli), brotliOnRequest_(brotliOnRequest) {}

    bool Planned(ContentCoding coding) const {
        return coding == ContentCoding::Gzip     ? gzipPlanned_
               : coding == ContentCoding::Brotli ? brotliPlanned_
                                                 : false;
    }
    bool AnyPlanned() const { return gzipPlanned_ || brotliPlanned_; }
    // Made only for a request that prefers it, not in the background.
    bool OnRequest(ContentCoding coding) const {
        return coding == ContentCoding::Brotli && brotliOnRequest_;
    }
    const LaterForm& Form(ContentCoding coding) const {
        return coding == ContentCoding::Brotli ? brotli_ : gzip_;
    }
    // The coding's form when it is planned and made; nullptr otherwise (and for identity).
    const EncodedBody* Made(ContentCoding coding) const {
        return Planned(coding) ? Form(coding).IfMade() : nullptr;
    }
    bool IsPending() const;

    // Equal plans: the forms follow from the body, which the owner compares.
    bool operator==(const CodedForms& other) const {
        return gzipPlanned_ == other.gzipPlanned_ && brotliPlanned_ == other.brotliPlanned_ &&
               brotliOnRequest_ == other.brotliOnRequest_;
    }

private:
    bool gzipPlanned_;
    bool brotliPlanned_;
    bool brotliOnRequest_;
    LaterForm gzip_;
    LaterForm brotli_;
};

// Shared by the copies of an answer, so a form made once serves every set of answers
// that kept the answer unchanged; compared by plan.
struct FormsHandle {
    std::shared_ptr<const CodedForms> Forms;

    bool operator==(const FormsHandle& other) const {
        if (!Forms || !other.Forms) {
            return !Forms && !other.Forms;
        }
        return *Forms == *other.Forms;
    }
};

FormsHandle PlanForms(bool gzip, bool brotli, bool brotliOnRequest = false);

// Makes a coding's compressed bytes of a body; nothing when not smaller.
using FormBytes = std::function<std::optional<EncodedBody>(ContentCoding coding)>;

// The form sent for a request's Accept-Encoding: the coding it prefers among the planned
// ones when that form is made; while it is pending, the best made form the request
// accepts (identity unless refused). A request that refuses identity, one with
// waitForForm, or one preferring a form made on request has that form made at once.
struct ChosenForm {
    ContentCoding Coding = ContentCoding::Identity;
    const EncodedBody* Coded = nullptr; // nullptr for identity
};
ChosenForm ChooseForm(const FormsHandle& forms, std::optional<std::string_view> acceptEncoding,
                      const FormBytes& make, bool waitForForm = false);

// Makes every planned form still pending but those made on request; false when stopped
// first.
bool MakePendingForms(const FormsHandle& forms, const FormBytes& make,
                      const std::function<bool()>& stopped);

} // namespace vrk
