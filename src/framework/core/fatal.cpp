/*
 * Prints the message by its length, since a string_view need not end in a zero, then aborts.
 */
#include "framework/core/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace framework::core {

void fatal(std::string_view message) {
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace framework::core
