/*
 * Builds the live object tree of a skin from its parsed XML model. Containers are made first,
 * their layouts are realized at once or on later request, and each layout's elements become
 * widgets, group instances or composite controls through functions that call one another
 * recursively. Scripts met on the way are collected and started only when the objects around them
 * exist and are laid out, since a script may look those objects up as soon as it runs. Object
 * count, build depth and inheritance level are bounded, so definitions that refer to themselves
 * come to an end. Parameter lists are kept in order with duplicates, and the last value of a name
 * wins.
 */
#include "wal/engine/builder/skin_builder.h"

#include "framework/core/unicode_space.h"
#include "framework/log/log.h"
#include "wal/engine/builder/content_holders.h"
#include "wal/engine/builder/skin_vars.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/core/script_loader.h"
#include "wal/engine/skin_objects/button_label.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/param_text.h"
#include "wal/model/skin_paths.h"
#include "wal/xml/skin_xml.h"

#include <algorithm>
#include <array>
#include <span>

namespace tolvex::wal::engine::builder {

namespace {

using model::skin_ascii_lower;
using xml::XmlElement;

// One row of the table that maps a lower-case tag to the widget kind to build and the script class
// to build it under. The two are independent: "nstatesbutton" has a kind of its own but shares the
// class "ToggleButton".
struct BuiltinTag {
    std::string_view tag;
    WidgetKind kind;
    std::string_view class_name;
};

// Objects with a script class of their own are made under it, so that a script's variable of that class
// (a Browser, a GuiTree) takes them.
constexpr std::array<BuiltinTag, 37> BUILTIN_TAGS{{
    {"layer", WidgetKind::Layer, "Layer"},
    {"albumart", WidgetKind::Layer, "AlbumArtLayer"},
    {"button", WidgetKind::Button, "Button"},
    {"togglebutton", WidgetKind::ToggleButton, "ToggleButton"},
    {"nstatesbutton", WidgetKind::NStatesButton, "ToggleButton"},
    {"text", WidgetKind::Text, "Text"},
    {"titlebar", WidgetKind::Text, "Text"},
    {"songticker", WidgetKind::Text, "Text"},
    {"slider", WidgetKind::Slider, "Slider"},
    {"vis", WidgetKind::Vis, "Vis"},
    {"status", WidgetKind::Status, "Status"},
    {"animatedlayer", WidgetKind::AnimatedLayer, "AnimatedLayer"},
    {"grid", WidgetKind::Grid, "GuiObject"},
    {"progressgrid", WidgetKind::ProgressGrid, "GuiObject"},
    {"rect", WidgetKind::Rect, "GuiObject"},
    {"gradient", WidgetKind::Gradient, "GuiObject"},
    {"windowholder", WidgetKind::WindowHolder, "WindowHolder"},
    {"component", WidgetKind::WindowHolder, "WindowHolder"},
    {"playlisteditor", WidgetKind::WindowHolder, "WindowHolder"},
    {"playlistdirectory", WidgetKind::WindowHolder, "WindowHolder"},
    {"eqvis", WidgetKind::EqVis, "EqVis"},
    {"edit", WidgetKind::EditBox, "Edit"},
    {"wasabi:editbox", WidgetKind::EditBox, "Edit"},
    {"wasabi:historyeditbox", WidgetKind::EditBox, "Edit"},
    {"list", WidgetKind::Other, "GuiList"},
    {"tree", WidgetKind::Other, "GuiTree"},
    {"menu", WidgetKind::Other, "Menu"},
    {"browser", WidgetKind::Other, "Browser"},
    {"guiobject", WidgetKind::Other, "GuiObject"},
    {"mouseredir", WidgetKind::Other, "MouseRedir"},
    {"wasabi:titlebox", WidgetKind::Other, "GuiObject"},
    {"wasabi:combobox", WidgetKind::Other, "GuiObject"},
    {"wasabi:radiogroup", WidgetKind::Other, "GuiObject"},
    {"wasabi:pathpicker", WidgetKind::Other, "GuiObject"},
    {"wasabi:dropdownlist", WidgetKind::Other, "DropDownList"},
    {"colorthemes:mgr", WidgetKind::Other, "GuiObject"},
    {"componentbucket", WidgetKind::Other, "ComponentBucket"},
}};

// A static object, so that references to it stay valid for callers of model_of.
const model::SkinModel& empty_model() {
    static const model::SkinModel empty;
    return empty;
}

// Gives callers a model in every case: with none attached, lookups run against an empty one and
// find nothing, which spares them a null check.
const model::SkinModel& model_of(const SkinEngine& engine) {
    const model::SkinModel* skin = skin_model_of(engine);
    return skin ? *skin : empty_model();
}

// Searches from the back, so a value appended later overrides an earlier one without the list
// being edited. The view points into the list and must be copied before the list grows or is
// moved.
std::optional<std::string_view> last_param(const ParamList& params, std::string_view name) {
    for (auto entry = params.rbegin(); entry != params.rend(); ++entry) {
        if (entry->first == name)
            return entry->second;
    }
    return std::nullopt;
}

bool at_object_cap(const SkinEngine& engine) {
    return engine.live_objects >= engine.limits.live_objects;
}

std::optional<std::uint32_t> new_laid_out(SkinEngine& engine, std::uint32_t parent, WidgetKind kind,
                                          std::string_view class_name, ParamList params) {
    const auto made = new_gui_object(engine, parent, kind, class_name, std::move(params));
    if (made)
        layout_object(engine, *made);
    return made;
}

// Applies the elements that change other objects. It runs after the siblings are built, so an
// element may name a target that is written after it.
void apply_deferred(SkinEngine& engine, std::uint32_t parent, const std::vector<const XmlElement*>& deferred) {
    const ContainerContext context = context_of(engine, parent);
    for (const XmlElement* element : deferred) {
        // A "group" narrows the search to that group, looked up from the parent upward. When it is
        // not found, the search stays with the parent.
        std::uint32_t scope = parent;
        if (const std::string* group = xml::xml_attribute(*element, "group"); group && !group->empty()) {
            if (const auto found = find_object_upward(engine, parent, *group))
                scope = *found;
        }
        const std::string targets = xml::xml_attribute_or_empty(*element, "target");
        // With target "a; b" and text "Hi", both objects get the text. A name that matches nothing
        // is passed over, and the rest still apply.
        for (const std::string_view piece : split_trimmed(targets, ';')) {
            if (piece.empty())
                continue;
            const auto target = find_object_by_id(engine, scope, piece, std::nullopt);
            if (!target)
                continue;
            if (element->name == "hideobject") {
                set_object_visible(engine, *target, false);
                continue;
            }
            for (const auto& [name, value] : element->attributes) {
                // These attributes steer the element itself. Passing them on would, for example,
                // give the target the id of the "sendparams" element.
                if (name == "id" || name == "group" || name == "_dir" || name == "target")
                    continue;
                set_object_xml_param(engine, *target, name, substitute_skin_vars(engine, context, value));
            }
        }
    }
}

void instantiate_groupxfade(SkinEngine& engine, std::uint32_t parent, const XmlElement& element, std::uint32_t depth) {
    const auto group = new_laid_out(engine, parent, WidgetKind::Group, "Group",
                                    object_script_params(engine, context_of(engine, parent), element.attributes));
    if (!group)
        return;
    // "group" is read only when "groupid" is absent. A "groupid" that is present but empty means
    // no inner group.
    const std::string* inner = xml::xml_attribute(element, "groupid");
    if (!inner)
        inner = xml::xml_attribute(element, "group");
    if (inner && !inner->empty())
        (void)instantiate_gui_element(engine, *group, *inner, {{"fitparent", "1"}}, false, depth + 1);
    // The element's own children are built after the named group and under the same parent group.
    // Their scripts start last, with that group as owner.
    const ScriptElements scripts = instantiate_xml_children(engine, *group, element.children, depth + 1);
    attach_layout_scripts(engine, *group, scripts, {});
}

// Whether the object hangs under the holder of the groups scripts make, not yet placed by init.
bool in_hidden_holder(const SkinEngine& engine, std::uint32_t id) {
    // Without a holder for unplaced groups, no object can be waiting in it.
    if (!engine.limbo_group)
        return false;
    std::uint32_t current = id;
    // The walk up the parents takes at most one step more than there are objects, so it ends even
    // if the parent links form a loop.
    for (std::size_t step = 0; step <= engine.objects.size(); ++step) {
        if (current == *engine.limbo_group)
            return true;
        const GuiRecord* record = gui_record(engine, current);
        if (!record || !record->parent)
            return false;
        current = *record->parent;
    }
    return false;
}

// Loads one script file and, unless its owner is still waiting to be placed, hands it the XUI
// parameters straight away. A missing file is skipped, and it is logged only for a script that has
// an owner group.
void load_script(SkinEngine& engine, const std::string& file, std::optional<std::uint32_t> owner,
                 const std::string& param, const ParamList& xui_params) {
    const model::SharedFileBytes bytes = model::read_skin_file(model_of(engine), file);
    if (!bytes) {
        if (owner)
            framework::log::debug(GUI_LOG_TARGET, "wal: missing script " + file);
        return;
    }
    // The span only views the file's bytes. The shared pointer above keeps them alive for the
    // length of the load.
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    const bool waits = owner && in_hidden_holder(engine, *owner);
    const auto script =
        load_maki_script(engine, file, data, owner, param, waits ? LoadEvent::WhenPlaced : LoadEvent::Now);
    if (!script)
        return;
    // For a group not yet placed, the parameters are stored with the script instead of being sent,
    // because its load event has been put off too and should not come after them.
    if (waits) {
        engine.scripts[*script].waiting_xui_params = xui_params;
        return;
    }
    // The handle is copied before the events run, so the loop holds no reference into the script
    // list while script code is executing.
    const std::uint32_t system = engine.scripts[*script].system_object;
    for (const auto& [name, value] : xui_params) {
        // One event is raised for each parameter, in the order the element gave them, with the
        // name first and the value second.
        const std::array<maki::MakiValue, 2> args{maki::MakiValue::from_text(name), maki::MakiValue::from_text(value)};
        (void)run_maki_event(engine, system, "onSetXuiParam", args);
    }
}

}  // namespace

// Keeps empty pieces, so positions stay meaningful: "a; ;b" gives "a", "" and "b", and an empty
// text gives one empty piece. The pieces are views into the text, which must outlive them.
std::vector<std::string_view> split_trimmed(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last piece the separator is not found and the computed length is huge, which
        // substr cuts to what is left.
        pieces.push_back(framework::core::trim_white_space(text.substr(start, end - start)));
        if (end == std::string_view::npos)
            return pieces;
        start = end + 1;
    }
}

