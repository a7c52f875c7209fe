#pragma once
// MakiValue: one script value, a tagged value of seven kinds whose tag numbers are fixed (they are also
// the declared kinds of variables and the type codes of the member instruction). A String owns one
// reference to its shared text; copying a value shares the text.
// Values live on the thread of the engine that made them.

#include "wal/maki/value/shared_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace tolvex::wal::maki {

enum class ValueKind : std::uint8_t { Null = 0, Int = 1, Float = 2, Double = 3, Bool = 4, String = 5, Object = 6 };

inline constexpr std::uint16_t kind_tag(ValueKind kind) {
    return static_cast<std::uint16_t>(kind);
}

class MakiValue {
public:
    MakiValue() noexcept = default;

    [[nodiscard]] static MakiValue null() { return {}; }
    [[nodiscard]] static MakiValue from_int(std::int32_t value) {
        MakiValue v;
        v.m_kind = ValueKind::Int;
        v.set_payload(value);
        return v;
    }
    [[nodiscard]] static MakiValue from_float(float value) {
        MakiValue v;
        v.m_kind = ValueKind::Float;
        v.set_payload(value);
        return v;
    }
    [[nodiscard]] static MakiValue from_double(double value) {
        MakiValue v;
        v.m_kind = ValueKind::Double;
        v.m_u.d = value;
        return v;
    }
    // A Bool holds an integer: conversions store 0 or 1, the integer instructions may leave any value.
    [[nodiscard]] static MakiValue from_bool(std::int32_t value) {
        MakiValue v;
        v.m_kind = ValueKind::Bool;
        v.set_payload(value);
        return v;
    }
    [[nodiscard]] static MakiValue from_text(std::string_view text) { return from_shared(SharedText(text)); }
    [[nodiscard]] static MakiValue from_shared(SharedText text) {
        MakiValue v;
        v.m_kind = ValueKind::String;
        if (text.block()) {
            v.m_u.text = text.block();
            retain_text(v.m_u.text);
        } else {
            v.m_u.text = new_text_block({});
        }
        return v;
    }
    [[nodiscard]] static MakiValue object(std::uint32_t id) {
        MakiValue v;
        v.m_kind = ValueKind::Object;
        v.m_present = true;
        v.set_payload(id);
        return v;
    }
    [[nodiscard]] static MakiValue absent_object() {
        MakiValue v;
        v.m_kind = ValueKind::Object;
        return v;
    }

    // The copies, moves and releases are forced inline: they are most of what the interpreter's loop does
    // with its cells, and the compiler stops inlining into that large function well before them.
    [[gnu::always_inline]] MakiValue(const MakiValue& other) noexcept { copy_from(other); }
    [[gnu::always_inline]] MakiValue(MakiValue&& other) noexcept { steal_from(other); }
    [[gnu::always_inline]] MakiValue& operator=(const MakiValue& other) noexcept {
        if (this != &other) {
            reset();
            copy_from(other);
        }
        return *this;
    }
    [[gnu::always_inline]] MakiValue& operator=(MakiValue&& other) noexcept {
        if (this != &other) {
            reset();
            steal_from(other);
        }
        return *this;
    }
    [[gnu::always_inline]] ~MakiValue() { reset(); }

    [[nodiscard]] ValueKind kind() const { return m_kind; }
    [[nodiscard]] bool is(ValueKind kind) const { return m_kind == kind; }

    // The payloads; each is meaningful only for its kind.
    [[nodiscard]] std::int32_t int_payload() const { return m_u.i; }  // Int and Bool
    [[nodiscard]] float float_payload() const { return m_u.f; }
    [[nodiscard]] double double_payload() const { return m_u.d; }
    [[nodiscard]] std::string_view text() const {
        return m_kind == ValueKind::String ? m_u.text->view() : std::string_view();
    }
    // The block of a String, null for the other kinds.
    [[nodiscard]] const TextBlock* text_block() const {
        return m_kind == ValueKind::String ? m_u.text : nullptr;
    }
    [[nodiscard]] SharedText shared_text() const {
        if (m_kind != ValueKind::String)
            return {};
        retain_text(m_u.text);
        return SharedText::adopt(m_u.text);
    }
    [[nodiscard]] bool is_present_object() const { return m_kind == ValueKind::Object && m_present; }
    [[nodiscard]] std::uint32_t object_id() const { return m_u.object; }

private:
    // A payload narrower than the union is written with the union's whole width, the rest zero: the copies
    // move all eight bytes, and a copy that read back one narrow write over a wider one would wait for both
    // (the interpreter's loop counters hit that on every round).
    template <typename T>
    [[gnu::always_inline]] void set_payload(T value) {
        static_assert(sizeof(T) <= sizeof(std::uint64_t));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof(T));
        std::memcpy(static_cast<void*>(&m_u), &bits, sizeof(bits));
    }
    [[gnu::always_inline]] void reset() {
        if (m_kind == ValueKind::String)
            release_text(m_u.text);
        m_kind = ValueKind::Null;
        m_present = false;
        m_u.d = 0.0;
    }
    // The payload is copied as bytes, so whichever member is active comes along unchanged.
    [[gnu::always_inline]] void copy_from(const MakiValue& other) {
        m_kind = other.m_kind;
        m_present = other.m_present;
        std::memcpy(&m_u, &other.m_u, sizeof(m_u));
        if (m_kind == ValueKind::String)
            retain_text(m_u.text);
    }
    [[gnu::always_inline]] void steal_from(MakiValue& other) {
        m_kind = other.m_kind;
        m_present = other.m_present;
        std::memcpy(&m_u, &other.m_u, sizeof(m_u));
        other.m_kind = ValueKind::Null;
        other.m_present = false;
    }

    ValueKind m_kind = ValueKind::Null;
    bool m_present = false;
    union Payload {
        std::int32_t i;
        float f;
        double d = 0.0;
        TextBlock* text;
        std::uint32_t object;
    } m_u;
};

}  // namespace tolvex::wal::maki
