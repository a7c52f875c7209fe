#pragma once
// The key the web host seals the services' lasting cookies with, kept in the Secret Service under
// "webhost.cookie-key" and made there only when that entry is truly missing. A store that cannot be
// asked now (locked, the unlock prompt dismissed, no answer in time, another failure) is not a missing
// entry: a new key then would leave the profiles' sealed cookies unopenable for good, so the profiles
// run with their cookies in memory only this time and leave the sealed files as they are. Without a
// Secret Service at all the profiles keep the engine's own cookie file, as they always have.
// Engine thread (the credential calls end there).

#include "framework/tasks/task.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvex::windows {

// The Secret Service entry of the cookie key.
inline constexpr std::string_view COOKIE_KEY_ENTRY = "webhost.cookie-key";

struct CookieKeeping {
    enum class Kind : std::uint8_t {
        Sealed,        // with `key` (Base64 of 32 bytes)
        EngineFile,    // no Secret Service: the engine's own cookie file, in the profile's private folder
        InMemoryOnly,  // the key is not readable now: nothing lasting is written, the sealed file stays
    };
    Kind kind = Kind::EngineFile;
    std::string key;

    bool operator==(const CookieKeeping&) const = default;
};

// Reads the key, or makes and stores one when the entry is missing; how the profiles keep cookies.
[[nodiscard]] framework::tasks::Task<CookieKeeping> find_cookie_key();

// The web host's first request: {"op":"seal_cookies","key":base64|null,"in_memory_only":bool}.
[[nodiscard]] nlohmann::json seal_cookies_request(const CookieKeeping& keeping);

}  // namespace tolvex::windows
