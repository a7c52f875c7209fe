/*
 * Runs the methods that scripts call on the skin's GUI objects. maki_object_natives turns the
 * method name into an ObjectOp through one table and switches on it; getters read the object's
 * record or parameters, while setters write them and, where needed, mark the object changed, lay
 * it out or raise a script event. State is written before its event runs, so a handler that asks
 * the object finds the new value. Planned moves are spread over several calls: the settarget
 * methods store the ends and a duration in the record, and gototarget copies them into the
 * animation.
 */
#include "wal/engine/natives/object_natives.h"

#include "framework/log/log.h"
#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/natives/native_args.h"
#include "wal/engine/natives/object_tree.h"
#include "wal/engine/skin_objects/activation.h"
#include "wal/engine/skin_objects/natural_size.h"
#include "wal/engine/skin_objects/object_layout.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/engine/skin_objects/text_display.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <cmath>
#include <unordered_map>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

constexpr std::string_view NATIVES_LOG_TARGET = "kyv_app_tolvex::wal::engine::natives";

// A resize argument of this value keeps the current coordinate.
constexpr std::int32_t KEEP_COORDINATE = 65533;

// One value per behaviour, not per method name: names that do the same thing share a value, and
// the dispatcher tells paired values such as Show and Hide apart inside a shared case.
enum class ObjectOp {
    Show,
    Hide,
    IsVisible,
    GetLeft,
    GetTop,
    GetWidth,
    GetHeight,
    GetGuiX,
    GetGuiY,
    GetGuiW,
    GetGuiH,
    GetGuiRelatX,
    GetGuiRelatY,
    GetGuiRelatW,
    GetGuiRelatH,
    Resize,
    GetAutoWidth,
    GetAutoHeight,
    SetAlpha,
    GetAlpha,
    IsMouseOverRect,
    SameCoordinate,
    BringToFront,
    BringToBack,
    GetId,
    GetParent,
    GetParentLayout,
    GetContainer,
    GetTopParent,
    IsLayout,
    FindObject,
    GetObject,
    GetNumObjects,
    EnumObject,
    Init,
    SendAction,
    // SetTargetX to SetTargetA must stay adjacent and in the order x, y, w, h, alpha, because the
    // dispatcher subtracts SetTargetX to get an index into the record's targets. A value put
    // between them would send targets to the wrong component.
    SetTargetX,
    SetTargetY,
    SetTargetW,
    SetTargetH,
    SetTargetA,
    SetTargetSpeed,
    GotoTarget,
    CancelTarget,
    IsGoingToTarget,
    ReverseTarget,
    SetXmlParam,
    GetXmlParam,
    SetText,
    SetAlternateText,
    GetText,
    LeftClick,
    RightClick,
    GetActivated,
    GetCurCfgVal,
    SetActivated,
    SetActivatedNoCallback,
    SetPosition,
    GetPosition,
    Play,
    Stop,
    Pause,
    IsPlaying,
    GotoFrame,
    GetCurFrame,
    GetLength,
    SetSpeed,
    SetStartFrame,
    SetEndFrame,
    SetAutoReplay,
    SetMode,
    GetMode,
    NextMode,
    // From here to the end the values stand for fixed replies; the dispatcher reads no object
    // state for them.
    AnswerOne,
    AnswerScale,
    AnswerZero,
    AnswerMinusOne,
    AnswerEmptyText,
    AnswerNoObject,
    AnswerNull,
};

