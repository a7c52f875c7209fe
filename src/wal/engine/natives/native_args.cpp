/*
 * Reads script arguments by index and builds text results for the natives. The readers test the
 * index first, so a call with too few arguments gets a default and reads nothing past the span.
 */
#include "wal/engine/natives/native_args.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/maki/value/value_reading.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

std::int32_t arg_int(Args args, std::size_t i) {
    return i < args.size() ? maki::value_as_int(args[i]) : 0;
}

double arg_double(Args args, std::size_t i) {
    return i < args.size() ? maki::value_as_double(args[i]) : 0.0;
}

std::string arg_text(Args args, std::size_t i) {
    if (i >= args.size())
        return {};
    std::string text = maki::value_to_text(args[i]);
    // The natives keep some of these copies (an object's text, its parameters, a menu's entries).
    maki::add_bytes_made_here(text.size());
    return text;
}

bool arg_truth(Args args, std::size_t i) {
    return i < args.size() && maki::value_truthy(args[i]);
}

// GUI records are tried before containers; an id found in neither gives the empty text.
std::string object_id_text(const SkinEngine& engine, std::uint32_t id) {
    if (const GuiRecord* gui = gui_record(engine, id))
        return gui->id;
    if (const ContainerRecord* container = container_record(engine, id))
        return container->id;
    return {};
}

MakiValue string_value(SkinEngine& engine, std::string text) {
    // The checked call gives no value for a text past the cap; that becomes Null here.
    auto value = checked_text_value(engine, std::move(text));
    return value ? std::move(*value) : MakiValue();
}

}  // namespace tolvex::wal::engine::natives
