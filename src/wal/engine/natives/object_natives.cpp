#include "wal/engine/natives/object_natives.h"

#include "framework/log/log.h"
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

enum class Op {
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
    AnswerOne,
    AnswerScale,
    AnswerZero,
    AnswerMinusOne,
    AnswerEmptyText,
    AnswerNoObject,
    AnswerNull,
};

const std::unordered_map<std::string_view, Op>& operations() {
    static const std::unordered_map<std::string_view, Op> table = {
        {"show", Op::Show},
        {"hide", Op::Hide},
        {"isvisible", Op::IsVisible},
        {"getleft", Op::GetLeft},
        {"gettop", Op::GetTop},
        {"getwidth", Op::GetWidth},
        {"getheight", Op::GetHeight},
        {"getguix", Op::GetGuiX},
        {"getguiy", Op::GetGuiY},
        {"getguiw", Op::GetGuiW},
        {"getguih", Op::GetGuiH},
        {"getguirelatx", Op::GetGuiRelatX},
        {"getguirelaty", Op::GetGuiRelatY},
        {"getguirelatw", Op::GetGuiRelatW},
        {"getguirelath", Op::GetGuiRelatH},
        {"resize", Op::Resize},
        {"getautowidth", Op::GetAutoWidth},
        {"gettextwidth", Op::GetAutoWidth},
        {"getautoheight", Op::GetAutoHeight},
        {"setalpha", Op::SetAlpha},
        {"getalpha", Op::GetAlpha},
        {"ismouseoverrect", Op::IsMouseOverRect},
        {"clienttoscreenx", Op::SameCoordinate},
        {"clienttoscreeny", Op::SameCoordinate},
        {"clienttoscreenw", Op::SameCoordinate},
        {"clienttoscreenh", Op::SameCoordinate},
        {"screentoclientx", Op::SameCoordinate},
        {"screentoclienty", Op::SameCoordinate},
        {"bringtofront", Op::BringToFront},
        {"bringtoback", Op::BringToBack},
        {"getid", Op::GetId},
        {"getparent", Op::GetParent},
        {"getparentlayout", Op::GetParentLayout},
        {"getcontainer", Op::GetContainer},
        {"gettopparent", Op::GetTopParent},
        {"islayout", Op::IsLayout},
        {"findobject", Op::FindObject},
        {"getobject", Op::GetObject},
        {"getnumobjects", Op::GetNumObjects},
        {"enumobject", Op::EnumObject},
        {"init", Op::Init},
        {"sendaction", Op::SendAction},
        {"settargetx", Op::SetTargetX},
        {"settargety", Op::SetTargetY},
        {"settargetw", Op::SetTargetW},
        {"settargeth", Op::SetTargetH},
        {"settargeta", Op::SetTargetA},
        {"settargetspeed", Op::SetTargetSpeed},
        {"gototarget", Op::GotoTarget},
        {"canceltarget", Op::CancelTarget},
        {"isgoingtotarget", Op::IsGoingToTarget},
        {"reversetarget", Op::ReverseTarget},
        {"setxmlparam", Op::SetXmlParam},
        {"getxmlparam", Op::GetXmlParam},
        {"settext", Op::SetText},
        {"setalternatetext", Op::SetAlternateText},
        {"gettext", Op::GetText},
        {"leftclick", Op::LeftClick},
        {"rightclick", Op::RightClick},
        {"getactivated", Op::GetActivated},
        {"ischecked", Op::GetActivated},
        {"getcurcfgval", Op::GetCurCfgVal},
        {"setactivated", Op::SetActivated},
        {"setchecked", Op::SetActivatedNoCallback},
        {"setactivatednocallback", Op::SetActivatedNoCallback},
        {"setposition", Op::SetPosition},
        {"getposition", Op::GetPosition},
        {"play", Op::Play},
        {"stop", Op::Stop},
        {"pause", Op::Pause},
        {"isplaying", Op::IsPlaying},
        {"gotoframe", Op::GotoFrame},
        {"getcurframe", Op::GetCurFrame},
        {"getlength", Op::GetLength},
        {"setspeed", Op::SetSpeed},
        {"setstartframe", Op::SetStartFrame},
        {"setendframe", Op::SetEndFrame},
        {"setautoreplay", Op::SetAutoReplay},
        {"setmode", Op::SetMode},
        {"getmode", Op::GetMode},
        {"nextmode", Op::NextMode},
        // Objects are always enabled: scripts that ask must not read them as disabled.
        {"isactive", Op::AnswerOne},
        {"isenabled", Op::AnswerOne},
        {"getenabled", Op::AnswerOne},
        {"istransparencysafe", Op::AnswerOne},
        {"islayoutanimationsafe", Op::AnswerOne},
        {"getscale", Op::AnswerScale},
        {"getsnapadjusttop", Op::AnswerZero},
        {"getsnapadjustleft", Op::AnswerZero},
        {"getsnapadjustright", Op::AnswerZero},
        {"getsnapadjustbottom", Op::AnswerZero},
        {"isinvalid", Op::AnswerZero},
        {"isloading", Op::AnswerZero},
        {"getscroll", Op::AnswerZero},
        {"getnumchildren", Op::AnswerZero},
        {"getfirstitemselected", Op::AnswerMinusOne},
        {"getnextitemselected", Op::AnswerMinusOne},
        {"getitemlabel", Op::AnswerEmptyText},
        {"enumchildren", Op::AnswerNoObject},
        {"lock", Op::AnswerNull},
        {"unlock", Op::AnswerNull},
        {"lockui", Op::AnswerNull},
        {"unlockui", Op::AnswerNull},
        {"setfocus", Op::AnswerNull},
        {"setscale", Op::AnswerNull},
        {"setenabled", Op::AnswerNull},
        {"settooltip", Op::AnswerNull},
        {"setregion", Op::AnswerNull},
        {"setregionfrommap", Op::AnswerNull},
        {"snapadjust", Op::AnswerNull},
        {"setredrawonresize", Op::AnswerNull},
        {"redock", Op::AnswerNull},
        {"beforeredock", Op::AnswerNull},
        {"center", Op::AnswerNull},
        {"refresh", Op::AnswerNull},
        {"additem", Op::AnswerNull},
        {"deleteallitems", Op::AnswerNull},
        {"scrolltoitem", Op::AnswerNull},
        {"setfontsize", Op::AnswerNull},
        {"setscroll", Op::AnswerNull},
        {"navigateurl", Op::AnswerNull},
    };
    return table;
}

