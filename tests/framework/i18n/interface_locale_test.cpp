/*
 * Checks how a language tag is picked from LC_ALL, LC_MESSAGES and LANG, and how a tag is bounded
 * to 15 bytes. Each table row goes into the process environment through a guard object,
 * interface_locale reads it there, and the guard's destructor puts the earlier values back. The
 * environment belongs to the whole process, so the guard must stay alive until the call has
 * returned.
 */
#include "framework/i18n/interface_locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace framework::i18n {
namespace {

// Sets the three locale variables for one test and restores them after it.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lc_all, const char* lc_messages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* previous = std::getenv(NAMES[i]);
            // The value is copied into a string because a later setenv or unsetenv may invalidate
            // the pointer getenv returned. Unset and empty stay distinct: unset is nullopt, empty
            // is an empty string.
            m_previous[i] = previous ? std::optional<std::string>(previous) : std::nullopt;
        }
        apply(0, lc_all);
        apply(1, lc_messages);
        apply(2, lang);
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            apply(i, m_previous[i] ? m_previous[i]->c_str() : nullptr);
    }

private:
    // Null removes the variable while "" sets it to empty; the table tries both.
    static void apply(int i, const char* value) {
        if (value)
            ::setenv(NAMES[i], value, 1);
        else
            ::unsetenv(NAMES[i]);
    }
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_previous[3];
};

struct EnvironmentCase {
    std::string_view name;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    std::string_view locale;
};

// The strings run LC_ALL, LC_MESSAGES, LANG, then the expected tag. In the last row the full tag
// sr-Latn-RS-variant1 has 19 bytes, and its first 15 are sr-Latn-RS-vari.
const EnvironmentCase ENVIRONMENT_CASES[] = {
    {"lang_with_territory_and_codeset", nullptr, nullptr, "pt_BR.UTF-8", "pt-BR"},
    {"lang_c_gives_the_default", nullptr, nullptr, "C", "en-US"},
    {"lang_posix_gives_the_default", nullptr, nullptr, "POSIX", "en-US"},
    {"c_with_a_codeset_is_still_c", nullptr, nullptr, "C.UTF-8", "en-US"},
    {"nothing_set_gives_the_default", nullptr, nullptr, nullptr, "en-US"},
    {"lc_all_wins", "es_MX.UTF-8", "de_DE", "fr_FR", "es-MX"},
    {"lc_messages_wins_over_lang", nullptr, "de_DE@euro", "fr_FR", "de-DE"},
    {"lc_all_set_to_c_counts_as_unset", "C", nullptr, "zh_CN.GB18030", "zh-CN"},
    {"empty_variables_count_as_unset", "", "", "es", "es"},
    {"a_name_no_tag_holds_is_skipped", "../x", nullptr, "pt_BR", "pt-BR"},
    {"a_long_tag_is_cut_to_15_bytes", nullptr, nullptr, "sr_Latn_RS_variant1", "sr-Latn-RS-vari"},
};

class InterfaceLocale : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(InterfaceLocale, comes_from_the_environment) {
    LocaleEnvironment environment(GetParam().lc_all, GetParam().lc_messages, GetParam().lang);
    EXPECT_EQ(interface_locale(), GetParam().locale);
}

INSTANTIATE_TEST_SUITE_P(I18n, InterfaceLocale, ::testing::ValuesIn(ENVIRONMENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Fourteen digits and a two-byte "é" make 16 bytes, so the cut would leave half a character. The
// whole tag then gives way to en-US instead of shrinking to 14 bytes, and so does a short tag that
// is not UTF-8.
TEST(BoundedLocale, cuts_to_15_bytes_and_refuses_a_cut_through_a_character) {
    EXPECT_EQ(bounded_locale("pt-BR"), "pt-BR");
    EXPECT_EQ(bounded_locale("0123456789abcdefgh"), "0123456789abcde");
    EXPECT_EQ(bounded_locale("01234567890123é"), "en-US");  // the 15th byte is half of "é"
    EXPECT_EQ(bounded_locale("\xff"), "en-US");
}

}  // namespace
}  // namespace framework::i18n
