/*
 * Checks the manifest's Ed25519 signature and holds the base64 and SHA-256 helpers that go with
 * it. verify_manifest decodes the key and the signature to raw bytes, rebuilds the signed message
 * and gives all three to OpenSSL. A bad key is Unconfigured, while every later failure gives the
 * same mismatch error, whatever its cause. The functions keep no state, and the OpenSSL objects
 * are freed on every return.
 */
#include "framework/updater/feed_signature.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace framework::updater {

namespace {

// A character's position is its 6-bit value, for decoding and encoding alike.
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t PUBLIC_KEY_BYTES = 32;
constexpr std::size_t SIGNATURE_BYTES = 64;
// Long enough to show a well-formed key whole, as 32 bytes make 44 characters of base64.
constexpr std::size_t MAX_SHOWN_KEY = 60;

// '=' is not in the alphabet and gives -1, which is how padding in a wrong place gets refused.
int sextet(char c) {
    const auto at = ALPHABET.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::unexpected<UpdateError> signature_mismatch() {
    return update_failure(UpdateErrorKind::NotSigned, std::string(SIGNATURE_MISMATCH));
}

// Strips the ends only, such as a final newline in the signature file; white space inside stays
// and fails the decoding.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Strict: the length must be a multiple of four, and line breaks or missing padding give nullopt.
// Empty text is valid and decodes to an empty string.
std::optional<std::string> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        const bool last = at + 4 == text.size();
        std::array<int, 4> values{};
        int padding = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const char c = text[at + i];
            // Padding counts only in the last two places of the last group, so "QQ==" passes while
            // "Q===" reaches sextet() and fails.
            if (c == '=' && last && i >= 2) {
                ++padding;
                values[i] = 0;
                continue;
            }
            if (padding > 0)
                return std::nullopt;  // a character after padding
            values[i] = sextet(c);
            if (values[i] < 0)
                return std::nullopt;
        }
        // Four 6-bit values make 24 bits: "QUI=" is 16, 20, 8, 0, so 0x414200, and its one '='
        // drops the low byte, leaving 0x41 0x42. "QUJ=" would give 0x414240 and is refused below,
        // as the dropped byte is not zero.
        const std::uint32_t group =
            (static_cast<std::uint32_t>(values[0]) << 18) | (static_cast<std::uint32_t>(values[1]) << 12) |
            (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
        // Bits the padding drops must be zero, so each byte string has one spelling.
        if ((padding == 1 && (group & 0xff) != 0) || (padding == 2 && (group & 0xffff) != 0))
            return std::nullopt;
        bytes.push_back(static_cast<char>((group >> 16) & 0xff));
        if (padding < 2)
            bytes.push_back(static_cast<char>((group >> 8) & 0xff));
        if (padding < 1)
            bytes.push_back(static_cast<char>(group & 0xff));
    }
    return bytes;
}

std::string encode_base64(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = 0;
        // Absent bytes count as zero. The cast to unsigned char keeps a byte of 0x80 or more from
        // being sign-extended over the bits already in the group.
        for (std::size_t i = 0; i < 3; ++i)
            group = (group << 8) | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        // n bytes fill n + 1 characters and '=' fills the rest: two bytes 0x41 0x42 give "QUI=".
        for (std::size_t i = 0; i < 4; ++i)
            text.push_back(i <= n ? ALPHABET[(group >> (18 - 6 * i)) & 0x3f] : '=');
    }
    return text;
}

std::expected<std::string, UpdateError> read_public_key(std::string_view base64) {
    const auto bytes = decode_base64(base64);
    if (bytes && bytes->size() == PUBLIC_KEY_BYTES)
        return *bytes;
    // The rejected text is cut and its control and non-ASCII bytes become '?', so the message
    // stays short and on one line.
    std::string shown(base64.substr(0, MAX_SHOWN_KEY));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            c = '?';
    return update_failure(UpdateErrorKind::Unconfigured, "publicKey: `" + shown + "`: expected 32 bytes of base64");
}

// The signature covers the context and a zero byte as well as the manifest, so a signer must build
// exactly these bytes; a signature over the bare manifest does not verify.
std::string signed_message(std::string_view manifest) {
    std::string message(SIGNATURE_CONTEXT);
    message.push_back('\0');
    message.append(manifest);
    return message;
}

std::expected<void, UpdateError> verify_manifest(std::string_view manifest, std::string_view signature_text,
                                                 std::string_view public_key_base64) {
    const auto key = read_public_key(public_key_base64);
    if (!key)
        return std::unexpected(key.error());
    const auto signature = decode_base64(trimmed(signature_text));
    if (!signature || signature->size() != SIGNATURE_BYTES)
        return signature_mismatch();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                    key->size()),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 hashes internally; OpenSSL expects null here and the
    // whole message in one EVP_DigestVerify call.
    if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return signature_mismatch();
    const std::string message = signed_message(manifest);
    const int verified =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                         reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // OpenSSL returns 1 for a match, 0 for a mismatch and may return a negative value on error, so
    // a test for non-zero would accept errors.
    if (verified != 1)
        return signature_mismatch();
    return {};
}

// Gives 64 lowercase characters, the high half of each byte first: 0xa5 becomes "a5".
std::string sha256_hex(std::string_view bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    constexpr std::string_view HEX = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest) {
        text.push_back(HEX[b >> 4]);
        text.push_back(HEX[b & 0xf]);
    }
    return text;
}

// Ignores ASCII case, so a manifest may write its hashes in capitals. Lengths are compared first,
// so cut or empty text cannot match a full digest.
bool same_hash(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace framework::updater
