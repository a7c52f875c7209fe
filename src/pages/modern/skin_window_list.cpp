/*
 * Turns the engine's visible containers into plain window entries and decides which of them fit in
 * the skin's memory allowance. visible_skin_windows builds the entries, window_bytes_room gives
 * the allowance, and windows_within_room spends it in list order with window_bytes as the price of
 * each. The id made lower case here is what the key, the window id and the test for the main
 * window rest on.
 */
#include "pages/modern/skin_window_list.h"

#include "wal/archive/skin_loader.h"
#include "wal/engine/core/skin_engine.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/maki/value/param_text.h"
#include "wal/model/skin_model.h"
#include "wal/xml/xml_element.h"

#include <algorithm>

namespace tolvex::pages::modern {

namespace {

// Only A to Z change, whatever the locale; the bytes of other characters pass through as they are.
std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// One missing or unreadable attribute drops the whole pair, so a window is never placed by half a
// position.
std::optional<std::pair<std::int32_t, std::int32_t>> container_default_position(
    const wal::engine::ContainerRecord& record) {
    if (!record.element)
        return std::nullopt;
    const std::string* x = wal::xml::xml_attribute(*record.element, "default_x");
    const std::string* y = wal::xml::xml_attribute(*record.element, "default_y");
    if (!x || !y)
        return std::nullopt;
    const auto left = wal::maki::parse_int_text(*x);
    const auto top = wal::maki::parse_int_text(*y);
    if (!left || !top)
        return std::nullopt;
    return std::pair{*left, *top};
}

}  // namespace

std::vector<SkinWindow> visible_skin_windows(const wal::engine::SkinEngine& engine) {
    std::vector<SkinWindow> windows;
    for (const auto& [container, layout] : wal::engine::visible_container_layouts(engine)) {
        const auto* record = wal::engine::container_record(engine, container);
        if (!record)
            continue;
        SkinWindow window;
        window.title = record->name.empty() ? record->id : record->name;
        window.id_lower = ascii_lower(record->id);
        window.container = container;
        window.layout = layout;
        window.is_main = window.id_lower == "main";
        window.default_position = container_default_position(*record);
        windows.push_back(std::move(window));
    }
    return windows;
}

std::uint64_t window_bytes_room(const wal::model::SkinModel& skin) {
    std::uint64_t pictures = 0;
    for (const auto& [name, image] : skin.images) {
        if (image && !name.starts_with("sys:"))
            pictures += image->pixels.size();
    }
    // A picture total past the limit is held to it, so the room ends at 0 instead of wrapping
    // round to a huge number.
    return wal::archive::MAX_SKIN_IMAGES_BYTES - std::min(pictures, wal::archive::MAX_SKIN_IMAGES_BYTES);
}

std::uint64_t window_bytes(const wal::engine::SkinEngine& engine, const SkinWindow& window) {
    const auto* layout = wal::engine::gui_record(engine, window.layout);
    if (!layout)
        return 0;
    // A negative side becomes 0 before the cast, which would otherwise make it enormous. A layout
    // of 275 by 116 gives 275 * 116 * 4 = 127600 bytes.
    const auto side = [](std::int32_t length) {
        return static_cast<std::uint64_t>(std::clamp(length, 0, MAX_WINDOW_SIDE));
    };
    return side(layout->rect.w) * side(layout->rect.h) * 4;
}

FittedWindows windows_within_room(const wal::engine::SkinEngine& engine, std::vector<SkinWindow> windows,
                                  std::uint64_t room) {
    FittedWindows fitted;
    std::uint64_t taken = 0;
    for (SkinWindow& window : windows) {
        const std::uint64_t bytes = window_bytes(engine, window);
        // The bytes taken never pass the room, so this subtraction cannot wrap. With a room of 100
        // and windows of 60, 52 and 40 bytes, the second is left out and the third still fits
        // exactly.
        if (bytes > room - taken) {
            fitted.left_out.push_back(std::move(window));
            continue;
        }
        taken += bytes;
        fitted.made.push_back(std::move(window));
    }
    return fitted;
}

std::string skin_window_key(const SkinWindow& window) {
    // A unit separator cannot occur in a number, so two keys never run into each other.
    return window.id_lower + '\x1f' + std::to_string(window.layout);
}

std::string skin_window_id(const SkinWindow& window) {
    return SKIN_WINDOW_ID_PREFIX + window.id_lower;
}

}  // namespace tolvex::pages::modern
