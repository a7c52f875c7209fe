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
        v.m_u.i = value;
        return v;
    }
    [[nodiscard]] static MakiValue from_float(float value) {
        MakiValue v;
        v.m_kind = ValueKind::Float;
        v.m_u.f = value;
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
        v.m_u.i = value;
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
        v.m_u.object = id;
        return v;
    }
    [[nodiscard]] static MakiValue absent_object() {
        MakiValue v;
        v.m_kind = ValueKind::Object;
        return v;
    }

    MakiValue(const MakiValue& other) noexcept { copy_from(other); }
    MakiValue(MakiValue&& other) noexcept { steal_from(other); }
    MakiValue& operator=(const MakiValue& other) noexcept {
        if (this != &other) {
            reset();
            copy_from(other);
        }
        return *this;
    }
    MakiValue& operator=(MakiValue&& other) noexcept {
        if (this != &other) {
            reset();
            steal_from(other);
        }
        return *this;
    }
    ~MakiValue() { reset(); }

    [[nodiscard]] ValueKind kind() const { return m_kind; }
    [[nodiscard]] bool is(ValueKind kind) const { return m_kind == kind; }

    // The payloads; each is meaningful only for its kind.
    [[nodiscard]] std::int32_t int_payload() const { return m_u.i; }  // Int and Bool
    [[nodiscard]] float float_payload() const { return m_u.f; }
    [[nodiscard]] double double_payload() const { return m_u.d; }
    [[nodiscard]] std::string_view text() const {
        return m_kind == ValueKind::String ? m_u.text->view() : std::string_view();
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
    void reset() {
        if (m_kind == ValueKind::String)
            release_text(m_u.text);
        m_kind = ValueKind::Null;
        m_present = false;
        m_u.d = 0.0;
    }
    // The payload is copied as bytes, so whichever member is active comes along unchanged.
    void copy_from(const MakiValue& other) {
        m_kind = other.m_kind;
        m_present = other.m_present;
        std::memcpy(&m_u, &other.m_u, sizeof(m_u));
        if (m_kind == ValueKind::String)
            retain_text(m_u.text);
    }
    void steal_from(MakiValue& other) {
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
