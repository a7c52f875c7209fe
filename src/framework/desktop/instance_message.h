#pragma once
// The message a later launch sends to the running instance: a header line, one line per argument
// ("a " and the percent-encoded argument, so any byte survives) and an end line. Parsing is strict
// and capped, since any process of the user could write to the socket.
// Pure functions; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::desktop {

std::string encode_instance_message(const std::vector<std::string>& arguments);

enum class InstanceMessageState { Incomplete, Complete, Malformed };

struct ParsedInstanceMessage {
    InstanceMessageState state = InstanceMessageState::Incomplete;
    std::vector<std::string> arguments;
};

// Reads what has arrived so far; incomplete until the end line is there. More than `max_arguments`
// arguments, or more than `max_bytes` bytes, is malformed.
ParsedInstanceMessage parse_instance_message(std::string_view bytes, std::size_t max_bytes, std::size_t max_arguments);

}  // namespace framework::desktop
