// tolvex-skin: reads one skin file headlessly through the program's own reader and prints one line: the
// kind, the skin's name, what it found and what it fell back on (exit 0), or the reader's error (exit 1).
//     tolvex-skin FILE [--render OUT.png] [--scale N] [--ticks N] [--errors]
// A modern skin is reported after --ticks engine ticks (0 to 100000, 0 by default) against a stopped
// player; --errors lists every script error kept, one a line. --render draws the classic windows as
// the player paints them, or a modern skin's main layout after those ticks, into one PNG, enlarged N times
// (1 to 8, 2 by default).
// Any file from outside is read under the skin caps. Main thread only.

#include "framework/archive/zip_reader.h"
#include "framework/storage/atomic_file.h"
#include "modern_skin_run.h"
#include "skin_report.h"
#include "skins/wsz/skin_archive.h"

#include <QApplication>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr int DEFAULT_SCALE = 2;
constexpr int MAX_SCALE = 8;

struct Options {
    std::string file;
    std::optional<std::string> render;
    int scale = DEFAULT_SCALE;
    int ticks = 0;
    bool list_errors = false;
};

bool read_number(std::string_view value, int& out, int low, int high) {
    const auto parsed = std::from_chars(value.data(), value.data() + value.size(), out);
    return parsed.ec == std::errc() && parsed.ptr == value.data() + value.size() && out >= low && out <= high;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--render" && i + 1 < argc) {
            options.render = argv[++i];
        } else if (arg == "--scale" && i + 1 < argc) {
            if (!read_number(argv[++i], options.scale, 1, MAX_SCALE))
                return std::nullopt;
        } else if (arg == "--ticks" && i + 1 < argc) {
            if (!read_number(argv[++i], options.ticks, 0, tolvex::tools::MAX_MODERN_TICKS))
                return std::nullopt;
        } else if (arg == "--errors") {
            options.list_errors = true;
        } else if (options.file.empty() && !arg.starts_with("--")) {
            options.file = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.file.empty())
        return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: tolvex-skin FILE [--render OUT.png] [--scale N] [--ticks N] [--errors]\n");
        return 2;
    }
    const auto cap = tolvex::skins::SKIN_ARCHIVE_LIMITS.max_archive_bytes;
    auto bytes = framework::storage::read_whole_file(options->file, cap);
    if (!bytes) {
        const std::string reason = bytes.error().kind == framework::core::FileErrorKind::TooLarge
                                       ? "the file is larger than " + framework::archive::byte_count_text(cap)
                                       : std::generic_category().message(bytes.error().system_error);
        std::printf("error: %s\n", reason.c_str());
        return 1;
    }
    const std::string name = std::filesystem::path(options->file).filename().string();
    const auto report = tolvex::tools::skin_report(name, *bytes, options->ticks, options->list_errors);
    if (!report) {
        std::printf("error: %s\n", report.error().c_str());
        return 1;
    }
    std::printf("%s\n", report->c_str());
    if (options->render) {
        // The classic windows are painted by the player's own window content, which needs a widget
        // application; no window is shown.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const auto picture = tolvex::tools::render_skin(*bytes, options->scale, options->ticks);
        if (!picture) {
            std::printf("error: %s\n", picture.error().c_str());
            return 1;
        }
        if (!picture->save(QString::fromStdString(*options->render), "PNG")) {
            std::printf("error: cannot write %s\n", options->render->c_str());
            return 1;
        }
    }
    return 0;
}
