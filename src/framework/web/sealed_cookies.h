#pragma once
// Sealed cookies: a profile's lasting cookies kept on disk encrypted, not in Chromium's own cookie file.
// Qt WebEngine 6.4 writes that file (SQLite, "Cookies") in the clear whatever key storage Chromium is
// told to use, so a session token of a web service would be readable by anything that reads the home
// folder. With a key from the Secret Service, a profile keeps its cookies in memory only and this
// store holds them: every cookie the engine adds or removes is followed, and those with an expiry
// (as Chromium would keep) are written, a second after the last change and when the profile ends,
// as "cookies.sealed" (0600): "TVXC1", a 12-byte nonce, AES-256-GCM of their JSON list, the 16-byte
// tag. At the profile's start they are put back before any page loads. A file that does not open
// with the key (another key, changed bytes) is warned about and left to be overwritten: the services
// then ask for a new sign-in. Without a key the profile keeps Chromium's own file, in its private
// folder, or, while a key exists that cannot be read, its cookies in memory only.
// Main thread (the web host process); owned by its profile.

#include "framework/core/private_folder.h"

#include <QNetworkCookie>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class QTimer;
class QWebEngineCookieStore;

namespace framework::web {

inline constexpr std::size_t COOKIE_KEY_BYTES = 32;
inline constexpr const char* SEALED_COOKIES_FILE = "cookies.sealed";
inline constexpr std::size_t MAX_SEALED_COOKIES_BYTES = 8 * 1024 * 1024;
inline constexpr std::size_t MAX_SEALED_COOKIES = 4000;
inline constexpr std::chrono::milliseconds SEALED_COOKIES_SAVE_DELAY{1000};

// Where profiles without a key keep their lasting cookies.
enum class WithoutKey : std::uint8_t {
    EngineFile,    // Chromium's own cookie file (no Secret Service on this machine)
    InMemoryOnly,  // nowhere past the run: a key exists but cannot be read now, and the sealed file is
                   // left as it is for a run that reads it
};

// The key profiles made from now on seal their cookies with (COOKIE_KEY_BYTES); none: they keep them as
// `without` says.
void set_cookie_sealing_key(std::optional<std::string> key, WithoutKey without = WithoutKey::EngineFile);
[[nodiscard]] const std::optional<std::string>& cookie_sealing_key();
[[nodiscard]] WithoutKey cookies_without_key();

// The sealed form of `plain`, and the plain text of a sealed form (the error says why it did not open; a
// text, as every caller's only answer to a file that does not open is to say so and let it be rewritten).
[[nodiscard]] std::string seal_bytes(std::string_view plain, std::string_view key);
[[nodiscard]] std::expected<std::string, std::string> open_sealed_bytes(std::string_view sealed, std::string_view key);

// Cookies as the sealed file's JSON list, and back (a cookie that does not read is skipped; at most
// MAX_SEALED_COOKIES).
[[nodiscard]] std::string write_cookie_list(const std::vector<QNetworkCookie>& cookies);
[[nodiscard]] std::vector<QNetworkCookie> read_cookie_list(std::string_view text);

class SealedCookies {
public:
    // Keeps the profile's folder, by its handle, as the file's place.
    SealedCookies(QWebEngineCookieStore* store, core::FolderHandle folder, std::string key);
    // Writes what changed since the last save.
    ~SealedCookies();
    SealedCookies(const SealedCookies&) = delete;
    SealedCookies& operator=(const SealedCookies&) = delete;

    // Puts the kept cookies into the store; call before any page of the profile loads.
    void restore();
    void save_now();

private:
    using Key = std::tuple<std::string, std::string, std::string>;  // name, domain, path
    void changed();

    QWebEngineCookieStore* m_store;
    core::FolderHandle m_folder;
    std::filesystem::path m_file;
    std::string m_key;
    std::map<Key, QNetworkCookie> m_cookies;
    bool m_dirty = false;
    std::unique_ptr<QTimer> m_save_timer;
};

}  // namespace framework::web
