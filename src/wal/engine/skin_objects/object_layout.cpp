/*
 * Computes object rectangles from parameters, walking from a parent down to its children because
 * relative sizes need the parent's finished rectangle. place_object settles one object on the way
 * down; apply_autowidth corrects a width on the way back up, when the subtree it measures has been
 * placed. The parameters are the source of the rectangles, so set_object_rect and resize_layout
 * write their results back as parameters. A layout is the exception: its rectangle changes through
 * resize_layout, and the walk merely passes through it.
 */
#include "wal/engine/skin_objects/object_layout.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/natural_size.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

namespace {

// How a coordinate or size relates to the parent's side: taken as it stands, added to that side,
// or a percentage of it.
enum class RelativeMode : std::uint8_t { Absolute, Offset, Percent };

// Accepts "1" for Offset and "2" or a leading percent sign for Percent, after trimming. A missing,
// unreadable or other value means Absolute.
RelativeMode relative_mode(const ParamList& params, std::string_view name) {
    const auto value = find_param_value(name, params);
    if (!value)
        return RelativeMode::Absolute;
    const std::string_view trimmed = maki::trim_white_space(*value);
    if (!trimmed.empty() && trimmed[0] == '%')
        return RelativeMode::Percent;
    const auto number = maki::parse_int_text(trimmed);
    if (number == 1)
        return RelativeMode::Offset;
    if (number == 2)
        return RelativeMode::Percent;
    return RelativeMode::Absolute;
}

// With a parent side of 400, Offset turns -20 into 380 and Percent turns 50 into 200. The sum and
// product are formed in 64 bits and then held to the int32 range.
std::int32_t apply_mode(std::int64_t value, std::int64_t parent, RelativeMode mode) {
    switch (mode) {
        case RelativeMode::Offset:
            return saturate_int32(value + parent);
        case RelativeMode::Percent:
            return saturate_int32(value * parent / 100);
        case RelativeMode::Absolute:
            break;
    }
    return saturate_int32(value);
}

// Steps 3 to 9 for one object with a parent; gives whether it is an autowidth object.
bool place_object(SkinEngine& engine, std::uint32_t id) {
    // Needs a live record with its parent set; layout_object checks both before the call. If the
    // parent id has no record, the parent's sides count as 0.
    GuiRecord& record = *gui_record(engine, id);
    const GuiRecord* parent = gui_record(engine, *record.parent);
    const std::int64_t pw = parent ? parent->rect.w : 0;
    const std::int64_t ph = parent ? parent->rect.h : 0;
    const ParamList& params = record.params;
    std::int64_t x = attr_int_if_set(params, "x").value_or(0);
    std::int64_t y = attr_int_if_set(params, "y").value_or(0);
    // A size that is given, or none (the natural size fills in); kept as a flag and a value.
    const auto given_w = attr_int_if_set(params, "w");
    const auto given_h = attr_int_if_set(params, "h");
    bool has_w = given_w.has_value();
    bool has_h = given_h.has_value();
    std::int64_t w = given_w.value_or(0);
    std::int64_t h = given_h.value_or(0);
    RelativeMode mode_x = relative_mode(params, "relatx");
    RelativeMode mode_y = relative_mode(params, "relaty");
    RelativeMode mode_w = relative_mode(params, "relatw");
    RelativeMode mode_h = relative_mode(params, "relath");
    // A positive "fitparent" fills the parent; a negative -k leaves a margin of k on every side.
    if (const auto fit = attr_int_if_set(params, "fitparent"); fit && *fit != 0) {
        // Widened before the sign is turned, as negating the lowest int32 would overflow. For
        // fitparent=-5 in a 200 by 100 parent, the margin is 5 and the sizes are -10 in Offset
        // mode, giving 190 by 90 at (5, 5).
        const std::int64_t margin = *fit < 0 ? -static_cast<std::int64_t>(*fit) : 0;
        x = margin;
        y = margin;
        w = -2 * margin;
        h = -2 * margin;
        has_w = true;
        has_h = true;
        mode_w = RelativeMode::Offset;
        mode_h = RelativeMode::Offset;
        mode_x = RelativeMode::Absolute;
        mode_y = RelativeMode::Absolute;
    }
    std::pair<std::int32_t, std::int32_t> natural{0, 0};
    // Measuring is skipped when both sides are given. If one is missing, the natural size fills
    // that side alone, and the relative mode is not applied to it.
    if (!has_w || !has_h)
        natural = natural_size(engine, id);
    // A given "w" or a nonzero "fitparent" wins over "autowidthsource".
    const bool autowidth = !has_w && find_param_value("autowidthsource", params).has_value();
    ObjectRect rect;
    rect.x = apply_mode(x, pw, mode_x);
    rect.y = apply_mode(y, ph, mode_y);
    rect.w = has_w ? apply_mode(w, pw, mode_w) : natural.first;
    rect.h = has_h ? apply_mode(h, ph, mode_h) : natural.second;
    // An offset can go below zero, such as -150 in a parent 100 wide, which gives -50 and is held
    // at 0.
    rect.w = std::max(rect.w, 0);
    rect.h = std::max(rect.h, 0);
    // An unchanged rectangle is not marked, so repeating a layout does not report changes from
    // here.
    if (rect != record.rect) {
        record.rect = rect;
        mark_changed(engine, id);
    }
    return autowidth;
}

// Step 11: an autowidth object ends where the named object of its own subtree ends.
void apply_autowidth(SkinEngine& engine, std::uint32_t id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    const auto source = find_param_value("autowidthsource", record->params);
    if (!source)
        return;
    const auto found = find_object_by_id(engine, id, *source, std::nullopt);
    if (!found || *found == id)
        return;
    // Takes the source's right edge as the width: a source at x 10 and 90 wide gives 100. The
    // object itself is excluded above, as its width cannot be derived from itself.
    const ObjectRect other = gui_record(engine, *found)->rect;
    gui_record(engine, id)->rect.w = saturate_int32(static_cast<std::int64_t>(other.x) + other.w);
}

}  // namespace

