#pragma once
// An environment variable set (or unset) for the life of a test object, and put back as it was after.
// Test-only; main thread (the environment is process-wide).

#include <cstdlib>
#include <optional>
#include <string>

namespace tolvex::testing {

class ScopedVariable {
public:
    // nullopt unsets the variable.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (m_previous)
            ::setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace tolvex::testing
