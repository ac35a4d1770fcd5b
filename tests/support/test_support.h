#pragma once

#include "core/support/clock.h"
#include "core/support/messages.h"
#include "core/support/progress.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vrk::test {

constexpr Date MakeDate(int year, unsigned month, unsigned day) {
    return Date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
}

// A clock that always says the same day.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date today) : today_(today) {}
    Date Today() const override { return today_; }
    std::chrono::sys_seconds LocalNow() const override {
        return std::chrono::sys_days{today_} + std::chrono::hours{12};
    }
    void Set(Date today) { today_ = today; }

private:
    Date today_;
};

// Records everything long work reports.
class RecordingProgress final : public ProgressDisplay {
public:
    std::vector<std::string> Texts;
    std::vector<int> MaxValues;
    std::vector<int> CurValues;
    int EventRuns = 0;

    void SetText(const std::string& text) override { Texts.push_back(text); }
    void SetMaxProgress(int value) override { MaxValues.push_back(value); }
    void SetCurProgress(int value) override { CurValues.push_back(value); }
    void LetEventsRun() override { ++EventRuns; }
};

// Records every message box instead of showing it.
class RecordingMessages final : public Messages {
public:
    struct Message {
        std::string Text;
        MessageIcon Icon;
        std::string Title;
    };
    std::vector<Message> Shown;

    void ShowMessage(std::string_view text, MessageIcon icon, std::string_view title) override {
        Shown.push_back({std::string(text), icon, std::string(title)});
    }

    // Questions asked, answered from Answers in turn; No once they run out.
    struct Question {
        std::string Text;
        std::string Title;
    };
    std::vector<Question> Asked;
    std::deque<bool> Answers;

    bool AskYesNo(std::string_view text, std::string_view title = {}) override {
        Asked.push_back({std::string(text), std::string(title)});
        if (Answers.empty()) {
            return false;
        }
        const bool yes = Answers.front();
        Answers.pop_front();
        return yes;
    }
};

// A shipped season file as the server sends it: its lines joined with ";".
inline std::string ShippedSeasonText(int leagueNumber) {
    std::ifstream file(std::string(VRK_SOURCE_DIR) + "/data/season-2019-20/liga" +
                       std::to_string(leagueNumber) + ".txt");
    std::string text;
    std::string line;
    while (std::getline(file, line)) {
        if (!text.empty()) {
            text += ';';
        }
        text += line;
    }
    return text;
}

} // namespace vrk::test
