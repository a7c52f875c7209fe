/*
 * Makes live numbers, whose reader runs again at each value() call, and reads and compares them
 * alongside constants.
 */
#include "framework/ui/canvas/number.h"

namespace framework::ui::canvas {

Number Number::live(std::string name, std::function<float()> read) {
    Number number;
    number.m_live = std::make_shared<const Live>(Live{std::move(name), std::move(read)});
    return number;
}

float Number::value() const {
    if (!m_live)
        return m_constant;
    return m_live->read ? m_live->read() : 0.0F;
}

const std::string& Number::name() const {
    static const std::string none;
    return m_live ? m_live->name : none;
}

bool Number::operator==(const Number& other) const {
    // Live numbers compare by shared binding: copies are equal, two separate live() calls are not,
    // even under one name, and a live number never equals a constant.
    if (m_live || other.m_live)
        return m_live == other.m_live;
    return m_constant == other.m_constant;
}

Number live_signal(std::string name, reactive::Signal<float> signal) {
    return Number::live(std::move(name), [signal] { return signal.is_alive() ? signal.get() : 0.0F; });
}

}  // namespace framework::ui::canvas