MakiValue not_implemented(std::string_view class_name, std::string_view name) {
    if (framework::log::enabled(framework::log::Level::Debug, NATIVES_LOG_TARGET)) {
        framework::log::debug(NATIVES_LOG_TARGET,
                              "maki: " + std::string(class_name) + "." + std::string(name) + " not implemented");
    }
    return MakiValue::from_int(0);
}

MakiValue resize(SkinEngine& engine, std::uint32_t id, Args args) {
    const ObjectRect current = gui_record(engine, id)->rect;
    const std::int32_t read[4] = {arg_int(args, 0), arg_int(args, 1), arg_int(args, 2), arg_int(args, 3)};
    const std::int32_t now[4] = {current.x, current.y, current.w, current.h};
    std::int32_t next[4];
    for (std::size_t i = 0; i < 4; ++i)
        next[i] = read[i] == KEEP_COORDINATE ? now[i] : read[i];
    set_object_rect(engine, id, next[0], next[1], next[2], next[3]);
    const MakiValue event_args[] = {MakiValue::from_int(read[0]), MakiValue::from_int(read[1]),
                                    MakiValue::from_int(read[2]), MakiValue::from_int(read[3])};
    (void)run_maki_event(engine, id, "onResize", event_args);
    return {};
}

MakiValue set_text(SkinEngine& engine, std::uint32_t id, Args args, bool alternate) {
    std::string text = arg_text(args, 0);
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    const std::string before = text_display_value(engine, id);
    GuiRecord& record = *gui_record(engine, id);
    (alternate ? record.alternate_text : record.display_text) = std::move(text);
    mark_changed(engine, id);
    const std::string after = text_display_value(engine, id);
    if (!maki::ascii_equal_ignore_case(before, after) && has_listeners(engine, id)) {
        const MakiValue event_args[] = {MakiValue::from_text(after)};
        (void)run_maki_event(engine, id, "onTextChanged", event_args);
    }
    layout_object(engine, id);
    return {};
}

void start_target_move(SkinEngine& engine, std::uint32_t id) {
    GuiRecord& record = *gui_record(engine, id);
    TargetAnimation& move = record.target_animation;
    move.active = true;
    move.start_ms = engine.now_ms;
    move.duration_ms = record.target_speed_ms;
    const std::int32_t start[5] = {record.rect.x, record.rect.y, record.rect.w, record.rect.h,
                                   gui_alpha(record.params)};
    for (std::size_t i = 0; i < 5; ++i) {
        move.start[i] = start[i];
        move.end[i] = record.target[i].value_or(start[i]);
    }
}

