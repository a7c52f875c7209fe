#pragma once
// Layout animation requests: a caller about to change a window's layout asks that the change be
// animated; the element tree takes the request at its next layout pass and animates the elements that
// appear, move or resize, and disappear with the transitions given. The defaults are the platform's
// usual ones (appear: ease-out opacity over 180 ms after 120 ms; move: ease-in-out opacity over 240 ms;
// disappear: ease-out opacity over 120 ms). Callers skip the request under reduced motion.
// Plain values; the mailbox is owned by one window, engine thread only.

#include "framework/tasks/clock.h"
#include "framework/ui/animation/easing.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace framework::ui::animation {

enum class LayoutAnimatedProperty : std::uint8_t { Opacity };

struct LayoutTransition {
    Easing easing = Easing::ease_in_out();
    LayoutAnimatedProperty property = LayoutAnimatedProperty::Opacity;
    tasks::Duration duration{};
    tasks::Duration delay{};

    bool operator==(const LayoutTransition&) const = default;
};

struct LayoutAnimationRequest {
    LayoutTransition appear{Easing::ease_out(), LayoutAnimatedProperty::Opacity, std::chrono::milliseconds(180),
                            std::chrono::milliseconds(120)};
    LayoutTransition update{Easing::ease_in_out(), LayoutAnimatedProperty::Opacity, std::chrono::milliseconds(240),
                            tasks::Duration::zero()};
    LayoutTransition disappear{Easing::ease_out(), LayoutAnimatedProperty::Opacity, std::chrono::milliseconds(120),
                               tasks::Duration::zero()};

    bool operator==(const LayoutAnimationRequest&) const = default;
};

// One window's pending request: a later request before the layout pass replaces the earlier one.
class LayoutAnimationMailbox {
public:
    void request(const LayoutAnimationRequest& request) { m_pending = request; }
    bool has_pending() const { return m_pending.has_value(); }
    // The element tree calls this at the layout pass that applies the request.
    std::optional<LayoutAnimationRequest> take() {
        auto taken = m_pending;
        m_pending.reset();
        return taken;
    }

private:
    std::optional<LayoutAnimationRequest> m_pending;
};

}  // namespace framework::ui::animation
