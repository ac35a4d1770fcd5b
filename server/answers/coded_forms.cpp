/*
 * Builds each compressed form of an answer at most once and picks the form a request gets.
 * PlanForms creates the plan that copies of an answer share. ChooseForm serves a made form, or
 * makes the preferred one on the spot. MakePendingForms is the background pass. Both go through
 * LaterForm::Make, where call_once lets a concurrent second caller wait for the first and then
 * read the same result.
 */
#include "answers/coded_forms.h"

namespace vrk {

const EncodedBody* LaterForm::Make(const Maker& maker) const {
    // Only the first caller runs the maker. The release stores pair with the acquire load in
    // IfMade, so a thread that reads Made without entering call_once also sees the moved-in body.
    std::call_once(once_, [&] {
        if (std::optional<EncodedBody> made = maker()) {
            body_ = std::move(*made);
            state_.store(State::Made, std::memory_order_release);
        } else {
            state_.store(State::LeftOut, std::memory_order_release);
        }
    });
    // Reading IfMade after call_once serves both the caller that made the form and any that waited
    // or came later; a left-out form yields nullptr.
    return IfMade();
}

bool CodedForms::IsPending() const {
    return (gzipPlanned_ && gzip_.IsPending()) || (brotliPlanned_ && brotli_.IsPending());
}

FormsHandle PlanForms(bool gzip, bool brotli, bool brotliOnRequest) {
    // With neither coding planned the handle stays empty: ChooseForm then answers identity and
    // MakePendingForms has nothing to do.
    if (!gzip && !brotli) {
        return {};
    }
    return {std::make_shared<const CodedForms>(gzip, brotli, brotliOnRequest)};
}

ChosenForm ChooseForm(const FormsHandle& handle, std::optional<std::string_view> acceptEncoding,
                      const FormBytes& make, bool waitForForm) {
    if (!handle.Forms) {
        return {};
    }
    const CodedForms& forms = *handle.Forms;
    const ContentCoding wanted = ChooseCoding(acceptEncoding, forms.Planned(ContentCoding::Gzip),
                                              forms.Planned(ContentCoding::Brotli));
    if (wanted == ContentCoding::Identity) {
        return {};
    }
    const LaterForm& form = forms.Form(wanted);
    if (const EncodedBody* made = form.IfMade()) {
        return {wanted, made};
    }
    // A request makes the form itself only while it is pending and when it waits by choice, when
    // the coding is kept for requests, or when identity is refused. Any other request is never
    // held up by compression.
    if (form.IsPending() &&
        (waitForForm || forms.OnRequest(wanted) || !IdentityAcceptable(acceptEncoding))) {
        if (const EncodedBody* made = form.Make([&] { return make(wanted); })) {
            return {wanted, made};
        }
    }
    // The preferred form is pending or not smaller: the best of what exists.
    const EncodedBody* gzip = forms.Made(ContentCoding::Gzip);
    const EncodedBody* brotli = forms.Made(ContentCoding::Brotli);
    // The choice is re-run with only the made forms offered. For example, a request preferring br
    // while Brotli is pending gets gzip if gzip is made, or identity when neither is.
    const ContentCoding fallback = ChooseCoding(acceptEncoding, gzip != nullptr, brotli != nullptr);
    return {fallback, fallback == ContentCoding::Gzip     ? gzip
                      : fallback == ContentCoding::Brotli ? brotli
                                                          : nullptr};
}

bool MakePendingForms(const FormsHandle& handle, const FormBytes& make,
                      const std::function<bool()>& stopped) {
    if (!handle.Forms) {
        return true;
    }
    for (const ContentCoding coding : {ContentCoding::Gzip, ContentCoding::Brotli}) {
        const LaterForm& form = handle.Forms->Form(coding);
        // Skips unplanned codings, those made on request, and settled forms. Because stopped is
        // checked only before real work, a pass over settled forms always returns true.
        if (!handle.Forms->Planned(coding) || handle.Forms->OnRequest(coding) ||
            !form.IsPending()) {
            continue;
        }
        if (stopped()) {
            return false;
        }
        form.Make([&] { return make(coding); });
    }
    return true;
}

} // namespace vrk
