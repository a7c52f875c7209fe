#pragma once
// AutostartEntry: opening at login on Linux desktops, as the XDG autostart entry
// "<config>/autostart/<app id>.desktop" (<config> is $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config). Present and not hidden or disabled means on. The entry is written through a
// temporary file and a rename so a crash never leaves half an entry, and its Exec line quotes the
// executable by the desktop-entry rules so that no path can add arguments or field codes.
// Any thread; touches only files.

#include "framework/desktop/desktop_error.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace framework::desktop {

struct LoginItemSpec {
    std::string app_id;                  // reverse-domain identifier; names the entry file
    std::string display_name;            // the entry's Name
    std::filesystem::path executable;    // absolute path of the program
    std::vector<std::string> arguments;  // given to the program when the desktop starts it
};

class AutostartEntry {
public:
    // An entry larger than this is not ours; its state is read from its first 64 KiB only.
    static constexpr std::size_t MAX_ENTRY_BYTES = 64 * 1024;

    explicit AutostartEntry(LoginItemSpec spec) : m_spec(std::move(spec)) {}

    // The entry's path, from the environment as it is now. Fails with `invalid` for an identifier
    // that is not a plain reverse-domain name, `unavailable` when neither XDG_CONFIG_HOME nor HOME
    // gives a folder.
    [[nodiscard]] std::expected<std::filesystem::path, DesktopError> path() const;

    [[nodiscard]] std::expected<bool, DesktopError> is_enabled() const;
    // Writes the entry (creating the autostart folder) or removes it; removing an absent entry succeeds.
    [[nodiscard]] std::expected<void, DesktopError> set_enabled(bool enabled) const;

    // The entry's text for this spec; an `invalid` error when a field holds control characters.
    [[nodiscard]] std::expected<std::string, DesktopError> text() const;

private:
    LoginItemSpec m_spec;
};

// One argument of an Exec line, quoted and escaped by the desktop-entry rules.
std::string quote_exec_argument(std::string_view argument);

}  // namespace framework::desktop