// The cast yields null both for an engine with no skin and for one whose skin access is of another
// type, so callers must be ready for either.
const model::SkinModel* skin_model_of(const SkinEngine& engine) {
    const auto* access = dynamic_cast<const ModelSkinAccess*>(engine.skin.get());
    return access ? &access->model() : nullptr;
}

std::optional<BitmapSize> ModelSkinAccess::bitmap_size(std::string_view id) const {
    const auto size = model::skin_bitmap_size(*m_skin, id);
    if (!size)
        return std::nullopt;
    return BitmapSize{size->width, size->height};
}

// The id must already be lower case, as the map is searched with it directly. A font that exists
// but is not a bitmap font counts as absent here.
std::optional<BitmapFontMetrics> ModelSkinAccess::bitmap_font(std::string_view lower_id) const {
    const auto font = m_skin->fonts.find(lower_id);
    if (font == m_skin->fonts.end() || font->second.kind != model::FontKind::Bitmap)
        return std::nullopt;
    return BitmapFontMetrics{font->second.char_width, font->second.char_height, font->second.h_spacing};
}

bool ModelSkinAccess::has_group_definition(std::string_view lower_id) const {
    const auto found = m_skin->groupdefs.find(lower_id);
    return found != m_skin->groupdefs.end() && !found->second.empty();
}

