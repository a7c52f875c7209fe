#pragma once
// Helpers for tests that run real Qt WebEngine views: spin the event loop until something happened
// (with a generous guard, never as a measure of speed), make views, evaluate and wait.
// Test thread (the Qt main thread) only.

#include "framework/web/profiles.h"
#include "framework/web/view_controller.h"
#include "framework/web/web_view.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace framework::web {

// Load states by name in test failures.
void PrintTo(LoadState state, std::ostream* out);

}  // namespace framework::web

namespace tolvex::testing {

// A guard against a hang, far above what any step takes here.
inline constexpr std::chrono::seconds WEB_WAIT_GUARD{45};

// Processes events until the condition holds; false when the guard ran out first.
bool wait_until(const std::function<bool()>& condition);

// Processes events for a few more turns of the loop, so that anything already on its way arrives.
void settle();

struct TestView {
    framework::web::ViewController controller;
    std::unique_ptr<framework::web::WebView> view;
    std::vector<nlohmann::json> messages;
    std::vector<framework::web::LoadState> states;
};

// A view on the named profile that records its messages and load states; fails the test when it
// cannot be made.
std::unique_ptr<TestView> make_view(
    const std::string& profile, const std::string& expected_origin,
    std::vector<framework::web::InjectedScript> scripts = {},
    framework::web::ViewKind kind = framework::web::ViewKind::Hidden,
    framework::web::TopNavigation top_navigation = framework::web::TopNavigation::ExpectedOrigin);

// Loads an address and waits until the load ends; the state it ended in.
framework::web::LoadState load_and_wait(TestView& view, const std::string& address);

// Evaluates and waits for the answer.
framework::web::EvaluationResult evaluate_and_wait(
    framework::web::ViewController& controller, const std::string& expression,
    std::chrono::milliseconds timeout = framework::web::DEFAULT_EVALUATION_TIMEOUT);

}  // namespace tolvex::testing
