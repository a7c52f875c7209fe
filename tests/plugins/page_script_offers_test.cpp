// The table of what each web source's page script can answer, held to the scripts themselves: a method
// added to or taken from a script's service part without the table would offer a press that ends in
// "not supported", or hide one that works.

#include "plugins/webapp/page_script_offers.h"

#include "plugins/webapp/page_scripts.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace tolvex::plugins::webapp {
namespace {

// The names of the service part's members, which the script writes as `  name:` on lines of their own.
std::set<std::string> service_members(const std::string& script) {
    std::set<std::string> names;
    const std::size_t start = script.find("const service = {");
    if (start == std::string::npos)
        return names;
    std::istringstream lines(script.substr(start));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && line != "};") {
        if (line.size() < 3 || line[0] != ' ' || line[1] != ' ' || line[2] == ' ')
            continue;
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            names.insert(line.substr(2, colon - 2));
    }
    return names;
}

std::set<std::string> offered_names(const PageScriptOffers& offers) {
    std::set<std::string> names;
    const std::pair<bool, const char*> table[] = {
        {offers.search, "search"},     {offers.liked, "liked"},         {offers.recent, "recent"},
        {offers.history, "history"},   {offers.playlists, "playlists"}, {offers.suggested, "suggested"},
        {offers.playlist, "playlist"}, {offers.rename, "rename"},       {offers.remove, "remove"},
        {offers.follow, "follow"},     {offers.add_to, "addTo"},        {offers.remove_from, "removeFrom"},
    };
    for (const auto& [offered, name] : table)
        if (offered)
            names.insert(name);
    return names;
}

TEST(PageScriptOffers, name_exactly_the_catalogue_calls_each_script_answers) {
    // Members that are not catalogue calls: how a track is opened and how a sign-in shows.
    const std::set<std::string> not_catalogue = {"trackAddress", "signedIn", "account", "load"};
    for (const char* id : {"spotify", "applemusic", "youtube", "soundcloud"}) {
        std::set<std::string> answered = service_members(page_script(id));
        ASSERT_FALSE(answered.empty()) << id << ": no service part found";
        std::erase_if(answered, [&](const std::string& name) { return not_catalogue.contains(name); });
        EXPECT_EQ(offered_names(page_script_offers(id)), answered) << id;
    }
    EXPECT_EQ(page_script_offers("local"), PageScriptOffers{});
}

}  // namespace
}  // namespace tolvex::plugins::webapp
