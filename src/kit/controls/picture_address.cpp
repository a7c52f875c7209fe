#include "kit/controls/picture_address.h"

#include "framework/core/data_folder.h"
#include "framework/ui/image/image_address.h"

#include <filesystem>

namespace tolvex::kit {

namespace fw = framework;

namespace {

constexpr const char* COVERS_FOLDER = "Covers";

// An http(s) address names a host when something other than a slash follows the "//".
bool names_a_host(std::string_view address) {
    const auto separator = address.find("://");
    if (separator == std::string_view::npos)
        return false;
    const std::string_view rest = address.substr(separator + 3);
    return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
}

bool is_inside_covers(const std::filesystem::path& file) {
    const std::filesystem::path& data = fw::core::data_folder();
    if (data.empty() || !file.is_absolute())
        return false;
    // Lexically, so ".." cannot climb out; a link inside the folder is the program's own file.
    const std::filesystem::path normal = file.lexically_normal();
    const std::filesystem::path covers = (data / COVERS_FOLDER).lexically_normal();
    const std::filesystem::path relative = normal.lexically_relative(covers);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

}  // namespace

bool is_allowed_picture_address(std::string_view address) {
    const auto parsed = fw::ui::parse_image_address(address);
    if (!parsed)
        return false;
    if (parsed->kind == fw::ui::ImageAddress::Kind::Http)
        return names_a_host(address);
    return is_inside_covers(std::filesystem::path(parsed->location));
}

}  // namespace tolvex::kit
