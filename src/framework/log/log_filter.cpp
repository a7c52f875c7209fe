/*
 * Turns filter text into a default level plus a list of target rules, and finds the level that
 * applies to a target. Parsing cuts the text at commas; a part that is a level word sets the
 * default, and other parts add rules. Lookup starts from the default and lets the most specific
 * matching rule replace it.
 */
#include "framework/log/log_filter.h"

#include <optional>

namespace framework::log {

namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<Level> parse_level(std::string_view word) {
    if (word == "error")
        return Level::Error;
    if (word == "warn" || word == "warning")
        return Level::Warn;
    if (word == "info")
        return Level::Info;
    if (word == "debug")
        return Level::Debug;
    if (word == "trace")
        return Level::Trace;
    if (word == "off")
        return Level::Error;  // errors are never silenced
    return std::nullopt;
}

}  // namespace

LogFilter LogFilter::parse(std::string_view text, Level default_level) {
    LogFilter filter;
    filter.m_default = default_level;
    while (!text.empty()) {
        auto comma = text.find(',');
        auto item = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty())
            continue;
        auto equals = item.find('=');
        if (equals == std::string_view::npos) {
            // A later level word replaces an earlier one, so "warn,debug" leaves the default at
            // Debug.
            if (auto level = parse_level(item))
                filter.m_default = *level;
            else  // a bare target means "everything of it"
                filter.m_rules.push_back({std::string(item), Level::Trace});
            continue;
        }
        // An unknown level word drops this item alone; parsing goes on with the next.
        auto level = parse_level(trim(item.substr(equals + 1)));
        if (level)
            filter.m_rules.push_back({std::string(trim(item.substr(0, equals))), *level});
    }
    return filter;
}

Level LogFilter::level_for(std::string_view target) const {
    Level level = m_default;
    size_t best = 0;
    for (const auto& rule : m_rules) {
        // With a rule for "a::b", the target "a::b::c" matches but "a::bc" does not.
        bool matches =
            target == rule.target || (target.size() > rule.target.size() + 1 && target.starts_with(rule.target) &&
                                      target.substr(rule.target.size(), 2) == "::");
        // On equal length the later rule wins, so "a=warn,a=debug" gives Debug for "a".
        if (matches && rule.target.size() >= best) {
            best = rule.target.size();
            level = rule.level;
        }
    }
    return level;
}

}  // namespace framework::log
