/*
 * Keeps a profile's lasting cookies in one file encrypted with AES-256-GCM, while the engine
 * itself holds them in memory only. The store's signals keep a copy of its cookies up to date;
 * each change starts a delayed save, which filters the copy, writes it as JSON, seals it and
 * replaces the file. Restoring runs the other way and hands the cookies to the store, whose
 * signals then fill the copy. The key and the choice for runs without one are process-wide and are
 * read when a profile is made, so they must be set before that.
 */
#include "framework/web/sealed_cookies.h"

#include "framework/core/random_bytes.h"
#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/web/web_log.h"

#include <QDateTime>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cerrno>

namespace framework::web {

namespace {

// A sealed file is this mark, the nonce, the encrypted text and the tag, in that order: 5 + 12 +
// 16 = 33 bytes more than the plain text.
constexpr std::string_view MAGIC = "TVXC1";
constexpr std::size_t NONCE_BYTES = 12;
constexpr std::size_t TAG_BYTES = 16;

// The second field counts only while there is no key.
struct Sealing {
    std::optional<std::string> key;
    WithoutKey without = WithoutKey::EngineFile;
};

Sealing& sealing() {
    static Sealing value;
    return value;
}

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// A cookie without a leading dot in its domain was set for its host alone: it goes back that way.
bool is_host_only(const QNetworkCookie& cookie) {
    return !cookie.domain().startsWith(QLatin1Char('.'));
}

// Checked both when saving and when restoring, since a cookie can expire while it lies in the
// file.
bool is_kept(const QNetworkCookie& cookie) {
    return !cookie.isSessionCookie() && cookie.expirationDate() > QDateTime::currentDateTimeUtc();
}

}  // namespace

// Replaces key and fallback together. Profiles already made are not affected: each SealedCookies
// has its own copy of the key.
void set_cookie_sealing_key(std::optional<std::string> key, WithoutKey without) {
    sealing() = Sealing{std::move(key), without};
}

const std::optional<std::string>& cookie_sealing_key() {
    return sealing().key;
}

WithoutKey cookies_without_key() {
    return sealing().without;
}

std::string seal_bytes(std::string_view plain, std::string_view key) {
    std::string nonce(NONCE_BYTES, '\0');
    // GCM loses its protection if a nonce is used twice with one key, so every sealing draws a new
    // one; it is no secret and is stored as it is.
    core::fill_random_bytes(std::span(reinterpret_cast<std::uint8_t*>(nonce.data()), nonce.size()));
    std::string sealed(MAGIC);
    sealed += nonce;
    const std::size_t body_at = sealed.size();
    // GCM output is as long as its input, so the full size is known now. The pointer into the
    // string is taken after this, because a resize may move the bytes.
    sealed.resize(body_at + plain.size() + TAG_BYTES);
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(sealed.data() + body_at);
    // The order matters: the key's length is checked before OpenSSL reads 32 bytes from it, and
    // the tag exists only after the final step.
    const bool ok =
        context && key.size() == COOKIE_KEY_BYTES &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes_of(key), bytes_of(nonce)) == 1 &&
        EVP_EncryptUpdate(context.get(), out, &written, bytes_of(plain), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), out + written, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TAG_BYTES), out + written + last) ==
            1;
    // Empty text can only mean failure, as even an empty input seals to 33 bytes.
    if (!ok)
        return {};
    return sealed;
}

std::expected<std::string, std::string> open_sealed_bytes(std::string_view sealed, std::string_view key) {
    // The length check also keeps the subtraction of TAG_BYTES below from wrapping around.
    if (!sealed.starts_with(MAGIC) || sealed.size() < MAGIC.size() + NONCE_BYTES + TAG_BYTES)
        return std::unexpected(std::string("not a sealed cookie file"));
    if (key.size() != COOKIE_KEY_BYTES)
        return std::unexpected(std::string("the key is not 32 bytes"));
    // With a file of 133 bytes, the nonce is bytes 5 to 16, the body the remaining 116, the
    // encrypted text its first 100 and the tag its last 16.
    const std::string_view nonce = sealed.substr(MAGIC.size(), NONCE_BYTES);
    const std::string_view body = sealed.substr(MAGIC.size() + NONCE_BYTES);
    const std::string_view cipher = body.substr(0, body.size() - TAG_BYTES);
    // A copy, because the OpenSSL call that sets the tag takes a pointer to writable bytes.
    std::string tag(body.substr(cipher.size()));
    std::string plain(cipher.size(), '\0');
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The final step compares the tag, so it must be set before it. Decrypted bytes are already in
    // the buffer by then, but they are returned only if the comparison succeeds.
    const bool ok =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes_of(key), bytes_of(nonce)) == 1 &&
        EVP_DecryptUpdate(context.get(), out, &written, bytes_of(cipher), static_cast<int>(cipher.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TAG_BYTES), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), out + written, &last) == 1;
    if (!ok)
        return std::unexpected(std::string("it does not open with the key (another key, or changed bytes)"));
    plain.resize(static_cast<std::size_t>(written + last));
    return plain;
}

