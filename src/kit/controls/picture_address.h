#pragma once
// Which picture addresses the program loads: addresses come from tags, web services and the radio
// directory, so only http(s) addresses that name a host and files inside the program's own "Covers"
// folder are loaded; anything else (another local path, a device, a FIFO) is never read.
// The checks: any thread (they read the data folder's path, set once at start); the loader: engine thread.

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::kit {

// Where an allowed picture comes from.
enum class PictureSource { Web, OwnFile };

struct AllowedPicture {
    PictureSource source = PictureSource::Web;
    std::string location;  // what to load: the whole http(s) address, or the file's path without "file://"
};

// An http or https address with a host, or a file in the "Covers" folder of the data folder (as a plain
// path or a "file://" address); none for anything else.
[[nodiscard]] std::optional<AllowedPicture> allowed_picture(std::string_view address);
[[nodiscard]] bool is_allowed_picture_address(std::string_view address);
// The location of an allowed picture that comes from `expected` (a local track's artwork must be one of
// the program's own files, a web source's a web picture); none otherwise.
[[nodiscard]] std::optional<std::string> allowed_picture_from(std::string_view address, PictureSource expected);

// The image loader of canvases that draw outside pictures (artwork): an address that is not allowed is
// never read and its delivery never runs, so the drawing goes on without that picture.
void load_allowed_picture(const std::string& address, std::function<void(QImage)> deliver);

}  // namespace tolvex::kit
