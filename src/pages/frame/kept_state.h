#pragma once
// Page states that outlive their page: made once per engine thread on first use, under the root
// component's owner (or, without one, under the runtime's root owner), and handed out again on every later
// visit, so what the user left there is still there when they come back. A state whose owner was
// disposed (the root ended) is made again.
//     const auto source = kept_state<Signal<std::string>>("playlists.source", [] { return create_signal(...); });
// Engine thread only.

#include <any>
#include <functional>
#include <string_view>

namespace tolvex::pages {

namespace detail {
// The slot of `key`: its value, made by `make` under the root owner when absent or no longer alive.
std::any& kept_slot(std::string_view key, const std::function<std::any()>& make,
                    const std::function<bool(const std::any&)>& alive);
}  // namespace detail

// `Handle` must have is_alive().
template <class Handle, class Make>
Handle kept_state(std::string_view key, Make make) {
    return std::any_cast<Handle>(detail::kept_slot(
        key, [&] { return std::any(make()); },
        [](const std::any& value) { return std::any_cast<const Handle&>(value).is_alive(); }));
}

}  // namespace tolvex::pages
