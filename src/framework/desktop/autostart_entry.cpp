/*
 * Turns opening at login on or off by writing, deleting and reading one desktop entry file. path()
 * checks the identifier and finds the folder; set_enabled() puts the output of text() there, and
 * is_enabled() parses what is there now, which the desktop may have changed. Nothing is cached
 * between calls, so each one sees the current environment and disk. System failures are carried as
 * errno values and become a DesktopError at the public methods.
 */
#include "framework/desktop/autostart_entry.h"

#include "framework/core/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::desktop {

namespace {

constexpr std::size_t MAX_APP_ID_BYTES = 255;
// A character from this set forces quotes around an argument. "%" is missing because doubling it
// is enough.
constexpr std::string_view RESERVED_EXEC_CHARACTERS = " \t\n\"'\\><~|&;$*?#()`";

// Permission failures and a read-only file system count as NotGranted; other errno values are
// System.
DesktopError error_from_errno(int error_number, const std::string& what) {
    const auto kind = (error_number == EACCES || error_number == EPERM || error_number == EROFS)
                          ? DesktopErrorKind::NotGranted
                          : DesktopErrorKind::System;
    return DesktopError{kind, what + ": " + std::strerror(error_number)};
}

// The identifier becomes a file name, so a slash, a leading dot or ".." must not get through:
// "org.example.App" passes, "../App" does not.
bool is_plain_app_id(std::string_view id) {
    if (id.empty() || id.size() > MAX_APP_ID_BYTES || id.front() == '.' || id.find("..") != std::string_view::npos)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == '_';
    });
}

// A line break in a value would start a new line of the entry. The cast matters where char is
// signed: UTF-8 bytes from 0x80 up would be negative, compare below 0x20 and get accented names
// rejected.
bool has_control_characters(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The general rule for string values: a backslash is written as two.
std::string escape_string_value(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// HOME must be absolute too. When neither variable serves, `found` is false and the returned path
// is empty.
std::filesystem::path config_home(bool& found) {
    found = true;
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".config";
    found = false;
    return {};
}

// Returns at most `cap` bytes; a longer file is cut there without an error.
std::expected<std::string, core::FileError> read_capped(const std::filesystem::path& path, std::size_t cap) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(core::file_error(errno));
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < cap) {
        const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, cap - bytes.size()));
        if (count < 0) {
            // Saved first, since close() may overwrite errno.
            const int error_number = errno;
            ::close(fd);
            return std::unexpected(core::file_error(error_number));
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

// Writes the whole text to a temporary file beside `path`, flushes it and renames it into place.
std::expected<void, int> write_atomically(const std::filesystem::path& path, const std::string& text) {
    // Being in the same folder keeps the rename within one file system, where it replaces the old
    // entry in one step.
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::unexpected(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0) {
            const int error_number = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::unexpected(error_number);
        }
        // write() may take only part of the text, so the loop goes on from what was accepted.
        done += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(error_number);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(error_number);
    }
    return {};
}

}  // namespace

// Doubles "%" first, then quotes if needed: `/opt/My App/50%` becomes `"/opt/My App/50%%"`, and
// `a$b` becomes `"a\$b"`. An empty argument becomes `""`, since otherwise it would vanish from the
// command line.
std::string quote_exec_argument(std::string_view argument) {
    std::string doubled;  // "%" starts a field code; a literal one is written twice
    for (char c : argument) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    const bool needs_quotes = doubled.empty() || doubled.find_first_of(RESERVED_EXEC_CHARACTERS) != std::string::npos;
    if (!needs_quotes)
        return doubled;
    std::string quoted = "\"";
    for (char c : doubled) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::expected<std::filesystem::path, DesktopError> AutostartEntry::path() const {
    if (!is_plain_app_id(m_spec.app_id))
        return std::unexpected(
            DesktopError{DesktopErrorKind::Invalid, "the application identifier is not a plain reverse-domain name"});
    bool found = false;
    const auto config = config_home(found);
    if (!found)
        return std::unexpected(
            DesktopError{DesktopErrorKind::Unavailable, "neither XDG_CONFIG_HOME nor HOME names a folder"});
    return config / "autostart" / (m_spec.app_id + ".desktop");
}

std::expected<std::string, DesktopError> AutostartEntry::text() const {
    if (!m_spec.executable.is_absolute())
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the executable path is not absolute"});
    if (has_control_characters(m_spec.display_name) || has_control_characters(m_spec.executable.string()) ||
        std::any_of(m_spec.arguments.begin(), m_spec.arguments.end(),
                    [](const std::string& argument) { return has_control_characters(argument); }))
        return std::unexpected(DesktopError{DesktopErrorKind::Invalid, "the login item holds control characters"});
    // Quoting each argument separately keeps the joining spaces as the only unquoted ones.
    std::string exec = quote_exec_argument(m_spec.executable.string());
    for (const auto& argument : m_spec.arguments)
        exec += ' ' + quote_exec_argument(argument);
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.0\n";
    text += "Name=" + escape_string_value(m_spec.display_name) + "\n";
    // Exec is escaped twice, once as an argument and once as a string value: `a$b` is quoted to
    // `"a\$b"` and stored as `"a\\$b"`. A reader undoes the string layer first, then the quoting.
    text += "Exec=" + escape_string_value(exec) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

// A missing file means off, while any other read failure is an error, so callers can tell "off"
// from "unknown".
std::expected<bool, DesktopError> AutostartEntry::is_enabled() const {
    auto entry_path = path();
    if (!entry_path)
        return std::unexpected(entry_path.error());
    auto bytes = read_capped(*entry_path, MAX_ENTRY_BYTES);
    if (!bytes) {
        if (bytes.error().kind == core::FileErrorKind::NotFound)
            return false;
        return std::unexpected(error_from_errno(bytes.error().system_error, "cannot read " + entry_path->string()));
    }
    // Desktops keep a disabled entry in place and mark it, rather than deleting it.
    std::string_view rest = *bytes;
    bool is_in_main_group = false;
    while (!rest.empty()) {
        // With no newline left, find() gives npos and `end` becomes the remaining size. For "ab"
        // that is 2, and the removal below is capped at 2 as well, so the last line is read and
        // the loop ends.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Keys in other groups do not decide whether the entry is on, so every group header
        // switches the flag.
        if (line.starts_with('['))
            is_in_main_group = line == "[Desktop Entry]";
        else if (is_in_main_group && (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false"))
            return false;
    }
    return true;
}

std::expected<void, DesktopError> AutostartEntry::set_enabled(bool enabled) const {
    auto entry_path = path();
    if (!entry_path)
        return std::unexpected(entry_path.error());
    if (!enabled) {
        // ENOENT and ENOTDIR both mean there is no entry at that path, which is the state asked
        // for.
        if (::unlink(entry_path->c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
            return std::unexpected(error_from_errno(errno, "cannot remove " + entry_path->string()));
        return {};
    }
    auto entry_text = text();
    if (!entry_text)
        return std::unexpected(entry_text.error());
    std::error_code error;
    // An existing folder is not an error here; failures come back in `error` instead of as an
    // exception.
    std::filesystem::create_directories(entry_path->parent_path(), error);
    if (error)
        return std::unexpected(error_from_errno(error.value(), "cannot create " + entry_path->parent_path().string()));
    auto written = write_atomically(*entry_path, *entry_text);
    if (!written)
        return std::unexpected(error_from_errno(written.error(), "cannot write " + entry_path->string()));
    return {};
}

}  // namespace framework::desktop
