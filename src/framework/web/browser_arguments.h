#pragma once
// Browser arguments for Qt WebEngine: the program states extra Chromium switches (host-resolver
// rules for its block list, among others) in WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS, the variable a
// WebView2 build reads; here they are merged into QTWEBENGINE_CHROMIUM_FLAGS, which Qt WebEngine
// reads once, when its first profile is made.
//
// This file stands apart from the engine (library framework_web_setup, Qt Core only), so that the
// launcher can prepare the engine and end it without loading it: a program that makes no web view maps
// no Qt WebEngine library and creates no OpenGL context. The engine is started by the first profile.
//
// Order constraint: call prepare_web_engine() in main() before the QApplication is constructed and
// before any other thread starts: it changes the process environment, which is not safe while other
// threads read it. A program that sets the variable later (before its first web view) is still
// honoured: the first ensure_profile() applies the variable again just before Qt WebEngine starts; a
// change after that only takes effect at the next start.
//
// Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::web {

inline constexpr const char* BROWSER_ARGUMENTS_VARIABLE = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
inline constexpr const char* CHROMIUM_FLAGS_VARIABLE = "QTWEBENGINE_CHROMIUM_FLAGS";

// Switches added to every run so that hidden views keep their timers and their renderer's priority
// while no window shows them (the views also mark their pages visible; these cover what that misses).
inline constexpr std::string_view KEEP_RUNNING_SWITCHES[] = {
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
};

// Splits a browser-arguments text as a Windows command line is split: white space separates,
// double quotes group and are removed, a backslash escapes a quote.
[[nodiscard]] std::vector<std::string> split_browser_arguments(std::string_view text);

// Splits a QTWEBENGINE_CHROMIUM_FLAGS text the way Qt WebEngine does: spaces separate, double quotes
// group and are removed, there is no escape.
[[nodiscard]] std::vector<std::string> split_chromium_flags(std::string_view text);

// One argument written so that split_chromium_flags gives it back; none when it holds a double quote,
// which Qt's flag syntax cannot carry.
[[nodiscard]] std::optional<std::string> quote_chromium_flag(std::string_view argument);

struct MergedFlags {
    std::string flags;                 // the new QTWEBENGINE_CHROMIUM_FLAGS text
    std::vector<std::string> ignored;  // added arguments left out, as given
};

// Adds switches to an existing flags text. A switch already present keeps its present value, except
// the list switches (host-resolver rules, enabled and disabled features), whose values are joined
// with "," (present rules first, so they are matched first). Arguments that are not switches, and
// switches holding a double quote, are ignored.
[[nodiscard]] MergedFlags merge_chromium_flags(std::string_view existing, const std::vector<std::string>& added);

// Before the QApplication: applies the browser arguments. Stops the program when an application exists.
// It does not set Qt's shared OpenGL contexts attribute: that attribute makes the application create
// an OpenGL context at its start (with Mesa's software driver: LLVM and 40 MB), which a run without web
// views does not need. Qt WebEngine Core sets the attribute itself when its library is loaded, so the
// engine must be loaded before the QApplication exists: loaded later in the same process (Qt 6.4), its
// views never load ("WebEngineContext used before QtWebEngineCore::initialize()"). A program that
// makes web views links the engine, loads it before the application, or runs it in a helper process.
void prepare_web_engine();

// Merges the browser-arguments variable and the keep-running switches into the Chromium flags
// variable, once per distinct value of the variable. After mark_web_engine_started() it changes
// nothing and warns when the variable changed.
void apply_browser_arguments();

// What ends the engine's profiles; given by the profile registry when it starts the engine.
using WebEngineClose = void (*)();

// Called by the profile registry just before it makes the first profile, with what ends the profiles.
void mark_web_engine_started(WebEngineClose close);

// At the program's end, after its windows are gone and before the QApplication ends: ends the web
// profiles when the engine was started, and does nothing when no web view was ever made.
void close_web_engine();

}  // namespace framework::web