// Built on the first call and kept for the life of the program, so later calls cost one hash
// lookup. The keys are views of string literals, which outlive the table. They are lower case and
// matched exactly, so the caller must pass the name in lower case: "getLeft" would not be found.
const std::unordered_map<std::string_view, ObjectOp>& object_operations() {
    static const std::unordered_map<std::string_view, ObjectOp> table = {
        {"show", ObjectOp::Show},
        {"hide", ObjectOp::Hide},
        {"isvisible", ObjectOp::IsVisible},
        {"getleft", ObjectOp::GetLeft},
        {"gettop", ObjectOp::GetTop},
        {"getwidth", ObjectOp::GetWidth},
        {"getheight", ObjectOp::GetHeight},
        {"getguix", ObjectOp::GetGuiX},
        {"getguiy", ObjectOp::GetGuiY},
        {"getguiw", ObjectOp::GetGuiW},
        {"getguih", ObjectOp::GetGuiH},
        {"getguirelatx", ObjectOp::GetGuiRelatX},
        {"getguirelaty", ObjectOp::GetGuiRelatY},
        {"getguirelatw", ObjectOp::GetGuiRelatW},
        {"getguirelath", ObjectOp::GetGuiRelatH},
        {"resize", ObjectOp::Resize},
        {"getautowidth", ObjectOp::GetAutoWidth},
        {"gettextwidth", ObjectOp::GetAutoWidth},
        {"getautoheight", ObjectOp::GetAutoHeight},
        {"setalpha", ObjectOp::SetAlpha},
        {"getalpha", ObjectOp::GetAlpha},
        {"ismouseoverrect", ObjectOp::IsMouseOverRect},
        {"clienttoscreenx", ObjectOp::SameCoordinate},
        {"clienttoscreeny", ObjectOp::SameCoordinate},
        {"clienttoscreenw", ObjectOp::SameCoordinate},
        {"clienttoscreenh", ObjectOp::SameCoordinate},
        {"screentoclientx", ObjectOp::SameCoordinate},
        {"screentoclienty", ObjectOp::SameCoordinate},
        {"bringtofront", ObjectOp::BringToFront},
        {"bringtoback", ObjectOp::BringToBack},
        {"getid", ObjectOp::GetId},
        {"getparent", ObjectOp::GetParent},
        {"getparentlayout", ObjectOp::GetParentLayout},
        {"getcontainer", ObjectOp::GetContainer},
        {"gettopparent", ObjectOp::GetTopParent},
        {"islayout", ObjectOp::IsLayout},
        {"findobject", ObjectOp::FindObject},
        {"getobject", ObjectOp::GetObject},
        {"getnumobjects", ObjectOp::GetNumObjects},
        {"enumobject", ObjectOp::EnumObject},
        {"init", ObjectOp::Init},
        {"sendaction", ObjectOp::SendAction},
        {"settargetx", ObjectOp::SetTargetX},
        {"settargety", ObjectOp::SetTargetY},
        {"settargetw", ObjectOp::SetTargetW},
        {"settargeth", ObjectOp::SetTargetH},
        {"settargeta", ObjectOp::SetTargetA},
        {"settargetspeed", ObjectOp::SetTargetSpeed},
        {"gototarget", ObjectOp::GotoTarget},
        {"canceltarget", ObjectOp::CancelTarget},
        {"isgoingtotarget", ObjectOp::IsGoingToTarget},
        {"reversetarget", ObjectOp::ReverseTarget},
        {"setxmlparam", ObjectOp::SetXmlParam},
        {"getxmlparam", ObjectOp::GetXmlParam},
        {"settext", ObjectOp::SetText},
        {"setalternatetext", ObjectOp::SetAlternateText},
        {"gettext", ObjectOp::GetText},
        {"leftclick", ObjectOp::LeftClick},
        {"rightclick", ObjectOp::RightClick},
        {"getactivated", ObjectOp::GetActivated},
        {"ischecked", ObjectOp::GetActivated},
        {"getcurcfgval", ObjectOp::GetCurCfgVal},
        {"setactivated", ObjectOp::SetActivated},
        {"setchecked", ObjectOp::SetActivatedNoCallback},
        {"setactivatednocallback", ObjectOp::SetActivatedNoCallback},
        {"setposition", ObjectOp::SetPosition},
        {"getposition", ObjectOp::GetPosition},
        {"play", ObjectOp::Play},
        {"stop", ObjectOp::Stop},
        {"pause", ObjectOp::Pause},
        {"isplaying", ObjectOp::IsPlaying},
        {"gotoframe", ObjectOp::GotoFrame},
        {"getcurframe", ObjectOp::GetCurFrame},
        {"getlength", ObjectOp::GetLength},
        {"setspeed", ObjectOp::SetSpeed},
        {"setstartframe", ObjectOp::SetStartFrame},
        {"setendframe", ObjectOp::SetEndFrame},
        {"setautoreplay", ObjectOp::SetAutoReplay},
        {"setmode", ObjectOp::SetMode},
        {"getmode", ObjectOp::GetMode},
        {"nextmode", ObjectOp::NextMode},
        // Objects are always enabled: scripts that ask must not read them as disabled.
        {"isactive", ObjectOp::AnswerOne},
        {"isenabled", ObjectOp::AnswerOne},
        {"getenabled", ObjectOp::AnswerOne},
        {"istransparencysafe", ObjectOp::AnswerOne},
        {"islayoutanimationsafe", ObjectOp::AnswerOne},
        {"getscale", ObjectOp::AnswerScale},
        {"getsnapadjusttop", ObjectOp::AnswerZero},
        {"getsnapadjustleft", ObjectOp::AnswerZero},
        {"getsnapadjustright", ObjectOp::AnswerZero},
        {"getsnapadjustbottom", ObjectOp::AnswerZero},
        {"isinvalid", ObjectOp::AnswerZero},
        {"isloading", ObjectOp::AnswerZero},
        {"getscroll", ObjectOp::AnswerZero},
        {"getnumchildren", ObjectOp::AnswerZero},
        {"getfirstitemselected", ObjectOp::AnswerMinusOne},
        {"getnextitemselected", ObjectOp::AnswerMinusOne},
        {"getitemlabel", ObjectOp::AnswerEmptyText},
        {"enumchildren", ObjectOp::AnswerNoObject},
        {"lock", ObjectOp::AnswerNull},
        {"unlock", ObjectOp::AnswerNull},
        {"lockui", ObjectOp::AnswerNull},
        {"unlockui", ObjectOp::AnswerNull},
        {"setfocus", ObjectOp::AnswerNull},
        {"setscale", ObjectOp::AnswerNull},
        {"setenabled", ObjectOp::AnswerNull},
        {"settooltip", ObjectOp::AnswerNull},
        {"setregion", ObjectOp::AnswerNull},
        {"setregionfrommap", ObjectOp::AnswerNull},
        {"snapadjust", ObjectOp::AnswerNull},
        {"setredrawonresize", ObjectOp::AnswerNull},
        {"redock", ObjectOp::AnswerNull},
        {"beforeredock", ObjectOp::AnswerNull},
        {"center", ObjectOp::AnswerNull},
        {"refresh", ObjectOp::AnswerNull},
        {"additem", ObjectOp::AnswerNull},
        {"deleteallitems", ObjectOp::AnswerNull},
        {"scrolltoitem", ObjectOp::AnswerNull},
        {"setfontsize", ObjectOp::AnswerNull},
        {"setscroll", ObjectOp::AnswerNull},
        {"navigateurl", ObjectOp::AnswerNull},
    };
    return table;
}

