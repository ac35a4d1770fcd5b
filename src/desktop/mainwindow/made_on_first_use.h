#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace vrk {

// A control array whose controls are made the first time anyone asks for one of them:
// the window makes them when they are about to be seen, and any other caller gets them
// made on the spot, in the state the window has kept for them meanwhile.
template <typename Control, std::size_t Count> class MadeOnFirstUse {
public:
    explicit MadeOnFirstUse(std::function<void()> make) : make_(std::move(make)) {}

    Control* operator[](std::size_t index) {
        make_();
        return controls_[index];
    }
    Control** begin() {
        make_();
        return controls_.data();
    }
    Control** end() {
        make_();
        return controls_.data() + Count;
    }
    static constexpr std::size_t size() { return Count; }

    // For the window: the controls as they are, all nullptr until made.
    std::array<Control*, Count>& Made() { return controls_; }
    const std::array<Control*, Count>& Made() const { return controls_; }

private:
    std::function<void()> make_;
    std::array<Control*, Count> controls_{};
};

} // namespace vrk
