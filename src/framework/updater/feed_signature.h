#pragma once
// The release feed's signature check: Ed25519 (OpenSSL) over a fixed 20-byte context text, one zero byte
// and the manifest's bytes exactly as fetched, against the public key of the updater's configuration,
// both in standard Base64. Also the SHA-256 every downloaded file is checked by.
// Pure functions; any thread.

#include "framework/updater/update_error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace framework::updater {

// Tells this feed's signatures from any other use of the same key.
inline constexpr std::string_view SIGNATURE_CONTEXT = "tolvex-update-feed-1";
static_assert(SIGNATURE_CONTEXT.size() == 20);

inline constexpr std::string_view NOT_SIGNED = "the manifest is not signed";
inline constexpr std::string_view SIGNATURE_MISMATCH = "the signature does not match the app's publicKey";

// Standard Base64 with its padding; nothing for any other text (white space included).
[[nodiscard]] std::optional<std::string> decode_base64(std::string_view text);
[[nodiscard]] std::string encode_base64(std::string_view bytes);

// The 32 key bytes, or "publicKey: <the key's problem>" (Unconfigured).
[[nodiscard]] std::expected<std::string, UpdateError> read_public_key(std::string_view base64);

// The bytes a signature covers: the context text, a zero byte, the manifest.
[[nodiscard]] std::string signed_message(std::string_view manifest);

// Checks the signature file's text (white space around it ignored) over the manifest. The errors are
// SIGNATURE_MISMATCH (NotSigned) and read_public_key's.
[[nodiscard]] std::expected<void, UpdateError> verify_manifest(std::string_view manifest,
                                                               std::string_view signature_text,
                                                               std::string_view public_key_base64);

// Lower-case hexadecimal SHA-256.
[[nodiscard]] std::string sha256_hex(std::string_view bytes);
// Two hexadecimal hashes, compared without regard to letter case.
[[nodiscard]] bool same_hash(std::string_view a, std::string_view b);

}  // namespace framework::updater
