/*
 * Moves painted values gradually while the computed style jumps to its new values at once. A
 * restyle calls start_style_transitions with the old style still on the node, and each changed
 * channel starts, is redirected or stops. From then on, every change of a channel's progress runs
 * its watcher, which rebuilds the painted copy and marks the element for repaint. Painters read
 * through painted_style, which picks that copy while a channel runs and the computed style
 * otherwise. The count of running channels and the thread's count of moving text colours must
 * follow each start and stop, since they decide which value is read.
 */
#include "framework/ui/element/style_transitions.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/animation/colour_lerp.h"
#include "framework/ui/element/element_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace framework::ui {

namespace {

using Channel = TransitionChannel;

// Elements with a moving colour channel on this thread: while there are none, the painter reads text
// colours straight from the element.
thread_local std::size_t t_moving_colours = 0;

bool is_colour_channel(Channel channel) {
    // Relies on the enum's order: the colours come first, up to Outline, and the numbers follow
    // from Opacity on. A new channel has to go on its own side of that border.
    return channel <= Channel::Outline;
}

// Moves of these channels shift or fade the descendants too, so the whole subtree repaints.
bool repaints_subtree(Channel channel) {
    // Colour is included because descendants that inherit it are painted with the moving value,
    // found by painted_text_colour.
    return channel == Channel::Colour || channel >= Channel::Opacity;
}

// The CSS names (and shorthands) that select a channel in a transition's property list.
bool names_channel(std::string_view name, Channel channel) {
    if (name == "all")
        return true;
    switch (channel) {
        case Channel::Background:
            return name == "background-color" || name == "background" || name == "colors";
        case Channel::Colour:
            return name == "color" || name == "colors";
        case Channel::BorderLeft:
            return name == "border-left-color" || name == "border-color" || name == "border" || name == "colors";
        case Channel::BorderTop:
            return name == "border-top-color" || name == "border-color" || name == "border" || name == "colors";
        case Channel::BorderRight:
            return name == "border-right-color" || name == "border-color" || name == "border" || name == "colors";
        case Channel::BorderBottom:
            return name == "border-bottom-color" || name == "border-color" || name == "border" || name == "colors";
        case Channel::Outline:
            return name == "outline-color" || name == "outline" || name == "colors";
        case Channel::Opacity:
            return name == "opacity";
        case Channel::TranslateX:
            return name == "transform" || name == "translate" || name == "translate-x";
        case Channel::TranslateY:
            return name == "transform" || name == "translate" || name == "translate-y";
        case Channel::Scale:
            return name == "transform" || name == "scale";
        case Channel::Rotate:
            return name == "transform" || name == "rotate";
    }
    return false;
}

// The latest transition of the style that names the channel: later declarations win, property by property.
const TransitionData* transition_for(const ComputedStyle& style, Channel channel) {
    // With "all" declared first and "opacity" after it, opacity takes the second transition and
    // the background the first.
    for (auto it = style.transitions.rbegin(); it != style.transitions.rend(); ++it)
        for (const std::string& name : it->properties)
            if (names_channel(name, channel))
                return &*it;
    return nullptr;
}

// The reference is const when S is, so one lookup serves both reading a computed style and writing
// a painted one. A number channel falls to the default and yields the outline colour;
// start_channel stores that without effect, as paint_channel uses only the pair that fits the
// channel.
template <class S>
auto& colour_of(S& style, Channel channel) {
    switch (channel) {
        case Channel::Background:
            return style.background;
        case Channel::Colour:
            return style.colour;
        case Channel::BorderLeft:
            return style.border_colour[layout::Edge::Left];
        case Channel::BorderTop:
            return style.border_colour[layout::Edge::Top];
        case Channel::BorderRight:
            return style.border_colour[layout::Edge::Right];
        case Channel::BorderBottom:
            return style.border_colour[layout::Edge::Bottom];
        default:
            return style.outline_colour;
    }
}

// The counterpart for numbers: a colour channel falls to the default and yields the rotation,
// which paint_channel then ignores.
template <class S>
auto& number_of(S& style, Channel channel) {
    switch (channel) {
        case Channel::Opacity:
            return style.opacity;
        case Channel::TranslateX:
            return style.translate_x;
        case Channel::TranslateY:
            return style.translate_y;
        case Channel::Scale:
            return style.scale;
        default:
            return style.rotate;
    }
}

bool same_value(const ComputedStyle& a, const ComputedStyle& b, Channel channel) {
    return is_colour_channel(channel) ? colour_of(a, channel) == colour_of(b, channel)
                                      : number_of(a, channel) == number_of(b, channel);
}

// Null means the channel has never moved on this element. A record may also be idle, so callers
// check is_running as well.
ChannelMotion* find_motion(ElementNode& node, Channel channel) {
    if (!node.transitions)
        return nullptr;
    auto& slot = node.transitions->channels[std::size_t(channel)];
    return slot ? &*slot : nullptr;
}

animation::Rgba to_lerp(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}
Rgba from_lerp(animation::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// Writes the channel's value at its current progress into the painted style.
void paint_channel(ComputedStyle& painted, Channel channel, const ChannelMotion& motion) {
    const float p = motion.progress.current();
    if (is_colour_channel(channel)) {
        colour_of(painted, channel) =
            from_lerp(animation::lerp_rgba(to_lerp(motion.from_colour), to_lerp(motion.to_colour), p));
        return;
    }
    // From 0.2 to 1, progress 0.5 gives 0.2 + 0.8 * 0.5 = 0.6, and an overshoot to 1.1 gives 1.08,
    // which opacity cuts to 1.
    float value = motion.from + (motion.to - motion.from) * p;
    // Easings may overshoot; an opacity or a scale must stay in range all the same.
    if (channel == Channel::Opacity)
        value = std::clamp(value, 0.0f, 1.0f);
    else if (channel == Channel::Scale)
        value = std::max(0.0f, value);
    number_of(painted, channel) = value;
}

// Needs node.transitions to be set. Each rebuild starts from the computed style, so channels that
// do not move show their current computed values.
void rebuild_painted(ElementNode& node) {
    StyleTransitionState& state = *node.transitions;
    if (state.running == 0)
        return;
    state.painted = node.computed;
    for (std::size_t i = 0; i < TRANSITION_CHANNEL_COUNT; ++i)
        if (const auto& motion = state.channels[i]; motion && motion->is_running)
            paint_channel(state.painted, Channel(i), *motion);
}

void repaint(ElementStore& store, ElementId element, Channel channel) {
    store.mark_paint_dirty(element, repaints_subtree(channel));
}

// An idle channel returns early, so the counts drop once per start. The painted copy is not
// rebuilt here; while other channels run, the caller has to see to that.
void stop_channel(ElementNode& node, Channel channel) {
    ChannelMotion* motion = find_motion(node, channel);
    if (!motion || !motion->is_running)
        return;
    motion->is_running = false;
    // A completion that still holds the old serial no longer matches and is ignored.
    ++motion->serial;
    motion->progress.stop();
    --node.transitions->running;
    if (channel == Channel::Colour)
        --t_moving_colours;
}

ChannelMotion& ensure_channel(ElementStore& store, ElementId element, ElementNode& node, Channel channel) {
    if (!node.transitions)
        node.transitions = std::make_unique<StyleTransitionState>();
    auto& slot = node.transitions->channels[std::size_t(channel)];
    if (slot)
        return *slot;
    slot.emplace();
    // The progress value and its watcher belong to the element's owner, so they last as long as
    // the element and not just as long as the restyle that made them.
    reactive::with_owner(node.owner, [&] {
        const animation::AnimatedValue progress = animation::create_animated_value(0.0f);
        slot->progress = progress;
        bool first = true;
        slot->watcher = reactive::create_effect([&store, element, channel, progress, first]() mutable {
            // This read subscribes the effect to the progress. The first run does nothing more, as
            // creating a channel changes nothing on screen.
            progress.get();
            if (std::exchange(first, false))
                return;
            // Reads made during the rebuild must not become dependencies of the watcher. The
            // element is looked up by id because it may be gone by now.
            reactive::untrack([&] {
                ElementNode* alive = store.find(element);
                if (!alive || !alive->transitions)
                    return;
                rebuild_painted(*alive);
                repaint(store, element, channel);
            });
        });
    });
    return *slot;
}

void start_channel(ElementStore& store, ElementId element, ElementNode& node, Channel channel,
                   const ComputedStyle& next, const TransitionData& transition) {
    const ChannelMotion* existing = find_motion(node, channel);
    const bool was_running = existing && existing->is_running;
    // From what shows now: a move replaced midway continues from where it is.
    ComputedStyle shown_now = node.computed;
    // The computed style already holds the target of a running move, so the shown value comes from
    // its progress: an opacity on its way from 0 to 1, sent back at 0.4, starts from 0.4 and not
    // from 1.
    if (was_running)
        paint_channel(shown_now, channel, *existing);
    ChannelMotion& motion = ensure_channel(store, element, node, channel);
    // These writes must come after paint_channel above, which still needed the old end points of
    // the same record.
    motion.from_colour = colour_of(shown_now, channel);
    motion.to_colour = colour_of(next, channel);
    motion.from = number_of(shown_now, channel);
    motion.to = number_of(next, channel);
    const std::uint64_t serial = ++motion.serial;
    // A redirected move is already counted. Counting it twice would leave running above 0 after
    // its end, and the painted copy would stay in use.
    if (!was_running) {
        motion.is_running = true;
        ++node.transitions->running;
        if (channel == Channel::Colour)
            ++t_moving_colours;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    const auto duration = std::chrono::duration_cast<tasks::Duration>(Ms(std::max(0.0f, transition.duration_ms)));
    const auto delay = std::chrono::duration_cast<tasks::Duration>(Ms(std::max(0.0f, transition.delay_ms)));
    const auto easing = animation::Easing::cubic_bezier(transition.bezier[0], transition.bezier[1],
                                                        transition.bezier[2], transition.bezier[3]);
    // The end points are new, so a progress left midway by the replaced move has to begin again at
    // 0.
    motion.progress.set(0.0f);
    const animation::Completion done = motion.progress.tween(1.0f, duration, easing, delay);
    done.on_done([&store, element, channel, serial](animation::AnimationOutcome outcome) {
        if (outcome != animation::AnimationOutcome::Finished)
            return;  // replaced by a newer move, or the element is gone
        ElementNode* alive = store.find(element);
        if (!alive || !alive->transitions)
            return;
        const ChannelMotion* current = find_motion(*alive, channel);
        // A different serial means the channel was restarted or stopped since; going on would cut
        // the newer move short.
        if (!current || current->serial != serial)
            return;
        // Stopping comes first: if this was the last running channel, painting returns to the
        // computed style, which holds the end value, and otherwise the rebuild leaves this channel
        // out.
        stop_channel(*alive, channel);
        rebuild_painted(*alive);
        repaint(store, element, channel);
    });
}

}  // namespace

// The running count goes away with the record, but the thread's count outlives it. A leftover
// there would make painted_text_colour climb the parents for no reason.
StyleTransitionState::~StyleTransitionState() {
    const auto& colour = channels[std::size_t(Channel::Colour)];
    if (colour && colour->is_running)
        --t_moving_colours;
}

// Must run before next is stored in node.computed, which supplies the starting values. The caller
// then stores it and calls sync_painted_style.
void start_style_transitions(ElementStore& store, ElementId element, ElementNode& node, const ComputedStyle& next) {
    const auto* clock = animation::AnimationClock::try_current();
    const bool can_move = clock && !clock->reduced_motion();
    // Without motion, an element that has a record still goes through the loop, so a running move
    // whose target changed is stopped and not left heading for the old value.
    if (!can_move && !node.transitions)
        return;
    reactive::batch([&] {
        for (std::size_t i = 0; i < TRANSITION_CHANNEL_COUNT; ++i) {
            const Channel channel = Channel(i);
            const ChannelMotion* motion = find_motion(node, channel);
            const bool running = motion && motion->is_running;
            // Still on its way to the same value, or nothing to move.
            if (running && (is_colour_channel(channel) ? motion->to_colour == colour_of(next, channel)
                                                       : motion->to == number_of(next, channel)))
                continue;
            if (!running && same_value(node.computed, next, channel))
                continue;
            const TransitionData* transition = can_move ? transition_for(next, channel) : nullptr;
            // A delay alone is enough to start: 0 ms with a delay of 100 ms goes through the
            // clock, while 0 ms without a delay shows the new value at once.
            if (!transition || transition->duration_ms + std::max(0.0f, transition->delay_ms) <= 0) {
                if (running)
                    stop_channel(node, channel);
                continue;
            }
            start_channel(store, element, node, channel, next, *transition);
        }
    });
}

// Called after a new computed style is stored; without it, the channels at rest would show old
// values until the next change of progress.
void sync_painted_style(ElementNode& node) {
    if (node.transitions)
        rebuild_painted(node);
}

// The answer switches between two objects as moves start and end, so fetch it for each use and do
// not keep the reference.
const ComputedStyle& painted_style(const ElementNode& node) {
    return node.transitions && node.transitions->running > 0 ? node.transitions->painted : node.computed;
}

Rgba painted_text_colour(const ElementStore& store, const ElementNode& node) {
    if (t_moving_colours == 0)
        return painted_style(node).colour;
    // Up the chain of elements that inherit their colour (the same computed colour as their parent's),
    // to the one whose colour moves, if any.
    for (const ElementNode* at = &node;;) {
        // For a text inside a button whose colour moves from red to blue, both computed colours
        // are already blue, so the walk reaches the button and returns its halfway colour.
        if (at->transitions) {
            const auto& motion = at->transitions->channels[std::size_t(Channel::Colour)];
            if (motion && motion->is_running)
                return at->transitions->painted.colour;
        }
        const ElementNode* parent = store.find(at->parent);
        // The top of the tree or a different computed colour ends the chain, and no moving colour
        // was met on the way.
        if (!parent || !(parent->computed.colour == at->computed.colour))
            return painted_style(node).colour;
        at = parent;
    }
}

const ComputedStyle& painted_style_of(ElementId element) {
    return painted_style(ElementStore::current().node(element));
}

// False for an id without an element, and for an element whose moves have all ended though its
// record remains.
bool has_running_style_transitions(ElementId element) {
    const ElementNode* node = ElementStore::current().find(element);
    return node && node->transitions && node->transitions->running > 0;
}

}  // namespace framework::ui