// Starts a fresh build at depth 0 with no element parameters, so the group takes its values from
// its definitions alone.
std::optional<std::uint32_t> ModelSkinAccess::instantiate_group(SkinEngine& engine, std::uint32_t parent,
                                                                std::string_view group_id) const {
    return instantiate_gui_element(engine, parent, group_id, {}, false, 0);
}

void ModelSkinAccess::realize_container(SkinEngine& engine, std::uint32_t container) const {
    builder::realize_container(engine, container);
}

void ModelSkinAccess::fill_custom_object(SkinEngine& engine, std::uint32_t holder, std::string_view group_id) const {
    builder::fill_custom_object(engine, holder, group_id, 0);
}

// Where the skin wrote the layout an object belongs to; 0 when unknown.
std::uint32_t layout_place(const SkinEngine& engine, std::uint32_t id) {
    // The place is used to choose between several definitions of one id. The value 0 makes
    // written_earlier find nothing, so the newest definition is taken.
    const GuiRecord* record = gui_record(engine, id);
    if (!record || !record->layout || !record->container)
        return 0;
    const ContainerRecord* window = container_record(engine, *record->container);
    if (!window)
        return 0;
    // Layouts are counted among the container's "layout" children in order, as the model counted them.
    for (std::size_t i = 0; i < window->layouts.size() && i < window->layout_places.size(); ++i)
        if (window->layouts[i] == *record->layout)
            return window->layout_places[i];
    return 0;
}

// The latest definition of the id the skin wrote before `written_before`; none when it wrote none there.
std::optional<std::size_t> written_earlier(const model::SkinModel& skin, std::string_view lower_id,
                                           std::uint32_t written_before) {
    // Places run parallel to the definitions of the id. With places 10, 40 and 70 and a layout
    // written at 50, the search from the end passes 70 and returns index 1.
    const auto places = skin.groupdef_places.find(lower_id);
    if (written_before == 0 || places == skin.groupdef_places.end())
        return std::nullopt;
    for (std::size_t i = places->second.size(); i-- > 0;) {
        const std::uint32_t place = places->second[i];
        if (place > 0 && place < written_before)
            return i;
    }
    return std::nullopt;
}

