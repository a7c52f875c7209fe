#pragma once
// The stored JSON forms of the kept play queue and the kept position: {"tracks":[...]} with "origin" only
// when the queue has one, and {"index":N,"ms":M}, which names the current item. A queue of the earlier
// form, {"tracks":[...],"index":N|null}, kept the current item itself: any "index" member (null too) marks
// that form and is read as it was. Readers take keys in any order, ignore unknown keys, refuse a key given
// twice and also take the array forms [tracks, index(, origin)] (the earlier form) and [index, ms]; the
// indexes and the position are unsigned 64-bit integers written without fraction or sign.
// Any thread: pure conversions.

#include "framework/json/json.h"
#include "persist/track.h"
#include "persist/track_json.h"

#include <string_view>

namespace tolvex {

[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, KeptQueue& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, KeptPosition& out);

void write_value(framework::json::Writer& writer, const KeptQueue& queue);
void write_value(framework::json::Writer& writer, const KeptPosition& position);

}  // namespace tolvex

namespace tolvex::persist {

inline constexpr std::string_view QUEUE_KEY = "tolvex.player.queue";
inline constexpr std::string_view POSITION_KEY = "tolvex.player.position";

}  // namespace tolvex::persist
