#pragma once
// RemoteHost: the web views of a helper process, driven over a JSON channel by the program, which never
// loads the web engine itself (a run without web views maps none of it, and the engine starts in the
// helper before its application object, as Qt WebEngine needs). Requests and events, one JSON object
// each ("view" names a view the program chose; "call" numbers an evaluation):
//
//   {"op":"open","view","profile","origin","url","scripts":[text],"shown":bool,"title"}  a view; a shown
//        one in a window of its own, titled "title" and the origin its page is at (shown_window.h;
//        closing it sends "closed")
//   {"op":"seal_cookies","key":base64|null,"in_memory_only":bool}  first: the key profiles keep their
//        cookies sealed with (sealed_cookies.h); without one they keep Chromium's own cookie file, or
//        with "in_memory_only" their cookies in memory only
//   {"op":"load","view","url"}  {"op":"close","view"}  {"op":"clear_profile","profile"}
//   {"op":"eval","view","call","expression"}
//   events: {"ev":"state","view","state":"loading"|"ready"|"failed"|"idle"}
//           {"ev":"reply","call","ok":value} | {"ev":"reply","call","err":text}
//           {"ev":"message","view","origin","value"}   (top frame, expected origin only)
//           {"ev":"closed","view"}
// Requests of another form are dropped with a warning. Main thread of the helper only.

#include "framework/ipc/json_channel.h"

#include <map>
#include <memory>
#include <string>

class QWidget;

namespace framework::web {

class WebView;

class RemoteHost {
public:
    explicit RemoteHost(std::unique_ptr<ipc::JsonChannel> channel);
    ~RemoteHost();
    RemoteHost(const RemoteHost&) = delete;
    RemoteHost& operator=(const RemoteHost&) = delete;

private:
    struct Hosted;
    void handle(const nlohmann::json& request);
    void open(const nlohmann::json& request);
    void seal_cookies(const nlohmann::json& request);
    void evaluate(const nlohmann::json& request);
    void close_view(const std::string& id, bool tell);
    void send(nlohmann::json event);

    std::unique_ptr<ipc::JsonChannel> m_channel;
    std::map<std::string, std::unique_ptr<Hosted>> m_views;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);  // for work queued on the event loop
};

// The helper's main: the channel's descriptor from "--channel-fd=N", the engine prepared before the
// application; runs until the program closes the channel.
int run_remote_host(int argc, char** argv);

}  // namespace framework::web