// Tests the log level first, so the message is put together just when it can be written. It also
// serves names that are in the table but not open to the calling class, such as setposition
// outside Slider and Frame.
MakiValue not_implemented(std::string_view class_name, std::string_view name) {
    if (framework::log::enabled(framework::log::Level::Debug, NATIVES_LOG_TARGET)) {
        framework::log::debug(NATIVES_LOG_TARGET,
                              "maki: " + std::string(class_name) + "." + std::string(name) + " not implemented");
    }
    return MakiValue::from_int(0);
}

// Starts from a copy of the rectangle, replaces the coordinates whose argument is not
// KEEP_COORDINATE and applies the four together. With the object at 10, 20, 100, 50 and the
// arguments 65533, 65533, 200, 65533, the rectangle asked for is 10, 20, 200, 50. A missing
// argument reads as 0, so it sets that coordinate to 0 and does not keep it. The id must belong to
// a live GUI object, which the dispatcher has checked.
MakiValue resize(SkinEngine& engine, std::uint32_t id, Args args) {
    const ObjectRect current = gui_record(engine, id)->rect;
    const std::int32_t read[4] = {arg_int(args, 0), arg_int(args, 1), arg_int(args, 2), arg_int(args, 3)};
    const std::int32_t now[4] = {current.x, current.y, current.w, current.h};
    std::int32_t next[4];
    for (std::size_t i = 0; i < 4; ++i)
        next[i] = read[i] == KEEP_COORDINATE ? now[i] : read[i];
    // Applied before onResize runs, so a handler that calls getwidth reads the updated rectangle.
    set_object_rect(engine, id, next[0], next[1], next[2], next[3]);
    const MakiValue event_args[] = {MakiValue::from_int(read[0]), MakiValue::from_int(read[1]),
                                    MakiValue::from_int(read[2]), MakiValue::from_int(read[3])};
    (void)run_maki_event(engine, id, "onResize", event_args);
    return {};
}

