#pragma once
// make_pages: has the system make the memory pages wholly inside [begin, begin + bytes) now, as if each
// had been written, without changing a byte. Room about to be filled (a vector's reserved capacity) then
// costs no fault per page, and pieces of it made on several threads at once cost a fraction of the
// time. Nothing happens where the system cannot do it. Any thread.

#include <cstddef>

namespace framework::core {

void make_pages(void* begin, std::size_t bytes);

}  // namespace framework::core
