#pragma once
// Forward declarations of the layout library's public types.
// Include this instead of the full headers where a name is only passed along.
// No thread of its own.

namespace framework::ui::layout {

class AvailableSpace;
class Length;
class LayoutTree;
struct LayoutBox;
struct LayoutStyle;
struct MeasureInput;
struct NodeId;
struct Size;

}  // namespace framework::ui::layout
