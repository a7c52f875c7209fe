// Fuzz entry of the modern skin loader: any bytes as a ".wal" file through load_wal_skin, the program's
// own entry (archive caps, includes, the XML caps, the definitions over the base, image decoding). Nothing
// may crash or hang; a failure has a text; a loaded skin keeps the model's promises: a name, images of
// their own size within the side and pixel caps, files only of scripts and fonts, keys normalised.

#include "fuzz/support/fuzz_support.h"
#include "wal/archive/skin_loader.h"
#include "wal/model/skin_paths.h"
#include "wal/preview/skin_preview.h"

namespace {

using tolvex::fuzz::check;
namespace archive = tolvex::wal::archive;
namespace model = tolvex::wal::model;

void check_image(const model::SkinImageRef& image) {
    check(image != nullptr, "an image entry holds an image");
    check(image->width > 0 && image->height > 0 && image->width <= archive::MAX_SKIN_IMAGE_SIDE &&
              image->height <= archive::MAX_SKIN_IMAGE_SIDE &&
              std::uint64_t(image->width) * image->height <= archive::MAX_SKIN_IMAGE_PIXELS,
          "image side and pixel caps");
    check(image->pixels.size() == std::size_t(image->width) * image->height * 4, "image of its own size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = tolvex::fuzz::text_of(data, size);
    const auto skin = archive::load_wal_skin(bytes);
    if (const model::SkinImageRef preview = tolvex::wal::preview::screenshot_preview(bytes))
        check_image(preview);
    if (!skin) {
        check(!skin.error().message.empty(), "a failure has a text");
        return 0;
    }
    check(!skin->name.empty(), "a skin has a name");
    for (const auto& [name, image] : skin->images)
        check_image(image);
    if (skin->preview)
        check_image(skin->preview);
    for (const auto& [key, file] : skin->files) {
        check(key == model::normalize_skin_path(key), "file keys are normalised");
        check(key.ends_with(".maki") || key.ends_with(".ttf") || key.ends_with(".otf"), "scripts and fonts only");
        check(file != nullptr, "a file has bytes");
    }
    for (const auto& [key, file] : skin->font_files)
        check(skin->files.contains(key), "fonts are among the files");
    return 0;
}