// Lists the definitions whose children make up a group, from the most basic to the chosen one. It
// follows inheritance first and adds itself afterwards.
void collect_groupdef_chain(const SkinEngine& engine, std::string_view id, bool use_index, std::size_t index,
                            std::vector<XmlElement>& chain, std::uint32_t level, std::uint32_t written_before) {
    // Ends two definitions that inherit from each other. What has been collected up to the limit
    // is still used.
    if (level > MAX_INHERIT_LEVEL)
        return;
    const model::SkinModel& skin = model_of(engine);
    const std::string lower_id = skin_ascii_lower(id);
    const auto found = skin.groupdefs.find(lower_id);
    if (found == skin.groupdefs.end() || found->second.empty())
        return;
    // The guard above ensures at least one definition, so this subtraction cannot wrap.
    const std::size_t last = found->second.size() - 1;
    // Two windows may use two definitions of one id, each the one written before it (a skin that keeps
    // two player looks in two files, each with its own version of a shared group).
    const std::size_t chosen =
        use_index ? std::min(index, last) : written_earlier(skin, lower_id, written_before).value_or(last);
    const XmlElement& definition = found->second[chosen];
    const std::string* content = xml::xml_attribute(definition, "inherit_content");
    if (const std::string* inherit = xml::xml_attribute(definition, "inherit_group"); inherit && !inherit->empty()) {
        // An "inherit_content" of exactly "0" turns off the content of the named group, though
        // "inherit_group" is present.
        if (!content || *content != "0") {
            // A definition that inherits from its own id means the one before it. The index falls
            // at each such step and stops at 0, so the chain cannot circle on one id.
            if (skin_ascii_lower(*inherit) != lower_id)
                collect_groupdef_chain(engine, *inherit, false, 0, chain, level + 1, written_before);
            else if (chosen > 0)
                collect_groupdef_chain(engine, id, true, chosen - 1, chain, level + 1, written_before);
        }
    } else if (content && maki::parse_bool_text(*content, false) && chosen > 0) {
        // "inherit_content" alone adds to the definition of the id that came before, as skins patch the
        // built-in controls (a colour sent to the text of Wasabi:Text) without repeating them.
        collect_groupdef_chain(engine, id, true, chosen - 1, chain, level + 1, written_before);
    }
    // Added after the recursive calls, so inherited children are built before the definition's
    // own.
    chain.push_back(xml::clone_xml_element(definition));
}

