#pragma once
// A temporary folder removed with its content when the object goes away. Test thread only.

#include <filesystem>
#include <string>

namespace tolvex::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tolvex-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Writes the bytes as the whole file, making its folders first.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Points TOLVEX_DATA_DIR at a fresh folder for the lifetime of the object and restores the previous one.
class ScopedDataFolder {
public:
    ScopedDataFolder();
    ~ScopedDataFolder();
    const std::filesystem::path& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    std::string m_previous;
};

}  // namespace tolvex::testing
