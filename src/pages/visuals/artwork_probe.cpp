#include "pages/visuals/artwork_probe.h"

#include "framework/reactive/owner.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/image/image_store.h"
#include "kit/controls/picture_address.h"
#include "pages/visuals/artwork.h"

#include <memory>
#include <optional>

namespace tolvex::pages::visuals {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

void record_artwork_size(const std::string& address, const fw::ui::ImageOutcome& outcome) {
    if (outcome.state != fw::ui::ImageLoadState::Ready)
        return;
    artwork_image_signal().set(
        ArtworkImage{address, static_cast<float>(outcome.image.width()), static_cast<float>(outcome.image.height())});
}

}  // namespace

Element artwork_probe_image(const std::string& address) {
    Element probe = fw::ui::box(style()
                                    .absolute()
                                    .width(fw::ui::percent(100))
                                    .height(fw::ui::percent(100))
                                    .opacity(0.0f)
                                    .pointer_events(fw::ui::PointerEvents::None))
                        .test_id(ARTWORK_PROBE_TEST_ID);
    if (!kit::is_allowed_picture_address(address))
        return probe;
    auto request = std::make_shared<fw::ui::ImageRequest>();
    const fw::ui::ImageOutcome now = fw::ui::request_image(
        address, fw::ui::ImageFit{},
        [address](const fw::ui::ImageOutcome& outcome) { record_artwork_size(address, outcome); }, *request);
    record_artwork_size(address, now);
    fw::reactive::on_cleanup([request] { request->reset(); });
    return probe;
}

fw::ui::Child artwork_probe_view() {
    return fw::ui::reactive_child<std::optional<std::string>>(
        [] { return current_artwork_url(); },
        [](const std::optional<std::string>& address) -> fw::ui::Built {
            if (!address)
                return fw::ui::box(style().absolute().pointer_events(fw::ui::PointerEvents::None));
            return artwork_probe_image(*address);
        });
}

}  // namespace tolvex::pages::visuals
