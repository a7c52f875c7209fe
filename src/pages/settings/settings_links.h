#pragma once
// Opening a web address with the system's default handler, and the settings page's Website button.
// Only https addresses go out (the desktop service refuses other schemes too); a failed open is
// ignored: nothing is shown or logged, the page stays usable.
// Engine thread only; the task of a click belongs to the owner current at the click.

#include "framework/tasks/future.h"

#include <string>
#include <string_view>

namespace tolvex::pages {

// The product's website.
inline constexpr std::string_view WEBSITE_ADDRESS = "https://tolvex.app";

// Posts the request for a copy of `address` and returns at once; the future answers true when the
// desktop opened it. Dropping the future does not withdraw the request.
[[nodiscard]] framework::tasks::Future<bool> open_url(std::string address);

// The Website button's press: one request per press.
void open_website();

}  // namespace tolvex::pages
