/*
 * Builds the operator's plain-text status page from the folder's file statuses and turns it into
 * the reply of the status address. StatusReply asks the store for its data folder and statuses,
 * renders them with StatusText at the current local time, and gives the reply both the body and,
 * in Owned, the shared text that body was made from.
 */
#include "data/folder_status.h"

#include "answers/web_resources.h"
#include "engine/platform.h"
#include "log/request_log.h"

#include <array>
#include <memory>

namespace vrk {
namespace {

constexpr std::string_view StatusContentType = "text/plain; charset=utf-8";

// The fixed format needs 19 characters; strftime returns 0 when the text does not fit the 32
// bytes, which would give an empty stamp.
std::string Stamp(const std::tm& time) {
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &time);
    return {text.data(), length};
}

} // namespace

std::string StatusText(const std::filesystem::path& folder,
                       const std::vector<DataFileStatus>& files, const std::tm& now) {
    std::string text = "vrk-dataserver " + Stamp(now) + "\n";
    text += "Datenordner / data folder: " + folder.string() + "\n";
    text += "Datei / file, Zustand / state (ok, failing, missing), "
            "letzte gute Fassung / last good version\n\n";
    for (const DataFileStatus& file : files) {
        std::string lastGood = "-";
        if (file.LastGood) {
            // LastGood is a time_t, shown in local time in the same form as the heading's time.
            lastGood = Stamp(platform::LocalTime(*file.LastGood));
        }
        text += file.Name + "  " + std::string(FileStateName(file.State)) + "  " + lastGood + "\n";
        for (const std::string& problem : file.Problems) {
            text += "    " + problem + "\n";
        }
    }
    return text;
}

Reply StatusReply(const AnswerStore& store, std::string_view path) {
    if (path != "/" && path != "/status") {
        // Any other path on the status address gets the not-found page, also marked not to be
        // stored.
        return Reply{404, AnswerKind::NotFound, NotFoundPage(), PageContentType, NoStoreHeaders};
    }
    auto text = std::make_shared<const std::string>(
        StatusText(store.DataFolder(), store.Status(), LocalTimeNow()));
    Reply reply{200, AnswerKind::Status, *text, StatusContentType, NoStoreHeaders};
    reply.Owned = text;
    return reply;
}

} // namespace vrk
