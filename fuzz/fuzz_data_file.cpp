// Any data file: it is taken whole or changes no setting at all.

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/output/data_file.h"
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

class Offline final : public vrk::PageFetcher {
public:
    std::string FetchPage(std::string_view, bool, std::string_view fallback) override {
        return std::string(fallback);
    }
    bool IsOnline() override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vrk::MemorySettingsStore settings;
    settings.WriteSetting(vrk::SectionProxy, "Address", "vorher");
    const int writesBefore = settings.WriteCount();
    Offline fetcher;
    vrk::test::RecordingMessages messages;
    vrk::NullProgress progress;
    auto matches = std::make_unique<vrk::MatchStore>();
    auto table = std::make_unique<vrk::StandingsTable>();
    vrk::OptionValues options;
    vrk::RefreshContext context{fetcher,  settings, messages, progress,
                                *matches, *table,   options,  vrk::test::MakeDate(2020, 1, 1)};
    const bool taken = vrk::ImportDataText(text, context, [] {});
    if (!taken && settings.WriteCount() != writesBefore) {
        std::abort(); // a refused file changed a setting
    }
    if (taken && !vrk::SplitExportText(text)) {
        std::abort();
    }
    return 0;
}
