/*
 * Looks up GUI objects by their text id and returns the matching object's number. The upward
 * search runs the subtree search at the object itself, then at each ancestor in turn, handing over
 * the branch it has just left so that this branch is not walked again. Both only read the engine,
 * and both give nullopt when no id matches.
 */
#include "wal/engine/core/object_search.h"

#include "wal/maki/value/unicode_text.h"

#include <vector>

namespace tolvex::wal::engine {

std::optional<std::uint32_t> find_object_by_id(const SkinEngine& engine, std::uint32_t start, std::string_view wanted,
                                               std::optional<std::uint32_t> skip) {
    const auto matches = [&](std::uint32_t id) {
        const GuiRecord* record = gui_record(engine, id);
        return record && maki::ascii_equal_ignore_case(record->id, wanted);
    };
    // The direct children of a node, in order, except `skipped`.
    const auto child_match = [&](std::uint32_t node,
                                 std::optional<std::uint32_t> skipped) -> std::optional<std::uint32_t> {
        const GuiRecord* record = gui_record(engine, node);
        if (!record)
            return std::nullopt;
        for (const std::uint32_t child : record->children) {
            if (child != skipped && matches(child))
                return child;
        }
        return std::nullopt;
    };
    if (matches(start))
        return start;
    if (const auto found = child_match(start, skip))
        return found;
    struct Frame {
        std::uint32_t node;
        std::size_t next;
        std::optional<std::uint32_t> skip;
    };
    std::vector<Frame> stack{{start, 0, skip}};
    // Each object below the start costs one step to visit and each frame one step to pop. With
    // three objects, a start and its two children, that is 2 + 3 = 5 steps, within the 3 * 2 + 2 =
    // 8 allowed. If the links ever formed a loop, the budget would end the walk.
    std::size_t budget = engine.objects.size() * 2 + 2;
    while (!stack.empty() && budget-- > 0) {
        Frame& frame = stack.back();
        const GuiRecord* record = gui_record(engine, frame.node);
        if (!record || frame.next >= record->children.size()) {
            stack.pop_back();
            continue;
        }
        const std::uint32_t child = record->children[frame.next++];
        if (frame.skip && child == *frame.skip)
            continue;
        if (matches(child))
            return child;
        if (const auto found = child_match(child, std::nullopt))
            return found;
        // The push may move the stack's storage, so `frame` must not be used after it in this
        // pass.
        stack.push_back({child, 0, std::nullopt});
    }
    return std::nullopt;
}

std::optional<std::uint32_t> find_object_upward(const SkinEngine& engine, std::uint32_t id, std::string_view wanted) {
    std::optional<std::uint32_t> skip;
    std::uint32_t current = id;
    for (std::size_t step = 0; step <= engine.objects.size(); ++step) {
        if (const auto found = find_object_by_id(engine, current, wanted, skip))
            return found;
        const GuiRecord* record = gui_record(engine, current);
        if (!record || !record->parent)
            return std::nullopt;
        skip = current;
        current = *record->parent;
    }
    return std::nullopt;
}

}  // namespace tolvex::wal::engine
