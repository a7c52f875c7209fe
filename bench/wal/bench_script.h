#pragma once
// Writes small compiled skin scripts for the benchmarks: a class table, variables, events on variables and
// raw code, in the file layout the engine's loader reads. Benchmark code only.

#include "wal/maki/class_registry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::bench {

class BenchScript {
public:
    // A class of the table; gives its class reference for variable types.
    std::uint32_t add_class(std::string_view name);
    // A method row; gives its index.
    std::uint32_t add_method(std::uint32_t class_ref, std::string_view name);
    // A variable row; gives its index.
    std::uint32_t add_variable(std::uint32_t type, std::uint32_t value = 0, bool listen = false, bool create = false);
    void add_event(std::uint32_t variable, std::uint32_t method, std::uint32_t offset);

    // Code: an instruction by opcode byte, with an optional 32-bit operand.
    std::uint32_t here() const { return static_cast<std::uint32_t>(m_code.size()); }
    void op(std::uint8_t opcode) { m_code.push_back(opcode); }
    void op(std::uint8_t opcode, std::uint32_t operand);
    // A relative jump or call to an absolute code offset.
    void jump(std::uint8_t opcode, std::uint32_t target);

    [[nodiscard]] std::vector<std::uint8_t> bytes() const;

private:
    struct Variable {
        std::uint32_t type, value;
        bool listen, create;
    };
    struct Method {
        std::uint32_t class_ref;
        std::string name;
    };
    struct Event {
        std::uint32_t variable, method, offset;
    };
    std::vector<std::string> m_classes;
    std::vector<Method> m_methods;
    std::vector<Variable> m_variables;
    std::vector<Event> m_events;
    std::vector<std::uint8_t> m_code;
};

}  // namespace tolvex::bench
