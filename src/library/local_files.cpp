/*
 * Derives ids, cover names, titles, kinds and sort order from the text of a path alone, without
 * touching the disk. The id comes from a digest of the path, and the cover name from that id, so a
 * change to how the id is made also changes which cover file a track leads to. The kind checks
 * share one extension rule, and the path order walks two paths component by component.
 */
#include "library/local_files.h"

#include <openssl/sha.h>

#include <algorithm>
#include <array>

namespace tolvex::library {

namespace {

constexpr std::array<std::string_view, 9> AUDIO_EXTENSIONS{"mp3",  "m4a",  "aac",  "wav", "ogg",
                                                           "flac", "opus", "aiff", "alac"};
constexpr std::array<std::string_view, 4> VIDEO_EXTENSIONS{"mp4", "m4v", "mov", "webm"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The next component of a "/"-separated path from `at`, and where the one after it starts.
std::string_view next_component(std::string_view path, std::size_t& at) {
    const auto slash = path.find('/', at);
    const auto end = slash == std::string_view::npos ? path.size() : slash;
    auto component = path.substr(at, end - at);
    // Steps over the slash, or stays at the end when there is none: "a/b" from 0 gives "a" and 2,
    // then "b" and 3, where the caller's loop stops.
    at = end == path.size() ? end : end + 1;
    return component;
}

}  // namespace

std::string local_track_id(std::string_view path_text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(path_text.data()), path_text.size(), digest.data());
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string id(LOCAL_ID_PREFIX);
    // Two digits per byte, high half first, so 10 bytes make 20 digits: 0xAF becomes "af".
    for (std::size_t i = 0; i < 10; ++i) {
        id.push_back(DIGITS[digest[i] >> 4]);
        id.push_back(DIGITS[digest[i] & 0x0F]);
    }
    return id;
}

std::string cover_file_name(std::string_view track_id) {
    // An id without the prefix is kept whole.
    if (track_id.starts_with(LOCAL_ID_PREFIX))
        track_id.remove_prefix(LOCAL_ID_PREFIX.size());
    return std::string(track_id) + ".img";
}

std::string extension_of(std::string_view path_text) {
    const auto dot = path_text.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(path_text.substr(dot + 1));
    for (char& c : extension) {
        // Lowered by hand, so the result does not depend on the locale and bytes outside A to Z
        // stay as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

bool is_video_path(std::string_view path_text) {
    return contains(VIDEO_EXTENSIONS, extension_of(path_text));
}

bool is_accepted_path(std::string_view path_text) {
    const auto extension = extension_of(path_text);
    return contains(AUDIO_EXTENSIONS, extension) || contains(VIDEO_EXTENSIONS, extension);
}

// The result is a view into the caller's text and is valid only as long as that text.
std::string_view file_name_of(std::string_view path_text) {
    const auto separator = path_text.find_last_of("/\\");
    return separator == std::string_view::npos ? path_text : path_text.substr(separator + 1);
}

std::string title_from_path(std::string_view path_text) {
    auto name = file_name_of(path_text);
    // Searched in the file name, not the path, so a dot in a folder name cuts nothing; "a.b_c.mp3"
    // gives "a.b c".
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string title(name);
    std::replace(title.begin(), title.end(), '_', ' ');
    return title;
}

bool path_less(std::string_view a, std::string_view b) {
    std::size_t at_a = 0;
    std::size_t at_b = 0;
    // A leading "/" is a root component of its own, so "/x" and "x" do not compare equal.
    const bool root_a = a.starts_with('/');
    const bool root_b = b.starts_with('/');
    if (root_a != root_b)
        return root_a;
    // The components before the first byte that differs are the same in both: start after the last
    // separator before it (sorting a folder's paths compares mostly their common folders otherwise).
    const auto differs = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first;
    const auto slash = a.substr(0, static_cast<std::size_t>(differs - a.begin())).rfind('/');
    // For "m/a/1" and "m/b/0" the first difference is at 2 and the slash before it at 1, so both
    // start at 2 and compare "a" with "b".
    if (slash != std::string_view::npos)
        at_a = at_b = slash + 1;
    while (at_a < a.size() && at_b < b.size()) {
        const auto component_a = next_component(a, at_a);
        const auto component_b = next_component(b, at_b);
        if (const int order = component_a.compare(component_b); order != 0)
            return order < 0;
    }
    // One path ran out with all components equal: the shorter comes first, and equal paths give
    // false, as a sort's ordering requires.
    return at_a >= a.size() && at_b < b.size();
}

}  // namespace tolvex::library
