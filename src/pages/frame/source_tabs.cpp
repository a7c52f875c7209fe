#include "pages/frame/source_tabs.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/scroll/scroll_view.h"
#include "history/history_view.h"
#include "kit/choice/choice_track.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "library/local_files.h"
#include "plugins/source/plugin_table.h"
#include "shell/width_class.h"

#include <algorithm>
#include <memory>

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

constexpr float TRACK_PADDING_PX = kit::CHOICE_TRACK_PADDING_PX;

}  // namespace

std::vector<TabEntry> source_tab_entries() {
    std::vector<TabEntry> tabs;
    for (const plugins::SourcePlugin* source : plugins::all_plugins()) {
        const std::string id(source->id());
        tabs.push_back({id, id == library::LOCAL_SOURCE ? fw::i18n::tr("local.short") : std::string(source->name()),
                        source->icon()});
    }
    return tabs;
}

std::vector<TabEntry> library_tab_entries() {
    std::vector<TabEntry> tabs{{"all", fw::i18n::tr("library.all"), std::nullopt}};
    for (TabEntry& entry : source_tab_entries())
        tabs.push_back(std::move(entry));
    return tabs;
}

std::vector<TabEntry> history_tab_entries() {
    std::vector<TabEntry> tabs;
    for (const history::FilterChip& chip : history::history_filter_chips())
        tabs.push_back({chip.value, chip.label, chip.icon});
    return tabs;
}

std::size_t selected_tab_index(const std::vector<TabEntry>& tabs, const std::string& id) {
    const auto found = std::find_if(tabs.begin(), tabs.end(), [&](const TabEntry& tab) { return tab.id == id; });
    return found == tabs.end() ? 0 : static_cast<std::size_t>(found - tabs.begin());
}

Element tab_strip(std::vector<TabEntry> tabs, fw::reactive::Signal<std::string> selected,
                  std::function<void()> before_choose) {
    const auto shared_tabs = std::make_shared<const std::vector<TabEntry>>(std::move(tabs));
    const float count = static_cast<float>(std::max<std::size_t>(shared_tabs->size(), 1));
    const auto track_width = fw::reactive::create_signal(0.0f);
    const auto widest_content = fw::reactive::create_signal(0.0f);
    const auto available = fw::reactive::create_signal(0.0f);
    // A tab is as wide as the widest tab content plus 24 px, but never so wide that the strip would not
    // fit the row it stands in: a strip that cannot fit beside what comes before it wraps onto a line of
    // its own, and one that cannot fit that line either makes its tabs narrower (their labels end with
    // an ellipsis) instead of widening the page.
    const auto tab_min_width = [=] {
        const float wanted = widest_content.get() + 24.0f;
        // A narrow window scrolls the strip sideways rather than cutting its names.
        if (shell::is_narrow())
            return wanted;
        const float room = available.get();
        // Until the row has been measured the tabs ask for nothing, so the first layout cannot widen it.
        return room > 0 ? std::min(wanted, std::max(0.0f, room - 2 * TRACK_PADDING_PX) / count) : 0.0f;
    };

    Element track = kit::choice_track(track_width).style(style().shrink(0));
    track.child(kit::choice_marker(
        [selected, shared_tabs] {
            return selected.with([&](const std::string& id) { return selected_tab_index(*shared_tabs, id); });
        },
        shared_tabs->size(), track_width));

    for (const TabEntry& tab : *shared_tabs) {
        const std::string id = tab.id;
        const auto is_selected = [selected, id] {
            return selected.with([&](const std::string& v) { return v == id; });
        };
        Element content = fw::ui::box(style().row().items_center().gap(kit::SPACE_SM_PX).min_width(0).shrink(0));
        content.on_layout([widest_content](fw::ui::layout::Size size) {
            if (size.width > widest_content.get_untracked())
                widest_content.set(size.width);
        });
        if (tab.icon)
            content.child(kit::icon_element(*tab.icon, 14).style(style().shrink(0)));
        content.child(fw::ui::text(tab.label).style(
            style().font_size(kit::TEXT_SM_PX).font_weight(500).one_line().shrink(1).min_width(0)));
        Element button = fw::ui::box(style()
                                         .flex(1, 1, Len(0))
                                         .min_width([tab_min_width] { return Len(tab_min_width()); })
                                         .height(28)
                                         .padding_x(12)
                                         .row()
                                         .center()
                                         .cursor(fw::ui::Cursor::Pointer)
                                         .colour([is_selected] {
                                             return fw::ui::ColourValue(
                                                 fw::ui::token(is_selected() ? "foreground" : "muted-foreground"));
                                         })
                                         .focus_visible(style().outline(2, fw::ui::token("ring"))))
                             .class_name(SOURCE_TAB_CLASS)
                             .test_id("source-tab-" + id)
                             .label(tab.label)
                             .role(fw::ui::Role::Tab)
                             .focusable()
                             .selected(is_selected)
                             .child(content);
        track.child(kit::on_press(button, [selected, id, before_choose] {
            if (before_choose)
                before_choose();
            if (selected.is_alive() && selected.get_untracked() != id)
                selected.set(id);
        }));
    }
    // The holder's base width is the strip's natural width, so the row wraps it as a whole; it may shrink
    // to the row's width, which the tabs then share. Its zero width (the basis wins in the row) keeps the
    // tabs out of the page's minimum width, so a long strip never widens the page.
    Element holder =
        fw::ui::box(style()
                        .row()
                        .width(0)
                        .grow(1)
                        .shrink(1)
                        .basis([=] { return Len((widest_content.get() + 24.0f) * count + 2 * TRACK_PADDING_PX); })
                        .min_width(0))
            .test_id(SOURCE_TABS_TEST_ID);
    holder.on_layout([available](fw::ui::layout::Size size) {
        if (available.get_untracked() != size.width)
            available.set(size.width);
    });
    // Where the tabs take more than the row (a narrow window), the strip scrolls sideways under them.
    return holder.child(fw::ui::horizontal_scroll(style().flex(1, 1, Len(0)).min_width(0)).child(track));
}

}  // namespace tolvex::pages
