/*
 * Turns token JSON into OAuthTokens and back, and makes the random and hashed texts the sign-in
 * needs. read_token_reply() checks the service's reply and turns its relative lifetime into an
 * absolute time, which write_stored_tokens() saves and read_stored_tokens() restores. Both readers
 * use token_member(), so a token is held to the same rules whether it comes from the service or
 * from storage. random_url_token() and pkce_challenge() share url_base64().
 */
#include "plugins/oauth/oauth_tokens.h"

#include "framework/core/random_bytes.h"
#include "framework/json/parse.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <array>

namespace tolvex::plugins::oauth {

namespace json = framework::json;

namespace {

std::string url_base64(const QByteArray& bytes) {
    // Without padding, 32 bytes (256 bits at 6 bits a character) give 43 characters.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::unexpected<SourceError> unreadable(std::string text) {
    return std::unexpected(SourceError{SourceErrorKind::Unreadable, std::move(text)});
}

// Has three results: the text, an empty optional for a missing or null member, or an error for a
// wrong type, an empty text or one over the limit. The caller decides whether a missing member is
// acceptable. The error names the member but never repeats its value.
std::expected<std::optional<std::string>, SourceError> token_member(const json::Value& reply, const char* name) {
    const auto found = reply.find(name);
    if (found == reply.end() || found->is_null())
        return std::optional<std::string>{};
    if (!found->is_string())
        return unreadable(std::string(name) + " is not a text");
    const auto& text = found->get_ref<const std::string&>();
    if (text.empty() || text.size() > MAX_TOKEN_BYTES)
        return unreadable(std::string(name) + " is empty or too long");
    return std::optional<std::string>(text);
}

}  // namespace

std::expected<OAuthTokens, SourceError> read_token_reply(const json::Value& reply, std::int64_t now_ms) {
    if (!reply.is_object())
        return unreadable("the token reply is not an object");
    auto access = token_member(reply, "access_token");
    if (!access)
        return std::unexpected(access.error());
    // The outer check above caught a malformed member; this one catches an absent one.
    if (!*access)
        return unreadable("the token reply has no access_token");
    auto refresh = token_member(reply, "refresh_token");
    if (!refresh)
        return std::unexpected(refresh.error());
    OAuthTokens tokens{std::move(**access), std::move(*refresh), std::nullopt};
    // The lifetime is optional: without it expires_at_ms stays empty, which means unknown and not
    // expired.
    if (const auto found = reply.find("expires_in"); found != reply.end() && !found->is_null()) {
        // A lifetime sent as text, such as "3600", is refused and not converted.
        if (!found->is_number_integer() && !found->is_number_unsigned())
            return unreadable("expires_in is not a whole number");
        // An unsigned number is compared as unsigned, because one above the signed range could
        // turn negative if read as int64 and be misjudged.
        if (found->is_number_unsigned()
                ? found->get<std::uint64_t>() > MAX_EXPIRES_IN_SECONDS
                : (found->get<std::int64_t>() < 0 || found->get<std::int64_t>() > MAX_EXPIRES_IN_SECONDS))
            return unreadable("expires_in is out of range");
        const auto seconds = found->is_number_unsigned() ? static_cast<std::int64_t>(found->get<std::uint64_t>())
                                                         : found->get<std::int64_t>();
        // Seconds become milliseconds: 3600 gives now_ms + 3600000. The range check above keeps
        // the product at or below 315360000000, far from overflow.
        tokens.expires_at_ms = now_ms + seconds * 1000;
    }
    return tokens;
}

// A missing refresh token or expiry is written as null, which read_stored_tokens() takes as
// absent. The text holds the tokens themselves, so it belongs only in the credential store.
std::string write_stored_tokens(const OAuthTokens& tokens) {
    json::Value value = json::Value::object();
    value["access_token"] = tokens.access_token;
    value["refresh_token"] = tokens.refresh_token ? json::Value(*tokens.refresh_token) : json::Value(nullptr);
    value["expires_at_ms"] = tokens.expires_at_ms ? json::Value(*tokens.expires_at_ms) : json::Value(nullptr);
    return value.dump();
}

// Any failure, from broken JSON to a wrong member type, gives nullopt without a reason.
std::optional<OAuthTokens> read_stored_tokens(std::string_view text) {
    auto value = json::parse_lenient(text, MAX_TOKEN_REPLY_BYTES);
    if (!value || !value->is_object())
        return std::nullopt;
    auto access = token_member(*value, "access_token");
    auto refresh = token_member(*value, "refresh_token");
    // A missing refresh token is accepted, but a malformed one makes the whole entry unreadable.
    if (!access || !*access || !refresh)
        return std::nullopt;
    OAuthTokens tokens{std::move(**access), std::move(*refresh), std::nullopt};
    if (const auto found = value->find("expires_at_ms"); found != value->end() && !found->is_null()) {
        if (!found->is_number_integer())
            return std::nullopt;
        // Already an absolute time, so it is taken as stored, with no clock involved.
        tokens.expires_at_ms = found->get<std::int64_t>();
    }
    return tokens;
}

// Each call draws new bytes, so the verifier and the state of one sign-in are independent of each
// other.
std::string random_url_token() {
    std::array<std::uint8_t, 32> bytes{};
    framework::core::fill_random_bytes(bytes);
    return url_base64(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

std::string pkce_challenge(std::string_view verifier) {
    // Hashes the verifier's characters as they are sent, not the 32 bytes they encode, because the
    // service computes the same hash from the text it receives.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(verifier.data(), static_cast<qsizetype>(verifier.size())), QCryptographicHash::Sha256);
    return url_base64(digest);
}

}  // namespace tolvex::plugins::oauth
