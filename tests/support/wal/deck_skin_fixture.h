#pragma once
// "Deck", a modern skin drawn in code for the skin windows' pictures, the end-to-end runs and the
// screenshots: a main container (a movable background, play and eq buttons with pressed and hovered
// looks, a toggle button, a volume slider, a bitmap-font time and a half-transparent 30 x 30 layer) and an
// equalizer container. With its controls the main container also has a stop button, a status text and a
// second, compact layout with buttons switching between the two. Every picture is made here from its
// coordinates, so the files are the test's own.
// Test code only (Qt's image writer encodes the PNGs).

#include "support/image_bytes.h"
#include "support/zip_fixture.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace tolvex::testing {

inline std::string deck_png(int width, int height, const std::function<QColor(int, int)>& colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, colour(x, y));
    return tolvex::testing::image_bytes(image);
}

// A button face: a frame of `edge` around `fill`, with a darker mark in the middle.
inline std::string deck_button_png(QColor edge, QColor fill) {
    return deck_png(16, 12, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 15 || y == 11)
            return edge;
        if (x >= 6 && x <= 9 && y >= 4 && y <= 7)
            return fill.darker(160);
        return fill;
    });
}

// A bitmap font of 3 x 5 cells in the usual grid (letters on the first row, left clear here; digits from
// the first cell of the second row, ':' in its thirteenth). Each digit is lit where its column and row
// pick a bit of a number made from it, so every glyph differs; each cell's fifth row is clear spacing.
inline std::string deck_font_png() {
    return deck_png(31 * 3, 10, [](int x, int y) {
        const int glyph = x / 3;
        const int row = y - 5;
        if (row < 0 || row == 4)
            return QColor(0, 0, 0, 0);
        bool lit = false;
        if (glyph < 10)
            lit = ((((glyph + 3) * 2654435761u) >> ((x % 3) * 4 + row)) & 1u) != 0;
        else if (glyph == 12)
            lit = x % 3 == 1 && (row == 1 || row == 3);
        return lit ? QColor(120, 255, 140) : QColor(0, 0, 0, 0);
    });
}

// Whether Deck's main container has its stop button, status text and compact layout: the pictures are
// drawn without them, the end-to-end runs use them.
enum class DeckControls { Pictured, Full };

// Deck's script for its full controls (the source the test assembler reads): it stores "playing" or
// "stopped" under "state" as playback starts or stops and shows the same word in the status text.
inline constexpr const char* DECK_STATE_SCRIPT = R"(
    class System
    var sys System listen
    event sys onPlay played
    event sys onStop stopped
    played: push sys; push "playing"; push "state"; call System.setPublicString argc 2; pop
            push sys; call System.getScriptGroup argc 0; push "status"; call Group.getObject argc 1
            push "playing"; call Text.setText argc 1; pop; ret
    stopped: push sys; push "stopped"; push "state"; call System.setPublicString argc 2; pop
             push sys; call System.getScriptGroup argc 0; push "status"; call Group.getObject argc 1
             push "stopped"; call Text.setText argc 1; pop; ret
)";