void set_target_speed(GuiRecord& record, double seconds) {
    // The speed moves in steps of a quarter second.
    double duration = std::trunc(seconds * 4.0) * 250.0;
    if (std::isnan(duration) || duration < 0.0)
        duration = 0.0;
    record.target_speed_ms = duration;
    if (record.target_animation.active)
        record.target_animation.duration_ms = duration;
}

MakiValue set_activated(SkinEngine& engine, std::uint32_t id, bool on, bool notify) {
    gui_record(engine, id)->activated = on;
    mark_changed(engine, id);
    if (notify) {
        const MakiValue event_args[] = {MakiValue::from_bool(on ? 1 : 0)};
        (void)run_maki_event(engine, id, "onActivate", event_args);
    }
    return {};
}

MakiValue set_position(SkinEngine& engine, std::uint32_t id, std::int32_t value) {
    GuiRecord& record = *gui_record(engine, id);
    auto [low, high] = slider_value_range(record.params);
    if (low > high)
        std::swap(low, high);
    record.position = clamp_int(value, low, high);
    mark_changed(engine, id);
    const MakiValue event_args[] = {MakiValue::from_int(record.position)};
    (void)run_maki_event(engine, id, "onSetPosition", event_args);
    return {};
}

MakiValue raise(SkinEngine& engine, std::uint32_t id, std::string_view event) {
    (void)run_maki_event(engine, id, event, {});
    return {};
}

}  // namespace

