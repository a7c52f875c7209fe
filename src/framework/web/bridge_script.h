#pragma once
// The page side of the bridge, injected at document start into the main world of every frame before
// the program's own scripts. It gives pages one object, `window.hostBridge`:
//
//   hostBridge.postMessage(value)                 sends a JSON-serialisable value to the host
//   hostBridge.addEventListener("message", fn)    fn({data}) for each value the host posts
//   hostBridge.removeEventListener("message", fn)
//
//   hostBridge.connect()                          takes up the channel the host has just opened
//
// Messages posted before the channel is up wait in a short queue (BRIDGE_QUEUE_CAP). Subframes get
// the object too, but the host hears only the top-level frame: theirs are dropped on arrival.
// Any thread (the text is built once, from Qt WebChannel's own client script).

#include <string>

namespace framework::web {

inline constexpr int BRIDGE_QUEUE_CAP = 256;

// The bootstrap script; empty when Qt WebChannel's client script is missing from the installation.
[[nodiscard]] const std::string& bridge_script();

// Run by the host in the main world once it opened the channel to a page that has loaded.
[[nodiscard]] const char* bridge_connect_script();

// What an evaluation answers, instead of running, in a document that is not at its origin.
inline constexpr const char* WRONG_ORIGIN_REPLY = "wrong origin";

// The script an evaluation runs: the expression's value as {"ok":value} JSON text, or {"err":text}
// when it throws. A value JSON cannot express (undefined, a function) reads as null. In a document
// whose origin is not `origin` (the page moved on since the call) it runs nothing and answers
// WRONG_ORIGIN_REPLY, which no expression's answer can equal.
[[nodiscard]] std::string evaluation_script(const std::string& expression, const std::string& origin);

// `source` with a header that lets Qt WebEngine inject it only into documents at `origin`.
[[nodiscard]] std::string script_for_origin(const std::string& source, const std::string& origin);

}  // namespace framework::web
