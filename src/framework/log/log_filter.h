#pragma once
// The log filter: a default level and per-target levels, parsed from text like
// "warn,kyv_app_tolvex::persist=debug". A target matches a rule when it equals the rule's target or
// starts with it followed by "::"; the longest matching rule wins. Immutable once parsed; any thread.

#include "framework/log/log.h"

#include <string>
#include <string_view>
#include <vector>

namespace framework::log {

class LogFilter {
public:
    static LogFilter parse(std::string_view text, Level default_level = Level::Info);

    Level level_for(std::string_view target) const;
    bool allows(Level level, std::string_view target) const { return level <= level_for(target); }

private:
    struct Rule {
        std::string target;
        Level level;
    };
    Level m_default = Level::Info;
    std::vector<Rule> m_rules;
};

}  // namespace framework::log
