// Checks the wording rules of the translated tables that a reader can state without reading every
// text: how Portuguese tells a sign-in, how Chinese sets Latin names among Han characters and names
// its save actions, how Spanish words a confirmation, and that no language gives glow the word it
// uses for brightness; and the readings of single texts a native reader corrected: what following a
// playlist says in Chinese, a position read aloud, the Spanish skin and file-moving texts, one event
// told with one verb, a badge's states in one gender, a sentence that names the file once, and what a
// YouTube sign-in brings. Test thread only.

#include "checks/locale_table_files.h"
#include "framework/core/utf8_code_point.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::testing {
namespace {

std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto point = framework::core::decode_utf8_code_point(text, at);
        out.push_back(point.value);
        at += point.length;
    }
    return out;
}

bool is_han(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

bool is_latin_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

std::string lower_ascii(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Portuguese: "Entrar" is the button; the sign-in as a thing is "login", its states "Conectado" and
// "Não conectado". A state told as something the user did ("Você entrou") or the sign-in turned into an
// "entrada" reads as forced.
const std::vector<std::string_view> SIGN_IN_STATES = {"sources.signed_in", "sources.signed_in_as",
                                                      "sources.not_signed_in", "plugins.signed_in",
                                                      "plugins.signed_out"};

TEST(LocaleWording, portuguese_tells_sign_in_states_and_the_sign_in_without_entrar) {
    for (auto key : SIGN_IN_STATES)
        EXPECT_FALSE(holds(lower_ascii(locale_text("pt-BR", key)), "entr")) << key << ": " << locale_text("pt-BR", key);
    for (const auto& [key, value] : locale_table("pt-BR").values.items()) {
        const auto text = lower_ascii(value.get<std::string>());
        EXPECT_FALSE(holds(text, "entrou")) << key << ": " << text;
        EXPECT_FALSE(holds(text, "entrada")) << key << ": " << text;
    }
    for (auto key : {"plugins.sign_in", "webapp.sign_in_title"})
        EXPECT_TRUE(locale_text("pt-BR", key).starts_with("Entrar ")) << key << ": " << locale_text("pt-BR", key);
}

TEST(LocaleWording, gives_glow_a_word_of_its_own_beside_brightness) {
    for (auto language : LOCALE_LANGUAGES) {
        const auto glow = lower_ascii(locale_text(language, "themes.glow"));
        const auto saturation_and_brightness = lower_ascii(locale_text(language, "themes.picker_area"));
        ASSERT_FALSE(glow.empty()) << language;
        EXPECT_FALSE(holds(saturation_and_brightness, glow)) << language << ": " << glow;
    }
}

// The names filled into a Chinese text may be Latin ("YouTube") or Han ("你的文件"); a text that puts
// such a name straight against a Han character needs a space on one side and none on the other, so
// it meets its neighbours with full-width punctuation instead. Dates are the exception: Chinese
// writes "2025年5月1日" without spaces.
const std::set<std::string, std::less<>> NUMBER_PLACEHOLDERS = {"year", "month", "day"};

TEST(LocaleWording, chinese_keeps_latin_text_and_names_off_han_characters) {
    for (const auto& [key, value] : locale_table("zh").values.items()) {
        const auto text = value.get<std::string>();
        const auto points = code_points(text);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const bool touching = (is_han(points[i - 1]) && is_latin_letter(points[i])) ||
                                  (is_latin_letter(points[i - 1]) && is_han(points[i]));
            EXPECT_FALSE(touching) << key << " at code point " << i << ": " << text;
        }
        for (auto open = text.find("%{"); open != std::string::npos; open = text.find("%{", open + 2)) {
            const auto close = text.find('}', open);
            if (close == std::string::npos)
                break;  // reported by the placeholder check
            if (NUMBER_PLACEHOLDERS.contains(std::string_view(text).substr(open + 2, close - open - 2)))
                continue;
            const auto before = code_points(text.substr(0, open));
            const auto after = code_points(text.substr(close + 1));
            EXPECT_FALSE(!before.empty() && is_han(before.back())) << key << ": " << text;
            EXPECT_FALSE(!after.empty() && is_han(after.front())) << key << ": " << text;
        }
    }
}

TEST(LocaleWording, chinese_reads_naturally_where_a_word_for_word_rendering_would_not) {
    for (const auto& [key, value] : locale_table("zh").values.items()) {
        const auto text = value.get<std::string>();
        // "Spotify 自己的播放器": the English "its own" carried over; the service's player is 官方.
        const auto points = code_points(text);
        const auto own = code_points(" 自己");
        for (auto at = points.find(own); at != std::u32string::npos; at = points.find(own, at + 1))
            EXPECT_FALSE(at > 0 && is_latin_letter(points[at - 1])) << key << ": " << text;
        // 表面 is the surface of a thing, not the background colour a theme gives its pages.
        EXPECT_FALSE(holds(text, "表面")) << key << ": " << text;
    }
    // One of the corner styles is square, so the heading cannot call them rounded corners (圆角).
    EXPECT_FALSE(holds(locale_text("zh", "themes.corners"), "圆")) << locale_text("zh", "themes.corners");
}

TEST(LocaleWording, chinese_saves_a_track_a_playlist_and_a_station_with_different_verbs) {
    // A track goes into the library, a playlist into the service's library, a station under the heart;
    // one verb for all three reads as if they were one action.
    const std::vector<std::string_view> keys = {"tracks.save_to_library", "playlists.save", "radio.save"};
    std::set<std::u32string> verbs;
    for (auto key : keys) {
        const auto points = code_points(locale_text("zh", key));
        ASSERT_GE(points.size(), 2u) << key;
        verbs.insert(points.substr(0, 2));
    }
    EXPECT_EQ(verbs.size(), keys.size()) << locale_text("zh", keys[0]) << " / " << locale_text("zh", keys[1])
                                         << " / " << locale_text("zh", keys[2]);
}

// Spanish confirmations say what the action does in the present ("Se elimina la lista."), not what
// will happen ("La lista se eliminará.").
const std::vector<std::string_view> CONFIRMATION_BODIES = {
    "history.clear_body", "playlists.delete_body", "playlists.delete_remote_body",
    "select.remove_body", "skins.delete_body",     "themes.delete_body"};

bool is_future_tense(std::u32string_view word) {
    return word.ends_with(U"rá") || word.ends_with(U"rán") || word.ends_with(U"remos");
}

TEST(LocaleWording, spanish_words_confirmations_in_the_present) {
    for (auto key : CONFIRMATION_BODIES) {
        const auto text = locale_text("es", key);
        ASSERT_FALSE(text.empty()) << key;
        const auto points = code_points(text);
        std::size_t start = 0;
        for (std::size_t at = 0; at <= points.size(); ++at) {
            if (at < points.size() && is_latin_letter(points[at]))
                continue;
            EXPECT_FALSE(is_future_tense(std::u32string_view(points).substr(start, at - start))) << key << ": " << text;
            start = at + 1;
        }
    }
}

TEST(LocaleWording, chinese_follows_a_playlist_in_the_service_not_in_the_library) {
    // The button follows the playlist in the service's account; 音乐库 is Tolvex's own Library page.
    const auto library = locale_text("zh", "nav.library");
    ASSERT_FALSE(library.empty());
    for (auto key : {"playlists.save", "playlists.saved_label"}) {
        const auto text = locale_text("zh", key);
        EXPECT_FALSE(holds(text, library)) << key << ": " << text;
        EXPECT_TRUE(holds(text, "关注")) << key << ": " << text;
    }
}

TEST(LocaleWording, a_position_reads_aloud_without_a_slash) {
    // A screen reader speaks the position as it is written: "/" is read as "slash".
    for (auto language : LOCALE_LANGUAGES) {
        const auto text = locale_text(language, "player.position_of");
        ASSERT_FALSE(text.empty()) << language;
        EXPECT_FALSE(holds(text, "/")) << language << ": " << text;
    }
}

std::vector<std::u32string> words_of(std::string_view text) {
    std::vector<std::u32string> words;
    std::u32string word;
    for (const char32_t c : code_points(text)) {
        if (is_latin_letter(c)) {
            word.push_back(c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c);
            continue;
        }
        if (!word.empty())
            words.push_back(word);
        word.clear();
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

TEST(LocaleWording, spanish_says_who_did_not_open_the_skin_and_moves_files_to_another_place) {
    // "no se volvió a abrir" reads as if Tolvex had not opened again; "lleva el skin" copies "wears".
    for (auto key : {"skins.ended_default", "skins.ended_held"}) {
        const auto text = locale_text("es", key);
        EXPECT_TRUE(holds(text, "no lo abrió")) << key << ": " << text;
        EXPECT_FALSE(holds(text, "se volvió a abrir")) << key << ": " << text;
        EXPECT_FALSE(holds(text, "lleva")) << key << ": " << text;
    }
    // Apartar is stepping aside, not moving a file or a folder away.
    for (const auto& [key, value] : locale_table("es").values.items())
        for (const auto& word : words_of(value.get<std::string>()))
            EXPECT_FALSE((word.starts_with(U"apart") || word.starts_with(U"apárt")) && word != U"aparte")
                << key << ": " << value.get<std::string>();
    for (auto key : {"blobs.folder_link", "blobs.folder_other_user"})
        EXPECT_TRUE(holds(locale_text("es", key), "a otra ubicación")) << key << ": " << locale_text("es", key);
}

TEST(LocaleWording, one_event_is_told_with_one_verb) {
    // The badge and the sign-in window both tell that the web engine did not start.
    const auto badge = locale_text("es", "sources.engine_failed");
    const auto window = locale_text("es", "webapp.host_failed");
    EXPECT_TRUE(holds(badge, "iniciarse") && holds(window, "iniciarse")) << badge << " / " << window;
}

TEST(LocaleWording, portuguese_gives_the_source_badge_states_one_gender) {
    // The states stand in one badge, of the same (masculine) source: "Conectado", "Pronto".
    for (auto key : {"sources.ready", "sources.signed_in", "sources.not_signed_in"}) {
        const auto text = locale_text("pt-BR", key);
        ASSERT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.back(), 'o') << key << ": " << text;
    }
}

TEST(LocaleWording, a_file_that_is_not_audio_names_the_file_once) {
    for (auto language : {"es", "pt-BR"}) {
        const auto text = locale_text(language, "player.failed_file_not_audio");
        const auto words = words_of(text);
        ASSERT_FALSE(words.empty()) << language;
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(words[i].size() > 3 && words[i] == words[j]) << language << ": " << text;
    }
}

TEST(LocaleWording, the_youtube_note_says_what_a_sign_in_brings) {
    // "it plays as you", carried over as "plays with it", leaves the reader guessing: the translations
    // name the account's history and Premium's playing without ads.
    const struct {
        const char* language;
        const char* history;
        const char* no_ads;
    } cases[] = {{"es", "historial", "sin anuncios"}, {"pt-BR", "histórico", "sem anúncios"}};
    for (const auto& c : cases) {
        const auto text = locale_text(c.language, "youtube.playback_note");
        const auto sign_in = text.find("Google");
        ASSERT_NE(sign_in, std::string::npos) << c.language << ": " << text;
        const auto after = text.substr(sign_in);
        EXPECT_TRUE(holds(after, c.history) && holds(after, c.no_ads) && holds(after, "Premium"))
            << c.language << ": " << text;
    }
}

}  // namespace
}  // namespace tolvex::testing
