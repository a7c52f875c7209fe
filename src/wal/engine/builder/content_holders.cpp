/*
 * Builds the container-like controls whose content is named by a parameter rather than written as
 * child elements. Each builder turns the element's attributes into parameters, makes an outer
 * object under the parent, lays it out, and then fills it with group instances or plain widgets.
 * Names such as a title or a group id are copied out first, because the parameter list is moved
 * into the new object. Nested groups get a greater depth than their holder, which lets the general
 * builder stop groups that contain themselves. When the outer object cannot be made, nothing is
 * built inside it.
 */
#include "wal/engine/builder/content_holders.h"

#include "wal/engine/builder/skin_builder.h"
#include "wal/engine/builder/skin_vars.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/natural_size.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/maki/value/param_text.h"

#include <string>
#include <vector>

namespace tolvex::wal::engine::builder {

namespace {

// Where the title box puts its content when the skin's main group has no "titlebox.content" to hold it:
// inside the frame, under the title row.
const ParamList CONTENT_AREA{{"x", "8"},      {"y", "16"},     {"w", "-16"},    {"h", "-23"},
                             {"relatx", "0"}, {"relaty", "0"}, {"relatw", "1"}, {"relath", "1"}};

// The group is laid out at once, before it has children, so that its rectangle is known when the
// content is built and measured.
std::optional<std::uint32_t> laid_out_group(SkinEngine& engine, std::uint32_t parent, ParamList params) {
    const auto made = new_gui_object(engine, parent, WidgetKind::Group, "Group", std::move(params));
    if (made)
        layout_object(engine, *made);
    return made;
}

// A missing object counts as width 0, so a title row without one of its groups closes up instead
// of failing.
std::int32_t width_of(const SkinEngine& engine, std::optional<std::uint32_t> id) {
    const GuiRecord* record = id ? gui_record(engine, *id) : nullptr;
    return record ? record->rect.w : 0;
}

std::string number(std::int32_t value) {
    return maki::format_int_text(value);
}

// The title row: the left group, the centre group sized to the title, the right group over the rest.
void build_title_row(SkinEngine& engine, std::uint32_t box, std::string_view title, std::uint32_t depth) {
    // The row is built from left to right because each group's x depends on the widths before it.
    const auto left =
        instantiate_gui_element(engine, box, "wasabi.titlebox.left.group", {{"x", "0"}, {"y", "0"}}, false, depth + 1);
    const std::int32_t left_w = width_of(engine, left);
    const auto center = instantiate_gui_element(engine, box, "wasabi.titlebox.center.group",
                                                {{"x", number(left_w)}, {"y", "0"}}, false, depth + 1);
    std::int32_t center_w = 0;
    if (center) {
        if (const auto text = find_object_by_id(engine, *center, "titlebox.text", std::nullopt)) {
            // The text has to be set before it is measured, since the centre width comes from the
            // natural size of this title and not from the definition's own text.
            set_object_xml_param(engine, *text, "text", title);
            // The title's own width, from where its text starts, with as much room after it.
            const GuiRecord* record = gui_record(engine, *text);
            const std::int32_t start = record ? record->rect.x : 0;
            // With text starting at x 4 and a natural width of 60, the centre group becomes 4 + 60
            // + 4 = 68 wide.
            center_w = start + natural_size(engine, *text).first + start;
            set_object_xml_param(engine, *center, "w", number(center_w));
        } else {
            center_w = width_of(engine, center);
        }
    }
    // The right group starts after the used width and gives up the same amount of the box's width.
    // With a left group of 10 and a centre of 68 it gets x 78 and w -78 relative to the box, so in
    // a box of 200 it covers the last 122.
    const std::int32_t used = left_w + center_w;
    (void)instantiate_gui_element(engine, box, "wasabi.titlebox.right.group",
                                  {{"x", number(used)}, {"y", "0"}, {"w", number(-used)}, {"relatw", "1"}}, false,
                                  depth + 1);
}

}  // namespace

std::optional<std::uint32_t> instantiate_custom_object(SkinEngine& engine, std::uint32_t parent, ParamList params,
                                                       std::uint32_t depth) {
    // Copied before the parameters are moved into the holder, as a view into them would not
    // outlive the move.
    const std::string group_id(find_param_value("groupid", params).value_or(""));
    const auto holder = laid_out_group(engine, parent, std::move(params));
    if (!holder)
        return std::nullopt;
    // The flag must be set before the fill, because fill_custom_object does nothing for an object
    // that lacks it.
    gui_record(engine, *holder)->holds_group = true;
    fill_custom_object(engine, *holder, group_id, depth);
    return holder;
}

void fill_custom_object(SkinEngine& engine, std::uint32_t holder, std::string_view group_id, std::uint32_t depth) {
    GuiRecord* record = gui_record(engine, holder);
    if (!record || !record->holds_group)
        return;
    // The list of children is copied so that the loop does not walk the record's own list while
    // objects are being deleted.
    const std::vector<std::uint32_t> old_content = record->children;
    for (const std::uint32_t child : old_content)
        delete_script_object(engine, child);
    // An empty id stops here, after the deletion, so it serves to clear the holder. The new group
    // gets "fitparent" so that it takes the holder's area.
    if (!group_id.empty())
        (void)instantiate_gui_element(engine, holder, group_id, {{"fitparent", "1"}}, false, depth + 1);
}

void instantiate_titlebox(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element,
                          std::uint32_t depth) {
    ParamList params = object_script_params(engine, context_of(engine, parent), element.attributes);
    const std::string title(find_param_value("title", params).value_or(""));
    const std::string content(find_param_value("content", params).value_or(""));
    const auto box = laid_out_group(engine, parent, std::move(params));
    if (!box)
        return;
    const auto main =
        instantiate_gui_element(engine, *box, "wasabi.titlebox.main.group", {{"fitparent", "1"}}, false, depth + 1);
    // The title row is made after the main group and directly under the box, so it does not depend
    // on the main group being there.
    build_title_row(engine, *box, title, depth);
    const auto holder =
        main ? find_object_by_id(engine, *main, "titlebox.content", std::nullopt) : std::optional<std::uint32_t>{};
    const GuiRecord* holder_record = holder ? gui_record(engine, *holder) : nullptr;
    // A holder found in the main group is filled even when "content" is empty, which clears what
    // its definition put there. Without such a holder, named content goes straight into the box:
    // in a box of 200 by 100, CONTENT_AREA gives it 184 by 77 at (8, 16).
    if (holder_record && holder_record->holds_group)
        fill_custom_object(engine, *holder, content, depth + 1);
    else if (!content.empty())
        (void)instantiate_gui_element(engine, *box, content, CONTENT_AREA, false, depth + 1);
}

void instantiate_color_themes_list(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element) {
    // Rows of a list as the base definitions' colours draw one; a skin has a few dozen themes at most.
    constexpr std::int32_t ROW_HEIGHT = 14;
    constexpr std::size_t MAX_ROWS = 256;
    const auto list = new_gui_object(engine, parent, WidgetKind::Group, "GuiObject",
                                     object_script_params(engine, context_of(engine, parent), element.attributes));
    if (!list)
        return;
    layout_object(engine, *list);
    // The geometry comes in by value because the colour and fill parameters are appended to it for
    // this one rectangle.
    const auto filled = [&](std::uint32_t under, ParamList geometry, std::string color) {
        geometry.emplace_back("color", std::move(color));
        geometry.emplace_back("filled", "1");
        geometry.emplace_back("ghost", "1");
        if (const auto made = new_gui_object(engine, under, WidgetKind::Rect, "GuiObject", std::move(geometry)))
            layout_object(engine, *made);
    };
    filled(*list, {{"x", "0"}, {"y", "0"}, {"w", "0"}, {"h", "0"}, {"relatw", "1"}, {"relath", "1"}},
           "wasabi.list.background");
    // An engine whose skin gives no model still gets the list and its background, but no rows.
    const model::SkinModel* skin = skin_model_of(engine);
    if (!skin)
        return;
    for (std::size_t row = 0; row < skin->color_themes.size() && row < MAX_ROWS; ++row) {
        // Rows are placed by index alone: row 3 starts at 3 * 14 = 42. The row cap keeps a long
        // theme list from using up the engine's object limit.
        const std::string top = number(std::int32_t(row) * ROW_HEIGHT);
        const bool current = row == 0;
        // The selection bar is made before the text of the same row, and the text then takes the
        // matching selected colour.
        if (current)
            filled(*list, {{"x", "0"}, {"y", top}, {"w", "0"}, {"h", number(ROW_HEIGHT)}, {"relatw", "1"}},
                   "wasabi.list.text.selected.background");
        const auto text = new_gui_object(engine, *list, WidgetKind::Text, "Text",
                                         {{"text", skin->color_themes[row]},
                                          {"x", "4"},
                                          {"y", top},
                                          {"w", "-8"},
                                          {"h", number(ROW_HEIGHT)},
                                          {"relatw", "1"},
                                          {"fontsize", "11"},
                                          {"color", current ? "wasabi.list.text.selected" : "wasabi.list.text"},
                                          {"ghost", "1"}});
        if (text)
            layout_object(engine, *text);
    }
}

void instantiate_tabsheet(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element,
                          std::uint32_t depth) {
    ParamList params = object_script_params(engine, context_of(engine, parent), element.attributes);
    // Copied before the move, and it must outlive the loop below, since split_trimmed returns
    // views into this string.
    const std::string pages(find_param_value("children", params).value_or(""));
    const auto sheet = new_gui_object(engine, parent, WidgetKind::Group, "TabSheet", std::move(params));
    if (!sheet)
        return;
    layout_object(engine, *sheet);
    // Empty pieces do not use up the flag: for ";a;b" page "a" gets visible "1" and "b" gets "0".
    bool first = true;
    for (const std::string_view page : split_trimmed(pages, ';')) {
        if (page.empty())
            continue;
        (void)instantiate_gui_element(engine, *sheet, page, {{"fitparent", "1"}, {"visible", first ? "1" : "0"}}, false,
                                      depth + 1);
        first = false;
    }
}

}  // namespace tolvex::wal::engine::builder
