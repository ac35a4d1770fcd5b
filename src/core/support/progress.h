#pragma once

#include <string>

namespace vrk {

// What long work reports to the user: a status text, a bar, and a moment for pending
// window events to run. The desktop implements it with the status bar control.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetMaxProgress(int value) = 0;
    virtual void SetCurProgress(int value) = 0;
    virtual void LetEventsRun() = 0;
};

// For work nobody watches (benchmarks, tools).
class NullProgress final : public ProgressDisplay {
public:
    void SetText(const std::string&) override {}
    void SetMaxProgress(int) override {}
    void SetCurProgress(int) override {}
    void LetEventsRun() override {}
};

} // namespace vrk