MakiValue maki_object_natives(SkinEngine& engine, std::uint32_t target, std::string_view class_name,
                              std::string_view name, Args args) {
    // 1. Only live GUI objects answer.
    if (!is_live_gui(engine, target))
        return MakiValue::from_int(0);
    // 2 and 3. The method by its name; a slider's position only under Slider and Frame.
    const auto found = operations().find(name);
    if (found == operations().end())
        return not_implemented(class_name, name);
    const Op op = found->second;
    if ((op == Op::SetPosition || op == Op::GetPosition) && class_name != "Slider" && class_name != "Frame")
        return not_implemented(class_name, name);
    GuiRecord& record = *gui_record(engine, target);
    const auto int_value = [](std::int32_t value) { return MakiValue::from_int(value); };
    switch (op) {
        case Op::Show:
        case Op::Hide:
            set_object_visible(engine, target, op == Op::Show);
            return {};
        case Op::IsVisible:
            return MakiValue::from_bool(record.visible ? 1 : 0);
        case Op::GetLeft:
            return int_value(record.rect.x);
        case Op::GetTop:
            return int_value(record.rect.y);
        case Op::GetWidth:
            return int_value(record.rect.w);
        case Op::GetHeight:
            return int_value(record.rect.h);
        case Op::GetGuiX:
            return int_value(gui_param_int(engine, target, "x"));
        case Op::GetGuiY:
            return int_value(gui_param_int(engine, target, "y"));
        case Op::GetGuiW:
            return int_value(gui_param_int(engine, target, "w"));
        case Op::GetGuiH:
            return int_value(gui_param_int(engine, target, "h"));
        case Op::GetGuiRelatX:
            return int_value(gui_param_int(engine, target, "relatx"));
        case Op::GetGuiRelatY:
            return int_value(gui_param_int(engine, target, "relaty"));
        case Op::GetGuiRelatW:
            return int_value(gui_param_int(engine, target, "relatw"));
        case Op::GetGuiRelatH:
            return int_value(gui_param_int(engine, target, "relath"));
        case Op::Resize:
            return resize(engine, target, args);
        case Op::GetAutoWidth:
            return int_value(natural_size(engine, target).first);
        case Op::GetAutoHeight:
            return int_value(natural_size(engine, target).second);
        case Op::SetAlpha:
            set_object_xml_param(engine, target, "alpha", maki::format_int_text(clamp_int(arg_int(args, 0), 0, 255)));
            return {};
        case Op::GetAlpha:
            return int_value(gui_alpha(record.params));
        case Op::IsMouseOverRect:
            return int_value(record.mouse_inside || mouse_over_rect(engine, target) ? 1 : 0);
        case Op::SameCoordinate:
            return int_value(arg_int(args, 0));
        case Op::BringToFront:
        case Op::BringToBack:
            bring_to_front(engine, target, op == Op::BringToFront);
            return {};
        case Op::GetId:
            return MakiValue::from_text(record.id);
        case Op::GetParent:
            return object_value(record.parent);
        case Op::GetParentLayout:
            return object_value(record.layout);
        case Op::GetContainer:
            return object_value(record.container);
        case Op::GetTopParent:
            return MakiValue::object(top_parent(engine, target));
        case Op::IsLayout:
            return MakiValue::from_bool(record.kind == WidgetKind::Layout ? 1 : 0);
        case Op::FindObject:
            return object_value(find_object_upward(engine, target, arg_text(args, 0)));
        case Op::GetObject:
            return object_value(find_child_by_id(engine, target, arg_text(args, 0)));
        case Op::GetNumObjects:
            return int_value(static_cast<std::int32_t>(record.children.size()));
        case Op::EnumObject:
            return object_value(enum_child(engine, target, arg_int(args, 0)));
        case Op::Init:
            if (!args.empty() && args[0].is_present_object())
                (void)reparent_object(engine, target, args[0].object_id());
            return {};
        case Op::SendAction:
            return send_action(engine, target, args);
        case Op::SetTargetX:
        case Op::SetTargetY:
        case Op::SetTargetW:
        case Op::SetTargetH:
        case Op::SetTargetA:
            record.target[static_cast<std::size_t>(op) - static_cast<std::size_t>(Op::SetTargetX)] = arg_int(args, 0);
            return {};
        case Op::SetTargetSpeed:
            set_target_speed(record, arg_double(args, 0));
            return {};
        case Op::GotoTarget:
            start_target_move(engine, target);
            return {};
        case Op::CancelTarget:
            record.target_animation.active = false;
            return {};
        case Op::IsGoingToTarget:
            return MakiValue::from_bool(record.target_animation.active ? 1 : 0);
        case Op::ReverseTarget:
            return {};
        case Op::SetXmlParam:
            set_object_xml_param(engine, target, arg_text(args, 0), arg_text(args, 1));
            return {};
        case Op::GetXmlParam: {
            const auto value = find_param_value(maki::ascii_lower(arg_text(args, 0)), record.params);
            return MakiValue::from_text(value.value_or(""));
        }
        case Op::SetText:
        case Op::SetAlternateText:
            return set_text(engine, target, args, op == Op::SetAlternateText);
        case Op::GetText:
            return string_value(engine, text_display_value(engine, target));
        case Op::LeftClick:
        case Op::RightClick:
            activate_object(engine, target, op == Op::LeftClick ? MouseButton::Left : MouseButton::Right);
            return {};
        case Op::GetActivated:
            return MakiValue::from_bool(record.activated ? 1 : 0);
        case Op::GetCurCfgVal:
            return int_value(record.activated ? 1 : 0);
        case Op::SetActivated:
        case Op::SetActivatedNoCallback:
            return set_activated(engine, target, arg_truth(args, 0), op == Op::SetActivated);
        case Op::SetPosition:
            return set_position(engine, target, arg_int(args, 0));
        case Op::GetPosition:
            return int_value(record.position);
        case Op::Play:
            record.playing = engine.now_ms;
            return raise(engine, target, "onPlay");
        case Op::Stop:
            record.playing.reset();
            return raise(engine, target, "onStop");
        case Op::Pause:
            record.playing.reset();
            return raise(engine, target, "onPause");
        case Op::IsPlaying:
            return MakiValue::from_bool(record.playing ? 1 : 0);
        case Op::GotoFrame:
            record.frame = std::max(arg_int(args, 0), 0);
            mark_changed(engine, target);
            return {};
        case Op::GetCurFrame:
            return int_value(record.frame);
        case Op::GetLength:
            return int_value(animation_frame_count(engine, target));
        case Op::SetSpeed:
            set_object_xml_param(engine, target, "speed", maki::format_int_text(arg_int(args, 0)));
            return {};
        case Op::SetStartFrame:
            set_object_xml_param(engine, target, "start", maki::format_int_text(arg_int(args, 0)));
            return {};
        case Op::SetEndFrame:
            set_object_xml_param(engine, target, "end", maki::format_int_text(arg_int(args, 0)));
            return {};
        case Op::SetAutoReplay:
            set_object_xml_param(engine, target, "autoreplay", arg_truth(args, 0) ? "1" : "0");
            return {};
        case Op::SetMode:
            record.mode = arg_int(args, 0);
            mark_changed(engine, target);
            return {};
        case Op::GetMode:
            return int_value(record.mode);
        case Op::NextMode:
            record.mode = static_cast<std::int32_t>((std::int64_t{record.mode} + 1) % 3);
            mark_changed(engine, target);
            return {};
        case Op::AnswerOne:
            return int_value(1);
        case Op::AnswerScale:
            return MakiValue::from_double(1.0);
        case Op::AnswerZero:
            return int_value(0);
        case Op::AnswerMinusOne:
            return int_value(-1);
        case Op::AnswerEmptyText:
            return MakiValue::from_text("");
        case Op::AnswerNoObject:
            return MakiValue::absent_object();
        case Op::AnswerNull:
            return {};
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
