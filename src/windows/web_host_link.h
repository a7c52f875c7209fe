#pragma once
// The link to the web host process: the sources' hidden web views and the sign-in window live in a
// helper process (tolvex-webhost) that owns Qt WebEngine, so a run without a web view maps none of the
// engine, and a first sign-in works late in a run (the engine must start before an application object,
// which the helper's own start gives). The helper is started when a source's view is first wanted or a
// sign-in opens, over a socket pair checked to be this user's; the link follows the web source host's
// signals (wanted, url, the sign-in source) and feeds back readiness, page answers, page messages from
// the source's own origin, sign-in reports and a closed sign-in window. Its first message says how the
// helper keeps the services' cookies (cookie_key.h: sealed with the key kept in the Secret Service, in
// memory only while that key cannot be read, in the engine's file without a Secret Service); what is
// asked before that is settled waits for it.
// Engine thread only; made once by the main window's content, ended with its owner.

#include <string>

namespace tolvex::windows {

// Where the helper is: TOLVEX_WEBHOST when set, else "tolvex-webhost" beside the executable.
[[nodiscard]] std::string web_host_program();

// Starts following the web source host under the current owner.
void mount_web_host_link();

}  // namespace tolvex::windows