// Stores the text in one of two fields, then compares what the object displays before and after,
// not the fields themselves. A write that leaves the displayed text as it was, such as one to a
// field that is not on display, raises no onTextChanged.
MakiValue set_text(SkinEngine& engine, std::uint32_t id, Args args, bool alternate) {
    std::string text = maki::with_line_breaks(arg_text(args, 0));
    // Has to be read before the record is written; taken later it would equal the new text and the
    // event would not fire.
    const std::string before = text_display_value(engine, id);
    GuiRecord& record = *gui_record(engine, id);
    (alternate ? record.alternate_text : record.display_text) = std::move(text);
    mark_changed(engine, id);
    const std::string after = text_display_value(engine, id);
    if (!maki::ascii_equal_ignore_case(before, after) && has_listeners(engine, id)) {
        const MakiValue event_args[] = {MakiValue::from_text(after)};
        (void)run_maki_event(engine, id, "onTextChanged", event_args);
    }
    // Done after the handler, so changes it made to this object are covered by the same layout,
    // and done even when no event was raised.
    layout_object(engine, id);
    return {};
}

// Takes the current x, y, w, h and alpha as the start and the stored targets as the end. A
// component without a target ends where it starts and so stays still: from x 10 and alpha 255 with
// just a target x of 60, x goes from 10 to 60 and alpha stays 255. A call during a move begins a
// new one from the present values and time. The stored targets are kept, so a later gototarget
// uses them again.
void start_target_move(SkinEngine& engine, std::uint32_t id) {
    GuiRecord& record = *gui_record(engine, id);
    TargetAnimation& move = record.target_animation;
    move.active = true;
    move.start_ms = engine.now_ms;
    move.duration_ms = record.target_speed_ms;
    // Same order as the SetTarget values: 0 is x, 1 y, 2 w, 3 h and 4 alpha. Alpha comes from the
    // parameters, since the rectangle does not hold it.
    const std::int32_t start[5] = {record.rect.x, record.rect.y, record.rect.w, record.rect.h,
                                   gui_alpha(record.params)};
    for (std::size_t i = 0; i < 5; ++i) {
        move.start[i] = start[i];
        move.end[i] = record.target[i].value_or(start[i]);
    }
}

// Turns seconds into milliseconds, cut toward zero to a whole quarter: 1.3 times 4 is 5.2, cut to
// 5, and 5 times 250 gives 1250 ms. Anything from 0 up to just under 0.25 seconds gives 0 ms.
void set_target_speed(GuiRecord& record, double seconds) {
    // The speed moves in steps of a quarter second.
    double duration = std::trunc(seconds * 4.0) * 250.0;
    // NaN compares false with 0.0, so it needs a test of its own; it and negative durations both
    // become 0.
    if (std::isnan(duration) || duration < 0.0)
        duration = 0.0;
    record.target_speed_ms = duration;
    // A move in progress keeps its start time and takes the new duration, so its progress is
    // measured against the new length from then on.
    if (record.target_animation.active)
        record.target_animation.duration_ms = duration;
}

// Stores the state and, if notify is set, raises onActivate with it as a Bool. There is no test
// for a real change, so switching on an object that is already on raises the event again. Without
// notify no handler is entered.
MakiValue set_activated(SkinEngine& engine, std::uint32_t id, bool on, bool notify) {
    gui_record(engine, id)->activated = on;
    mark_changed(engine, id);
    if (notify) {
        const MakiValue event_args[] = {MakiValue::from_bool(on ? 1 : 0)};
        (void)run_maki_event(engine, id, "onActivate", event_args);
    }
    return {};
}

