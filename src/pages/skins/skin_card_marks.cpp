/*
 * Draws the parts of a skin card that follow the skins store and starts the choice made by
 * pressing one. The thumbnail first reduces the previews map to one of three states, and a
 * reactive child picks the element for that state; the picture itself is read from the map in a
 * second step. The active check reads the loaded skin from the same store, so a caller that runs
 * it in a memo is told when another skin is loaded.
 */
#include "pages/skins/skin_card_marks.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/tasks/spawn.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/icon.h"
#include "kit/controls/loading_indicator.h"
#include "kit/controls/theme_colors.h"
#include "skins/library/skin_choice.h"
#include "skins/library/skins_store.h"

namespace tolvex::pages {

namespace fw = framework;
namespace rx = framework::reactive;
using fw::ui::ColourValue;
using fw::ui::Element;
using fw::ui::style;
using fw::ui::token;

namespace {

// What the previews map holds for one skin: not yet there, there without a picture, or a picture.
enum class PreviewState : std::uint8_t { Pending, Failed, Ready };

}  // namespace

fw::ui::Child skin_preview_thumb(std::string file) {
    const skins::Skins store = skins::use_skins();
    // The memo runs on any change of the previews map but passes on only a changed state, so a
    // preview finished for another skin does not rebuild this element.
    const auto state = rx::create_memo([store, file] {
        return store.previews.with([&file](const skins::SkinPreviews& previews) {
            const auto found = previews.find(file);
            if (found == previews.end())
                return PreviewState::Pending;
            // A key with a null value records that the preview was tried without success, which
            // keeps it apart from a key not there yet.
            return found->second ? PreviewState::Ready : PreviewState::Failed;
        });
    });
    return fw::ui::reactive_child<PreviewState>(
        [state] { return state.get(); },
        [store, file](const PreviewState& shown) -> fw::ui::Built {
            switch (shown) {
                case PreviewState::Pending:
                    return kit::loading_indicator(18);
                case PreviewState::Failed:
                    return kit::icon_element(kit::Icon::Palette, 28)
                        .style(style().colour(token("muted-foreground")))
                        .class_name(SKIN_PREVIEW_NONE_CLASS);
                case PreviewState::Ready:
                    break;
            }
            return fw::ui::image([store, file] {
                       return store.previews.with([&file](const skins::SkinPreviews& previews) -> fw::ui::ImageSource {
                           const auto found = previews.find(file);
                           // Looked up again because this source runs apart from the state memo: a
                           // missing or null entry gives the empty source instead of being
                           // dereferenced.
                           if (found == previews.end() || !found->second)
                               return std::monostate{};
                           return *found->second;
                       });
                   })
                .style(style()
                           .size(SKIN_PREVIEW_WIDTH_PX, SKIN_PREVIEW_HEIGHT_PX)
                           .object_fit(fw::ui::ObjectFit::Contain)
                           .pixelated())
                .class_name(SKIN_PREVIEW_IMAGE_CLASS);
        });
}

bool is_active_skin(const std::string& file) {
    const skins::Skins store = skins::use_skins();
    // A loaded modern skin decides alone: on a mismatch the classic one is not asked. Modern skins
    // are matched by file, classic ones by name.
    if (const auto modern = store.modern.get())
        return (*modern)->file == file;
    if (const auto classic = store.classic.get())
        return (*classic)->name == file;
    return false;
}

Element active_badge() {
    return fw::ui::box(style().row().items_center().height(20).padding_x(8).pill().shrink(0).background(
                           [] { return ColourValue(kit::theme_primary_color()).alpha(0.14f); }))
        .test_id(SKIN_ACTIVE_BADGE_TEST_ID)
        .child(fw::ui::text(fw::i18n::tr("skins.active"))
                   .style(style().font_size(kit::TEXT_2XS_PX).font_weight(600).one_line().colour(token("primary"))));
}

// The task's closure holds its own copy of the file, since the caller's reference may end before
// the task does.
void use_skin_on_press(const std::string& file) {
    (void)fw::tasks::spawn_local([file] { return skins::use_skin_task(file); });
}

}  // namespace tolvex::pages
