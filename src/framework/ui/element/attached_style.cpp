/*
 * Turns a style into the element's own list of entries and later replays that list into a
 * StyleComputation. append() goes through attach_all() and attach(), which call each other for
 * nested blocks, start the effects and gather the state bits into one mask. The effects belong to
 * whatever owner is current, so append() has to run under the element's owner. apply() then walks
 * the same tree and reads what the effects last stored.
 */
#include "framework/ui/element/attached_style.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"

namespace framework::ui {

namespace {

AttachedEntry attach(const StyleEntry& entry, ElementId element, StateMask& mask);

std::vector<AttachedEntry> attach_all(const Style& style, ElementId element, StateMask& mask) {
    std::vector<AttachedEntry> out;
    out.reserve(style.entries().size());
    for (const StyleEntry& entry : style.entries())
        out.push_back(attach(entry, element, mask));
    return out;
}

AttachedEntry attach(const StyleEntry& entry, ElementId element, StateMask& mask) {
    AttachedEntry out;
    if (const auto* declaration = std::get_if<Declaration>(&entry)) {
        out.fixed = *declaration;
        return out;
    }
    if (const auto* bound = std::get_if<BoundEntry>(&entry)) {
        out.kind = AttachedEntry::Kind::Bound;
        out.bound = std::make_shared<std::vector<Declaration>>();
        // The effect holds the cache weakly, so it does not keep it alive. Once the entry is gone,
        // lock() gives null and a late run neither writes nor marks the element.
        std::weak_ptr<std::vector<Declaration>> cache = out.bound;
        auto evaluate = bound->evaluate;
        // Copied into the mutable closure, which keeps it between runs. The first run stores its
        // result without comparing or marking, since Element::style() marks the element itself
        // after append().
        bool first = true;
        reactive::create_effect([cache, evaluate, element, first]() mutable {
            auto result = evaluate();
            auto target = cache.lock();
            if (!target || (!first && *target == result))
                return;
            *target = std::move(result);
            if (!first)
                reactive::untrack([&] { ElementStore::current().mark_style_dirty(element); });
            first = false;
        });
        return out;
    }
    const auto& block = std::get<BlockEntry>(entry);
    out.kind = AttachedEntry::Kind::Block;
    out.states = block.states;
    // Blocks nested inside this one add their bits too, even under a condition that is false now,
    // so a state change that could matter later is not missed.
    mask |= block.states;
    if (block.condition) {
        out.condition = std::make_shared<bool>(false);
        std::weak_ptr<bool> cache = out.condition;
        auto condition = block.condition;
        bool first = true;
        reactive::create_effect([cache, condition, element, first]() mutable {
            const bool holds = condition();
            auto target = cache.lock();
            if (!target || (!first && *target == holds))
                return;
            *target = holds;
            if (!first)
                reactive::untrack([&] { ElementStore::current().mark_style_dirty(element); });
            first = false;
        });
    }
    // Inner entries are attached whether or not the block holds now, so their caches are already
    // filled when it starts to hold.
    if (block.inner)
        out.inner = attach_all(*block.inner, element, mask);
    return out;
}

void apply_entries(const std::vector<AttachedEntry>& entries, StyleComputation& computation, StateMask states) {
    for (const AttachedEntry& entry : entries) {
        switch (entry.kind) {
            case AttachedEntry::Kind::Fixed:
                computation.apply(entry.fixed);
                break;
            case AttachedEntry::Kind::Bound:
                for (const Declaration& declaration : *entry.bound)
                    computation.apply(declaration);
                break;
            case AttachedEntry::Kind::Block:
                // Every bit of the block has to be set: with entry.states 0b110 and states 0b010
                // the result is 0b010, so the block is skipped. A block with states 0 passes and
                // depends on its condition alone.
                if ((states & entry.states) != entry.states)
                    break;
                if (entry.condition && !*entry.condition)
                    break;
                apply_entries(entry.inner, computation, states);
                break;
        }
    }
}

}  // namespace

void AttachedStyle::append(const Style& style, ElementId element) {
    auto attached = attach_all(style, element, m_state_mask);
    m_entries.insert(m_entries.end(), std::make_move_iterator(attached.begin()),
                     std::make_move_iterator(attached.end()));
}

void AttachedStyle::apply(StyleComputation& computation, StateMask states) const {
    apply_entries(m_entries, computation, states);
}

}  // namespace framework::ui
