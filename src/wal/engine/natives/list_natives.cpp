#include "wal/engine/natives/list_natives.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/natives/native_args.h"
#include "wal/maki/value/value_reading.h"

#include <algorithm>
#include <utility>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;
using maki::ValueKind;

namespace {

bool is_nothing(const MakiValue& value) {
    return value.is(ValueKind::Null) || (value.is(ValueKind::Int) && value.int_payload() == 0) ||
           (value.is(ValueKind::Object) && !value.is_present_object());
}

bool values_equal(const MakiValue& item, const MakiValue& value) {
    if (item.is(ValueKind::Null))
        return is_nothing(value);
    if (item.is(ValueKind::Object)) {
        if (value.is_present_object())
            return item.is_present_object() && item.object_id() == value.object_id();
        if (is_nothing(value))
            return !item.is_present_object();
        return false;
    }
    return maki::compare_values(item, value) == maki::ValueOrder::Equal;
}

// What comparing an item with the value may read: the shorter of two texts, or the one text.
std::uint64_t comparison_work(const MakiValue& item, const MakiValue& value) {
    const std::uint64_t a = text_work(item);
    const std::uint64_t b = text_work(value);
    return VISIT_WORK + (a > 0 && b > 0 ? std::min(a, b) : a + b);
}

// Work is counted, and the budget checked, after at most this much of it: a list can hold one long text
// a million times, so the search cannot wait for its end to count.
constexpr std::uint64_t FIND_WORK_STEP = 64 * 1024;

// The first item equal to the value, or -1 (also when the dispatch budget ran out on the way).
std::int32_t list_find_value(SkinEngine& engine, const std::vector<MakiValue>& list, const MakiValue& value) {
    std::uint64_t work = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        work += comparison_work(list[i], value);
        if (values_equal(list[i], value)) {
            (void)charge_work(engine, work);
            return static_cast<std::int32_t>(i);
        }
        if (work >= FIND_WORK_STEP && !charge_work(engine, std::exchange(work, 0)))
            return -1;
    }
    (void)charge_work(engine, work);
    return -1;
}

// Grows or cuts the list to `length` within the caps, new places holding the int 0. Growing counts as
// bytes made; cutting is counted here.
bool resize_list(SkinEngine& engine, std::uint32_t target, std::uint64_t length) {
    std::vector<MakiValue>& list = engine.objects[target].body->list;
    if (!resize_list_values(engine, list.size(), length))
        return false;
    if (length < list.size())
        (void)charge_work(engine, (list.size() - length) * VISIT_WORK);
    list.resize(static_cast<std::size_t>(length), MakiValue::from_int(0));
    return true;
}

}  // namespace

MakiValue maki_list_natives(SkinEngine& engine, std::uint32_t target, std::string_view name, Args args) {
    ObjectSlot* slot = live_slot(engine, target);
    if (!slot || slot->kind != ObjectKind::List)
        return MakiValue::from_int(0);
    std::vector<MakiValue>& list = slot->body->list;
    if (name == "additem") {
        if (resize_list_values(engine, list.size(), list.size() + 1))
            list.push_back(args.empty() ? MakiValue() : args[0]);
        return {};
    }
    if (name == "enumitem" || name == "getitem") {
        const auto position = static_cast<std::size_t>(std::max(arg_int(args, 0), 0));
        return position < list.size() ? list[position] : MakiValue::from_int(0);
    }
    if (name == "finditem" || name == "finditem2")
        return MakiValue::from_int(list_find_value(engine, list, args.empty() ? MakiValue() : args[0]));
    if (name == "removeitem") {
        const std::int32_t position = arg_int(args, 0);
        if (position >= 0 && static_cast<std::size_t>(position) < list.size()) {
            // The items after it move down.
            (void)charge_work(engine, (list.size() - static_cast<std::size_t>(position)) * VISIT_WORK);
            list.erase(list.begin() + position);
            (void)resize_list_values(engine, list.size() + 1, list.size());
        }
        return {};
    }
    if (name == "removeall") {
        (void)charge_work(engine, list.size() * VISIT_WORK);
        (void)resize_list_values(engine, list.size(), 0);
        list.clear();
        return {};
    }
    if (name == "getnumitems" || name == "getsize")
        return MakiValue::from_int(static_cast<std::int32_t>(list.size()));
    if (name == "setitem") {
        const auto position = static_cast<std::uint64_t>(std::max(arg_int(args, 0), 0));
        if (position >= list.size() && !resize_list(engine, target, position + 1))
            return {};
        engine.objects[target].body->list[position] = MakiValue::from_bool(arg_truth(args, 1) ? 1 : 0);
        return {};
    }
    if (name == "setsize") {
        (void)resize_list(engine, target, static_cast<std::uint64_t>(std::max(arg_int(args, 0), 0)));
        return {};
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
