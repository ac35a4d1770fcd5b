#pragma once

// The history window: the change list of every program version, from the data server
// or, without it, the program's own copy.

#include "desktop/support/secondary_window.h"

#include <string>

class QPlainTextEdit;

namespace vrk {

class Messages;
class PageFetcher;

class frmHistory final : public SecondaryWindow {
    Q_OBJECT

public:
    // Loading fills Text1, from the server when there is a connection.
    frmHistory(QWidget* owner, PageFetcher& fetcher, Messages& messages);

    QPlainTextEdit* Text1 = nullptr;

private:
    void Form_Load();
    // Shows Windows-1252 text with CR LF line ends as a Windows text box does.
    void SetText(const std::string& text);

    PageFetcher& fetcher_;
    Messages& messages_;
};

} // namespace vrk
