/*
 * Checks that a graphics context can be created and that shaders compile on it, for desktop OpenGL
 * and for OpenGL ES. Tests that need a context make their own HeadlessGl and skip when the machine
 * cannot provide one, so a missing driver does not count as a failure. Shader tests then start a
 * memory log and compile, because the log lines are part of what is checked. Broken shaders must
 * give a null result and one error line that holds both the engine's wording and the driver's.
 */
#include "render_fixture.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

#include <ostream>

namespace engine {
// Names the flavour in test output instead of dumping its byte; ADL looks here.
inline void PrintTo(GlFlavor flavor, std::ostream* os) { *os << (flavor == GlFlavor::Es30 ? "Es30" : "Desktop33"); }
}  // namespace engine

namespace render_test {
namespace {
using engine::GlFlavor;

TEST(GraphicsContextTest, HeadlessContextIsCreatedAtTheAskedSize) {
    HeadlessGl gl;
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << gl.why;
    EXPECT_FALSE(gl.context->Description().empty());
    // HeadlessGl is made without a flavour here, so this also fixes desktop as its default.
    EXPECT_FALSE(gl.context->IsEs());
    const engine::PixelSize size = gl.window->DrawableSize();
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);
}

// Needs no context, so it runs on machines where the other tests skip.
TEST(GraphicsContextTest, DefaultWindowIsPortraitPhoneShaped) {
    const engine::WindowConfig config;
    EXPECT_EQ(config.width, 540);
    EXPECT_EQ(config.height, 960);
}

// Every built-in shader compiles and links from the same text on both targets.
class BuiltinShadersTest : public ::testing::TestWithParam<GlFlavor> {};

TEST_P(BuiltinShadersTest, AllCompileAndLink) {
    HeadlessGl gl(GetParam());
    if (!gl) GTEST_SKIP() << "no context of this flavour on this machine: " << gl.why;
    EXPECT_EQ(gl.context->IsEs(), GetParam() == GlFlavor::Es30);
    // Started after the context exists, so its entries come from compiling the shaders.
    engine::MemoryLogSink log;
    engine::BuiltinShaders shaders;
    EXPECT_TRUE(shaders.Compile(*gl.context));
    // Only errors fail the test; a driver may still warn. The line itself is printed to show what
    // went wrong.
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.line;
    ASSERT_NE(shaders.lit, nullptr);
    // The renderer's own uniforms were found, so the lit path is wired.
    EXPECT_GE(shaders.lit->Builtins().models, 0);
    // OpenGL gives location -1 for a uniform that is missing or optimised away, so 0 is already a
    // valid answer.
    EXPECT_GE(shaders.lit->Builtins().viewProj, 0);
    EXPECT_GE(shaders.lit->Builtins().lightDir, 0);
    EXPECT_GE(shaders.lit->UniformLocation("_Color"), 0);
    EXPECT_GE(shaders.splat->UniformLocation("_SplatColor"), 0);
}

// The test names come from the PrintTo above, so its strings may hold only characters that gtest
// allows in a name.
INSTANTIATE_TEST_SUITE_P(Flavors, BuiltinShadersTest, ::testing::Values(GlFlavor::Desktop33, GlFlavor::Es30),
                         ::testing::PrintToStringParamName());

struct BrokenShader {
    const char* label;
    const char* vertex;
    const char* fragment;
    const char* logged;        // our part of the line
    const char* driverDetail;  // something only the driver's message contains
    friend void PrintTo(const BrokenShader& c, std::ostream* os) { *os << c.label; }
};

// The layout qualifiers need a newer GLSL than the one assumed without a #version line, so
// Shader::Create has to supply the version. The broken texts below are written the same way.
const char* const kGoodVertex = "layout(location = 0) in vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
const char* const kGoodFragment = "layout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0); }\n";

class ShaderFailureTest : public ::testing::TestWithParam<BrokenShader> {};

TEST_P(ShaderFailureTest, LogsTheDriverMessageAndFailsCleanly) {
    HeadlessGl gl;
    if (!gl) GTEST_SKIP() << "no OpenGL context on this machine: " << gl.why;
    const BrokenShader& c = GetParam();
    engine::MemoryLogSink log;
    EXPECT_EQ(engine::Shader::Create(*gl.context, "Broken", c.vertex, c.fragment), nullptr);
    // Exactly one line is allowed, and ASSERT is needed because front() on an empty log would be
    // undefined.
    ASSERT_EQ(log.Entries().size(), 1u);
    const auto& entry = log.Entries().front();
    EXPECT_EQ(entry.level, engine::LogLevel::Error);
    EXPECT_NE(entry.line.find(c.logged), std::string::npos) << entry.line;
    EXPECT_NE(entry.line.find(c.driverDetail), std::string::npos) << entry.line;
    // Driver messages often span several lines, so they must be joined before they are logged.
    EXPECT_EQ(entry.line.find('\n'), std::string::npos) << "one line";
    // The context is still usable afterwards.
    EXPECT_NE(engine::Shader::Create(*gl.context, "Good", kGoodVertex, kGoodFragment), nullptr);
}

// Each case breaks one thing and borrows good text for the rest. In the link case tint() is
// declared but never defined, which is legal within a stage and fails only when the program is
// linked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderFailureTest,
    ::testing::Values(
        BrokenShader{"VertexCompile", "void main() { gl_Position = undefinedThing; }\n", kGoodFragment,
                     "'Broken' vertex stage does not compile", "undefinedThing"},
        BrokenShader{"FragmentCompile", kGoodVertex,
                     "layout(location = 0) out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0) * missingTint; }\n",
                     "'Broken' fragment stage does not compile", "missingTint"},
        BrokenShader{"Link", kGoodVertex,
                     "layout(location = 0) out vec4 fragColor;\nvec4 tint();\nvoid main() { fragColor = tint(); }\n",
                     "'Broken' does not link", "tint"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace render_test
