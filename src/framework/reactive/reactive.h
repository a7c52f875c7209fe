#pragma once
// The reactive runtime in one include: signals, memos, effects, batches, owners, contexts, cells,
// per-thread slots and borrow-checked cells.
// Engine thread only (see runtime.h); BorrowCell works on any one thread.

#include "framework/reactive/batch.h"
#include "framework/reactive/borrow_cell.h"
#include "framework/reactive/cell.h"
#include "framework/reactive/context.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/equality.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/reactive/thread_slot.h"
