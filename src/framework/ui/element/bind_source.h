#pragma once
// bind_source: how an element follows a value given as a Source: a fixed value is applied once, a bound
// one in an effect under the element's owner, so the effect ends when the element is disposed.
// Engine thread only; used by the element's own setters (label, selection, text, image, document).

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/style/declaration.h"

namespace framework::ui {

// Runs apply(value) now for a fixed value, or in an effect under the element's owner for a bound one.
// apply runs untracked: only the source's own reads make the effect run again.
template <class T, class F>
void bind_source(ElementId id, const Source<T>& source, F apply) {
    if (!source.is_bound()) {
        apply(source.fixed());
        return;
    }
    auto closure = source.closure();
    reactive::with_owner(ElementStore::current().node(id).owner, [&] {
        reactive::create_effect([closure, apply] {
            T value = closure();
            reactive::untrack([&] { apply(value); });
        });
    });
}

}  // namespace framework::ui
