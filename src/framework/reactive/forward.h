#pragma once
// Forward declarations of the reactive library's handle types, for headers that only store handles.
// Handles are 8-byte values (a row and a generation) that records may hold and copy freely.
// Any thread may hold one; only the engine thread may use it.

namespace framework::reactive {

struct NodeId;
class Runtime;
class Owner;
class Effect;
class FlagCell;
template <class T>
class Signal;
template <class T>
class Memo;
template <class T>
class Cell;
template <class T>
class Equality;
template <class T>
class ThreadSlot;
template <class T>
class BorrowCell;

}  // namespace framework::reactive
