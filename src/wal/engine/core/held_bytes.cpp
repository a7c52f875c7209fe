/*
 * Adds up the memory an engine's scripts keep, from the bottom up: text blocks go into values,
 * values into object bodies and scripts, and those into one total with the value stack, pending
 * actions, errors and stores. The helpers only read and keep no state between walks. The recount
 * then sets the total against the engine's limit and reports a cap when it is passed. It also
 * moves the mark from which newly made bytes are measured, so the walk runs again only after
 * enough new ones.
 */
#include "wal/engine/core/held_bytes.h"

#include "wal/engine/core/engine_guard.h"

namespace tolvex::wal::engine {

namespace {

using maki::MakiValue;
using maki::SharedText;
using maki::TextBlock;

// A shared block counts its share for each holder, so that all its holders together count it once. The
// holders the walk does not see (a native's local copy) leave a little out, never more than the block.
std::uint64_t block_share(const TextBlock* block) {
    if (block == nullptr)
        return 0;
    const std::uint64_t bytes = sizeof(TextBlock) + block->size;
    // With 1000 bytes and four holders each adds 250. Division rounds down, so 100 bytes among
    // three holders count as 99. The test for one or fewer also keeps a zero count out of the
    // divisor.
    return block->refs <= 1 ? bytes : bytes / block->refs;
}

std::uint64_t text_bytes(const SharedText& text) {
    return block_share(text.block());
}

std::uint64_t value_bytes(const MakiValue& value) {
    return block_share(value.text_block());
}

// The heap room of a string; a short one lives inside the string itself.
std::uint64_t string_bytes(const std::string& text) {
    // An empty string's capacity is the room inside the object, so only a larger capacity means a
    // heap buffer; the extra byte is the terminator.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

template <typename T>
std::uint64_t vector_room(const std::vector<T>& items) {
    // Capacity, not size, is what the buffer occupies: three items in room for eight count as
    // eight. Whatever the items own on the heap is added by the caller.
    return items.capacity() * sizeof(T);
}

std::uint64_t params_bytes(const ParamList& params) {
    // The room already covers the string objects, so the loop adds just their heap buffers.
    std::uint64_t bytes = vector_room(params);
    for (const auto& [name, value] : params)
        bytes += string_bytes(name) + string_bytes(value);
    return bytes;
}

std::uint64_t gui_bytes(const GuiRecord& record) {
    std::uint64_t bytes = sizeof(GuiRecord) + string_bytes(record.id) + vector_room(record.children) +
                          params_bytes(record.params);
    if (record.display_text)
        bytes += string_bytes(*record.display_text);
    if (record.alternate_text)
        bytes += string_bytes(*record.alternate_text);
    return bytes;
}

std::uint64_t container_bytes(const ContainerRecord& record) {
    return sizeof(ContainerRecord) + string_bytes(record.id) + string_bytes(record.name) +
           string_bytes(record.components) + vector_room(record.layouts) + vector_room(record.layout_places);
}

std::uint64_t body_bytes(const ObjectBody& body) {
    std::uint64_t bytes = sizeof(ObjectBody) + vector_room(body.listeners) + vector_room(body.members) +
                          vector_room(body.list) + vector_room(body.menu) + string_bytes(body.config.item) +
                          string_bytes(body.config.name);
    for (const Member& member : body.members)
        bytes += text_bytes(member.name) + value_bytes(member.value);
    for (const MakiValue& value : body.list)
        bytes += value_bytes(value);
    for (const PopupEntry& entry : body.menu)
        bytes += string_bytes(entry.text);
    if (body.gui)
        bytes += gui_bytes(*body.gui);
    if (body.container)
        bytes += container_bytes(*body.container);
    return bytes;
}

std::uint64_t script_bytes(const MakiScript& script) {
    std::uint64_t bytes = vector_room(script.variables) + vector_room(script.owned_objects) +
                          string_bytes(script.param) + vector_room(script.waiting_xui_params);
    for (const VariableSlot& slot : script.variables)
        bytes += value_bytes(slot.value);
    for (const auto& [name, value] : script.waiting_xui_params)
        bytes += string_bytes(name) + string_bytes(value);
    return bytes;
}

}  // namespace

std::uint64_t held_bytes(const SkinEngine& engine) {
    std::uint64_t bytes = vector_room(engine.objects);
    // A slot without a body costs only its table entry, counted above.
    for (const ObjectSlot& slot : engine.objects)
        if (slot.body)
            bytes += body_bytes(*slot.body);
    for (const MakiScript& script : engine.scripts)
        bytes += script_bytes(script);
    // Only cells in use count here, and a cell's reference can hold a text of its own through the
    // member name.
    for (std::size_t i = 0; i < engine.value_stack.size(); ++i)
        bytes += sizeof(StackCell) + value_bytes(engine.value_stack[i].value) +
                 text_bytes(engine.value_stack[i].ref.member_name);
    bytes += vector_room(engine.pending_actions);
    for (const EngineAction& action : engine.pending_actions)
        bytes += string_bytes(action.text);
    for (const std::string& error : engine.errors)
        bytes += string_bytes(error);
    for (const auto& [key, value] : engine.script_store)
        bytes += string_bytes(key) + string_bytes(value);
    // A set's node: the value, three links and a colour, rounded to the allocator's 16 bytes.
    bytes += engine.changed.size() * 48;
    return bytes;
}

bool recount_held_bytes(SkinEngine& engine) {
    // The mark moves before the count and whatever its outcome; otherwise within_held_bytes would
    // walk everything again on each call once past its threshold.
    engine.held_counted_at = maki::bytes_made_here();
    // A total exactly at the limit still passes.
    if (held_bytes(engine) <= engine.limits.held_bytes)
        return true;
    cap_reached(engine, EngineCap::HeldBytes,
                "the scripts holding more than " + std::to_string(engine.limits.held_bytes) + " bytes");
    return false;
}

}  // namespace tolvex::wal::engine
