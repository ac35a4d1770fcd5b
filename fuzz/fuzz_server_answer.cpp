// Whatever a season server answers: the refresh parses it, reports it or keeps the
// league; a league changes only through a complete parse.

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/support/messages.h"
#include "core/support/options.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class OneAnswer final : public vrk::PageFetcher {
public:
    explicit OneAnswer(std::string body) : body_(std::move(body)) {}
    std::string FetchPage(std::string_view, bool firstLineOnly,
                          std::string_view fallback) override {
        return vrk::FinishFetchedText(body_, false, firstLineOnly, fallback);
    }
    bool IsOnline() override { return true; }

private:
    std::string body_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const auto liga = static_cast<vrk::eLiga>(data[0] % vrk::LeagueCapacity);
    OneAnswer fetcher(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    vrk::MemorySettingsStore settings;
    vrk::test::RecordingMessages messages;
    vrk::NullProgress progress;
    auto matches = std::make_unique<vrk::MatchStore>();
    (*matches)(0, liga, 0).HomeTeam = "vorher";
    auto table = std::make_unique<vrk::StandingsTable>();
    vrk::OptionValues options;
    vrk::RefreshContext context{fetcher,  settings, messages, progress,
                                *matches, *table,   options,  vrk::test::MakeDate(2020, 1, 1)};
    const vrk::DownloadResult result = vrk::DownloadLeague(context, liga, -1);
    if (result != vrk::DownloadResult::Parsed && (*matches)(0, liga, 0).HomeTeam != "vorher") {
        std::abort(); // a failed download changed the league
    }
    return 0;
}
