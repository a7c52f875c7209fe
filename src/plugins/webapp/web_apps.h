#pragma once
// WebApp: the fixed description of the four web sources ("spotify", "applemusic", "youtube",
// "soundcloud"): the pages their hidden views and sign-in windows open, the origin their pages report
// from, the page script that gives `window.__tolvex`, and how signing out reaches the service.
// Constant data; any thread.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::plugins::webapp {

struct WebApp {
    std::string_view id;
    std::string_view name;
    std::string_view start_url;
    std::string_view sign_in_url;
    std::string_view origin;  // scheme and host: the only origin whose reports count
    std::string_view sign_out_url;
    // An expression that tells whether the page is signed in; none: the page API's signedIn().
    std::optional<std::string_view> signed_in_expression;
};

inline constexpr std::array<WebApp, 4> WEB_APPS{{
    {"spotify", "Spotify", "https://open.spotify.com/", "https://accounts.spotify.com/login",
     "https://open.spotify.com", "https://www.spotify.com/logout/", std::nullopt},
    {"applemusic", "Apple Music", "https://music.apple.com/", "https://music.apple.com/login",
     "https://music.apple.com", "https://music.apple.com/logout", std::nullopt},
    {"youtube", "YouTube", "https://music.youtube.com/", "https://accounts.google.com/ServiceLogin?service=youtube",
     "https://music.youtube.com", "https://www.youtube.com/logout", std::nullopt},
    {"soundcloud", "SoundCloud", "https://soundcloud.com/", "https://soundcloud.com/signin", "https://soundcloud.com",
     "https://soundcloud.com/logout", std::nullopt},
}};

// The record of a web source, or none for any other id.
[[nodiscard]] const WebApp* find_web_app(std::string_view source_id);

// The addresses a source's views use: the record's, or, when TOLVEX_WEBAPP_BASE holds an http(s) origin
// (tests on loopback), "<base>/<id>/" as the start page, "<base>/<id>/sign-in", "<base>/<id>/sign-out"
// and the base as the origin. A base that is set but no such origin (it has a path, or another scheme)
// is not used, with a warning once for each value.
struct WebAppAddresses {
    std::string start_url;
    std::string sign_in_url;
    std::string sign_out_url;
    std::string origin;
};
[[nodiscard]] WebAppAddresses web_app_addresses(const WebApp& app);

}  // namespace tolvex::plugins::webapp