// Limits the value to the slider's range, stores it and raises onSetPosition, also when the
// position stays the same.
MakiValue set_position(SkinEngine& engine, std::uint32_t id, std::int32_t value) {
    GuiRecord& record = *gui_record(engine, id);
    // The range comes from the parameters and may run downward, while clamp_int needs its bounds
    // in order. A range of 100 to 0 is swapped to 0 to 100, so a value of 130 is stored as 100.
    auto [low, high] = slider_value_range(record.params);
    if (low > high)
        std::swap(low, high);
    record.position = clamp_int(value, low, high);
    mark_changed(engine, id);
    // The handler gets the position after limiting, not the number the script passed.
    const MakiValue event_args[] = {MakiValue::from_int(record.position)};
    (void)run_maki_event(engine, id, "onSetPosition", event_args);
    return {};
}

// Runs an event without arguments and drops its result, so the calling script gets Null whatever
// the handler returns.
MakiValue raise(SkinEngine& engine, std::uint32_t id, std::string_view event) {
    (void)run_maki_event(engine, id, event, {});
    return {};
}

}  // namespace

// The liveness test comes first because the record is then dereferenced directly, here and in the
// helpers. The record reference is shared by the whole switch, so a case that runs a handler does
// its reads and writes of the record before that call; a new case should keep this order. Methods
// that have nothing to answer return Null.
MakiValue maki_object_natives(SkinEngine& engine, std::uint32_t target, std::string_view class_name,
                              std::string_view name, Args args) {
    // 1. Only live GUI objects answer.
    if (!is_live_gui(engine, target))
        return MakiValue::from_int(0);
    // 2 and 3. The method by its name; a slider's position only under Slider and Frame.
    const auto found = object_operations().find(name);
    if (found == object_operations().end())
        return not_implemented(class_name, name);
    const ObjectOp op = found->second;
    // The class name is compared as written, with its capital, unlike the lower-case method names.
    if ((op == ObjectOp::SetPosition || op == ObjectOp::GetPosition) && class_name != "Slider" && class_name != "Frame")
        return not_implemented(class_name, name);
    GuiRecord& record = *gui_record(engine, target);
    const auto int_value = [](std::int32_t value) { return MakiValue::from_int(value); };
    switch (op) {
        case ObjectOp::Show:
        case ObjectOp::Hide:
            set_object_visible(engine, target, op == ObjectOp::Show);
            return {};
        case ObjectOp::IsVisible:
            return MakiValue::from_bool(record.visible ? 1 : 0);
        // These four read the object's current rectangle. The getgui methods below ask for the
        // parameters instead, so the two groups need not agree.
        case ObjectOp::GetLeft:
            return int_value(record.rect.x);
        case ObjectOp::GetTop:
            return int_value(record.rect.y);
        case ObjectOp::GetWidth:
            return int_value(record.rect.w);
        case ObjectOp::GetHeight:
            return int_value(record.rect.h);
        case ObjectOp::GetGuiX:
            return int_value(gui_param_int(engine, target, "x"));
        case ObjectOp::GetGuiY:
            return int_value(gui_param_int(engine, target, "y"));
        case ObjectOp::GetGuiW:
            return int_value(gui_param_int(engine, target, "w"));
        case ObjectOp::GetGuiH:
            return int_value(gui_param_int(engine, target, "h"));
        case ObjectOp::GetGuiRelatX:
            return int_value(gui_param_int(engine, target, "relatx"));
        case ObjectOp::GetGuiRelatY:
            return int_value(gui_param_int(engine, target, "relaty"));
        case ObjectOp::GetGuiRelatW:
            return int_value(gui_param_int(engine, target, "relatw"));
        case ObjectOp::GetGuiRelatH:
            return int_value(gui_param_int(engine, target, "relath"));
        case ObjectOp::Resize:
            return resize(engine, target, args);
        case ObjectOp::GetAutoWidth:
            return int_value(natural_size(engine, target).first);
        case ObjectOp::GetAutoHeight:
            return int_value(natural_size(engine, target).second);
        case ObjectOp::SetAlpha:
            // Kept as the alpha parameter and not in a field of its own, because getalpha and the
            // start of a planned move read it from the parameters. 300 is held to 255 and -5 to 0.
            set_object_xml_param(engine, target, "alpha", maki::format_int_text(clamp_int(arg_int(args, 0), 0, 255)));
            return {};
        case ObjectOp::GetAlpha:
            return int_value(gui_alpha(record.params));
        case ObjectOp::IsMouseOverRect:
            // The stored flag answers first; the walk through the parents is made when it is
            // false.
            return int_value(record.mouse_inside || mouse_over_rect(engine, target) ? 1 : 0);
        case ObjectOp::SameCoordinate:
            // Client and screen coordinates count as equal, so the argument comes back as an Int
            // with its value unchanged; a missing one gives 0.
            return int_value(arg_int(args, 0));
        case ObjectOp::BringToFront:
        case ObjectOp::BringToBack:
            bring_to_front(engine, target, op == ObjectOp::BringToFront);
            return {};
        case ObjectOp::GetId:
            return MakiValue::from_text(record.id);
        case ObjectOp::GetParent:
            // A missing parent, layout or container is answered with an absent object, not with
            // Null or 0, so the result keeps its object type.
            return object_value(record.parent);
        case ObjectOp::GetParentLayout:
            return object_value(record.layout);
        case ObjectOp::GetContainer:
            return object_value(record.container);
        case ObjectOp::GetTopParent:
            return MakiValue::object(top_parent(engine, target));
        case ObjectOp::IsLayout:
            return MakiValue::from_bool(record.kind == WidgetKind::Layout ? 1 : 0);
        case ObjectOp::FindObject:
            return object_value(find_object_upward(engine, target, arg_text(args, 0)));
        case ObjectOp::GetObject:
            (void)charge_work(engine, record.children.size() * VISIT_WORK);
            // Looks at direct children, not deeper. The work charged above grows with the number
            // of children, as the scan does.
            return object_value(find_child_by_id(engine, target, arg_text(args, 0)));
        case ObjectOp::GetNumObjects:
            return int_value(static_cast<std::int32_t>(record.children.size()));
        case ObjectOp::EnumObject:
            return object_value(enum_child(engine, target, arg_int(args, 0)));
        case ObjectOp::Init:
            // The argument is the new parent. A missing argument, a value of another type or an
            // absent object leaves the object where it is. So does a move that reparent_object
            // refuses: its result is dropped and the script gets Null either way.
            if (!args.empty() && args[0].is_present_object())
                (void)reparent_object(engine, target, args[0].object_id());
            return {};
        case ObjectOp::SendAction:
            return send_action(engine, target, args);
        case ObjectOp::SetTargetX:
        case ObjectOp::SetTargetY:
        case ObjectOp::SetTargetW:
        case ObjectOp::SetTargetH:
        case ObjectOp::SetTargetA:
            // The distance from SetTargetX is the index: SetTargetH lies three places on, so it
            // writes target[3]. Storing a target moves nothing until gototarget, and a move under
            // way keeps the ends it has copied.
            record.target[static_cast<std::size_t>(op) - static_cast<std::size_t>(ObjectOp::SetTargetX)] =
                arg_int(args, 0);
            return {};
        case ObjectOp::SetTargetSpeed:
            set_target_speed(record, arg_double(args, 0));
            return {};
        case ObjectOp::GotoTarget:
            start_target_move(engine, target);
            return {};
        case ObjectOp::CancelTarget:
            // Clears just the flag. The stored targets and the duration remain, so a later
            // gototarget heads for the same ends from wherever the object is then.
            record.target_animation.active = false;
            return {};
        case ObjectOp::IsGoingToTarget:
            return MakiValue::from_bool(record.target_animation.active ? 1 : 0);
        case ObjectOp::ReverseTarget:
            return {};
        case ObjectOp::SetXmlParam:
            set_object_xml_param(engine, target, arg_text(args, 0), arg_text(args, 1));
            return {};
        case ObjectOp::GetXmlParam: {
            (void)charge_work(engine, record.params.size() * VISIT_WORK);
            // The name is lowered before the search, so a script may write it with capitals. The
            // work charged above grows with the number of parameters.
            const auto value = find_param_value(maki::ascii_lower(arg_text(args, 0)), record.params);
            // A parameter that is not set reads as the empty text, so a script cannot tell it from
            // one set to nothing.
            return MakiValue::from_text(value.value_or(""));
        }
        case ObjectOp::SetText:
        case ObjectOp::SetAlternateText:
            return set_text(engine, target, args, op == ObjectOp::SetAlternateText);
        case ObjectOp::GetText:
            // The displayed text goes through the engine's cap: when it is too long the script
            // gets Null and is disabled.
            return string_value(engine, text_display_value(engine, target));
        case ObjectOp::LeftClick:
        case ObjectOp::RightClick:
            activate_object(engine, target, op == ObjectOp::LeftClick ? MouseButton::Left : MouseButton::Right);
            return {};
        case ObjectOp::GetActivated:
            return MakiValue::from_bool(record.activated ? 1 : 0);
        case ObjectOp::GetCurCfgVal:
            // The same state as getactivated, but given as an Int and not as a Bool.
            return int_value(record.activated ? 1 : 0);
        case ObjectOp::SetActivated:
        case ObjectOp::SetActivatedNoCallback:
            return set_activated(engine, target, arg_truth(args, 0), op == ObjectOp::SetActivated);
        case ObjectOp::SetPosition:
            return set_position(engine, target, arg_int(args, 0));
        case ObjectOp::GetPosition:
            return int_value(record.position);
        case ObjectOp::Play:
            // The stored time is also the mark that the animation is playing, which isplaying
            // tests. A second play replaces it with the present time.
            record.playing = engine.now_ms;
            return raise(engine, target, "onPlay");
        case ObjectOp::Stop:
            // Stop and pause clear the same field and leave the frame as it is; they differ in the
            // event they raise.
            record.playing.reset();
            return raise(engine, target, "onStop");
        case ObjectOp::Pause:
            record.playing.reset();
            return raise(engine, target, "onPause");
        case ObjectOp::IsPlaying:
            return MakiValue::from_bool(record.playing ? 1 : 0);
        case ObjectOp::GotoFrame:
            // A negative frame is held to 0, so -4 selects frame 0.
            record.frame = std::max(arg_int(args, 0), 0);
            mark_changed(engine, target);
            return {};
        case ObjectOp::GetCurFrame:
            return int_value(record.frame);
        case ObjectOp::GetLength:
            return int_value(animation_frame_count(engine, target));
        case ObjectOp::SetSpeed:
            // Speed, start, end and autoreplay are kept as text parameters, so these setters take
            // the same path as setxmlparam with that name.
            set_object_xml_param(engine, target, "speed", maki::format_int_text(arg_int(args, 0)));
            return {};
        case ObjectOp::SetStartFrame:
            set_object_xml_param(engine, target, "start", maki::format_int_text(arg_int(args, 0)));
            return {};
        case ObjectOp::SetEndFrame:
            set_object_xml_param(engine, target, "end", maki::format_int_text(arg_int(args, 0)));
            return {};
        case ObjectOp::SetAutoReplay:
            set_object_xml_param(engine, target, "autoreplay", arg_truth(args, 0) ? "1" : "0");
            return {};
        case ObjectOp::SetMode:
            record.mode = arg_int(args, 0);
            mark_changed(engine, target);
            return {};
        case ObjectOp::GetMode:
            return int_value(record.mode);
        case ObjectOp::NextMode:
            // Steps through 0, 1, 2 and back to 0: mode 2 gives 3 % 3, which is 0. The sum is made
            // in 64 bits because adding 1 to the largest 32-bit value would overflow.
            record.mode = static_cast<std::int32_t>((std::int64_t{record.mode} + 1) % 3);
            mark_changed(engine, target);
            return {};
        case ObjectOp::AnswerOne:
            return int_value(1);
        case ObjectOp::AnswerScale:
            // A Double, unlike the Int answers around it.
            return MakiValue::from_double(1.0);
        case ObjectOp::AnswerZero:
            return int_value(0);
        case ObjectOp::AnswerMinusOne:
            return int_value(-1);
        case ObjectOp::AnswerEmptyText:
            return MakiValue::from_text("");
        case ObjectOp::AnswerNoObject:
            return MakiValue::absent_object();
        case ObjectOp::AnswerNull:
            // The name is known but has no effect, so the script gets Null and nothing is logged
            // as not implemented.
            return {};
    }
    // The cases above cover the whole enum and return, so this is reached just for a value outside
    // it.
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
