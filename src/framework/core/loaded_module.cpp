/*
 * Finds a module's file by its checked name, loads it and keeps it in a map that lives as long as
 * the process. A later call with the same name is answered from the map without touching the disk.
 * Failures are not kept, so a refused load is tried afresh at the next call.
 */
#include "framework/core/loaded_module.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

namespace framework::core {

namespace {

constexpr std::size_t MODULE_NAME_CAP = 64;

// The name becomes part of a file name: with no slash or dot allowed, it cannot lead out of the
// folder searched.
bool is_valid_module_name(std::string_view name) {
    return !name.empty() && name.size() <= MODULE_NAME_CAP && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The folders searched, in order.
std::vector<std::filesystem::path> module_folders() {
    std::vector<std::filesystem::path> folders;
    // A variable set to an empty text counts as unset.
    if (const char* folder = std::getenv(MODULE_DIR_VARIABLE); folder && *folder)
        folders.emplace_back(folder);
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // An executable at /opt/app/bin/x gives /opt/app/bin and then /opt/app/lib/tolvex; if the link
    // cannot be read, only the variable's folder is left.
    if (!error) {
        folders.push_back(executable.parent_path());
        folders.push_back(executable.parent_path().parent_path() / "lib" / "tolvex");
    }
    return folders;
}

// The transparent std::less<> lets a string_view be looked up without building a string.
std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>>& loaded_modules() {
    static std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>> modules;
    return modules;
}

}  // namespace

void* LoadedModule::address_of(const char* symbol) const {
    return ::dlsym(m_handle, symbol);
}

std::expected<const LoadedModule*, ModuleError> load_module(std::string_view name) {
    if (!is_valid_module_name(name))
        return std::unexpected(ModuleError{"invalid module name: " + std::string(name)});
    auto& modules = loaded_modules();
    if (const auto found = modules.find(name); found != modules.end())
        return found->second.get();

    const std::string file = "libtolvex_" + std::string(name) + ".so";
    for (const auto& folder : module_folders()) {
        const auto path = folder / file;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        // Every symbol is bound now, so a missing library or symbol shows here and not at a later call.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        // The first folder holding the file decides: if loading fails there, later folders are not
        // tried.
        if (!handle) {
            const char* why = ::dlerror();
            return std::unexpected(ModuleError{"module " + std::string(name) + ": " + (why ? why : "cannot load")});
        }
        auto module = std::make_unique<LoadedModule>(std::string(name), path, handle);
        // Taken before the move below; the module stays at its heap address while the map grows,
        // so callers may keep the pointer.
        const LoadedModule* loaded = module.get();
        modules.emplace(std::string(name), std::move(module));
        return loaded;
    }
    return std::unexpected(ModuleError{"module " + std::string(name) + ": " + file + " not found"});
}

}  // namespace framework::core
