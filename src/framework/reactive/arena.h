#pragma once
// Arena: the generational store of nodes, in fixed chunks so a Node& stays valid while user code
// creates more nodes. Freed rows are reused; their generation was raised at disposal, so old handles
// no longer match. Rows are u32, handles (row, generation) stay 8 bytes.
// Engine thread only; owned by the Engine.

#include "framework/reactive/node_state.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace framework::reactive::detail {

class Arena {
public:
    // 256 nodes of ~200 bytes: a chunk is about 50 KB, small enough that a tiny program wastes little.
    static constexpr std::uint32_t CHUNK_BITS = 8;
    static constexpr std::uint32_t CHUNK_SIZE = 1u << CHUNK_BITS;

    Node& operator[](std::uint32_t row) { return m_chunks[row >> CHUNK_BITS][row & (CHUNK_SIZE - 1)]; }
    std::uint32_t size() const { return m_size; }
    std::size_t live() const { return m_size - m_free.size(); }

    // A free row (reused or new); its node has kind free and a generation no old handle holds.
    std::uint32_t allocate() {
        if (!m_free.empty()) {
            const std::uint32_t row = m_free.back();
            m_free.pop_back();
            return row;
        }
        if ((m_size & (CHUNK_SIZE - 1)) == 0)
            m_chunks.push_back(std::make_unique<Node[]>(CHUNK_SIZE));
        return m_size++;
    }

    void release(std::uint32_t row) { m_free.push_back(row); }

private:
    std::vector<std::unique_ptr<Node[]>> m_chunks;
    std::uint32_t m_size = 0;
    std::vector<std::uint32_t> m_free;
};

}  // namespace framework::reactive::detail
