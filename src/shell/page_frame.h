#pragma once
// The frame every routed page shares: a header area (the page's title row, filter row) over a body that
// fills the rest of the page's height, with side paddings that follow the window's width (narrow below
// 640 px). header_row is the title row itself: a large one-line title, an optional live subtitle under
// it, and the page's action buttons at the right, wrapping below the title on a narrow window; it slides
// in once when built.
//     page_frame(column().child(header_row(tr("nav.queue"), [=] { return count_text(); }, {shuffle})), body)
// Engine thread only; the elements belong to the owner current at the call (the page's).

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "framework/ui/style/values.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::shell {

inline constexpr const char* PAGE_FRAME_TEST_ID = "page-frame";
inline constexpr const char* PAGE_TITLE_TEST_ID = "page-title";
inline constexpr const char* PAGE_SUBTITLE_TEST_ID = "page-subtitle";
inline constexpr const char* PAGE_BODY_TEST_ID = "page-body";

using SubtitleText = std::function<std::string()>;

// The pages' side lengths, in px, following the window's width (read tracked, so a bound style follows a
// resize without rebuilding): the page gutter is 16 below 640 px and 32 from 640 px; the page body's
// gutter 4 and 20.
[[nodiscard]] framework::ui::Len page_gutter();
[[nodiscard]] framework::ui::Len page_body_gutter();

// The frame: header area (16 or 32 px at the sides, 28 px plus the top inset above, 12 px below), then
// the body (4 or 20 px at the sides), which grows to the page's height.
[[nodiscard]] framework::ui::Element page_frame(framework::ui::Element header, framework::ui::Child body);

// The title row's two texts, for pages that lay out a header of their own: the large one-line title
// (the page's heading), and the muted live subtitle under it, which wraps or, in a header of fixed
// height, stays on one line cut with an ellipsis. `text` is re-run whenever what it reads changes.
enum class SubtitleLines : std::uint8_t { Wrap, One };
[[nodiscard]] framework::ui::Element page_title(std::string title);
[[nodiscard]] framework::ui::Element page_subtitle(SubtitleText text, SubtitleLines lines);
// The two together as the title row holds them: a column that may shrink, the title over the subtitle
// (when given) with the kit's smallest gap between.
[[nodiscard]] framework::ui::Element page_titles(std::string title, std::optional<SubtitleText> subtitle,
                                                 SubtitleLines lines);

// The title row; `subtitle`, when given, is re-run whenever what it reads changes.
[[nodiscard]] framework::ui::Element header_row(std::string title, std::optional<SubtitleText> subtitle,
                                                std::vector<framework::ui::Element> actions);

// A column with 16 px between its children: the header row above the filter row.
[[nodiscard]] framework::ui::Element header_column();

// A page that is not built yet: the frame with the title alone (route_placeholder_page gives a route's).
[[nodiscard]] framework::ui::Element titled_frame(std::string title);

}  // namespace tolvex::shell
