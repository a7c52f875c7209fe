// The shader flag and element: shader views cannot draw here, components can read that reactively,
// and a harness override reaches their readers.

#include "framework/ui/canvas/shader_view.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"

#include <gtest/gtest.h>

namespace framework::ui {
namespace {

TEST(ShaderViews, cannot_draw_here_and_say_so) {
    reactive::Runtime runtime;
    EXPECT_FALSE(shaders_can_draw());
    const auto compiled = compile_shader("fn shade(uv: vec2f) -> vec4f { return vec4f(uv, 0.0, 1.0); }");
    ASSERT_FALSE(compiled);
    EXPECT_EQ(compiled.error(), SHADERS_CANNOT_DRAW_MESSAGE);
    ShaderElementDescription element;
    EXPECT_TRUE(element.set_uniform("bass", {0.5F}));
    EXPECT_TRUE(element.set_uniform("bass", {0.7F}));
    EXPECT_EQ(element.uniforms.size(), 1U);
    EXPECT_FALSE(element.set_uniform("levels", std::vector<float>(MAX_SHADER_UNIFORM_FLOATS + 1)));
    EXPECT_FALSE(element.can_draw());
}

TEST(ShaderViews, the_flag_is_read_reactively_so_an_override_reaches_readers) {
    reactive::Runtime runtime;
    std::vector<bool> seen;
    reactive::create_effect([&] { seen.push_back(shaders_can_draw()); });
    override_shaders_can_draw(true);
    override_shaders_can_draw(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace framework::ui
