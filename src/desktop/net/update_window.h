#pragma once

// The update window: this program's version against the newest one on the data server,
// the way to the download page and to the change history.

#include "desktop/support/secondary_window.h"

#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace vrk {

class Messages;
class PageFetcher;

class frmUpdate final : public SecondaryWindow {
    Q_OBJECT

public:
    // Loading asks the server for its version and shows where this one stands.
    frmUpdate(QWidget* owner, PageFetcher& fetcher, Messages& messages);

    // Opens the download page the server names; the window stays open.
    void cmdDownload_Click();
    // Shows the history window modally.
    void cmdShowHistory_Click();
    void cmdClose_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    // (0) this version, (1) the server's.
    std::array<QLabel*, 2> lblVersions{};
    // (0) up to date, (1) newer version, (2) no connection, (3) test version.
    std::array<QLabel*, 4> Label2{};
    QPushButton* cmdShowHistory = nullptr;
    QPushButton* cmdDownload = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // Closing waits for a running request to end: the handler waiting for the answer
    // still needs the window.
    void done(int result) override;

private:
    void Form_Load();
    // Ends a request; true when the window was closed meanwhile and has closed now.
    bool EndRequest();

    PageFetcher& fetcher_;
    Messages& messages_;
    // A request lets window events run; a second click meanwhile is ignored.
    bool requestRunning_ = false;
    std::optional<int> pendingClose_;
};

} // namespace vrk
