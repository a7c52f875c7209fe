#pragma once
// new_id: the ids the program makes for its own records (a play's key, a local playlist's id): 16
// lower-case hexadecimal digits from 8 bytes of the operating system's random source, so ids made on
// different runs and machines do not collide in practice.
// Any thread.

#include <string>

namespace tolvex::library {

[[nodiscard]] std::string new_id();

}  // namespace tolvex::library
