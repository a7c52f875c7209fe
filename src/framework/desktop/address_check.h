#pragma once
// Checks on addresses handed to the system's default handler. Only http and https addresses with a
// host, and file addresses of an existing local folder or a plain picture, sound or video file, are
// opened: any other scheme could start a program (mailto, custom handlers, smb), and a file of another
// type may have a handler that runs it (a launcher, an executable, a Windows program under Wine, a Java
// archive). Addresses often come from outside data, so this allows only what it knows, never trusts.
// Pure functions over the file system; any thread.

#include "framework/desktop/desktop_error.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::desktop {

inline constexpr std::size_t MAX_ADDRESS_BYTES = 8192;

// The address in the form to hand to the system (percent-encoded), or `refused` for a scheme other
// than http, https or file, or a file that is not a picture, sound or video; `invalid` for an address that does not
// parse.
[[nodiscard]] std::expected<std::string, DesktopError> check_open_address(std::string_view address);

// The file address of an existing folder; `invalid` for a relative path or anything but a folder.
[[nodiscard]] std::expected<std::string, DesktopError> folder_address(const std::filesystem::path& folder);

}  // namespace framework::desktop
