#pragma once
// The dialog's layer and view. The layer rebuilds whenever the shown id changes, so each opening gets a
// fresh view with fresh motions; the view covers the window with a scrim and centres a panel at most
// 400 px wide, keeping 24 px from the window's edges, and the Cancel button takes the keyboard focus.
// Engine thread only; everything the view registers lives as long as the view.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "kit/dialog/dialog_host.h"

namespace tolvex::kit {

inline constexpr float DIALOG_MAX_WIDTH_PX = 400.0f;

// The reactive child that the main window's content places after the pages and before the toast layer:
// it shows dialog_host_view while the host shows a request, and nothing otherwise.
framework::ui::Child dialog_layer(const DialogHost& host);

// The dialog's elements for a copy of the shown request.
framework::ui::Element dialog_host_view(const DialogHost& host, const DialogRequest& request);

}  // namespace tolvex::kit
