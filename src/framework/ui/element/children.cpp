/*
 * Makes the children that change after their parent was built. Mounting starts an effect that runs
 * a builder and passes the result to fill_part(), which writes the element ids into the parent's
 * numbered part. ConditionalChild puts a memo in front of that effect, while ReactiveChild lets
 * the effect follow the builder's own reads.
 */
#include "framework/ui/element/children.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/element_store.h"

namespace framework::ui {

namespace {

class ConditionalChild final : public DynamicChild {
public:
    ConditionalChild(std::function<bool()> condition, Builder build, Builder fallback)
        : m_condition(std::move(condition)), m_build(std::move(build)), m_fallback(std::move(fallback)) {}

    void mount(ElementId parent, std::size_t part) override {
        // The memo turns "something the condition read changed" into "the answer changed".
        auto holds = reactive::create_memo([condition = m_condition] { return condition(); });
        // Only the memo's answer is tracked here. For a condition such as count > 3, going from 4
        // to 5 runs the condition again but leaves the branch alone; going to 3 swaps it. The
        // closure copies the builders, so it does not need this object after mount().
        reactive::create_effect([holds, parent, part, build = m_build, fallback = m_fallback] {
            const bool now = holds.get();
            // The branch is owned by this effect: it is disposed before the next run.
            reactive::untrack([&] {
                // Calling an empty std::function would throw, so an absent branch becomes an empty
                // Built and the part receives an empty list of ids.
                const Builder& chosen = now ? build : fallback;
                fill_part(parent, part, chosen ? chosen() : Built{});
            });
        });
    }

private:
    std::function<bool()> m_condition;
    Builder m_build;
    Builder m_fallback;
};

}  // namespace

void fill_part(ElementId parent, std::size_t part, const Built& built) {
    auto& store = ElementStore::current();
    ++store.counters().dynamic_builds;
    std::vector<ElementId> ids;
    ids.reserve(built.elements.size());
    for (const Element& element : built.elements)
        ids.push_back(element.id());
    store.set_part(parent, part, ids);
}

void detail::ReactiveChild::mount(ElementId parent, std::size_t part) {
    // build() runs inside the tracked effect, so its reads decide when the part is filled again.
    reactive::create_effect([parent, part, build = m_build] { fill_part(parent, part, build()); });
}

Child show_when(std::function<bool()> condition, Builder build, Builder fallback) {
    return Child(std::make_shared<ConditionalChild>(std::move(condition), std::move(build), std::move(fallback)));
}

Child reactive_child(Builder build) {
    return Child(std::make_shared<detail::ReactiveChild>(std::move(build)));
}

}  // namespace framework::ui
