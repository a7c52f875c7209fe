/*
 * Turns a window's placement into JSON text and back, keeps it in storage under a key made from
 * the window's id, and fits rectangles to the screens present. Text read back is checked member by
 * member and refused whole if one is wrong. Reading does not fit the bounds to a screen: that is a
 * separate step, taking the list of screens, whose first entry serves as the fallback.
 */
#include "framework/desktop/window_placement.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"
#include "framework/storage/storage.h"

#include <QGuiApplication>
#include <QScreen>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace framework::desktop {

namespace {

// Accepts JSON integers only, so 10.0 or "10" gives nullopt. With `positive`, zero is refused too,
// which keeps empty sizes out.
std::optional<int> bounded_int(const nlohmann::json& value, bool positive) {
    if (!value.is_number_integer())
        return std::nullopt;
    const std::int64_t number = value.get<std::int64_t>();
    if (number > MAX_PLACEMENT_COORDINATE || number < -MAX_PLACEMENT_COORDINATE)
        return std::nullopt;
    if (positive && number <= 0)
        return std::nullopt;
    return int(number);
}

// Multiplies in 64 bits, as the product of two int sides can overflow an int. Rectangles that
// merely touch count as 0.
std::int64_t overlap_area(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : std::int64_t(common.width()) * common.height();
}

}  // namespace

std::string placement_key(std::string_view window_id) {
    return std::string(PLACEMENT_KEY_PREFIX) + std::string(window_id);
}

// Numbers and booleans need no escaping, so joining strings gives valid JSON, such as
// {"x":10,"y":20,"width":800,"height":600,"maximized":false}.
std::string placement_text(const Placement& placement) {
    // Written by hand so the member order is fixed.
    return "{\"x\":" + std::to_string(placement.bounds.x()) + ",\"y\":" + std::to_string(placement.bounds.y()) +
           ",\"width\":" + std::to_string(placement.bounds.width()) +
           ",\"height\":" + std::to_string(placement.bounds.height()) +
           ",\"maximized\":" + (placement.is_maximized ? "true" : "false") + "}";
}

std::optional<Placement> read_placement(std::string_view text) {
    // The false turns parse exceptions off: broken text comes back as a discarded value, tested
    // next.
    const auto value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    // Needed before the lookups below: operator[] on a const JSON object must not be given a
    // missing key. Additional members are ignored.
    for (const char* member : {"x", "y", "width", "height", "maximized"})
        if (!value.contains(member))
            return std::nullopt;
    const auto x = bounded_int(value["x"], false);
    const auto y = bounded_int(value["y"], false);
    const auto width = bounded_int(value["width"], true);
    const auto height = bounded_int(value["height"], true);
    if (!x || !y || !width || !height || !value["maximized"].is_boolean())
        return std::nullopt;
    return Placement{QRect(*x, *y, *width, *height), value["maximized"].get<bool>()};
}

// Picks the screen that shows most of the rectangle, shrinks the size to it, then moves the
// corner. On a 1920x1080 screen at 0,0, an 800x600 window wanted at 1800,100 ends at 1120,100,
// since x may be at most 1920 - 800.
QRect clamp_to_screens(QRect wanted, std::span<const QRect> screens, QSize minimum) {
    if (screens.empty())
        return wanted;
    const QRect* best = &screens.front();
    std::int64_t best_area = overlap_area(wanted, *best);
    for (const QRect& screen : screens) {
        const std::int64_t area = overlap_area(wanted, screen);
        // Strictly greater, so a tie keeps the earlier screen, and a rectangle that overlaps none
        // goes to the first.
        if (area > best_area) {
            best = &screen;
            best_area = area;
        }
    }
    const QRect& screen = *best;
    // The minimum is applied last and so wins over the screen's size. The inner max in the clamps
    // below then keeps the upper bound from falling under the lower, which std::clamp does not
    // allow.
    const int width = std::max(std::min(wanted.width(), screen.width()), minimum.width());
    const int height = std::max(std::min(wanted.height(), screen.height()), minimum.height());
    // A window larger than its screen (its minimum is) keeps its top left corner on the screen.
    const int x =
        std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - width));
    const int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - height));
    return QRect(x, y, width, height);
}

// Uses the first screen: 800x600 on 1920x1080 at 0,0 lands at 560,240.
QRect centred_on_screen(QSize size, std::span<const QRect> screens, QSize minimum) {
    if (screens.empty())
        return QRect(QPoint(0, 0), size.expandedTo(minimum));
    const QRect& screen = screens.front();
    const QSize fitted = size.boundedTo(screen.size()).expandedTo(minimum);
    const QPoint top_left(screen.left() + (screen.width() - fitted.width()) / 2,
                          screen.top() + (screen.height() - fitted.height()) / 2);
    // When the minimum exceeds the screen, the halved difference is negative and the corner lies
    // outside; the clamp brings it back.
    return clamp_to_screens(QRect(top_left, fitted), screens, minimum);
}

// The primary screen goes first because the fitting functions fall back to the first entry.
// Without an application the list is empty, and they then leave the position unfitted.
std::vector<QRect> available_screens() {
    std::vector<QRect> screens;
    if (!QGuiApplication::instance())
        return screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.push_back(screen->availableGeometry());
    return screens;
}

// Keeps three cases apart: storage that cannot be read sets the flag, nothing kept gives an empty
// result, and text that fails the checks is logged and treated as no placement, with the flag
// false.
KeptPlacement read_kept_placement(std::string_view window_id) {
    std::optional<std::string> text;
    const auto read =
        storage::storage().read(placement_key(window_id), [&text](std::string_view kept) { text.emplace(kept); });
    if (read == storage::ReadResult::Unreadable)
        return KeptPlacement{std::nullopt, true};
    if (!text)
        return {};
    auto placement = read_placement(*text);
    if (!placement)
        log::warn(DESKTOP_LOG_TARGET,
                  "window `" + std::string(window_id) + "`: the kept placement is unreadable, ignored");
    return KeptPlacement{placement, false};
}

// Drops the flag, so a caller here cannot tell unreadable storage from a window with nothing kept.
std::optional<Placement> load_placement(std::string_view window_id) {
    return read_kept_placement(window_id).placement;
}

// A failed write is only logged; the caller gets no sign of it.
void save_placement(std::string_view window_id, const Placement& placement) {
    auto written = storage::storage().set(placement_key(window_id), placement_text(placement));
    if (!written)
        log::error(DESKTOP_LOG_TARGET,
                   "window `" + std::string(window_id) + "`: the placement was not kept: " + written.error().text);
}

}  // namespace framework::desktop
