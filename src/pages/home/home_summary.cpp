/*
 * Turns the library's track count and source ids into the hero's one-line summary.
 * library_source_ids narrows the plug-in table to the sources in use; hero_summary maps such ids
 * to display names and joins them through translated list patterns, which leaves word order and
 * separators to the language.
 */
#include "pages/home/home_summary.h"

#include "framework/i18n/translate.h"
#include "library/local_files.h"
#include "plugins/source/plugin_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tolvex::pages {

namespace {

std::string source_name(const plugins::SourcePlugin& plugin) {
    if (plugin.source_id() == library::LOCAL_SOURCE)
        return framework::i18n::tr("home.from_files");
    if (plugin.source_id() == "radio")
        return framework::i18n::tr("home.from_radio");
    return std::string(plugin.name());
}

// "a", "a and b", "a, b and c": the language's pair for the last two, its list step before them.
std::string listed(const std::vector<std::string>& names) {
    // Signed, since n - 3 is negative for one or two names and the loop must then not run.
    const auto n = static_cast<std::ptrdiff_t>(names.size());
    if (n == 0)
        return {};
    // Built from the back: for a, b, c the text is "c", then "b and c", then "a, b and c".
    std::string text = names.back();
    if (n >= 2)
        text = framework::i18n::tr("common.list_pair", {{"first", names[std::size_t(n - 2)]}, {"second", text}});
    for (std::ptrdiff_t i = n - 3; i >= 0; --i)
        text = framework::i18n::tr("common.list_more", {{"first", names[std::size_t(i)]}, {"rest", text}});
    return text;
}

}  // namespace

std::vector<std::string> library_source_ids(const std::vector<std::string>& sources) {
    std::vector<std::string> ids;
    // Walking the table rather than `sources` gives the fixed order and drops repeats.
    for (const plugins::SourcePlugin* plugin : plugins::all_plugins()) {
        if (!plugin)
            continue;
        const std::string_view id = plugin->source_id();
        if (std::ranges::find(sources, id) != sources.end())
            ids.emplace_back(id);
    }
    return ids;
}

std::string hero_summary(std::size_t count, const std::vector<std::string>& source_ids) {
    std::vector<std::string> names;
    for (const std::string& id : source_ids)
        if (const plugins::SourcePlugin* plugin = plugins::plugin_for_source(id))
            names.push_back(source_name(*plugin));
    const auto n = static_cast<std::int64_t>(count);
    // Also reached with a count above 0, when none of the ids has a plug-in.
    if (names.empty())
        return framework::i18n::tr_count("home.hero_count", n);
    return framework::i18n::tr_count("home.hero_body", n, {{"sources", listed(names)}});
}

}  // namespace tolvex::pages