// Makes one instance of a group: it merges parameters, creates the group, builds the children of
// its definition chain, passes on XUI parameters, adds any content group, and starts the scripts
// last. The depth grows by one for what is built inside.
std::optional<std::uint32_t> instantiate_gui_element(SkinEngine& engine, std::uint32_t parent,
                                                     std::string_view group_id, ParamList element_params, bool embed,
                                                     std::uint32_t depth) {
    if (at_object_cap(engine)) {
        // Let the table record its one cap error; nothing below is built.
        (void)new_gui_object(engine, parent, WidgetKind::Group, "Group", {});
        return std::nullopt;
    }
    const ContainerContext context = context_of(engine, parent);
    // The choice of definition follows the layout the parent belongs to, so that layout must
    // already be registered with its container.
    const std::uint32_t written_before = layout_place(engine, parent);
    std::vector<XmlElement> chain;
    collect_groupdef_chain(engine, group_id, false, 0, chain, 0, written_before);
    // An unknown id is only logged. The build goes on and makes an empty group that still answers
    // to its id.
    if (chain.empty())
        framework::log::debug(GUI_LOG_TARGET, "wal: no groupdef " + std::string(group_id));

    ParamList params;
    std::vector<std::string> definition_names;
    const model::SkinModel& skin = model_of(engine);
    // Parameters come from all definitions of the id in written order, not just from those in the
    // chain, so a later definition overrides single values of an earlier one. Attributes of groups
    // inherited under another id are not taken over.
    if (const auto all = skin.groupdefs.find(skin_ascii_lower(group_id)); all != skin.groupdefs.end()) {
        for (const XmlElement& definition : all->second) {
            for (const auto& [name, value] : definition.attributes) {
                if (name == "_dir" || name == "xuitag" || name == "inherit_group" || name == "inherit_params" ||
                    name == "inherit_content")
                    continue;
                params.emplace_back(name, substitute_skin_vars(engine, context, value));
                definition_names.push_back(name);
            }
        }
    }
    // Added ahead of the element's parameters, so it overrides the "id" of the definition but
    // gives way to an "id" on the element. The value is copied before the list can grow, which
    // would leave the view dangling.
    if (const auto instance = last_param(params, "instanceid"))
        params.emplace_back("id", std::string(*instance));
    // Copied rather than moved, since the element's parameters are read again for the XUI step
    // below.
    for (auto& entry : element_params)
        params.push_back(entry);
    // Only needed when neither the definitions nor the element brought an "id", as for an unknown
    // group made without parameters.
    if (!std::ranges::any_of(params, [](const auto& entry) { return entry.first == "id"; }))
        params.emplace_back("id", std::string(group_id));
    params.emplace_back("_groupdef", std::string(group_id));
    // The group answers to the id it was placed under: the element's own, else the definition's
    // "instanceid", else the definition's id. Scripts look up an XUI object or a group by the id its
    // element gave it, never by the id of the definition it is made from.
    const std::string own_id(last_param(params, "id").value_or(""));

    const auto group = new_laid_out(engine, parent, WidgetKind::Group, "Group", std::move(params));
    if (!group)
        return std::nullopt;
    // Set again after creation so that the record carries exactly the id worked out above.
    if (GuiRecord* record = gui_record(engine, *group))
        record->id = own_id;

    // Scripts are held back until the children of the whole chain exist. A script from a base
    // definition can then find objects that a later definition adds, and the base's scripts start
    // first.
    ScriptElements scripts;
    for (const XmlElement& definition : chain) {
        ScriptElements found = instantiate_xml_children(engine, *group, definition.children, depth + 1);
        for (XmlElement& script : found)
            scripts.push_back(std::move(script));
    }

    ParamList xui_params;
    if (embed) {
        // "embed_xui" names an object inside the new group that receives the element's parameters,
        // so the lookup has to come after the children are built.
        std::optional<std::uint32_t> target;
        if (const GuiRecord* record = gui_record(engine, *group)) {
            if (const auto embedded = last_param(record->params, "embed_xui"); embedded && !embedded->empty())
                target = find_object_by_id(engine, *group, std::string(*embedded), std::nullopt);
        }
        static constexpr std::array<std::string_view, 11> GEOMETRY{
            "x", "y", "w", "h", "id", "relatx", "relaty", "relatw", "relath", "visible", "fitparent"};
        // Geometry applies to the group itself, and names that a definition already sets are taken
        // as the group's own parameters. If the definitions do not mention "text", then text "Hi"
        // on the element goes to the embedded object and to the scripts, while its "x" goes to
        // neither.
        for (const auto& [name, value] : element_params) {
            if (std::ranges::find(GEOMETRY, name) != GEOMETRY.end() ||
                std::ranges::find(definition_names, name) != definition_names.end())
                continue;
            // Without an embedded target the parameter still reaches the scripts as an XUI
            // parameter.
            if (target)
                set_object_xml_param(engine, *target, name, value);
            xui_params.emplace_back(name, value);
        }
    }

    // Copied out of the record because building more objects follows, and the code should not rely
    // on views into the record across that.
    std::string content;
    std::string content_rect;
    if (const GuiRecord* record = gui_record(engine, *group)) {
        content = std::string(last_param(record->params, "content").value_or(""));
        content_rect = std::string(last_param(record->params, "contentrect").value_or(""));
    }
    // A content group that leads back to itself would never end: it is bounded like the element walk.
    if (!content.empty() && !content_rect.empty() && scripts.empty() && depth < MAX_BUILD_DEPTH) {
        // The rectangle is eight values in the order of NAMES. "0,16,0,-16,0,0,1,1" puts the
        // content 16 below the top and makes it as wide as the group and 16 less high. With any
        // other number of pieces no content is built. A group that has scripts is left out of this
        // altogether.
        const std::vector<std::string_view> pieces = split_trimmed(content_rect, ',');
        if (pieces.size() == 8) {
            static constexpr std::array<std::string_view, 8> NAMES{"x",      "y",      "w",      "h",
                                                                   "relatx", "relaty", "relatw", "relath"};
            ParamList geometry;
            for (std::size_t i = 0; i < 8; ++i)
                geometry.emplace_back(std::string(NAMES[i]), std::string(pieces[i]));
            (void)instantiate_gui_element(engine, *group, content, std::move(geometry), false, depth + 1);
        }
    }
    // The group's last step: every object it holds exists by now, and the scripts get the
    // parameters gathered above.
    attach_layout_scripts(engine, *group, scripts, xui_params);
    return group;
}

