// Pasted links: every accepted form and every refusal as one table (what the text names, or nothing),
// the id checks, and hostile texts (a megabyte, broken UTF-8, only separators) that end in nothing.

#include "plugins/links/pasted_link.h"

#include "sample_link_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvex::plugins::links {
namespace {

// Builds the canonical watch address. It serves as an input and, through youtube(), as the url
// that the accepted YouTube rows must come back with.
std::string yt(const std::string& id = VID) {
    return "https://www.youtube.com/watch?v=" + id;
}
std::string sp(const std::string& kind, const std::string& id = SPID) {
    return "https://open.spotify.com/" + kind + "/" + id;
}

// One row: a pasted text and the whole result it must give. nullopt stands for a refusal, for
// which the parser gives no reason.
struct Case {
    std::string text;
    std::optional<PastedLink> expected;
};

// The expected result is the same for short links, embeds, shorts and music addresses: host, path
// form and extra parameters vanish and the canonical watch address remains.
PastedLink youtube(const std::string& id = VID) {
    return {yt(id), id, "youtube", "track"};
}
// The kind is used twice, in the rebuilt address and as the result's own kind, so an episode must
// not come back as a track. sp() takes a std::string, to which a string_view does not convert by
// itself, hence the explicit conversion.
PastedLink spotify(std::string_view kind, const std::string& id = SPID) {
    return {sp(std::string(kind), id), id, "spotify", kind};
}
// SoundCloud results carry no id, so the cleaned address is what identifies the song, and each
// accepted row spells it out.
PastedLink soundcloud(const std::string& url) {
    return {url, std::nullopt, "soundcloud", "track"};
}

TEST(ParsePastedLink, recognises_the_accepted_forms_and_refuses_everything_else) {
    // std::string copies let the rows below join literals with + and shorten ids with substr().
    const std::string v(VID);
    const std::string s(SPID);
    const Case cases[] = {
        // YouTube
        {"https://youtu.be/" + v + "?si=abcDEF123", youtube()},
        {"https://www.youtube.com/watch?feature=share&v=" + v, youtube()},
        {"https://www.youtube.com/watch?v=" + v + "&list=PL123&index=2", youtube()},
        {"https://www.youtube.com/watch?v=" + v + "#t=42", youtube()},
        {"https://music.youtube.com/watch?v=" + v, youtube()},
        {"https://www.youtube-nocookie.com/embed/" + v, youtube()},
        {"https://youtube.com/shorts/" + v, youtube()},
        {"youtube.com/live/" + v, youtube()},
        {"http://m.youtube.com/v/" + v, youtube()},
        {"https://user:pw@WWW.YouTube.COM:443/watch?v=" + v, youtube()},
        {"https://www.www.m.youtube.com/watch?v=" + v, youtube()},
        {"  \n" + yt() + " \t\u3000", youtube()},
        {"https://youtube.com//watch//?v=" + v, youtube()},
        {"https://www.youtube.com/watch?v=" + v.substr(0, 10), std::nullopt},
        {"https://www.youtube.com/watch?v=" + v + "x", std::nullopt},
        {"https://www.youtube.com/watch?v=dQw4w9WgX.Q", std::nullopt},
        {"https://www.youtube.com/watch?v=dQw4w9WgX%Q", std::nullopt},
        {"https://www.youtube.com/watch?v=short&v=" + v, std::nullopt},
        {"https://www.youtube.com/watch?list=PL1", std::nullopt},
        {"https://www.youtube.com/Watch?v=" + v, std::nullopt},
        {"https://www.youtube.com/Shorts/" + v, std::nullopt},
        {"https://www.youtube.com/shorts", std::nullopt},
        {"https://www.youtube.com/@channel", std::nullopt},
        {"https://www.youtube.com", std::nullopt},
        {"HTTPS://www.youtube.com/watch?v=" + v, std::nullopt},
        {"https://www.youtube.com/watch?v=" + v + " more", std::nullopt},
        {"https://youtu.be/", std::nullopt},
        {"https://notyoutube.com/watch?v=" + v, std::nullopt},
        // Spotify
        {sp("track"), spotify("track")},
        {"https://open.spotify.com/intl-de/track/" + s + "?si=x", spotify("track")},
        {"https://open.spotify.com/episode/" + s + "/extra", spotify("episode")},
        {"https://play.spotify.com/track/" + s, spotify("track")},
        {"spotify:track:" + s, spotify("track")},
        {"spotify:episode:" + s, spotify("episode")},
        {"https://open.spotify.com/album/" + s, std::nullopt},
        {"https://open.spotify.com/playlist/" + s, std::nullopt},
        {"https://open.spotify.com/track/" + s.substr(1), std::nullopt},
        {"spotify:album:" + s, std::nullopt},
        {"spotify:track:" + s.substr(1), std::nullopt},
        {"spotify:track:" + s + ":x", std::nullopt},
        {"spotify:track", std::nullopt},
        {"Spotify:track:" + s, std::nullopt},
        {"spotify:track:open.spotify.com", std::nullopt},
        // SoundCloud
        {"https://soundcloud.com/artist/song?in=x#c", soundcloud("https://soundcloud.com/artist/song")},
        {"m.soundcloud.com/artist/song/", soundcloud("https://soundcloud.com/artist/song")},
        {"https://on.soundcloud.com/AbC123/extra", soundcloud("https://on.soundcloud.com/AbC123")},
        {"https://soundcloud.com/artist/sets/album", std::nullopt},
        {"https://soundcloud.com/artist/likes", std::nullopt},
        {"https://soundcloud.com/discover/song", std::nullopt},
        {"https://soundcloud.com/artist", std::nullopt},
        {"https://on.soundcloud.com/", std::nullopt},
        // Not links at all
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"daft punk", std::nullopt},
        {"localhost/watch?v=" + v, std::nullopt},
        {"@/", std::nullopt},
        {":", std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing row by its text, since all rows share one EXPECT line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_pasted_link(c.text), c.expected);
    }
}

