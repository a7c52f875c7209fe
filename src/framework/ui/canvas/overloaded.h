#pragma once
// Overloaded{...}: one visitor for std::visit made of several lambdas, one per alternative.

namespace framework::ui::canvas {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace framework::ui::canvas
