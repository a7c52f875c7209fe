#pragma once
// ValueRef and StackCell: a cell of the interpreter's value stack is a value and where it came from (a
// script variable, a named member of an object, or nowhere), so an assignment can write it back.
// Engine thread.

#include "wal/maki/value/maki_value.h"
#include "wal/maki/value/shared_text.h"

#include <cstdint>

namespace tolvex::wal::engine {

enum class RefKind : std::uint8_t { None, Variable, Member };

struct ValueRef {
    RefKind kind = RefKind::None;
    std::uint16_t script = 0;
    std::uint32_t index = 0;  // the variable index, or the member's object id
    std::uint16_t member_kind = 0;
    std::uint16_t member_class = 0;
    maki::SharedText member_name;  // ASCII lower case

    [[nodiscard]] static ValueRef variable(std::uint16_t script, std::uint32_t index) {
        return {RefKind::Variable, script, index};
    }

    // Makes it a temporary's reference (none), cheaply when it names no member.
    [[gnu::always_inline]] void clear() {
        kind = RefKind::None;
        if (!member_name.is_null())
            member_name = {};
    }
};

struct StackCell {
    maki::MakiValue value;
    ValueRef ref;
};

}  // namespace tolvex::wal::engine
