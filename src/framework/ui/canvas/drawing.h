#pragma once
// Drawing: the ordered command list a drawing function returns, replayed in order by the canvas. It can
// be compared as text: dump() gives one stable line per command, with numbers in their shortest exact
// form and live arguments as "@name=value".
// Plain value; any thread (dumping reads live Numbers, so the engine thread when there are any).

#include "framework/ui/canvas/command.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace framework::ui::canvas {

class Drawing {
public:
    Drawing() = default;
    Drawing(std::vector<Command> commands, std::size_t dropped) : m_commands(std::move(commands)), m_dropped(dropped) {}

    const std::vector<Command>& commands() const { return m_commands; }
    std::size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }
    // Commands refused past MAX_COMMANDS, or for an image address past MAX_IMAGE_ADDRESS_BYTES.
    std::size_t dropped() const { return m_dropped; }

    std::string dump() const;
    // Calls f with every live Number, in command order.
    template <class F>
    void for_each_live(F&& f) const;

private:
    std::vector<Command> m_commands;
    std::size_t m_dropped = 0;
};

// One command as its dump line.
std::string describe(const Command& command);

namespace detail {
void for_each_number(const Command& command, const std::function<void(const Number&)>& f);
}  // namespace detail

template <class F>
void Drawing::for_each_live(F&& f) const {
    for (const Command& command : m_commands)
        detail::for_each_number(command, [&](const Number& number) {
            if (number.is_live())
                f(number);
        });
}

}  // namespace framework::ui::canvas
