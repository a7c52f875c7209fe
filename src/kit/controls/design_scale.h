#pragma once
// The program's type scale and spacing steps, in px: the font sizes and the gaps that the pages, the shell
// and the kit share, by name, so a view says which step it takes and the same step looks the same
// everywhere. The names run like the theme's corner radii ("radius-sm", "radius-lg", "radius-xl"): an order,
// not a size, so a step keeps its name whatever its value. Each comment says the step's common use; a view
// is free to use a step elsewhere. A size or gap that is none of these (a skin's pixel size, a control's
// fixed metric, a one-off) stays a number where it is used.

namespace tolvex::kit {

// Type scale. The body text is TEXT_BASE_PX; the half steps beside it are the sizes of dense lists.
inline constexpr float TEXT_2XS_PX = 11.0f;   // upper-case headings, badges, credits
inline constexpr float TEXT_XS_PX = 12.0f;    // secondary lines: subtitles, counts, hints
inline constexpr float TEXT_SM_PX = 12.5f;    // option labels, help lines, a row's album and duration
inline constexpr float TEXT_BASE_PX = 13.0f;  // body: messages, button and menu labels
inline constexpr float TEXT_LG_PX = 13.5f;    // an item's name in a row or card, navigation labels, fields
inline constexpr float TEXT_XL_PX = 14.0f;    // a card's or a setting's title, the player bar's title
inline constexpr float TEXT_2XL_PX = 15.0f;   // a title standing alone: a notice's, a group's; large entries
inline constexpr float TEXT_3XL_PX = 16.0f;   // a dialog's title
inline constexpr float TEXT_4XL_PX = 17.0f;   // an empty state's or a panel's heading
inline constexpr float TEXT_5XL_PX = 19.0f;   // a section's title on a page
inline constexpr float TEXT_6XL_PX = 28.0f;   // a page's title
inline constexpr float TEXT_7XL_PX = 34.0f;   // a playlist's title over its header

// Spacing steps, for the gaps between the children of a row or column.
inline constexpr float SPACE_2XS_PX = 2.0f;   // stacked lines of one item, icon buttons side by side
inline constexpr float SPACE_XS_PX = 4.0f;    // a title and its subtitle
inline constexpr float SPACE_SM_PX = 6.0f;    // an icon and its label inside a control
inline constexpr float SPACE_MD_PX = 8.0f;    // controls side by side, rows of a list of cards
inline constexpr float SPACE_LG_PX = 12.0f;   // the parts of a row or card
inline constexpr float SPACE_XL_PX = 16.0f;   // groups in a header or a bar
inline constexpr float SPACE_2XL_PX = 20.0f;  // cards and blocks of a settings column
inline constexpr float SPACE_3XL_PX = 24.0f;  // a page header's parts
inline constexpr float SPACE_4XL_PX = 28.0f;  // the sections of a page

}  // namespace tolvex::kit
