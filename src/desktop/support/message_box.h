#pragma once

#include "core/support/messages.h"

#include <string>
#include <utility>

class QWidget;

namespace vrk {

// Messages as modal message boxes over the given window, captioned with the
// application's title unless a title is given.
class MessageBoxMessages final : public Messages {
public:
    explicit MessageBoxMessages(std::string applicationTitle, QWidget* parent = nullptr)
        : applicationTitle_(std::move(applicationTitle)), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title = {}) override;
    // Yes and No under the information icon, Yes the default.
    bool AskYesNo(std::string_view text, std::string_view title = {}) override;

private:
    std::string applicationTitle_;
    QWidget* parent_;
};

} // namespace vrk
