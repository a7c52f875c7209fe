/*
 * Shows the player's current video record as a framed surface with buttons over it. A change of
 * record builds a new media element, whose images go into a shared buffer that the canvas paints
 * from, while its events go to the player's handlers. The store borrows the element for as long as
 * the view lives, and the cleanup takes it back before letting go. Moving or resizing the frame
 * changes only styles, so playback carries on through it.
 */
#include "windows/playback_stage.h"

#include "framework/i18n/translate.h"
#include "framework/media/video_element.h"
#include "framework/reactive/cell.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "player/host/video_handlers.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "player/store/player_store.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
#include <utility>

namespace tolvex::player {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float FRAME_RADIUS_PX = 14.0f;
constexpr float CONTROLS_INSET_PX = 8.0f;
constexpr float CONTROLS_GAP_PX = kit::SPACE_2XS_PX;
constexpr float CONTROLS_PADDING_PX = 3.0f;
constexpr float CONTROLS_ALPHA = 0.88f;
constexpr float BUTTON_PX = 28.0f;
constexpr float BUTTON_ICON_PX = 14.0f;
constexpr float ENTRY_SCALE = 0.9f;
constexpr auto ENTRY_DURATION = std::chrono::milliseconds(360);
constexpr fw::ui::Rgba STAGE_BLACK{0, 0, 0, 1};

// The newest frame, drawn as large as fits, centred, the rest left black.
void paint_frame(QPainter& painter, const QSizeF& size, const QImage& frame) {
    // There is no image before the first frame arrives, and a zero width or height would make the
    // divisions below meaningless.
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0 || size.width() <= 0 || size.height() <= 0)
        return;
    // The smaller ratio makes both sides fit. A 1920 x 1080 frame on a 320 x 200 surface gets
    // min(0.167, 0.185), so it is drawn 320 x 180 with 10 px left free above and below.
    const double scale = std::min(size.width() / frame.width(), size.height() / frame.height());
    const QSizeF shown(frame.width() * scale, frame.height() * scale);
    const QRectF target(QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, frame);
}

Element stage_button(kit::Icon icon, const char* label_key, std::function<void()> action, const char* test_id) {
    // The button shows only an icon, so the same text serves as its label and its hint.
    const std::string label = fw::i18n::tr(label_key);
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
                         .style(style().width(BUTTON_PX).shrink(0))
                         .label(label)
                         .hint(label)
                         .test_id(test_id)
                         .child(kit::icon_element(icon, BUTTON_ICON_PX));
    return kit::on_press(button, std::move(action));
}

}  // namespace

Element video_open_button(const StageView& view) {
    // Without a handler the button still gets an action that does nothing, as pressing it would
    // otherwise call an empty function.
    return stage_button(
        kit::Icon::Expand, "video.open", view.open_video_page ? view.open_video_page : [] {}, VIDEO_OPEN_ID);
}

Element stage_controls(Element content, const StageView& view) {
    // Copied out so that the functions below hold their own handles and not the reference, which
    // may be gone when they run.
    const reactive::Memo<StageFrame> placement = view.placement;
    const reactive::Memo<bool> on_video_page = view.on_video_page;
    Element buttons = fw::ui::box(style()
                                      .absolute()
                                      .top(CONTROLS_INSET_PX)
                                      .right(CONTROLS_INSET_PX)
                                      .row()
                                      .items_center()
                                      .gap(CONTROLS_GAP_PX)
                                      .padding(CONTROLS_PADDING_PX)
                                      .pill()
                                      .background(fw::ui::token("card").alpha(CONTROLS_ALPHA))
                                      .colour(fw::ui::token("foreground"))
                                      .shadow_preset("sm"))
                          .child(stage_button(
                              kit::Icon::Close, "player.stop", [] { stop(); }, STAGE_STOP_ID))
                          .child(fw::ui::show_when([on_video_page] { return !on_video_page.get(); },
                                                   [view] { return fw::ui::Built(video_open_button(view)); }));
    // Position and size are functions of the placement, so a resized window or a folded sidebar
    // moves this same frame and the video in it is not made again. The buttons are added after the
    // content and so lie above it.
    return fw::ui::box(style()
                           .absolute()
                           .left([placement] { return fw::ui::Len(placement.get().left); })
                           .top([placement] { return fw::ui::Len(placement.get().top); })
                           .width([placement] { return fw::ui::Len(placement.get().width); })
                           .height([placement] { return fw::ui::Len(placement.get().height); })
                           .radius(FRAME_RADIUS_PX)
                           .overflow_hidden()
                           .background(STAGE_BLACK)
                           .shadow_preset("xl"))
        .test_id(STAGE_FRAME_ID)
        .motion(kit::entrance_motion({.duration = ENTRY_DURATION, .from_scale = ENTRY_SCALE}))
        .child(content)
        .child(buttons);
}

