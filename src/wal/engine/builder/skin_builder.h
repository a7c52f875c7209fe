#pragma once
// Building a loaded skin in the engine: containers and their layouts (realised once, on first use), the
// element walk that turns XML children into objects, group instances with their inherited definitions,
// embedded parameters and content groups, frames, and the scripts attached to layouts, groups and
// containers. Skins are outside input: the walk stops below depth 24 (content groups included, so a group
// that names itself as its content ends), inheritance is 9 levels at most, and building stops where the
// engine's object cap refuses a new object. May run scripts. Engine thread.

#include "wal/engine/core/skin_access.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/model/skin_model.h"
#include "wal/xml/xml_element.h"

#include <string_view>
#include <vector>

namespace tolvex::wal::engine::builder {

inline constexpr std::string_view GUI_LOG_TARGET = "kyv_app_tolvex::wal::engine::builder";
inline constexpr std::uint32_t MAX_BUILD_DEPTH = 24;
inline constexpr std::uint32_t MAX_INHERIT_LEVEL = 8;

// The engine's view of a loaded skin: sizes and fonts from the model, groups and containers built by the
// builders below.
class ModelSkinAccess final : public SkinAccess {
public:
    explicit ModelSkinAccess(model::LoadedSkin skin) : m_skin(std::move(skin)) {}

    const model::SkinModel& model() const { return *m_skin; }

    std::string_view skin_name() const override { return m_skin->name; }
    std::optional<BitmapSize> bitmap_size(std::string_view id) const override;
    std::optional<BitmapFontMetrics> bitmap_font(std::string_view lower_id) const override;
    bool has_group_definition(std::string_view lower_id) const override;
    std::optional<std::uint32_t> instantiate_group(SkinEngine& engine, std::uint32_t parent,
                                                   std::string_view group_id) const override;
    void realize_container(SkinEngine& engine, std::uint32_t container) const override;
    void fill_custom_object(SkinEngine& engine, std::uint32_t holder, std::string_view group_id) const override;

private:
    model::LoadedSkin m_skin;
};

// The skin model an engine was made on; null for an engine without a loaded skin.
[[nodiscard]] const model::SkinModel* skin_model_of(const SkinEngine& engine);

using ScriptElements = std::vector<xml::XmlElement>;

// The pieces of a list ("a; b;;c"), each trimmed of Unicode white space; empty pieces count.
[[nodiscard]] std::vector<std::string_view> split_trimmed(std::string_view text, char separator);

// The definition chain of `id`, the most basic first. Without an index the definition chosen is the
// latest one the skin wrote before place `written_before` (a container's place in the skin's text), else
// the latest of all; `written_before` 0 always takes the latest.
void collect_groupdef_chain(const SkinEngine& engine, std::string_view id, bool use_index, std::size_t index,
                            std::vector<xml::XmlElement>& chain, std::uint32_t level, std::uint32_t written_before = 0);

// One Group for `group_id` under `parent`; none only when the engine's object cap refused it.
std::optional<std::uint32_t> instantiate_gui_element(SkinEngine& engine, std::uint32_t parent,
                                                     std::string_view group_id, ParamList element_params, bool embed,
                                                     std::uint32_t depth);

// Objects for the children under `parent`; gives the "script" elements met at this level.
[[nodiscard]] ScriptElements instantiate_xml_children(SkinEngine& engine, std::uint32_t parent,
                                                      const std::vector<xml::XmlElement>& children,
                                                      std::uint32_t depth);

void instantiate_frame(SkinEngine& engine, std::uint32_t parent, const xml::XmlElement& element, std::uint32_t depth);

void attach_layout_scripts(SkinEngine& engine, std::uint32_t owner, const ScriptElements& scripts,
                           const ParamList& xui_params);

void realize_container(SkinEngine& engine, std::uint32_t container);

// One container object per container of the model, the non-dynamic ones realised and shown by their
// "default_visible", then the skin's top-level scripts.
void build_gui_objects(SkinEngine& engine);

}  // namespace tolvex::wal::engine::builder