std::string write_cookie_list(const std::vector<QNetworkCookie>& cookies) {
    nlohmann::json list = nlohmann::json::array();
    // The full raw form carries domain, path and expiry along with the value, which restoring
    // needs.
    for (const QNetworkCookie& cookie : cookies)
        list.push_back(cookie.toRawForm(QNetworkCookie::Full).toStdString());
    return list.dump();
}

std::vector<QNetworkCookie> read_cookie_list(std::string_view text) {
    std::vector<QNetworkCookie> cookies;
    // Exceptions are off: text that is not JSON gives a discarded value, which is no array, and so
    // an empty list.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array())
        return cookies;
    for (const auto& item : list) {
        if (cookies.size() >= MAX_SEALED_COOKIES)
            break;
        if (!item.is_string())
            continue;
        const auto parsed = QNetworkCookie::parseCookies(QByteArray::fromStdString(item.get<std::string>()));
        // Raw text can hold several cookies on separate lines; an entry must be exactly one. The
        // domain is required because restore() builds the cookie's origin from it.
        if (parsed.size() == 1 && !parsed.front().name().isEmpty() && !parsed.front().domain().isEmpty())
            cookies.push_back(parsed.front());
    }
    return cookies;
}

SealedCookies::SealedCookies(QWebEngineCookieStore* store, core::FolderHandle folder, std::string key)
    : m_store(store),
      m_folder(std::move(folder)),
      m_file(m_folder.path() / SEALED_COOKIES_FILE),
      m_key(std::move(key)),
      m_save_timer(std::make_unique<QTimer>()) {
    // The timer is also the context object of the connections below, so they end with it and no
    // signal reaches this object afterwards. The file path is built from m_folder, which the class
    // must therefore declare before m_file.
    m_save_timer->setSingleShot(true);
    QObject::connect(m_save_timer.get(), &QTimer::timeout, m_save_timer.get(), [this] { save_now(); });
    QObject::connect(
        store, &QWebEngineCookieStore::cookieAdded, m_save_timer.get(), [this](const QNetworkCookie& cookie) {
            // Name, domain and path together identify a cookie, so setting it again replaces the
            // earlier value.
            m_cookies[{cookie.name().toStdString(), cookie.domain().toStdString(), cookie.path().toStdString()}] =
                cookie;
            changed();
        });
    QObject::connect(
        store, &QWebEngineCookieStore::cookieRemoved, m_save_timer.get(), [this](const QNetworkCookie& cookie) {
            m_cookies.erase({cookie.name().toStdString(), cookie.domain().toStdString(), cookie.path().toStdString()});
            changed();
        });
}

SealedCookies::~SealedCookies() {
    m_save_timer->stop();
    // A change may still be waiting for the timer, which will not fire any more.
    if (m_dirty)
        save_now();
}

void SealedCookies::changed() {
    m_dirty = true;
    // Starting a running timer begins the wait anew, so a sign-in that sets many cookies at once
    // leads to one write.
    m_save_timer->start(SEALED_COOKIES_SAVE_DELAY);
}

// Needs the constructor's connections: the cookies set here come back as added, and without that
// the next save would leave them out.
void SealedCookies::restore() {
    const auto sealed = core::read_private_file_at(m_folder.fd(), SEALED_COOKIES_FILE, MAX_SEALED_COOKIES_BYTES);
    if (!sealed) {
        // A missing file is normal for a new profile and gives no warning.
        if (sealed.error().kind != core::FileErrorKind::NotFound)
            log::warn(WEB_LOG_TARGET, "web cookies: " + m_file.string() + " is not read: " + sealed.error());
        return;
    }
    const auto plain = open_sealed_bytes(*sealed, m_key);
    if (!plain) {
        log::warn(WEB_LOG_TARGET, "web cookies: " + m_file.string() + " is not read: " + plain.error() +
                                      "; the services will ask for a new sign-in");
        return;
    }
    for (QNetworkCookie cookie : read_cookie_list(*plain)) {
        if (!is_kept(cookie))
            continue;
        if (is_host_only(cookie)) {
            // With the domain cleared, the engine takes the host from this address and the cookie
            // stays with that host alone. A secure cookie needs an https origin to be accepted.
            const QUrl origin(QStringLiteral("%1://%2/").arg(cookie.isSecure() ? "https" : "http", cookie.domain()));
            cookie.setDomain(QString());
            m_store->setCookie(cookie, origin);
        } else {
            m_store->setCookie(cookie);
        }
    }
}

void SealedCookies::save_now() {
    m_dirty = false;
    std::vector<QNetworkCookie> kept;
    // The same cap as in read_cookie_list(), so that a file written here is read back whole.
    for (const auto& [key, cookie] : m_cookies)
        if (is_kept(cookie) && kept.size() < MAX_SEALED_COOKIES)
            kept.push_back(cookie);
    const std::string sealed = seal_bytes(write_cookie_list(kept), m_key);
    // The file on disk keeps its earlier contents.
    if (sealed.empty()) {
        log::warn(WEB_LOG_TARGET, "web cookies: cannot seal the cookies of " + m_file.parent_path().string());
        return;
    }
    const std::string name = SEALED_COOKIES_FILE;
    if (auto written = storage::replace_file_at(m_folder.fd(), m_folder.path(), name, "." + name + ".tmp", sealed);
        !written)
        log::warn(WEB_LOG_TARGET, "web cookies: " + written.error());
}

}  // namespace framework::web
