#pragma once
// Ed25519 keys made in the test and manifests signed with them, as a release server signs its feed.
// Header only; any thread.

#include "framework/updater/feed_signature.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace framework::updater::testing {

class FeedKey {
public:
    FeedKey() {
        EVP_PKEY* made = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(context.get());
        EVP_PKEY_keygen(context.get(), &made);
        m_key.reset(made);
    }

    // Base64 of the 32 public key bytes, as the configuration holds it.
    std::string public_key() const {
        std::string bytes(32, '\0');
        std::size_t size = bytes.size();
        EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size);
        return encode_base64(bytes);
    }

    // The signature file's text for these bytes: Base64 of the signature over the context and the bytes.
    std::string sign(std::string_view manifest) const {
        const std::string message = signed_message(manifest);
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get());
        std::string signature(64, '\0');
        std::size_t size = signature.size();
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        return encode_base64(signature) + "\n";
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> m_key{nullptr, &EVP_PKEY_free};
};

}  // namespace framework::updater::testing
