#include "pages/frame/add_music.h"

#include "framework/desktop/app_core.h"
#include "framework/i18n/translate.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/toast/toast_host.h"
#include "library/unreadable_files.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

// Between the count of the added tracks and the count of the unreadable files in one toast.
constexpr const char* UNREADABLE_SEPARATOR = " \u00b7 ";

fw::tasks::Task<> library_import_task() {
    const auto outcome = co_await library::import_audio_files();
    report_import(outcome);
}

}  // namespace

void report_import(const std::expected<library::ImportResult, library::ImportError>& outcome) {
    if (!outcome) {
        kit::toast_error(outcome.error());
        return;
    }
    const std::size_t unreadable = outcome->unreadable;
    const std::string unreadable_text =
        unreadable > 0 ? library::unreadable_files_text(unreadable, outcome->unreadable_names) : std::string();
    if (outcome->added > 0) {
        std::string text = fw::i18n::tr_count("library.imported", static_cast<std::int64_t>(outcome->added));
        if (unreadable > 0)
            text += UNREADABLE_SEPARATOR + unreadable_text;
        kit::push_toast(kit::ToastKind::Success, text);
    } else if (unreadable > 0) {
        // Nothing new came in and some files were refused: the user must hear why.
        kit::toast_error(unreadable_text);
    }
}

void start_library_import() {
    // The import belongs to the root, not the page: leaving the page while the picker is open or the
    // files are read must not drop the tracks the user chose.
    const auto root = fw::desktop::root_scope();
    if (root && root->is_alive())
        (void)fw::tasks::spawn_local(library_import_task(), *root);
    else
        (void)fw::tasks::spawn_local(library_import_task());
}

Element add_music_button(std::string label, kit::ButtonVariant look, kit::ControlSize size) {
    const bool large = size == kit::ControlSize::Large;
    Element button =
        kit::button_style(look, size, kit::ControlShape::Rounded)
            .style(style().padding_x(large ? 22 : 14).shrink(0))
            .test_id(ADD_MUSIC_TEST_ID)
            .label(label)
            .child(kit::icon_element(kit::Icon::Plus, large ? 20 : 16))
            .child(fw::ui::text(label).style(
                style().font_size(large ? kit::TEXT_2XL_PX : kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, start_library_import);
}

}  // namespace tolvex::pages
