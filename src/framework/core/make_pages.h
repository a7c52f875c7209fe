#pragma once
// make_pages: has the system make the memory pages of [begin, begin + bytes) now, by writing a byte of each
// of them inside the range: room about to be filled (a vector's reserved capacity) then costs no fault per
// page, and pieces of it made on several threads at once cost a fraction of the time. For raw room that
// holds no object yet: the bytes written are left zero. Each page is made by a fault of its own, which
// locks only the mapping it falls in; asking the system to make a range at once (MADV_POPULATE_WRITE)
// holds the lock of the process's whole address space meanwhile, which stalls every other thread's mmap
// (the windowing system's libraries and plug-ins loaded at the same time), and measured slower in all.
// Any thread.

#include <cstddef>

namespace framework::core {

void make_pages(void* begin, std::size_t bytes);

}  // namespace framework::core