// Visits parents before children with a stack of its own. An object may be pushed twice, once to
// be placed and once more to have its width corrected after its subtree, which is why the budget
// allows two frames per table entry.
void layout_object(SkinEngine& engine, std::uint32_t id) {
    struct Frame {
        std::uint32_t id;
        bool after_children;
    };
    std::vector<Frame> stack{{id, false}};
    // Each object is entered once in an acyclic tree; the bound keeps a damaged table from looping.
    std::size_t budget = engine.objects.size() * 2 + 2;
    while (!stack.empty() && budget-- > 0) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (frame.after_children) {
            apply_autowidth(engine, frame.id);
            continue;
        }
        const GuiRecord* record = gui_record(engine, frame.id);
        if (!record)
            continue;
        if (record->kind != WidgetKind::Layout) {
            if (!record->parent)
                continue;
            // Pushed before the children, so it lies beneath them and is popped after the whole
            // subtree is done.
            if (place_object(engine, frame.id))
                stack.push_back({frame.id, true});
        }
        const std::vector<std::uint32_t>& children = gui_record(engine, frame.id)->children;
        // Pushed in reverse so that the first child is popped, and placed, first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, false});
    }
}

void layout_children(SkinEngine& engine, std::uint32_t id) {
    const GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    // A copy, so the loop does not depend on the record's list while the children are laid out.
    const std::vector<std::uint32_t> children = record->children;
    for (const std::uint32_t child : children)
        layout_object(engine, child);
}

void set_object_rect(SkinEngine& engine, std::uint32_t id, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h) {
    GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    if (record->kind == WidgetKind::Layout) {
        resize_layout(engine, id, w, h);
        return;
    }
    // Stored as parameters so that later layouts arrive at the same rectangle.
    set_gui_param(*record, "x", maki::format_int_text(x));
    set_gui_param(*record, "y", maki::format_int_text(y));
    set_gui_param(*record, "w", maki::format_int_text(w));
    set_gui_param(*record, "h", maki::format_int_text(h));
    // The modes must be cleared too: a leftover relatw=2 would read a width of 50 as 50 percent,
    // and a nonzero "fitparent" would override all four values.
    for (const std::string_view name : {"relatx", "relaty", "relatw", "relath", "fitparent"})
        set_gui_param(*record, name, "0");
    layout_object(engine, id);
}

// With minimum_w=200 and maximum_w=100, requests of 150 and 300 both give 200. Without a minimum,
// a request of 0 or less gives 1.
LayoutSize layout_size_within_limits(const ParamList& params, std::int32_t w, std::int32_t h) {
    const std::int32_t min_w = attr_int_if_set(params, "minimum_w").value_or(1);
    const std::int32_t min_h = attr_int_if_set(params, "minimum_h").value_or(1);
    const std::int32_t max_w = attr_int_if_set(params, "maximum_w").value_or(MAX_LAYOUT_SIDE);
    const std::int32_t max_h = attr_int_if_set(params, "maximum_h").value_or(MAX_LAYOUT_SIDE);
    // A minimum past the largest side must not force it (sixteen such layouts asked the desktop for 4 GiB).
    return {std::min(w < min_w ? min_w : std::min(w, std::max(max_w, min_w)), MAX_LAYOUT_SIDE),
            std::min(h < min_h ? min_h : std::min(h, std::max(max_h, min_h)), MAX_LAYOUT_SIDE)};
}

void resize_layout(SkinEngine& engine, std::uint32_t id, std::int32_t w, std::int32_t h) {
    DispatchScope scope(engine);
    GuiRecord* record = gui_record(engine, id);
    if (!record)
        return;
    const auto [new_w, new_h] = layout_size_within_limits(record->params, w, h);
    // Compares the limited size, so asking for more than the maximum while already at it changes
    // nothing and raises no event. A repeated request made from onResize ends here as well.
    if (new_w == record->rect.w && new_h == record->rect.h)
        return;
    record->rect.w = new_w;
    record->rect.h = new_h;
    set_gui_param(*record, "w", maki::format_int_text(new_w));
    set_gui_param(*record, "h", maki::format_int_text(new_h));
    // The new rectangle must be stored before this, since the children are measured against it.
    layout_object(engine, id);
    mark_changed(engine, id);
    engine.windows_changed = true;
    // The event comes last, so the script sees the finished layout, and the record pointer is not
    // used after it has run.
    const MakiValue args[] = {MakiValue::from_int(0), MakiValue::from_int(0), MakiValue::from_int(new_w),
                              MakiValue::from_int(new_h)};
    (void)run_maki_event(engine, id, "onResize", args);
}

}  // namespace tolvex::wal::engine
