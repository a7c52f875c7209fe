// The shader flag and element: switched off by the environment, shader views cannot draw and say so;
// components read the flag reactively, and a harness override reaches their readers. (The drawing path
// itself is tested with the visualiser's programs.)

#include "framework/ui/canvas/shader_view.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace framework::ui {
namespace {

// Sets the environment switch for one test.
class SwitchedOff {
public:
    SwitchedOff() { setenv(NO_SHADERS_VARIABLE, "1", 1); }
    ~SwitchedOff() { unsetenv(NO_SHADERS_VARIABLE); }
};

TEST(ShaderViews, switched_off_they_cannot_draw_and_say_so) {
    const SwitchedOff off;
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
    const SwitchedOff off;
    reactive::Runtime runtime;
    std::vector<bool> seen;
    reactive::create_effect([&] { seen.push_back(shaders_can_draw()); });
    override_shaders_can_draw(true);
    override_shaders_can_draw(false);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace framework::ui