// Turns a list of elements into objects under one parent and returns the scripts it met without
// starting them, so that the caller can run them once its own group is complete.
ScriptElements instantiate_xml_children(SkinEngine& engine, std::uint32_t parent,
                                        const std::vector<XmlElement>& children, std::uint32_t depth) {
    ScriptElements scripts;
    std::vector<const XmlElement*> deferred;
    const model::SkinModel& skin = model_of(engine);
    for (const XmlElement& child : children) {
        const std::string& tag = child.name;
        if (tag == "script") {
            // Cloned because the returned list has to stand on its own after the elements it came
            // from, such as those of a temporary definition chain, are gone.
            scripts.push_back(xml::clone_xml_element(child));
            continue;
        }
        if (tag == "sendparams" || tag == "addparams" || tag == "hideobject") {
            // Pointers are enough here, as the children outlive this call and the list is used up
            // before it returns.
            deferred.push_back(&child);
            continue;
        }
        // Definitions and includes make no objects. Past the depth limit elements are skipped one
        // by one, while scripts at that level are still collected.
        if (tag == "groupdef" || tag == "include" || depth > MAX_BUILD_DEPTH)
            continue;
        // The attempt that is bound to fail lets the object table report the cap. The loop then
        // stops, but what was built still gets its deferred changes.
        if (at_object_cap(engine)) {
            (void)new_gui_object(engine, parent, WidgetKind::Other, "GuiObject", {});
            break;
        }
        // Worked out for each child, because building the one before may have changed the engine's
        // records.
        const ContainerContext context = context_of(engine, parent);
        if (tag == "group") {
            // "groupid" picks the definition, and "id" stands in when it is missing or empty. The
            // depth is passed on unchanged since instantiate_gui_element adds one for its own
            // children.
            const std::string* group_id = xml::xml_attribute(child, "groupid");
            if (!group_id || group_id->empty())
                group_id = xml::xml_attribute(child, "id");
            (void)instantiate_gui_element(engine, parent, group_id ? *group_id : std::string(),
                                          object_script_params(engine, context, child.attributes), false, depth);
        } else if (tag == "groupxfade") {
            instantiate_groupxfade(engine, parent, child, depth);
        } else if (tag == "layoutstatus") {
            (void)instantiate_gui_element(engine, parent, "wasabi.statusbar",
                                          object_script_params(engine, context, child.attributes), false, depth);
        } else if (tag == "wasabi:frame") {
            instantiate_frame(engine, parent, child, depth);
        } else if (const auto xui = skin.xuitags.find(tag);
                   xui != skin.xuitags.end() && tag != "text" && tag != "layer" && tag != "button") {
            (void)instantiate_gui_element(engine, parent, xui->second,
                                          object_script_params(engine, context, child.attributes), true, depth);
        } else if (tag == "wasabi:titlebox") {
            // Reached only when the skin has not registered this tag as an XUI tag, as that test
            // comes first. A skin can thus replace this and the following controls with groups of
            // its own.
            instantiate_titlebox(engine, parent, child, depth);
        } else if (tag == "colorthemes:list") {
            instantiate_color_themes_list(engine, parent, child);
        } else if (tag == "wasabi:tabsheet") {
            instantiate_tabsheet(engine, parent, child, depth);
        } else if (tag == "customobject") {
            instantiate_custom_object(engine, parent, object_script_params(engine, context, child.attributes), depth);
        } else if (const auto builtin = std::ranges::find(BUILTIN_TAGS, tag, &BuiltinTag::tag);
                   builtin != BUILTIN_TAGS.end()) {
            // The tags "text", "layer" and "button" come here even if the skin registers them as
            // XUI tags. The child elements of a built-in object are not visited.
            ParamList params = object_script_params(engine, context, child.attributes);
            // A song ticker shows the playing song unless the skin says otherwise.
            if (tag == "songticker" && !last_param(params, "display"))
                params.emplace_back("display", "songtitle");
            // The label update runs for any built-in object, after its parameters and layout are
            // set.
            if (const auto made = new_laid_out(engine, parent, builtin->kind, builtin->class_name, std::move(params)))
                update_button_label(engine, *made);
        } else {
            framework::log::debug(GUI_LOG_TARGET, "wal: no object for <" + tag + ">");
        }
    }
    // Must follow the loop, since the targets may be any of the objects just built. It comes
    // before the scripts start, so they see the changed values.
    apply_deferred(engine, parent, deferred);
    return scripts;
}

// Builds a frame of two panes, one of a fixed size and one that takes the rest, with 4 pixels
// between them. Each pane is a group instance under the frame.
void instantiate_frame(SkinEngine& engine, std::uint32_t parent, const XmlElement& element, std::uint32_t depth) {
    // A group under the script class of its own, which scripts hold as a Frame, a Group or a GuiObject.
    const auto frame = new_laid_out(engine, parent, WidgetKind::Group, "Frame",
                                    object_script_params(engine, context_of(engine, parent), element.attributes));
    if (!frame)
        return;
    // An orientation starting with "h" stacks the panes as top and bottom. Anything else, also a
    // missing value, sets them side by side.
    const bool horizontal = skin_ascii_lower(xml::xml_attribute_or_empty(element, "orientation")).starts_with('h');
    const std::string from = skin_ascii_lower(xml::xml_attribute_or_empty(element, "from"));
    const bool fixed_second = from == "bottom" || from == "right" || from == "b" || from == "r";
    std::int32_t size = 128;
    // The fixed size is a height for stacked panes and a width for panes side by side. A missing
    // or unreadable value gives 128.
    if (const std::string* given = xml::xml_attribute(element, horizontal ? "height" : "width"))
        size = maki::parse_int_text(*given).value_or(128);
    // The sums are done in 64 bits and then cut to 32, so an extreme size wraps around instead of
    // overflowing a signed integer.
    const auto number = [](std::int64_t value) {
        return maki::format_int_text(std::int32_t(std::uint32_t(std::uint64_t(value))));
    };
    // For size 128 these are "128", "132", "-132" and "-128".
    const std::string s = number(size);
    const std::string gap_after = number(std::int64_t(size) + 4);
    const std::string rest = number(-std::int64_t(size) - 4);
    const std::string minus = number(-std::int64_t(size));
    ParamList first;
    ParamList second;
    // The fixed pane has a plain size, and the other is given relative to the frame. In a frame
    // 500 wide with size 128, a fixed left pane covers 0 to 128 and the right one starts at 132
    // with width 368. With a fixed right pane the left one is 368 wide and the right one starts at
    // 500 - 128 = 372.
    if (horizontal && !fixed_second) {
        first = {{"x", "0"}, {"y", "0"}, {"h", s}, {"w", "0"}, {"relatw", "1"}};
        second = {{"y", gap_after}, {"x", "0"}, {"h", rest}, {"w", "0"}, {"relatw", "1"}, {"relath", "1"}};
    } else if (horizontal) {
        first = {{"x", "0"}, {"y", "0"}, {"h", rest}, {"w", "0"}, {"relatw", "1"}, {"relath", "1"}};
        second = {{"y", minus}, {"relaty", "1"}, {"x", "0"}, {"h", s}, {"w", "0"}, {"relatw", "1"}};
    } else if (!fixed_second) {
        first = {{"x", "0"}, {"y", "0"}, {"w", s}, {"h", "0"}, {"relath", "1"}};
        second = {{"x", gap_after}, {"y", "0"}, {"w", rest}, {"h", "0"}, {"relatw", "1"}, {"relath", "1"}};
    } else {
        first = {{"x", "0"}, {"y", "0"}, {"w", rest}, {"h", "0"}, {"relatw", "1"}, {"relath", "1"}};
        second = {{"x", minus}, {"relatx", "1"}, {"y", "0"}, {"w", s}, {"h", "0"}, {"relath", "1"}};
    }
    // A side without an id stays empty, and the other keeps its place and size.
    const std::string first_id = xml::xml_attribute_or_empty(element, horizontal ? "top" : "left");
    const std::string second_id = xml::xml_attribute_or_empty(element, horizontal ? "bottom" : "right");
    if (!first_id.empty())
        (void)instantiate_gui_element(engine, *frame, first_id, std::move(first), false, depth + 1);
    if (!second_id.empty())
        (void)instantiate_gui_element(engine, *frame, second_id, std::move(second), false, depth + 1);
}

