#pragma once
// Where the scan of the user's music looks: the folder named by TOLVEX_SCAN_HOME when it is set, else
// the user's Music, Downloads, Desktop and Documents folders (as the desktop names them). A folder that
// is the home itself is left out: the desktop points a user folder it has turned off at the home, and
// scanning the whole home is not what the user asked for.
// Engine thread (reads the environment and the desktop's folder names).

#include <string>
#include <string_view>
#include <vector>

namespace tolvex::local_scan {

inline constexpr std::string_view SCAN_HOME_VARIABLE = "TOLVEX_SCAN_HOME";

// The roots, each once, in the order above.
[[nodiscard]] std::vector<std::string> scan_roots();

}  // namespace tolvex::local_scan
