/*
 * Reads the manifest's JSON into a FeedManifest through small readers that return either nothing
 * or the first error. They nest as the document does: read_map walks a named object and hands each
 * entry to read_asset or read_notes_file, and read_asset hands its patches to read_patch. Each
 * passes down a dotted path, so an error names the exact member. For optional members null counts
 * as absent, and members no reader asks for are ignored. A manifest is returned only when every
 * step has succeeded.
 */
#include "framework/updater/feed_manifest.h"

#include "framework/json/json.h"
#include "framework/updater/semver.h"

namespace framework::updater {

namespace {

using json::Value;
using Read = std::expected<void, UpdateError>;

// Top-level members have an empty parent path and get no leading dot: "version", but
// "platforms.linux-x86_64.size" deeper down.
std::string at(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

Read fail(std::string_view path, std::string_view message) {
    return update_failure(UpdateErrorKind::BadFeed, std::string(path) + ": " + std::string(message));
}

// The limit counts bytes, not characters. `out` is written only on success.
Read read_text(const Value& value, std::string_view path, std::string& out) {
    if (!value.is_string())
        return fail(path, json::invalid_type(value, "a string").text);
    // Taken by reference, so an overlong text is measured without being copied.
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > MAX_FEED_TEXT_BYTES)
        return fail(path, "longer than " + std::to_string(MAX_FEED_TEXT_BYTES) + " bytes");
    out = text;
    return {};
}

// Negative numbers, fractions and digits in quotes are all refused: -1, 1.5 and "12" fail alike.
Read read_count(const Value& value, std::string_view path, std::uint64_t& out) {
    if (!value.is_number_unsigned())
        return fail(path, json::invalid_type(value, "an unsigned integer").text);
    out = value.get<std::uint64_t>();
    return {};
}

// Null means the key is absent; a member holding JSON null still gives a pointer, so callers with
// optional members test is_null() too. The pointer leads into `object` and is good only while that
// lives.
const Value* member(const Value& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// A missing field is reported at the parent's path, a wrong type or length at the field's own:
// "platforms.linux-x86_64" against "platforms.linux-x86_64.url".
Read required_text(const Value& object, std::string_view path, std::string_view key, std::string& out) {
    const Value* value = member(object, key);
    if (!value)
        return fail(path, json::missing_field(key).text);
    return read_text(*value, at(path, key), out);
}

// All six members are required. The five texts share one loop over pairs of key and target field,
// and their order decides which missing one is reported. The first pair spells out its type so
// that the others can be bare braces.
Read read_patch(const Value& value, std::string_view path, FeedPatch& patch) {
    if (!value.is_object())
        return fail(path, json::invalid_type(value, "a map").text);
    for (const auto& [key, text] : {std::pair<std::string_view, std::string*>{"from", &patch.from},
                                    {"base", &patch.base},
                                    {"url", &patch.url},
                                    {"sha256", &patch.sha256},
                                    {"result", &patch.result}}) {
        if (auto read = required_text(value, path, key, *text); !read)
            return read;
    }
    const Value* size = member(value, "size");
    if (!size)
        return fail(path, json::missing_field("size").text);
    return read_count(*size, at(path, "size"), patch.size);
}

// Only `url` is required. An optional member is emplaced first so that its reader has something to
// write into; if that read fails, the error ends the whole parse and the half-filled asset is
// dropped.
Read read_asset(const Value& value, std::string_view path, FeedAsset& asset) {
    if (!value.is_object())
        return fail(path, json::invalid_type(value, "a map").text);
    if (auto read = required_text(value, path, "url", asset.url); !read)
        return read;
    if (const Value* hash = member(value, "sha256"); hash && !hash->is_null()) {
        asset.sha256.emplace();
        if (auto read = read_text(*hash, at(path, "sha256"), *asset.sha256); !read)
            return read;
    }
    if (const Value* size = member(value, "size"); size && !size->is_null()) {
        asset.size.emplace();
        if (auto read = read_count(*size, at(path, "size"), *asset.size); !read)
            return read;
    }
    if (const Value* deltas = member(value, "deltas"); deltas && !deltas->is_null()) {
        if (!deltas->is_array())
            return fail(at(path, "deltas"), json::invalid_type(*deltas, "a sequence").text);
        // Checked before the loop, so an overlong list is refused without reading any patch.
        if (deltas->size() > MAX_FEED_ENTRIES)
            return fail(at(path, "deltas"), "more than " + std::to_string(MAX_FEED_ENTRIES) + " patches");
        for (std::size_t i = 0; i < deltas->size(); ++i) {
            FeedPatch patch;
            // The index goes into the path: a bad length in the first patch is reported at
            // "platforms.linux-x86_64.deltas[0].size".
            if (auto read = read_patch((*deltas)[i], at(path, "deltas") + "[" + std::to_string(i) + "]", patch); !read)
                return read;
            asset.deltas.push_back(std::move(patch));
        }
    }
    return {};
}

// Reads an optional top-level object whose keys are data, such as locales or platforms.
// `read_entry` takes the entry, its path and the T to fill. An absent or null member leaves `out`
// as it was, which is empty for a new manifest.
template <class T, class ReadEntry>
Read read_map(const Value& object, std::string_view key, std::map<std::string, T>& out, ReadEntry read_entry) {
    const Value* value = member(object, key);
    if (!value || value->is_null())
        return {};
    if (!value->is_object())
        return fail(key, json::invalid_type(*value, "a map").text);
    if (value->size() > MAX_FEED_ENTRIES)
        return fail(key, "more than " + std::to_string(MAX_FEED_ENTRIES) + " entries");
    for (const auto& [name, entry] : value->items()) {
        // Tested before the key is used in a path, and the message leaves the key out, so an
        // overlong one does not end up in an error text.
        if (name.size() > MAX_FEED_TEXT_BYTES)
            return fail(key, "a key longer than " + std::to_string(MAX_FEED_TEXT_BYTES) + " bytes");
        T read_value;
        if (auto read = read_entry(entry, at(key, name), read_value); !read)
            return read;
        out.emplace(name, std::move(read_value));
    }
    return {};
}

Read read_notes_file(const Value& value, std::string_view path, NotesFile& notes) {
    if (!value.is_object())
        return fail(path, json::invalid_type(value, "a map").text);
    if (auto read = required_text(value, path, "url", notes.url); !read)
        return read;
    return required_text(value, path, "sha256", notes.sha256);
}

}  // namespace

std::expected<FeedManifest, UpdateError> read_feed_manifest(std::string_view text) {
    if (text.size() > MAX_MANIFEST_BYTES)
        return update_failure(UpdateErrorKind::BadFeed,
                              "the manifest is larger than " + std::to_string(MAX_MANIFEST_BYTES) + " bytes");
    json::ParseOptions options;
    options.max_bytes = MAX_MANIFEST_BYTES;
    // The deepest shape read here has five levels (root, platforms, asset, deltas, patch), so 8
    // leaves three for members that are ignored.
    options.max_depth = 8;
    const auto parsed = json::parse(text, options);
    if (!parsed)
        return update_failure(UpdateErrorKind::BadFeed, "the manifest: " + parsed.error().text);
    const Value& root = *parsed;
    if (!root.is_object())
        return update_failure(UpdateErrorKind::BadFeed, "the manifest: " + json::invalid_type(root, "a map").text);
    FeedManifest manifest;
    // From here one `read` carries the state: each step runs only if the one before succeeded, and
    // the error gets its "the manifest: " prefix once, at the end.
    Read read = required_text(root, "", "version", manifest.version);
    if (read && !parse_semver(manifest.version))
        read = fail("version", "not a semantic version");
    if (read) {
        if (const Value* id = member(root, "id"); id && !id->is_null()) {
            manifest.id.emplace();
            read = read_text(*id, "id", *manifest.id);
        }
    }
    if (read) {
        // Not read with read_text, because notes have their own, larger cap: 64 KiB instead of 8
        // KiB.
        if (const Value* notes = member(root, "notes"); notes && !notes->is_null()) {
            if (!notes->is_string())
                read = fail("notes", json::invalid_type(*notes, "a string").text);
            else if (notes->get_ref<const std::string&>().size() > MAX_NOTES_BYTES)
                read = fail("notes", "longer than " + std::to_string(MAX_NOTES_BYTES) + " bytes");
            else
                manifest.notes = notes->get<std::string>();
        }
    }
    if (read)
        read = read_map(root, "localizedNotes", manifest.localized_notes, read_notes_file);
    if (read)
        read = read_map(root, "platforms", manifest.platforms, read_asset);
    if (read) {
        // Only the type is checked; nothing of the package is kept in the manifest.
        if (const Value* package = member(root, "package"); package && !package->is_null() && !package->is_object())
            read = fail("package", json::invalid_type(*package, "a map").text);
    }
    if (!read)
        return update_failure(UpdateErrorKind::BadFeed, "the manifest: " + read.error().message);
    return manifest;
}

}  // namespace framework::updater