void attach_layout_scripts(SkinEngine& engine, std::uint32_t owner, const ScriptElements& scripts,
                           const ParamList& xui_params) {
    // The owner was first laid out when it had no children. This second pass comes after they are
    // built and before the first script runs, so scripts can read settled positions.
    layout_object(engine, owner);
    for (const XmlElement& script : scripts) {
        // Variables are replaced in the owner's context, looked up anew for each script since the
        // one before may have changed things.
        const std::string param =
            substitute_skin_vars(engine, context_of(engine, owner), xml::xml_attribute_or_empty(script, "param"));
        load_script(engine, xml::xml_attribute_or_empty(script, "file"), owner, param, xui_params);
    }
}

// Builds a container's layouts the first time they are needed. Later calls return at once, so
// callers need not know whether it has been done.
void realize_container(SkinEngine& engine, std::uint32_t container) {
    ContainerRecord* record = container_record(engine, container);
    if (!record || record->realized)
        return;
    // Set before anything is built, because scripts run further down may ask for the same
    // container again and would otherwise build it twice.
    record->realized = true;
    // The shared copy keeps the element alive while scripts run, whatever becomes of the record.
    // The record pointer itself is not used after this.
    const std::shared_ptr<const XmlElement> element = record->element;
    if (!element)
        return;
    ScriptElements container_scripts;
    for (const XmlElement& child : element->children) {
        if (child.name == "script") {
            container_scripts.push_back(xml::clone_xml_element(child));
            continue;
        }
        if (child.name != "layout")
            continue;
        GuiRecord layout_record =
            new_gui_record(WidgetKind::Layout, object_script_params(engine, container, child.attributes));
        // Needed for the variable context and for layout_place, both of which go from an object to
        // its container. "default_visible" can only hide the layout, as it is combined with the
        // visibility the parameters gave.
        layout_record.container = container;
        // A layout the skin keeps hidden at first (a window its script shows later, when needed).
        if (const auto shown = last_param(layout_record.params, "default_visible"))
            layout_record.visible = layout_record.visible && maki::parse_bool_text(*shown, true);
        const auto layout = append_object(engine, ObjectKind::Gui, maki::class_id_by_name("Layout"));
        // At the object cap no more layouts are tried, but those already made are kept and the
        // container's scripts still run.
        if (!layout)
            break;
        auto owned = std::make_unique<GuiRecord>(std::move(layout_record));
        // The reference is to the record on the heap, so it stays valid when the object table
        // grows.
        GuiRecord& placed = *owned;
        engine.objects[*layout].body->gui = std::move(owned);
        // A layout is its own layout, which lets objects below it and layout_place treat it like
        // its members.
        placed.layout = *layout;
        // The container is looked up again because adding an object may have moved things. The
        // layout must be listed before its children are built, since layout_place finds its
        // position in this list to choose group definitions.
        if (ContainerRecord* again = container_record(engine, container))
            again->layouts.push_back(*layout);
        const auto background =
            model::skin_bitmap_size(model_of(engine), last_param(placed.params, "background").value_or(""));
        // "w", else the default size the skin opens the layout at, else the background's, else 320 x 200;
        // held within the layout's limits, so one whose minimum is its maximum opens at that size.
        const auto side = [&](std::string_view name, std::string_view default_name, std::int32_t from_background,
                              std::int32_t fallback) {
            // A value that is present but not a number is passed over like a missing one. With w
            // "abc" and default_w "400" the width is 400. Width and height are settled separately,
            // so one may come from the skin and the other from the background.
            for (const std::string_view wanted : {name, default_name}) {
                if (const auto given = last_param(placed.params, wanted))
                    if (const auto number = maki::parse_int_text(*given))
                        return *number;
            }
            return background ? from_background : fallback;
        };
        const std::int32_t width = side("w", "default_w", background ? background->width : 0, 320);
        const std::int32_t height = side("h", "default_h", background ? background->height : 0, 200);
        const LayoutSize size = layout_size_within_limits(placed.params, width, height);
        // The rectangle must be set before the children are built, because they are laid out
        // against it. It is at least 1 by 1, also when the skin asks for 0 or less.
        placed.rect = {0, 0, std::max(size.w, 1), std::max(size.h, 1)};
        const ScriptElements scripts = instantiate_xml_children(engine, *layout, child.children, 0);
        attach_layout_scripts(engine, *layout, scripts, {});
    }
    // Container scripts start after the layouts and their scripts, with no owner group, and get
    // their "param" as written.
    for (const XmlElement& script : container_scripts)
        load_script(engine, xml::xml_attribute_or_empty(script, "file"), std::nullopt,
                    xml::xml_attribute_or_empty(script, "param"), {});

    // Restores the layout that was in use when the value was stored. For a container "Main" the
    // key is "layout_main", and a stored "shade" selects the layout of that id whatever its case.
    // If none matches, the current layout stays as it is.
    const std::string key = "layout_" + skin_ascii_lower(xml::xml_attribute_or_empty(*element, "id"));
    const auto stored = engine.script_store.find(key);
    // Fetched again because the scripts above may have added or removed objects.
    ContainerRecord* again = container_record(engine, container);
    if (stored == engine.script_store.end() || !again)
        return;
    const std::string wanted = skin_ascii_lower(stored->second);
    for (std::size_t i = 0; i < again->layouts.size(); ++i) {
        const GuiRecord* layout = gui_record(engine, again->layouts[i]);
        if (layout && skin_ascii_lower(layout->id) == wanted) {
            again->current_layout = i;
            return;
        }
    }
}

