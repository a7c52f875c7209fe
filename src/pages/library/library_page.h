#pragma once
// The library page: everything the user keeps, as the shared track list under a header with the count,
// the selection toggle and "Add music", and a filter row (a text field and the source chooser). The
// filter and the chosen source start empty and "all" on every visit; the list follows the library as it
// changes (an import shows up at once). With nothing stored the page shows the empty state with its own
// "Add music"; when the filter or source leaves nothing, a notice stands above the empty list.
// Engine thread only; built by the router inside the page area's owner, disposed with it.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* LIBRARY_NOTICE_TEST_ID = "library-notice";

[[nodiscard]] framework::ui::Element library_page();

}  // namespace tolvex::pages
