#pragma once

// Stand-ins for what the main window asks the outside world, for desktop tests and
// benchmarks: no network, no dialogs, a fixed identification.

#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "desktop/support/common_dialog.h"

#include <string>
#include <vector>

namespace vrk::test {

// No network: every request fails at once with its fallback; the paths are kept.
class OfflineFetcher final : public PageFetcher {
public:
    std::string FetchPage(std::string_view path, bool, std::string_view fallback) override {
        Paths.emplace_back(path);
        return std::string(fallback);
    }
    bool IsOnline() override { return false; }
    std::vector<std::string> Paths;
};

// Dialogs are never answered: the caller sees a cancel.
class NoDialogs final : public DialogPresenter {
public:
    FileDialogAnswer AskForFile(const FileDialogRequest&) override { return {}; }
    PrinterDialogAnswer AskForPrinter(QPrinter&, int, int, int, int, int) override { return {}; }
};

class FixedIdentification final : public IdentificationSource {
public:
    std::string GetAdapterAddress() override { return "00-1A-2B-3C-4D-5E"; }
    std::string GetComputerNameText() override { return "testrechner"; }
    std::int16_t GetSystemCode() override { return 18; }
};

} // namespace vrk::test
