#pragma once
// The page script of a web source: the service's own part and the shared part that gives the page
// `window.__tolvex` (the calls of the catalogue and of playback, and the sign-in report of a sign-in
// window), compiled in from page_scripts/*.js and injected at document start into the source's views.
// Constant data; any thread.

#include <string>
#include <string_view>

namespace tolvex::plugins::webapp {

// The whole script of `source_id`, one of the four web sources; empty for any other id.
[[nodiscard]] std::string page_script(std::string_view source_id);

}  // namespace tolvex::plugins::webapp
