#pragma once
// Number: a numeric argument of a canvas command, either a constant or a live value read when the
// canvas paints (a pan offset bound into the drawing), so a change repaints without running the
// drawing function again. A live value that cannot be read gives 0.
// Plain value; engine thread for reading a live one (its reader may touch reactive values).

#include "framework/reactive/signal.h"

#include <functional>
#include <memory>
#include <string>

namespace framework::ui::canvas {

class Number {
public:
    Number() = default;
    Number(float value) : m_constant(value) {}  // NOLINT: constants read as plain numbers at call sites
    Number(double value) : m_constant(static_cast<float>(value)) {}  // NOLINT
    Number(int value) : m_constant(static_cast<float>(value)) {}     // NOLINT

    // A value read at paint time. The name appears in the drawing's text dump.
    static Number live(std::string name, std::function<float()> read);

    // The constant, or the live value now.
    float value() const;
    bool is_live() const { return static_cast<bool>(m_live); }
    const std::string& name() const;

    // Same constant, or the same live binding.
    bool operator==(const Number& other) const;

private:
    struct Live {
        std::string name;
        std::function<float()> read;
    };

    float m_constant = 0;
    std::shared_ptr<const Live> m_live;
};

// A live value read from a signal, tracked; 0 once the signal is gone.
Number live_signal(std::string name, reactive::Signal<float> signal);

}  // namespace framework::ui::canvas
