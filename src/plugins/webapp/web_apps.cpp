#include "plugins/webapp/web_apps.h"

namespace tolvex::plugins::webapp {

const WebApp* find_web_app(std::string_view source_id) {
    for (const auto& app : WEB_APPS)
        if (app.id == source_id)
            return &app;
    return nullptr;
}

}  // namespace tolvex::plugins::webapp
