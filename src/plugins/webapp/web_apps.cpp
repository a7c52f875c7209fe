#include "plugins/webapp/web_apps.h"

#include <cstdlib>

namespace tolvex::plugins::webapp {

WebAppAddresses web_app_addresses(const WebApp& app) {
    const char* base = std::getenv("TOLVEX_WEBAPP_BASE");
    std::string_view origin = base ? std::string_view(base) : std::string_view();
    while (origin.ends_with('/'))
        origin.remove_suffix(1);
    if (!(origin.starts_with("http://") || origin.starts_with("https://")) ||
        origin.find('/', origin.find("//") + 2) != std::string_view::npos)
        return {std::string(app.start_url), std::string(app.sign_in_url), std::string(app.sign_out_url),
                std::string(app.origin)};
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
