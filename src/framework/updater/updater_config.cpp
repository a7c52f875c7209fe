/*
 * Turns a JSON text, from the file the environment names or from the compiled-in copy, into a
 * checked configuration. Fields are read and type-checked first, then the feed address is settled,
 * then the key. The first rule broken ends the reading with an error, so a caller never gets a
 * half-filled configuration.
 */
#include "framework/updater/updater_config.h"

#include "framework/json/json.h"
#include "framework/storage/atomic_file.h"
#include "framework/updater/feed_signature.h"

#include <cstdlib>
#include <cstring>

namespace framework::updater {

namespace {

// Takes exactly one slash with text on both sides, at most 200 bytes: "owner/repo" passes;
// "/repo", "owner/" and "a/b/c" do not. The name goes unescaped into the feed address, so
// characters such as "?", "#" and "%" that would change its meaning are refused.
bool is_repository(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == text.size() ||
        text.find('/', slash + 1) != std::string_view::npos || text.size() > 200)
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == '/'))
            return false;
    return true;
}

}  // namespace

std::expected<UpdaterConfig, UpdateError> read_updater_config(std::string_view text) {
    json::ParseOptions options;
    options.max_bytes = MAX_CONFIG_BYTES;
    const auto parsed = json::parse(text, options);
    if (!parsed)
        return update_failure(UpdateErrorKind::Unconfigured, parsed.error().text);
    const json::Value& root = *parsed;
    if (!root.is_object())
        return update_failure(UpdateErrorKind::Unconfigured, json::invalid_type(root, "a map").text);
    // Keeps three outcomes apart: an error for a wrong type, an empty optional for a key that is
    // absent or null, else the string. An empty string counts as set.
    const auto text_of = [&](std::string_view key) -> std::expected<std::optional<std::string>, UpdateError> {
        const auto found = root.find(key);
        if (found == root.end() || found->is_null())
            return std::nullopt;
        if (!found->is_string())
            return update_failure(UpdateErrorKind::Unconfigured,
                                  std::string(key) + ": " + json::invalid_type(*found, "a string").text);
        return found->get<std::string>();
    };
    const auto github = text_of("github");
    const auto url = text_of("url");
    const auto key = text_of("publicKey");
    // Must come before the optionals are used below: it returns the first type error, in the order
    // github, url, publicKey.
    for (const auto* read : {&github, &url, &key})
        if (!*read)
            return std::unexpected(read->error());
    // Equal flags mean both are set or neither is; past this line exactly one is, so the else
    // branch below may dereference url.
    if (github->has_value() == url->has_value())
        return update_failure(UpdateErrorKind::Unconfigured, "set one of github and url");
    UpdaterConfig config;
    if (const auto allow = root.find("allowHttp"); allow != root.end() && !allow->is_null()) {
        if (!allow->is_boolean())
            return update_failure(UpdateErrorKind::Unconfigured,
                                  "allowHttp: " + json::invalid_type(*allow, "a boolean").text);
        config.allow_http = allow->get<bool>();
    }
    if (github->has_value()) {
        if (!is_repository(**github))
            return update_failure(UpdateErrorKind::Unconfigured, "github: expected \"owner/repo\"");
        config.feed_address = "https://github.com/" + **github + "/releases/latest/download/latest.json";
    } else {
        config.feed_address = **url;
        const bool https = config.feed_address.starts_with("https://");
        const bool http = config.feed_address.starts_with("http://");
        if (!https && !(http && config.allow_http))
            return update_failure(UpdateErrorKind::Unconfigured,
                                  "url: " + config.feed_address + " is not an https address");
    }
    if (!key->has_value())
        return update_failure(UpdateErrorKind::Unconfigured,
                              "publicKey: missing: every feed needs the key its signature verifies with");
    // Decoded only to check it; the configuration keeps the Base64 text.
    if (const auto bytes = read_public_key(**key); !bytes)
        return std::unexpected(bytes.error());
    config.public_key = **key;
    return config;
}

std::expected<UpdaterConfig, UpdateError> load_updater_config() {
    const char* named = std::getenv(UPDATER_CONFIG_VARIABLE);
    // A variable set to nothing counts as unset.
    if (named == nullptr || std::strlen(named) == 0)
        return read_updater_config(embedded_updater_config());
    const auto text = storage::read_whole_file(named, MAX_CONFIG_BYTES);
    // A named file that cannot be read is an error, with no fallback to the compiled-in
    // configuration.
    if (!text)
        return update_failure(UpdateErrorKind::Unconfigured,
                              std::string(named) + ": " + std::strerror(text.error().system_error));
    return read_updater_config(*text);
}

}  // namespace framework::updater
