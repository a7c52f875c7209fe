#pragma once
// The framework's fatal stop: a broken contract inside the program ends it with a fixed message.
// Used where only a programming error can lead (a store read before it exists, a node touched off the
// engine thread); bad outside input never reaches it. Any thread.

#include <string_view>

namespace framework::core {

// Writes "fatal: <message>" to standard error and aborts. Tests check the message with death tests.
[[noreturn]] void fatal(std::string_view message);

}  // namespace framework::core
