#pragma once
// Keeping an unreadable stored value: when a stored text cannot be read, its owner starts from defaults and
// its next save would overwrite the text, losing what the user had (one bad member loses a whole library).
// Before that first overwrite the owner copies the old text to "<key>.unreadable.json" in the data folder,
// where the user or a later version can recover it, and the log says where it went.
// Any thread (it writes a file; the persistence layer calls it on the engine thread before a save).

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::storage {

// Writes `text` to the side file of `key` and logs a warning under `log_target` naming the file; on failure
// logs an error under `log_target` and returns it. A side file that already holds another text is kept and
// the next free name is used ("<key>.unreadable.2.json", ...). (A text, not a kind: the caller's only
// answer to any failure is to keep the old text by not saving, and to log why.)
[[nodiscard]] std::expected<std::filesystem::path, std::string> set_aside_unreadable(std::string_view key,
                                                                                     std::string_view text,
                                                                                     std::string_view log_target);

// The side file's name for `key`: the key itself when it is a plain file name, otherwise the key with every
// byte other than letters, digits, ".", "-" and "_" replaced by "_" and a hash of the whole key appended, so
// that no key can name a path outside the data folder. `copy` 1 is the first file, 2 the second, ...
std::string unreadable_file_name(std::string_view key, int copy = 1);

}  // namespace framework::storage