// The skin.xml of Deck with `script` (a file name, or none) loaded by the main layout's script tag.
inline std::string deck_skin_xml(const std::string& script = {}, DeckControls controls = DeckControls::Pictured) {
    std::string xml =
        "<WinampAbstractionLayer><elements>"
        "<bitmap id=\"bg\" file=\"img/bg.png\"/>"
        "<bitmap id=\"play\" file=\"img/play.png\"/>"
        "<bitmap id=\"play_down\" file=\"img/play_down.png\"/>"
        "<bitmap id=\"play_hover\" file=\"img/play_hover.png\"/>"
        "<bitmap id=\"eqb\" file=\"img/eqb.png\"/>"
        "<bitmap id=\"tog\" file=\"img/tog.png\"/>"
        "<bitmap id=\"tog_on\" file=\"img/tog_on.png\"/>"
        "<bitmap id=\"bar\" file=\"img/bar.png\"/>"
        "<bitmap id=\"thumb\" file=\"img/thumb.png\"/>"
        "<bitmap id=\"half\" file=\"img/half.png\"/>"
        "<bitmap id=\"eqbg\" file=\"img/eqbg.png\"/>"
        "<bitmapfont id=\"digits\" file=\"img/digits.png\" charwidth=\"3\" charheight=\"5\" hspacing=\"1\"/>"
        "</elements>"
        "<container id=\"main\" name=\"Deck Main\"><layout id=\"normal\" w=\"120\" h=\"40\">"
        "<layer id=\"bg\" image=\"bg\" x=\"0\" y=\"0\" w=\"120\" h=\"40\"/>"
        "<button id=\"play\" x=\"4\" y=\"4\" w=\"16\" h=\"12\" image=\"play\" downimage=\"play_down\" "
        "hoverimage=\"play_hover\" action=\"play\"/>"
        "<button id=\"eq\" x=\"44\" y=\"4\" w=\"16\" h=\"12\" image=\"eqb\" action=\"toggle\" param=\"eq\"/>"
        "<togglebutton id=\"shuffle\" x=\"24\" y=\"4\" w=\"16\" h=\"12\" image=\"tog\" activeimage=\"tog_on\"/>"
        "<slider id=\"volume\" x=\"4\" y=\"24\" w=\"60\" h=\"8\" action=\"volume\" barmiddle=\"bar\" thumb=\"thumb\"/>"
        "<text id=\"time\" x=\"66\" y=\"22\" w=\"20\" h=\"12\" font=\"digits\" text=\"1:23\" align=\"center\"/>"
        "<layer id=\"half\" image=\"half\" x=\"88\" y=\"4\" w=\"30\" h=\"30\"/>";
    if (controls == DeckControls::Full)
        xml +=
            "<button id=\"stop\" x=\"64\" y=\"4\" w=\"16\" h=\"12\" image=\"tog\" action=\"stop\"/>"
            "<button id=\"tocompact\" x=\"64\" y=\"16\" w=\"16\" h=\"6\" image=\"eqb\" action=\"switch\" "
            "param=\"compact\"/>"
            "<text id=\"status\" x=\"0\" y=\"34\" w=\"88\" h=\"6\" text=\"\"/>";
    if (!script.empty())
        xml += "<script file=\"" + script + "\"/>";
    xml += "</layout>";
    if (controls == DeckControls::Full)
        xml +=
            "<layout id=\"compact\" w=\"60\" h=\"20\">"
            "<layer id=\"cbg\" image=\"eqbg\" x=\"0\" y=\"0\" w=\"60\" h=\"20\"/>"
            "<button id=\"tonormal\" x=\"4\" y=\"4\" w=\"16\" h=\"12\" image=\"eqb\" action=\"switch\" "
            "param=\"normal\"/></layout>";
    xml +=
        "</container>"
        "<container id=\"eq\" name=\"Deck Equalizer\" default_visible=\"0\"><layout id=\"eqnormal\" w=\"60\" "
        "h=\"30\"><layer id=\"eqbg\" image=\"eqbg\" x=\"0\" y=\"0\" w=\"60\" h=\"30\"/></layout></container>"
        "</WinampAbstractionLayer>";
    return xml;
}

// The files of Deck, skin.xml first; `extra` (a script, say) goes after them.
inline std::vector<ZipEntrySpec> deck_skin_files(const std::string& script = {}, std::vector<ZipEntrySpec> extra = {},
                                                 DeckControls controls = DeckControls::Pictured) {
    std::vector<ZipEntrySpec> files{
        {"skin.xml", deck_skin_xml(script, controls)},
        {"img/bg.png",
         deck_png(120, 40, [](int x, int y) { return QColor(30 + x / 4, 34 + y, 48 + (x + y) % 8, 255); })},
        {"img/play.png", deck_button_png(QColor(200, 200, 210), QColor(60, 130, 220))},
        {"img/play_down.png", deck_button_png(QColor(90, 90, 100), QColor(30, 70, 140))},
        {"img/play_hover.png", deck_button_png(QColor(255, 255, 255), QColor(100, 170, 255))},
        {"img/eqb.png", deck_button_png(QColor(200, 200, 210), QColor(220, 140, 40))},
        {"img/tog.png", deck_button_png(QColor(160, 160, 170), QColor(70, 70, 80))},
        {"img/tog_on.png", deck_button_png(QColor(160, 160, 170), QColor(80, 220, 110))},
        {"img/bar.png", deck_png(60, 8,
                                 [](int x, int y) {
                                     return y >= 3 && y <= 4 ? QColor(90 + x, 90 + x, 110, 255) : QColor(0, 0, 0, 0);
                                 })},
        {"img/thumb.png", deck_png(6, 8, [](int, int) { return QColor(240, 200, 60); })},
        {"img/half.png",
         deck_png(30, 30, [](int x, int) { return x < 15 ? QColor(200, 60, 90, 255) : QColor(0, 0, 0, 0); })},
        {"img/eqbg.png", deck_png(60, 30, [](int x, int y) { return QColor(40, 60 + y * 3, 40 + x, 255); })},
        {"img/digits.png", deck_font_png()},
    };
    for (ZipEntrySpec& entry : extra)
        files.push_back(std::move(entry));
    return files;
}

}  // namespace tolvex::testing
