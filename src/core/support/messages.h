#pragma once

#include <string_view>

namespace vrk {

enum class MessageIcon { Information, Exclamation, Warning, Critical };

// Message boxes. Texts are Windows-1252; an empty title means the application's title.
class Messages {
public:
    virtual ~Messages() = default;
    virtual void ShowMessage(std::string_view text, MessageIcon icon,
                             std::string_view title = {}) = 0;
    // A question with Yes and No; true for Yes. Where nobody can answer, No.
    virtual bool AskYesNo(std::string_view /*text*/, std::string_view /*title*/ = {}) {
        return false;
    }
};

} // namespace vrk
