#include "windows/cookie_key.h"

#include "framework/core/random_bytes.h"
#include "framework/log/log.h"
#include "plugins/webapp/webapp_host.h"
#include "secrets/secrets.h"

#include <QByteArray>

#include <array>
#include <cstddef>

namespace tolvex::windows {

namespace {

using framework::secrets::SecretErrorKind;
using plugins::webapp::LOG_TARGET;
constexpr std::size_t COOKIE_KEY_BYTES = 32;

bool is_cookie_key(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors).size() ==
           static_cast<qsizetype>(COOKIE_KEY_BYTES);
}

std::string new_cookie_key() {
    std::array<std::uint8_t, COOKIE_KEY_BYTES> bytes{};
    framework::core::fill_random_bytes(bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

// Without a Secret Service nothing could ever be sealed, and the engine's file is what the profiles have
// used on such a machine all along; any other failure is of a store that is there but did not answer now.
CookieKeeping without_key(SecretErrorKind kind) {
    return {kind == SecretErrorKind::Unavailable ? CookieKeeping::Kind::EngineFile : CookieKeeping::Kind::InMemoryOnly,
            {}};
}

}  // namespace

framework::tasks::Task<CookieKeeping> find_cookie_key() {
    auto reading = secrets::secret_get(std::string(COOKIE_KEY_ENTRY));
    const secrets::SecretRead kept = co_await std::move(reading);
    if (!kept) {
        const CookieKeeping keeping = without_key(kept.error().kind);
        framework::log::warn(LOG_TARGET, keeping.kind == CookieKeeping::Kind::EngineFile
                                             ? "web host: no key for the web cookies: " + kept.error()
                                             : "web host: the key of the web cookies is not readable now (" +
                                                   kept.error() +
                                                   "); this run keeps the web sign-ins in memory only and leaves "
                                                   "the sealed cookies as they are");
        co_return keeping;
    }
    if (*kept && is_cookie_key(**kept))
        co_return CookieKeeping{CookieKeeping::Kind::Sealed, **kept};
    // No entry, or one that holds no key (nothing can have been sealed with it): a new key.
    const std::string made = new_cookie_key();
    auto storing = secrets::secret_set(std::string(COOKIE_KEY_ENTRY), made);
    const auto stored = co_await std::move(storing);
    if (!stored) {
        framework::log::warn(LOG_TARGET, "web host: no key for the web cookies: " + stored.error());
        co_return without_key(stored.error().kind);
    }
    co_return CookieKeeping{CookieKeeping::Kind::Sealed, made};
}

nlohmann::json seal_cookies_request(const CookieKeeping& keeping) {
    const bool sealed = keeping.kind == CookieKeeping::Kind::Sealed;
    return {{"op", "seal_cookies"},
            {"key", sealed ? nlohmann::json(keeping.key) : nlohmann::json()},
            {"in_memory_only", keeping.kind == CookieKeeping::Kind::InMemoryOnly}};
}

}  // namespace tolvex::windows
