#include "root/launch_configuration.h"

#include "framework/core/fatal.h"
#include "framework/desktop/module_registry.h"
#include "library/early_library_read.h"
#include "root/embedded_config.h"
#include "root/root.h"
#include "themes/default_theme.h"

#include <functional>
#include <memory>

namespace tolvex::root {

namespace desktop = framework::desktop;

framework::desktop::LaunchConfig launch_configuration() {
    // The kept library's read ahead, which the launcher starts and the root's load takes.
    const auto early_library = std::make_shared<library::EarlyLibraryRead>();
    // 1 to 3. The framework's base module, then the program's own, stored as the module list.
    desktop::store_modules({desktop::base_module(), native_module(early_library)});
    // 4. The root callable starts the configuration.
    desktop::LaunchConfig config;
    config.root = std::make_shared<const std::function<desktop::ComponentElement()>>(app_component_descriptor);
    // 5. The theme, in the "cssVars" layout. The compiled-in text always parses; the check guards the build.
    auto theme = framework::ui::Theme::from_css_vars(themes::default_theme_text());
    if (!theme)
        framework::core::fatal("kyv.json: theme: " + theme.error());
    config.theme = std::move(*theme);
    // 6 and 7. The identifier and the application-info record (left out, with its warning, when not JSON).
    config.app_id = std::string(APPLICATION_ID);
    config.app_info = read_app_info(app_info_text());
    // 8. The locale tables; the localisation reads them and warns when it cannot.
    config.locale_tables = std::string(locale_tables_text());
    // 9. The quit mode of the application section (unset, with its warning, when the section is wrong).
    config.quit_mode = read_application_section(application_section_text());
    // The kept library is read and parsed while the Qt application starts.
    config.before_application = [early_library] { return early_library->start(); };
    return config;
}

}  // namespace tolvex::root
