#pragma once
// A shared module loaded at run time, at its first use: code that the first window does not need, with
// the libraries it links (the web engine for web views, say), is built as "libtolvex_<name>.so" and
// loaded by the code that first needs it, so a start that never uses it never maps those libraries.
// The program's executable must not link such a module or its libraries; it reaches the module through
// the functions the module exports (extern "C", looked up by name; build it with tolvex_module()).
// A module gets its own copy of every static library it links: it must not link one that keeps state
// for the whole program (the log's settings, the reactive runtime, the storage), and takes those
// services from its caller through its entry function instead.
//
// Where a module is found: the folder in TOLVEX_MODULE_DIR when set, else the executable's own folder,
// else "../lib/tolvex" beside it. A module is loaded once and stays loaded until the process ends
// (libraries like Qt's are not made to be unloaded). Main thread only.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::core {

inline constexpr const char* MODULE_DIR_VARIABLE = "TOLVEX_MODULE_DIR";

struct ModuleError {
    std::string message;
};

class LoadedModule {
public:
    const std::string& name() const { return m_name; }
    const std::filesystem::path& path() const { return m_path; }

    // The exported function of that name, as the given function type; nullptr when the module has none.
    template <typename Function>
    Function* function(const char* symbol) const {
        return reinterpret_cast<Function*>(address_of(symbol));
    }

    LoadedModule(std::string name, std::filesystem::path path, void* handle)
        : m_name(std::move(name)), m_path(std::move(path)), m_handle(handle) {}

private:
    void* address_of(const char* symbol) const;

    std::string m_name;
    std::filesystem::path m_path;
    void* m_handle;
};

// Loads "libtolvex_<name>.so" on the first call and returns the same module afterwards. Refused for a
// name that is not 1 to 64 characters of a-z, 0-9 and "_", and when no folder holds the module or the
// loader fails (its message says which library is missing).
[[nodiscard]] std::expected<const LoadedModule*, ModuleError> load_module(std::string_view name);

}  // namespace framework::core
