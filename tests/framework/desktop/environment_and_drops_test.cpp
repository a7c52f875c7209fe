// Environment values read from the process (locale, reduced-motion override) and the paths of
// dropped files, both from text that comes from outside the program.

#include "engine_test.h"
#include "framework/desktop/dropped_files.h"
#include "framework/desktop/environment_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework::desktop;
using tolvex::testing::ScopedVariable;

// One row of the locale table: `text` is the raw locale name, `tag` the expected language tag, and
// nullopt means that the text must be refused. `name` ends up in the test's name, so it has to be
// unique and hold only letters, digits and underscores.
struct LocaleCase {
    std::string_view name;
    std::string text;
    std::optional<std::string> tag;
};

// The codeset after the dot and the modifier after the @ are cut, and the underscore becomes a
// hyphen: `sr_RS@latin` gives `sr-RS`. C and POSIX name no language, so they give nothing, as do
// an empty name, a path and a run of 40 letters.
const LocaleCase LOCALE_CASES[] = {
    {"language_and_region_with_codeset", "pt_BR.UTF-8", "pt-BR"},
    {"modifier_is_dropped", "sr_RS@latin", "sr-RS"},
    {"language_only", "zh", "zh"},
    {"already_a_tag", "en-US", "en-US"},
    {"c_locale", "C", std::nullopt},
    {"c_utf8_locale", "C.UTF-8", std::nullopt},
    {"posix_locale", "POSIX", std::nullopt},
    {"empty", "", std::nullopt},
    {"path_like", "../../etc", std::nullopt},
    {"too_long", std::string(40, 'a'), std::nullopt},
};

class LocaleName : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleName, becomes_a_language_tag_or_nothing) {
    EXPECT_EQ(language_tag_from_locale_name(GetParam().text), GetParam().tag);
}

INSTANTIATE_TEST_SUITE_P(Environment, LocaleName, ::testing::ValuesIn(LOCALE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Environment, the_locale_follows_gettexts_order_and_c_means_unset) {
    // LANGUAGE and LC_ALL outrank LC_MESSAGES, so values left by the machine running the tests
    // would hide the es-ES expected below.
    ScopedVariable language("LANGUAGE", std::nullopt);
    ScopedVariable all("LC_ALL", std::nullopt);
    ScopedVariable messages("LC_MESSAGES", "es_ES.UTF-8");
    ScopedVariable lang("LANG", "de_DE.UTF-8");
    EXPECT_EQ(locale_from_environment(), "es-ES");
    {
        // The first entry of the list wins, even over LC_MESSAGES.
        ScopedVariable list("LANGUAGE", "pt_BR:en");
        EXPECT_EQ(locale_from_environment(), "pt-BR");
    }
    {
        ScopedVariable c_locale("LC_ALL", "C");
        ScopedVariable list("LANGUAGE", "pt_BR:en");
        EXPECT_EQ(locale_from_environment(), std::nullopt) << "LANGUAGE counts only when the locale is not C";
    }
}

TEST(Environment, reduced_motion_override_takes_only_one_and_zero) {
    {
        ScopedVariable on(REDUCED_MOTION_VARIABLE, "1");
        EXPECT_EQ(reduced_motion_override(), true);
    }
    {
        ScopedVariable off(REDUCED_MOTION_VARIABLE, "0");
        EXPECT_EQ(reduced_motion_override(), false);
    }
    {
        // Nullopt, unlike false, means that the variable decides nothing.
        ScopedVariable other(REDUCED_MOTION_VARIABLE, "yes");
        EXPECT_EQ(reduced_motion_override(), std::nullopt);
    }
}

struct DropCase {
    std::string_view name;
    std::string address;
    std::optional<std::string> path;
};

// Percent codes are decoded and `x/..` is folded away before the comparison. The host may be empty
// or localhost; another host is refused, and so is an encoded NUL, which would end the path early
// in C calls.
const DropCase DROP_CASES[] = {
    {"local_file", "file:///home/me/Music/song.mp3", "/home/me/Music/song.mp3"},
    {"encoded_space", "file:///home/me/My%20Music/a.flac", "/home/me/My Music/a.flac"},
    {"localhost", "file://localhost/tmp/a.mp3", "/tmp/a.mp3"},
    {"dot_segments_resolved", "file:///home/me/x/../song.mp3", "/home/me/song.mp3"},
    {"remote_share", "file://server/share/a.mp3", std::nullopt},
    {"web_address", "https://example.org/a.mp3", std::nullopt},
    {"encoded_nul", "file:///tmp/a%00.mp3", std::nullopt},
    {"not_an_address", "song.mp3", std::nullopt},
};

class DroppedAddress : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedAddress, gives_a_local_absolute_path_or_nothing) {
    const auto path = path_from_file_address(GetParam().address);
    if (!GetParam().path) {
        // The streamed text is evaluated only when the expectation fails, which is when `path`
        // holds a value.
        EXPECT_FALSE(path) << path->string();
        return;
    }
    // ASSERT stops here on an error, because the next line reads the value.
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_EQ(path->string(), *GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(DroppedFiles, DroppedAddress, ::testing::ValuesIn(DROP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedFiles, a_drop_keeps_its_local_paths_once_in_order) {
    // The web address is left out and the second b.mp3 skipped. b stays ahead of a, so the result
    // follows the drop and is not sorted.
    const auto paths = dropped_paths({"file:///b.mp3", "https://example.org/x", "file:///a.mp3", "file:///b.mp3"});
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/b.mp3", "/a.mp3"}));
}

}  // namespace
