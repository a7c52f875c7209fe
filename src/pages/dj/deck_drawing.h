#pragma once
// The turntable as canvas drawings: the tilted sleeve with the artwork and the title, the deck body,
// the platter, the record with its grooves (what stands still), then the strobe dots, the brand sheen,
// the turning label, the beat ring, the tonearm and the level meter (what moves). The page draws the two
// parts on two canvases, so the still one is replayed only when the size, artwork or title change. A pure
// function of its inputs; every paint starts afresh.
// Engine thread (draw_deck reads the theme and the artwork image tracked).

#include "deck/deck_state.h"
#include "framework/ui/canvas/canvas2d.h"
#include "pages/visuals/analysis_frame.h"
#include "pages/visuals/artwork.h"
#include "pages/visuals/brand_colours.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tolvex::pages::dj {

// Everything one drawing needs, with the theme's brand stops and the artwork crops already looked up.
struct DeckDrawingInputs {
    const deck::DeckState& state;
    const visuals::AnalysisFrame& frame;
    const deck::DeckGeometry& geometry;
    std::optional<std::string> artwork;
    std::string title;
    visuals::BrandStops brand;
    std::optional<visuals::CropRect> sleeve_crop;  // for a side_w square
    std::optional<visuals::CropRect> label_crop;   // for a 0.66 R square
};

enum class DeckPart : std::uint8_t { Whole, Still, Moving };

// The still part reads neither the deck's state nor the analysis frame.
void draw_deck_with(framework::ui::canvas::Canvas2D& canvas, const DeckDrawingInputs& in,
                    DeckPart part = DeckPart::Whole);

// Reads the theme's brand colours and the artwork crops (tracked), then draws.
void draw_deck(framework::ui::canvas::Canvas2D& canvas, const deck::DeckState& state,
               const visuals::AnalysisFrame& frame, const deck::DeckGeometry& geometry,
               const std::optional<std::string>& artwork, const std::string& title, DeckPart part = DeckPart::Whole);

}  // namespace tolvex::pages::dj
