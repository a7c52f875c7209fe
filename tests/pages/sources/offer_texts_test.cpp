// What the texts say the web sources offer, held to their page scripts: the Search page's subtitle names
// a web service, in every language, exactly when its script can search; a source card's tagline and
// playback notes speak of searching, liked songs, history or playlists only where its script answers
// that call. Reads the locale tables as the program embeds them.

#include "plugins/source/plugin_table.h"
#include "plugins/webapp/page_script_offers.h"
#include "plugins/webapp/web_apps.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvex::pages {
namespace {

namespace webapp = plugins::webapp;

nlohmann::json locale_table(std::string_view language) {
    const auto file = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "assets" / "locales" /
                      (std::string(language) + ".json");
    return nlohmann::json::parse(tolvex::testing::read_file(file));
}

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(OfferTexts, the_search_subtitle_names_a_web_service_exactly_when_its_page_script_searches) {
    for (const char* language : {"en", "es", "pt-BR", "zh"}) {
        const std::string subtitle = locale_table(language).at("search.subtitle").get<std::string>();
        for (const webapp::WebApp& app : webapp::WEB_APPS)
            EXPECT_EQ(subtitle.find(app.name) != std::string::npos, webapp::page_script_offers(app.id).search)
                << language << ": \"" << subtitle << "\" and " << app.name;
    }
}

// Words a card's text may use only when the source's page script offers the call behind them ("%s" is
// the service's name: a card may send the user to the Search page, but not say that the service searches).
struct OfferWord {
    const char* words;
    bool webapp::PageScriptOffers::*offer;
};

const OfferWord OFFER_WORDS[] = {
    {"search works", &webapp::PageScriptOffers::search}, {"search %s", &webapp::PageScriptOffers::search},
    {"liked", &webapp::PageScriptOffers::liked},         {"likes", &webapp::PageScriptOffers::liked},
    {"history", &webapp::PageScriptOffers::history},     {"playlists", &webapp::PageScriptOffers::playlists},
};

std::string with_name(std::string words, std::string_view name) {
    if (const auto at = words.find("%s"); at != std::string::npos)
        words.replace(at, 2, lower(std::string(name)));
    return words;
}

TEST(OfferTexts, a_web_source_card_promises_only_what_its_page_script_does) {
    const nlohmann::json english = locale_table("en");
    for (const webapp::WebApp& app : webapp::WEB_APPS) {
        const plugins::SourcePlugin* plugin = plugins::plugin_for_source(app.id);
        ASSERT_NE(plugin, nullptr) << app.id;
        std::vector<std::string> keys{std::string(plugin->tagline())};
        if (const auto note = plugin->playback_note()) {
            keys.push_back(std::string(*note));
            keys.push_back(std::string(*note) + "_web");
        }
        const webapp::PageScriptOffers offers = webapp::page_script_offers(app.id);
        for (const std::string& key : keys) {
            const std::string text = lower(english.at(key).get<std::string>());
            for (const OfferWord& word : OFFER_WORDS) {
                const std::string words = with_name(word.words, app.name);
                if (!(offers.*word.offer))
                    EXPECT_EQ(text.find(words), std::string::npos) << key << " says \"" << words << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace tolvex::pages
