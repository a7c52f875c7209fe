#pragma once
// keyed: one row per key of a reactive list. A key that stays keeps its element, its owner and whatever
// runs under it (motions, timers); its item and index signals get the new values (the item only when the
// row's equality says it changed); rows move without being rebuilt; rows whose key went away are
// disposed. A key that appears twice keeps the first row and is logged, never a crash.
//     box().child(keyed<Track, std::string>([=] { return tracks.get(); },
//                                           [](const Track& t) { return t.id; },
//                                           [](reactive::Signal<Track> item, reactive::Signal<std::size_t> index) {
//                                               return text([item] { return item.get().title; });
//                                           }));
// Engine thread only; the rows live under an owner of the parent element.

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_store.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace framework::ui {

inline constexpr const char* KEYED_LOG_TARGET = "framework::ui::keyed";
inline constexpr const char* DUPLICATE_KEY_MESSAGE = "a keyed list holds a key twice: the first row keeps it";

template <class T>
using RowBuilder = std::function<Element(reactive::Signal<T> item, reactive::Signal<std::size_t> index)>;

namespace detail {

template <class T, class K>
class KeyedChild final : public DynamicChild {
public:
    KeyedChild(std::function<std::vector<T>()> items, std::function<K(const T&)> key, RowBuilder<T> row,
               reactive::Equality<T> equality)
        : m_items(std::move(items)), m_key(std::move(key)), m_row(std::move(row)), m_equality(std::move(equality)) {}

    void mount(ElementId parent, std::size_t part) override {
        struct Row {
            reactive::Owner owner;
            reactive::Signal<T> item;
            reactive::Signal<std::size_t> index;
            ElementId element;
        };
        auto rows = std::make_shared<std::unordered_map<K, Row>>();
        const reactive::Owner list_owner = reactive::create_child_owner();
        reactive::with_owner(list_owner, [&] {
            reactive::create_effect([=, items = m_items, key = m_key, row = m_row, equality = m_equality] {
                std::vector<T> list = items();
                reactive::untrack([&] {
                    auto& store = ElementStore::current();
                    std::unordered_map<K, Row> next;
                    std::vector<ElementId> order;
                    order.reserve(list.size());
                    bool logged = false;
                    reactive::batch([&] {
                        for (std::size_t i = 0; i < list.size(); ++i) {
                            K k = key(list[i]);
                            if (next.contains(k)) {
                                if (!logged)
                                    log::warn(KEYED_LOG_TARGET, DUPLICATE_KEY_MESSAGE);
                                logged = true;
                                continue;
                            }
                            Row kept;
                            if (auto found = rows->find(k); found != rows->end()) {
                                kept = found->second;
                                rows->erase(found);
                                kept.item.set(list[i]);
                                kept.index.set(i);
                            } else {
                                kept.owner =
                                    reactive::with_owner(list_owner, [] { return reactive::create_child_owner(); });
                                reactive::with_owner(kept.owner, [&] {
                                    kept.item = reactive::create_signal(list[i], equality);
                                    kept.index = reactive::create_signal(i);
                                    kept.element = row(kept.item, kept.index).id();
                                });
                                ++store.counters().keyed_row_builds;
                            }
                            order.push_back(kept.element);
                            next.emplace(std::move(k), kept);
                        }
                    });
                    for (auto& [gone_key, gone] : *rows)
                        gone.owner.dispose();
                    *rows = std::move(next);
                    store.set_part(parent, part, order);
                });
            });
        });
    }

private:
    std::function<std::vector<T>()> m_items;
    std::function<K(const T&)> m_key;
    RowBuilder<T> m_row;
    reactive::Equality<T> m_equality;
};

}  // namespace detail

template <class T, class K>
Child keyed(std::function<std::vector<T>()> items, std::function<K(const T&)> key, RowBuilder<T> row,
            reactive::Equality<T> equality = {}) {
    return Child(std::make_shared<detail::KeyedChild<T, K>>(std::move(items), std::move(key), std::move(row),
                                                            std::move(equality)));
}

}  // namespace framework::ui