// The entry point for a whole skin: containers in written order, each complete before the next,
// then the skin's own scripts.
void build_gui_objects(SkinEngine& engine) {
    const model::SkinModel& skin = model_of(engine);
    for (std::size_t i = 0; i < skin.containers.size(); ++i) {
        const XmlElement& element = skin.containers[i];
        const auto container = append_object(engine, ObjectKind::Container, maki::class_id_by_name("Container"));
        // At the object cap the build ends here, so the skin's scripts are not started either.
        if (!container)
            return;
        auto record = std::make_unique<ContainerRecord>();
        record->id = xml::xml_attribute_or_empty(element, "id");
        // Copied before the container is realized, as layout_place reads these positions while the
        // layouts are being built.
        if (i < skin.layout_places.size())
            record->layout_places = skin.layout_places[i];
        // The name is resolved without a container context, because the container has no record
        // yet.
        record->name = substitute_skin_vars(engine, std::nullopt, xml::xml_attribute_or_empty(element, "name"));
        std::string components = xml::xml_attribute_or_empty(element, "component");
        // Both attributes feed one list: component "a" with hold "b" gives "a;b". The separator is
        // left out when "component" is empty.
        if (const std::string* hold = xml::xml_attribute(element, "hold")) {
            if (!components.empty())
                components += ';';
            components += *hold;
        }
        record->components = skin_ascii_lower(components);
        // The record owns a clone of the element, so a container that is realized later does not
        // depend on the model's copy.
        record->element = std::make_shared<const XmlElement>(xml::clone_xml_element(element));
        engine.objects[*container].body->container = std::move(record);
        engine.containers.push_back(*container);
        // A dynamic container is registered but stays without layouts until realize_container is
        // called for it. Its "default_visible" is not applied here.
        if (maki::parse_bool_text(xml::xml_attribute_or_empty(element, "dynamic"), false))
            continue;
        realize_container(engine, *container);
        // A missing or empty value falls back to shown. The record is looked up again afterwards,
        // since realizing the container added objects and ran scripts.
        const bool visible = maki::parse_bool_text(
            substitute_skin_vars(engine, *container, xml::xml_attribute_or_empty(element, "default_visible")), true);
        if (ContainerRecord* placed = container_record(engine, *container))
            placed->visible = visible;
    }
    // Started last, so these scripts find all the containers in place, and the layouts of those
    // that are not dynamic.
    for (const model::ScriptRef& script : skin.scripts)
        load_script(engine, script.file, std::nullopt, script.param, {});
}

}  // namespace tolvex::wal::engine::builder
