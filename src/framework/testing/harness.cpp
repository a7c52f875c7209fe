/*
 * Drives an offscreen window on a fake clock and reads back what it shows. settle is the centre:
 * mounting, moving time and the calls that read geometry, styles, pixels or dumps go through it,
 * so they see a finished frame. The find calls do not settle; they search the tree as it stands.
 * Failures are recorded through gtest without stopping the test, so callers still get a value
 * back.
 */
#include "framework/testing/harness.h"

#include "framework/testing/tree_dump.h"
#include "framework/ui/element/element_geometry.h"
#include "framework/ui/input/window_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

namespace framework::testing {

namespace {
// A frame whose observers keep writing would never settle; past this many rounds the test fails.
constexpr int MAX_SETTLE_ROUNDS = 1000;
}  // namespace

// The input is installed on the window, so the window must exist first. m_input is only a borrowed
// pointer.
Harness::Harness(HarnessOptions options) {
    m_window = std::make_unique<ui::WindowSurface>(QSize(options.width, options.height), options.scale);
    m_input = &ui::WindowInput::install(*m_window);
}

Harness::~Harness() {
    // A native menu a test showed and left open would still be showing in the next test of the process.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            menu->close();
    // The borrowed input pointer is cleared before its window goes. The executor runs last so that
    // work left over from the teardown is done while the runtime, clock and executor, destroyed
    // after this body, still exist.
    m_input = nullptr;
    m_window.reset();
    m_animations.reset();
    m_executor.run_until_idle();
}

ui::Element Harness::mount(const std::function<ui::Element()>& build) {
    m_window->mount(build);
    settle();
    return m_window->content();
}

// A frame can queue new work, so each drawn frame leads to another round. Without a frame, the
// loop ends once no deadline is due: at time 100 a deadline of 100 takes another round, one of 101
// does not.
void Harness::settle() {
    for (int round = 0; round < MAX_SETTLE_ROUNDS; ++round) {
        m_clock.run_until_idle();
        if (m_window->run_pending_frame())
            continue;
        const auto next = m_executor.next_deadline();
        if (!next || *next > m_clock.now())
            return;
    }
    ADD_FAILURE() << "the window did not settle: something asks for a new frame after every frame";
}

void Harness::advance(std::chrono::milliseconds by) {
    m_clock.advance(by);
    settle();
}

// The limit is measured in real time, and the fake clock is not advanced. `done` is tested before
// the limit, so it is asked at least once, even with a limit of zero.
bool Harness::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (true) {
        settle();
        if (done())
            return true;
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Returns matches in tree order, parents before children. The stack pops its last entry first, so
// children are pushed in reverse: for A and B, A's whole subtree comes before B.
std::vector<ui::Element> Harness::find_all(const Query& query) {
    std::vector<ui::Element> found;
    auto& store = ui::ElementStore::current();
    std::vector<ui::ElementId> stack{m_window->root().id()};
    while (!stack.empty()) {
        const ui::ElementId id = stack.back();
        stack.pop_back();
        const ui::ElementNode* node = store.find(id);
        if (!node)
            continue;
        if (query.matches(*node))
            found.emplace_back(id);
        stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
    }
    return found;
}

ui::Element Harness::find(const Query& query) {
    auto found = find_all(query);
    if (found.size() != 1) {
        ADD_FAILURE() << "expected one element with " << query.description() << ", found " << found.size();
        return {};
    }
    return found.front();
}

std::optional<ui::Element> Harness::find_first(const Query& query) {
    auto found = find_all(query);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// An element that has left the store gives an empty rectangle.
QRectF Harness::rect(ui::Element element) {
    settle();
    auto& store = ui::ElementStore::current();
    if (!store.contains(element.id()))
        return {};
    const auto& box = store.layout().box(store.node(element.id()).layout_node);
    return ui::transform_to_window(store, element.id()).mapRect(QRectF(0, 0, box.width, box.height));
}

// The element must still exist. The reference leads into the store's node, so copy a value to
// compare it after a later change.
const ui::ComputedStyle& Harness::style_of(ui::Element element) {
    settle();
    return ui::ElementStore::current().node(element.id()).computed;
}

QColor Harness::pixel(double x, double y) {
    settle();
    const QImage& surface = m_window->surface();
    const double scale = m_window->device_scale();
    // Truncates to the device pixel that holds the point: at scale 1.5, (10.5, 20) reads pixel
    // (15, 30).
    return surface.pixelColor(int(x * scale), int(y * scale));
}

std::string Harness::dump_text(std::optional<ui::Element> from) {
    settle();
    return dump_tree_text(ui::ElementStore::current(), from ? from->id() : m_window->content().id());
}

std::string Harness::dump_json(std::optional<ui::Element> from) {
    settle();
    return dump_tree_json(ui::ElementStore::current(), from ? from->id() : m_window->content().id());
}

QImage Harness::render(double scale) {
    settle();
    return m_window->render(scale);
}

bool Harness::save_png(const std::filesystem::path& path, double scale) {
    std::filesystem::create_directories(path.parent_path());
    return render(scale).save(QString::fromStdString(path.string()), "PNG");
}

// Only builds the path; save_png creates the folders it needs.
std::filesystem::path test_output_folder() {
    if (const char* binary = std::getenv("TOLVEX_TEST_BINARY_DIR"))
        return std::filesystem::path(binary) / "test-output";
    return std::filesystem::current_path() / "test-output";
}

}  // namespace framework::testing
