// tolvex-layout: lays out a JSON element tree with the program's flexbox engine and prints every element's
// box, so a layout can be checked against a browser or explored without starting the player.
//
//   tolvex-layout [--font FILE] [--viewport WIDTHxHEIGHT] < tree.json
//
// Input: {"style": {...}, "text": "...", "children": [...]} with CSS property names and values
// ("display: flex" and "box-sizing: border-box" implied). Output: one line per element in document order,
// "x y width height" relative to the root's border box, rounded to 0.01 px. The root fills the viewport's
// width (1200 px unless given) and takes its content's height; the viewport's height (800 px) is what
// percentage heights on the root resolve against. Text is measured with Qt in the default font, or in the
// font of FILE (the square test font makes every glyph one em wide).

#include "framework/ui/layout/layout_document.h"
#include "framework/ui/layout/layout_tree.h"
#include "qt_text_measurer.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

using namespace framework::ui::layout;

struct Options {
    std::string font_file;
    float viewport_width = 1200;
    float viewport_height = 800;
};

int usage_error(const std::string& message) {
    std::cerr << "tolvex-layout: " << message << "\n"
              << "usage: tolvex-layout [--font FILE] [--viewport WIDTHxHEIGHT] < tree.json\n";
    return 2;
}

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        std::string const argument = argv[index];
        if ((argument == "--font" || argument == "--viewport") && index + 1 >= argc) {
            error = argument + " needs a value";
            return std::nullopt;
        }
        if (argument == "--font") {
            options.font_file = argv[++index];
        } else if (argument == "--viewport") {
            std::string const value = argv[++index];
            const auto cross = value.find('x');
            char* end = nullptr;
            const auto width = cross == std::string::npos ? 0.0 : std::strtod(value.c_str(), &end);
            const bool width_ok = cross != std::string::npos && end == value.c_str() + cross;
            const auto height = width_ok ? std::strtod(value.c_str() + cross + 1, &end) : 0.0;
            if (!width_ok || *end != '\0' || !(width > 0 && width <= 100000) || !(height > 0 && height <= 100000)) {
                error = "bad viewport \"" + value + "\" (expected WIDTHxHEIGHT in px)";
                return std::nullopt;
            }
            options.viewport_width = static_cast<float>(width);
            options.viewport_height = static_cast<float>(height);
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    return options;
}

std::string format_number(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", std::round(static_cast<double>(value) * 100.0) / 100.0);
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

// Qt's notes about the environment (no runtime folder, no display) are not the tool's output.
void keep_serious_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "tolvex-layout: " << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parse_options(argc, argv, error);
    if (!options)
        return usage_error(error);

    // Reading at most one byte past the cap is enough to refuse an oversized document.
    std::string input;
    input.reserve(64 * 1024);
    char buffer[64 * 1024];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        input.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (input.size() > MAX_DOCUMENT_BYTES)
            break;
    }

    // Text measurement needs Qt's font database, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keep_serious_messages);
    QGuiApplication application(argc, argv);
    QFont font;
    if (!options->font_file.empty()) {
        const auto id = QFontDatabase::addApplicationFont(QString::fromStdString(options->font_file));
        const auto families = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            std::cerr << "tolvex-layout: cannot load the font " << options->font_file << "\n";
            return 1;
        }
        font = QFont(families.front());
    }

    LayoutTree tree;
    const auto document = read_layout_document(input, tree);
    if (!document) {
        std::cerr << "tolvex-layout: " << document.error().message << "\n";
        return 1;
    }
    for (const auto& element : document->elements) {
        if (element.text_node.is_valid())
            tree.set_measure(element.text_node, tolvex::tools::qt_text_measurer(QString::fromStdString(element.text),
                                                                                font, element.font_size));
    }
    tree.compute_layout(document->root, options->viewport_width, options->viewport_height);

    // Positions relative to the root: each element adds its box's offset to its parent's.
    struct Placed {
        float x = 0;
        float y = 0;
        bool is_hidden = false;
    };
    std::unordered_map<std::uint64_t, Placed> placed;
    const auto key = [](NodeId node) { return (std::uint64_t{node.index} << 32) | node.generation; };
    std::string output;
    for (const auto& element : document->elements) {
        const auto& box = tree.box(element.node);
        Placed here;
        if (element.node != document->root) {
            const auto& parent = placed.at(key(tree.parent(element.node)));
            here = Placed{parent.x + box.x, parent.y + box.y, parent.is_hidden};
        }
        here.is_hidden = here.is_hidden || tree.style(element.node).display == framework::ui::layout::Display::None;
        placed[key(element.node)] = here;
        if (here.is_hidden)
            output += "0 0 0 0\n";
        else
            output += format_number(here.x) + " " + format_number(here.y) + " " + format_number(box.width) + " " +
                      format_number(box.height) + "\n";
    }
    std::cout << output;
    return 0;
}
