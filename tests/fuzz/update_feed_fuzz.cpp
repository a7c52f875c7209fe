// The update feed's readers on bytes from a server: the manifest, the updater's configuration, versions
// and the Base64 of keys and signatures, and the signature check itself. Promises held: every error has
// a text; a manifest that reads holds a semantic version and stays within its caps; Base64 that decodes
// encodes back to the same text; a configuration that reads names an http(s) feed and a 32-byte key;
// a signature never verifies against a key that did not make it.

#include "framework/updater/feed_manifest.h"
#include "framework/updater/feed_signature.h"
#include "framework/updater/semver.h"
#include "framework/updater/updater_config.h"
#include "fuzz/support/fuzz_support.h"

#include <cstdint>
#include <string_view>

namespace {

namespace updater = framework::updater;
using tolvex::fuzz::check;

// A key no signature in the corpus was made with.
constexpr std::string_view FOREIGN_KEY = "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto manifest = updater::read_feed_manifest(text);
    if (manifest) {
        check(updater::parse_semver(manifest->version).has_value(), "a read manifest without a semantic version");
        check(manifest->platforms.size() <= updater::MAX_FEED_ENTRIES, "more platforms than the cap");
        check(manifest->localized_notes.size() <= updater::MAX_FEED_ENTRIES, "more notes files than the cap");
        for (const auto& [key, asset] : manifest->platforms)
            check(asset.deltas.size() <= updater::MAX_FEED_ENTRIES, "more patches than the cap");
    } else {
        check(!manifest.error().message.empty(), "a manifest error without a text");
    }

    const auto config = updater::read_updater_config(text);
    if (config) {
        check(config->feed_address.starts_with("https://") || config->feed_address.starts_with("http://"),
              "a configuration naming a feed that is not http(s)");
        check(updater::read_public_key(config->public_key).has_value(), "a configuration without a key");
    } else {
        check(!config.error().message.empty(), "a configuration error without a text");
    }

    if (const auto bytes = updater::decode_base64(text))
        check(updater::encode_base64(*bytes) == text, "Base64 with two spellings");
    if (const auto version = updater::parse_semver(text))
        check(updater::compare_semver(*version, *version) == std::strong_ordering::equal, "a version unlike itself");

    // The first line as the signature file, the rest as the manifest.
    const auto line = text.find('\n');
    if (line != std::string_view::npos) {
        const auto verified = updater::verify_manifest(text.substr(line + 1), text.substr(0, line), FOREIGN_KEY);
        check(!verified && verified.error().kind == updater::UpdateErrorKind::NotSigned,
              "a signature verified by a foreign key");
    }
    return 0;
}