TEST(ParsePastedLink, the_id_checks_take_exact_lengths_and_sets) {
    // Eleven characters from letters, digits, - and _ pass; ten characters, or a + in the eleventh
    // place, fail.
    EXPECT_TRUE(is_youtube_video_id("aZ09-_aZ09-"));
    EXPECT_FALSE(is_youtube_video_id("aZ09-_aZ09"));
    EXPECT_FALSE(is_youtube_video_id("aZ09-_aZ09+"));
    // Twenty-two letters and digits pass. Unlike a YouTube id, this one may not hold an
    // underscore, and 21 characters are too few.
    EXPECT_TRUE(is_spotify_id("abcdefghijABCDEFGHIJ01"));
    EXPECT_FALSE(is_spotify_id("abcdefghijABCDEFGHIJ0_"));
    EXPECT_FALSE(is_spotify_id("abcdefghijABCDEFGHIJ0"));
}

TEST(ParsePastedLinkUntrusted, hostile_texts_end_in_nothing_or_a_link) {
    const std::string megabyte(1 << 20, 'a');
    EXPECT_EQ(parse_pasted_link(megabyte), std::nullopt);
    EXPECT_EQ(parse_pasted_link("https://youtu.be/" + megabyte), std::nullopt);
    EXPECT_EQ(parse_pasted_link(std::string(1 << 20, '/')), std::nullopt);
    EXPECT_EQ(parse_pasted_link(std::string(1 << 20, '@')), std::nullopt);
    EXPECT_EQ(parse_pasted_link("https://soundcloud.com/" + std::string(1 << 16, '&')), std::nullopt);
    // The two leading bytes are not white space, so they are not trimmed and the text does not
    // begin with a link.
    EXPECT_EQ(parse_pasted_link("\xff\xfe https://youtu.be/" + std::string(VID)), std::nullopt);
    // U+3000 is e3 80 80 in UTF-8 and is trimmed when whole. Here its last byte is missing, so the
    // trimming must match the full sequence and not read past the end.
    EXPECT_EQ(parse_pasted_link("\xe3\x80"), std::nullopt) << "a cut sequence is not white space";
    // The two stray bytes stay attached to the id, which then has 13 bytes instead of 11.
    EXPECT_EQ(parse_pasted_link("https://youtu.be/" + std::string(VID) + "\xe3\x80"), std::nullopt);
    // On youtu.be the id comes from the path, so a megabyte of query changes nothing: size alone
    // is no ground for refusal.
    EXPECT_EQ(parse_pasted_link("https://youtu.be/" + std::string(VID) + "?" + std::string(1 << 20, '=')), youtube());
}

}  // namespace
}  // namespace tolvex::plugins::links
