// Image elements against a loopback HTTP server: a 404 and an address that never answers both leave
// the placeholder visible; a good answer shows the picture; a picture at a loopback address is never
// asked for unless the limits allow it; picture requests carry no cookies; a failure that may pass is
// asked again by a later request, one that lasts is remembered.

#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "support/image_bytes.h"
#include "support/loopback_server.h"


#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using tolvex::testing::LoopbackServer;
using tolvex::testing::ScriptedAnswer;

std::string png_bytes(QColor colour) {
    return tolvex::testing::solid_image_bytes(4, 4, colour);
}

Element cover_over_placeholder(std::string address) {
    return box(style().grow(1).background(WHITE).padding(10))
        .child(box(style().size(40, 40).background(Rgba::from_rgb(0x00ff00)))
                   .child(image(std::move(address)).test_id("cover").style(style().absolute().inset(0))));
}

// The loopback server stands for a public one here.
ImageLimits loopback_limits() {
    ImageLimits limits;
    limits.http_public_hosts_only = false;
    return limits;
}

class ImagePeer : public ::testing::Test {
protected:
    ImagePeer() { set_image_limits(loopback_limits()); }
    ~ImagePeer() override { set_image_limits(ImageLimits{}); }

    Harness h{{.width = 60, .height = 60}};
    LoopbackServer server;
};

// A station's favicon, or any picture an outside reply names, at this machine's own address.
TEST_F(ImagePeer, a_picture_at_a_loopback_address_is_not_requested) {
    set_image_limits(ImageLimits{});
    server.script("/favicon.png", ScriptedAnswer{200, {{"Content-Type", "image/png"}}, png_bytes(Qt::blue)});
    h.mount([&] { return cover_over_placeholder(server.address("/favicon.png")); });
    const Element cover = h.find(by_test_id("cover"));
    ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
    EXPECT_EQ(image_state(cover.id()), ImageLoadState::Failed);
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 255, 0));
    EXPECT_TRUE(server.received().empty()) << "the loopback server saw a request";
}

TEST_F(ImagePeer, a_404_leaves_the_placeholder_visible) {
    server.script("/missing.png", ScriptedAnswer{404, {}, "not here"});
    h.mount([&] { return cover_over_placeholder(server.address("/missing.png")); });
    const Element cover = h.find(by_test_id("cover"));
    ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
    EXPECT_EQ(image_state(cover.id()), ImageLoadState::Failed);
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 255, 0));
}

TEST_F(ImagePeer, an_address_that_never_answers_keeps_the_placeholder_while_loading_and_after_the_time_out) {
    ImageLimits limits = loopback_limits();
    limits.http_timeout_ms = 300;
    set_image_limits(limits);
    server.script("/hang.png", ScriptedAnswer{.never_answers = true});
    h.mount([&] { return cover_over_placeholder(server.address("/hang.png")); });
    const Element cover = h.find(by_test_id("cover"));
    EXPECT_EQ(image_state(cover.id()), ImageLoadState::Loading);
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 255, 0));
    ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; }));
    EXPECT_EQ(image_state(cover.id()), ImageLoadState::Failed);
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 255, 0));
}

TEST_F(ImagePeer, a_good_answer_shows_the_picture_and_is_cached) {
    server.script("/cover.png", ScriptedAnswer{200, {{"Content-Type", "image/png"}}, png_bytes(Qt::blue)});
    h.mount([&] { return cover_over_placeholder(server.address("/cover.png")); });
    const Element cover = h.find(by_test_id("cover"));
    ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) == ImageLoadState::Ready; }));
    EXPECT_EQ(h.pixel(30, 30), QColor(0, 0, 255));
    h.mount([&] { return cover_over_placeholder(server.address("/cover.png")); });
    EXPECT_EQ(image_state(h.find(by_test_id("cover")).id()), ImageLoadState::Ready);  // from the cache, at once
    EXPECT_EQ(server.received().size(), 1u);
}

// A picture's server may set a cookie; the next picture request carries none (pictures come from hosts
// named by outside data, which have no business following the user from picture to picture).
TEST_F(ImagePeer, picture_fetches_keep_no_cookies) {
    server.script("/one.png", ScriptedAnswer{200, {{"Set-Cookie", "seen=1; Path=/"}}, png_bytes(Qt::blue)});
    server.script("/two.png", ScriptedAnswer{200, {}, png_bytes(Qt::red)});
    for (const char* path : {"/one.png", "/two.png"}) {
        h.mount([&] { return cover_over_placeholder(server.address(path)); });
        const Element cover = h.find(by_test_id("cover"));
        ASSERT_TRUE(h.wait_until([&] { return image_state(cover.id()) == ImageLoadState::Ready; })) << path;
    }
    ASSERT_EQ(server.received().size(), 2u);
    const auto& headers = server.received()[1].headers;
    EXPECT_FALSE(std::ranges::any_of(headers, [](const auto& h) { return h.first == "Cookie"; }));
}

// A failure that may pass is not remembered: the picture of a server that did not answer in time, or
// answered 503, is asked for again by the next request; one that lasts, a 404, is remembered and never
// asked for again.
TEST_F(ImagePeer, a_passing_failure_is_asked_again_by_the_next_request_and_a_lasting_one_is_remembered) {
    ImageLimits limits = loopback_limits();
    limits.http_timeout_ms = 300;
    set_image_limits(limits);
    server.script("/slow.png", ScriptedAnswer{.never_answers = true});
    server.script("/busy.png", ScriptedAnswer{503, {}, "busy"});
    server.script("/gone.png", ScriptedAnswer{404, {}, "gone"});
    const auto shown = [&](const std::string& path) {
        h.mount([&] { return cover_over_placeholder(server.address(path)); });
        const Element cover = h.find(by_test_id("cover"));
        EXPECT_TRUE(h.wait_until([&] { return image_state(cover.id()) != ImageLoadState::Loading; })) << path;
        return image_state(cover.id());
    };
    for (const char* path : {"/slow.png", "/busy.png", "/gone.png"})
        EXPECT_EQ(shown(path), ImageLoadState::Failed) << path;

    server.script("/slow.png", ScriptedAnswer{200, {}, png_bytes(Qt::blue)});
    server.script("/busy.png", ScriptedAnswer{200, {}, png_bytes(Qt::blue)});
    server.script("/gone.png", ScriptedAnswer{200, {}, png_bytes(Qt::blue)});
    EXPECT_EQ(shown("/slow.png"), ImageLoadState::Ready);
    EXPECT_EQ(shown("/busy.png"), ImageLoadState::Ready);
    EXPECT_EQ(shown("/gone.png"), ImageLoadState::Failed);
    const auto asked = [&](const std::string& path) {
        return std::ranges::count_if(server.received(), [&](const auto& request) { return request.path == path; });
    };
    EXPECT_EQ(asked("/slow.png"), 2);
    EXPECT_EQ(asked("/busy.png"), 2);
    EXPECT_EQ(asked("/gone.png"), 1);
}

}  // namespace
