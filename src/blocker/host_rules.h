#pragma once
// The built-in list of advertising and tracking hosts turned into Chromium host-resolver rules that make
// each listed host, and every host below it, unresolvable, and those rules put into the browser-arguments
// variable every web view reads when it is made. A variable that already carries host-resolver rules is
// the user's and is left as it is.
// Pure functions, and one step of the root on the engine thread before any web view exists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::blocker {

// The built-in list: a header line, then one host per line.
[[nodiscard]] std::string_view host_block_list();

// The hosts of the list, in order: lines split at line feeds (a carriage return before one goes too) and
// trimmed of white space; empty and "#" lines give none. The web host's request blocker takes them.
[[nodiscard]] std::vector<std::string> block_list_hosts(std::string_view list);

// Per host of the list, in order: "MAP h ~NOTFOUND" then "MAP *.h ~NOTFOUND". Lines are split at line
// feeds (a carriage return before one goes too) and trimmed of white space; empty and "#" lines give none.
[[nodiscard]] std::vector<std::string> build_host_rules(std::string_view list);

// The texts with `separator` between neighbours; an empty list gives the empty text.
[[nodiscard]] std::string join_strings(const std::vector<std::string>& texts, std::string_view separator);

// "--host-resolver-rules=" and the joined rules in double quotes.
[[nodiscard]] std::string host_resolver_argument(std::string_view joined_rules);

// The variable's new value for `current` (none: absent or not valid UTF-8), or none when it must stay as
// it is (no rules, or rules of the user's own).
[[nodiscard]] std::optional<std::string> merged_browser_arguments(const std::optional<std::string>& current,
                                                                  std::string_view joined_rules);

// The root's step: the built-in list into WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS.
void apply_host_block_list();

}  // namespace tolvex::blocker
