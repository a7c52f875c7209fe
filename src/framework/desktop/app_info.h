#pragma once
// AppInfo: the program's description of itself (identifier, name, version, build number and whether it
// is a development build), handed to the launcher with the embedded configuration and kept by the
// framework for the parts that show or send it. Each field stands alone: a field the reader could not
// take is absent and leaves the others as they are.
// Plain value; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace framework::desktop {

struct AppInfo {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::uint64_t> build;
    std::optional<bool> development;

    bool operator==(const AppInfo&) const = default;
};

}  // namespace framework::desktop
