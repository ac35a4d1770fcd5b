// Any request the data server can get: some answer, never a crash, never a body beyond
// what it holds.

#include "fuzz_input.h"
#include "server/answers/answers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vrk::Answers answers = vrk::LoadAnswers(VRK_SOURCE_DIR "/data/season-2019-20");
    const auto pieces = vrk::fuzz::Pieces(data, size, 6);
    vrk::QueryParameters query;
    query.emplace(std::string(pieces[1]), std::string(pieces[2]));
    query.emplace(std::string(pieces[3]), std::string(pieces[4]));
    const std::optional<std::string_view> agent =
        pieces[5].empty() ? std::nullopt : std::optional<std::string_view>(pieces[5]);
    // The last piece also serves as both validators a browser sends back.
    const vrk::RequestHeaders headers{agent, agent, agent};
    const vrk::Reply reply = vrk::AnswerRequest(answers, pieces[0], query, headers);
    if (reply.Status != 200 && reply.Status != 304 && reply.Status != 400 && reply.Status != 404) {
        std::abort();
    }
    // The season files must also read whatever bytes they hold.
    const std::string joined =
        vrk::JoinSeasonLines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (joined.size() > size) {
        std::abort();
    }
    (void)vrk::MultiLineText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