Element video_element_view(const VideoSource& source, const StageView& view) {
    const Player& p = use_player();
    std::shared_ptr<fw::media::VideoElement> element = fw::media::make_video_element();
    // Shared by the painter and the frame handler: the handler replaces the image, and the next
    // repaint draws whatever is newest. Frames that arrive between two repaints are simply
    // overwritten.
    auto frame = std::make_shared<QImage>();
    Element surface =
        fw::ui::canvas_box([frame](QPainter& painter, const QSizeF& size) { paint_frame(painter, size, *frame); })
            .style(style().absolute().inset(0))
            .test_id(VIDEO_SURFACE_ID);
    // The frame handler needs only the id to ask for a repaint, so it does not have to hold the
    // surface element.
    const fw::ui::ElementId surface_id = surface.id();

    // Each element gets its own ended guard: it advances the queue once, a new element once again.
    const reactive::FlagCell ended_guard = reactive::create_flag_cell();
    element->set_event_handler(
        [ended_guard](const fw::media::VideoEvent& event) { handle_video_event(event, ended_guard); });
    element->set_frame_handler([frame, surface_id](const QImage& image) {
        *frame = image;
        fw::ui::request_repaint(surface_id);
    });
    element->set_time_update_interval(std::chrono::milliseconds(VIDEO_TIME_UPDATE_MS));
    (void)reactive::create_effect([element] { element->set_paused(read_video_paused()); });
    (void)reactive::create_effect([element] { element->set_volume(video_volume()); });

    // The store gets a plain pointer, while ownership stays with the shared pointers held here.
    // The cleanup must therefore release the reference before it drops its own share.
    p.video_element.fill(element.get());
    // The reference is copied into the cleanup, so giving the element back does not depend on the
    // local player reference. Release is told which element is leaving, since a newer one may be
    // filled in by then.
    reactive::on_cleanup([element, reference = p.video_element]() mutable {
        reference.release(element.get());
        // The handlers go first: nothing may reach this view once it is gone.
        element->set_event_handler({});
        element->set_frame_handler({});
        element.reset();
    });
    // Comes last, so that the handlers and the store's reference are in place before the file can
    // produce an event or a frame.
    element->set_source(source.path);
    return stage_controls(surface, view);
}

// The stage's own box lets presses through to what lies beneath, and only the frame inside it
// takes them. The view is captured by value because the builder runs again for later records.
Element playback_stage(const StageView& view) {
    return fw::ui::box(style().absolute().inset(0).pointer_events(fw::ui::PointerEvents::BoxNone))
        .child(fw::ui::reactive_child<std::optional<VideoSource>>(
            [] { return read_video_status(); },
            [view](const std::optional<VideoSource>& source) -> fw::ui::Built {
                // With no record the child is empty, and the cleanup of the previous view has
                // given its element back.
                if (!source)
                    return {};
                return video_element_view(*source, view);
            }));
}

}  // namespace tolvex::player
