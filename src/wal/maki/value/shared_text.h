#pragma once
// SharedText: an immutable UTF-8 text with a reference count, held by script values, object members and
// event handlers; copying a handle adds a reference and the last release frees the text.
// The count is plain, not atomic: every text of an engine is made, copied and freed on the thread that
// runs that engine, and no text crosses to another engine.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvex::wal::maki {

// The block behind a shared text: the count, the size, then the bytes.
struct TextBlock {
    std::uint32_t refs;
    std::uint32_t size;

    [[nodiscard]] const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
    [[nodiscard]] std::string_view view() const { return {bytes(), size}; }
};

// A new block holding a copy of the text, with one reference. Texts are capped far below 4 GiB by the
// engine's limits; a longer text is cut at the largest size the block can hold.
[[nodiscard]] TextBlock* new_text_block(std::string_view text);
inline void retain_text(TextBlock* block) {
    ++block->refs;
}
void release_text(TextBlock* block);

// Bytes made on this thread so far: every text block's bytes, and what the engine adds for the other room
// its scripts take (copies of texts, list cells, objects). A running total that only grows, so that the
// engine counts what its scripts hold only after enough was made to matter. Thread-local: it costs one add
// per text, no lock. The variable is read and added to through the two functions only; it is declared here
// so that the run loop's read stays inline.
extern constinit thread_local std::uint64_t t_bytes_made;
[[nodiscard]] inline std::uint64_t bytes_made_here() {
    return t_bytes_made;
}
inline void add_bytes_made_here(std::uint64_t bytes) {
    t_bytes_made += bytes;
}

class SharedText {
public:
    SharedText() noexcept = default;
    explicit SharedText(std::string_view text) : m_block(new_text_block(text)) {}
    SharedText(const SharedText& other) noexcept : m_block(other.m_block) {
        if (m_block)
            retain_text(m_block);
    }
    SharedText(SharedText&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    SharedText& operator=(SharedText other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SharedText() {
        if (m_block)
            release_text(m_block);
    }

    // Takes over one reference that the caller holds.
    [[nodiscard]] static SharedText adopt(TextBlock* block) noexcept {
        SharedText text;
        text.m_block = block;
        return text;
    }

    [[nodiscard]] std::string_view view() const { return m_block ? m_block->view() : std::string_view(); }
    [[nodiscard]] TextBlock* block() const { return m_block; }
    [[nodiscard]] bool is_null() const { return m_block == nullptr; }
    // The same block, or equal bytes.
    [[nodiscard]] bool equals(const SharedText& other) const {
        return m_block == other.m_block || view() == other.view();
    }

private:
    TextBlock* m_block = nullptr;
};

}  // namespace tolvex::wal::maki
