#include "kit/controls/picture_address.h"

#include "framework/core/data_folder_file.h"
#include "framework/ui/image/image_address.h"
#include "framework/ui/image/image_store.h"

#include <filesystem>
#include <iterator>

namespace tolvex::kit {

namespace fw = framework;

namespace {

constexpr const char* COVERS_FOLDER = "Covers";
// An address longer than this is no real picture's address.
constexpr std::size_t MAX_PICTURE_ADDRESS_BYTES = 4096;

// An http(s) address names a host when its authority (what stands before the first "/", "?" or "#"),
// without a user part and a port, is not empty.
bool names_a_host(std::string_view address) {
    std::string_view authority = address.substr(address.find("://") + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    if (const auto colon = authority.rfind(':'); colon != std::string_view::npos && !authority.starts_with('['))
        authority = authority.substr(0, colon);
    return !authority.empty();
}

bool is_inside_covers(const std::filesystem::path& file) {
    // Lexically, so ".." cannot climb out; the file itself is read through the data folder's handle.
    const auto inside = fw::core::path_in_data_folder(file);
    return inside && *inside->begin() == COVERS_FOLDER && std::distance(inside->begin(), inside->end()) >= 2;
}

}  // namespace

std::optional<AllowedPicture> allowed_picture(std::string_view address) {
    if (address.size() > MAX_PICTURE_ADDRESS_BYTES)
        return std::nullopt;
    auto parsed = fw::ui::parse_image_address(address);
    if (!parsed)
        return std::nullopt;
    if (parsed->kind == fw::ui::ImageAddress::Kind::Http) {
        if (!names_a_host(address))
            return std::nullopt;
        return AllowedPicture{PictureSource::Web, std::move(parsed->location)};
    }
    if (!is_inside_covers(std::filesystem::path(parsed->location)))
        return std::nullopt;
    return AllowedPicture{PictureSource::OwnFile, std::move(parsed->location)};
}

bool is_allowed_picture_address(std::string_view address) {
    return allowed_picture(address).has_value();
}

std::optional<std::string> allowed_picture_from(std::string_view address, PictureSource expected) {
    auto picture = allowed_picture(address);
    if (!picture || picture->source != expected)
        return std::nullopt;
    return std::move(picture->location);
}

void load_allowed_picture(const std::string& address, std::function<void(QImage)> deliver) {
    if (!is_allowed_picture_address(address))
        return;
    fw::ui::load_image(address, std::move(deliver));
}

}  // namespace tolvex::kit
