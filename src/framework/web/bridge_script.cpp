#include "framework/web/bridge_script.h"

#include "framework/web/bridge_endpoint.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace framework::web {

namespace {

// Qt WebChannel ships its client script as a resource of its library.
constexpr const char* WEBCHANNEL_CLIENT_RESOURCE = ":/qtwebchannel/qwebchannel.js";

// The client script runs inside this function, so `QWebChannel` and the copies of JSON stay private
// to the bridge: page scripts that run later can neither replace them nor see the channel object.
constexpr const char* BRIDGE_PROLOGUE = R"JS((function () {
"use strict";
if (Object.prototype.hasOwnProperty.call(window, "hostBridge")) return;
const JSON = { parse: window.JSON.parse.bind(window.JSON), stringify: window.JSON.stringify.bind(window.JSON) };
const module = undefined;
)JS";

constexpr const char* BRIDGE_EPILOGUE = R"JS(
const QUEUE_CAP = %QUEUE_CAP%;
const listeners = [];
const queue = [];
let endpoint = null;

function deliver(text) {
    let data;
    try { data = JSON.parse(text); } catch (error) { return; }
    for (const listener of listeners.slice()) {
        try { listener({ data: data }); } catch (error) { console.error(error); }
    }
}

let connecting = false;
// The channel is there from the start in a page the host opened it for beforehand; otherwise the host
// opens it once the page has loaded and then calls connect(), which also tries again a few times while
// the channel's arrival catches up with the call.
function connect(tries) {
    if (connecting) return;
    const transport = window.qt && window.qt.webChannelTransport;
    if (!transport) {
        if (tries > 0) setTimeout(function () { connect(tries - 1); }, 50);
        return;
    }
    connecting = true;
    new QWebChannel(transport, function (channel) {
        const candidate = channel.objects["%OBJECT%"];
        if (!candidate) return;
        candidate.delivered.connect(deliver);
        endpoint = candidate;
        for (const text of queue.splice(0, queue.length)) endpoint.post(text);
    });
}
connect(0);

const bridge = Object.freeze({
    connect: function () { connect(20); },
    postMessage: function (value) {
        const text = JSON.stringify(value);
        if (text === undefined) throw new TypeError("hostBridge.postMessage: the value is not JSON");
        if (endpoint) endpoint.post(text);
        else if (queue.length < QUEUE_CAP) queue.push(text);
    },
    addEventListener: function (type, listener) {
        if (type === "message" && typeof listener === "function" && !listeners.includes(listener))
            listeners.push(listener);
    },
    removeEventListener: function (type, listener) {
        const index = listeners.indexOf(listener);
        if (type === "message" && index >= 0) listeners.splice(index, 1);
    },
});
Object.defineProperty(window, "hostBridge", { value: bridge, writable: false, configurable: false, enumerable: false });
})();
)JS";

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string build_bridge_script() {
    QFile client(WEBCHANNEL_CLIENT_RESOURCE);
    if (!client.open(QIODevice::ReadOnly))
        return {};
    std::string script = BRIDGE_PROLOGUE;
    script += client.readAll().toStdString();
    std::string epilogue = BRIDGE_EPILOGUE;
    replace_all(epilogue, "%QUEUE_CAP%", std::to_string(BRIDGE_QUEUE_CAP));
    replace_all(epilogue, "%OBJECT%", BRIDGE_OBJECT_NAME);
    script += epilogue;
    return script;
}

}  // namespace

const std::string& bridge_script() {
    static const std::string script = build_bridge_script();
    return script;
}

const char* bridge_connect_script() {
    return "window.hostBridge && window.hostBridge.connect && window.hostBridge.connect();";
}

std::string evaluation_script(const std::string& expression, const std::string& origin) {
    // The expression sits on lines of its own so that a trailing line comment cannot swallow the
    // closing parenthesis. window.location cannot be replaced by a page, nor its origin forged.
    std::string script = "(function () {\n";
    script += "if (window.location.origin !== " + nlohmann::json(origin).dump() + ") return \"" + WRONG_ORIGIN_REPLY +
              "\";\n";
    script +=
        "try {\n"
        "const value = (\n";
    script += expression;
    script +=
        "\n);\n"
        "const text = JSON.stringify(value);\n"
        "return text === undefined ? '{\"ok\":null}' : '{\"ok\":' + text + '}';\n"
        "} catch (error) {\n"
        "let message = 'unknown error';\n"
        "try { message = String(error); } catch (ignored) {}\n"
        "return JSON.stringify({ err: message });\n"
        "}\n"
        "})()";
    return script;
}

std::string script_for_origin(const std::string& source, const std::string& origin) {
    // Matched by the browser against the document's address: the origin, then the path's slash.
    return "// ==UserScript==\n// @include " + origin + "/*\n// ==/UserScript==\n" + source;
}

}  // namespace framework::web
