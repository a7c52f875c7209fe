/*
 * Finds a source's fixed record and works out the addresses its views open: the record's own, or
 * paths under the base from the environment, which is read again at each call.
 */
#include "plugins/webapp/web_apps.h"

#include "framework/log/log.h"
#include "plugins/webapp/webapp_host.h"

#include <cstdlib>
#include <mutex>

namespace tolvex::plugins::webapp {

namespace {

// A base that is not used is said once for each value: every view asks for its addresses.
void warn_unused_base(std::string_view base) {
    static std::mutex mutex;
    static std::string warned;
    const std::lock_guard lock(mutex);
    // Only the latest value is remembered, under a lock because callers may be on different
    // threads.
    if (warned == base)
        return;
    warned = base;
    framework::log::warn(LOG_TARGET, "TOLVEX_WEBAPP_BASE \"" + std::string(base) +
                                         "\" is not used: it must be an http or https origin, a scheme and a host "
                                         "with no path; the services' own addresses are used");
}

}  // namespace

WebAppAddresses web_app_addresses(const WebApp& app) {
    const char* base = std::getenv("TOLVEX_WEBAPP_BASE");
    std::string_view origin = base ? std::string_view(base) : std::string_view();
    while (origin.ends_with('/'))
        origin.remove_suffix(1);
    if (!(origin.starts_with("http://") || origin.starts_with("https://")) ||
        origin.find('/', origin.find("//") + 2) != std::string_view::npos) {
        // An unset or empty base is the ordinary case and gives no warning.
        if (base && *base)
            warn_unused_base(base);
        return {std::string(app.start_url), std::string(app.sign_in_url), std::string(app.sign_out_url),
                std::string(app.origin)};
    }
    const std::string root = std::string(origin) + "/" + std::string(app.id) + "/";
    return {root, root + "sign-in", root + "sign-out", std::string(origin)};
}

const WebApp* find_web_app(std::string_view source_id) {
    for (const auto& app : WEB_APPS)
        if (app.id == source_id)
            return &app;
    return nullptr;
}

}  // namespace tolvex::plugins::webapp
