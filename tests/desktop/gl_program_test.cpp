// Shader sources carry no version line: the context puts its own in front, so
// the same source compiles for OpenGL 3.3 core and for OpenGL ES 3.0.
#include <gtest/gtest.h>

#include <string>

#include "app/desktop/desktop.h"
#include "app/render/gl_context.h"
#include "app/render/gl_program.h"
#include "desktop/desktop_support.h"

namespace {

// The raw string starts with a line break, which does no harm: GLSL lets only white space and
// comments stand before a version line, and the context's header goes in front of this text.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPosition, 1.0); }
)";
constexpr const char* kFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

TEST(GlProgramTest, HeaderComesFromTheContextAndSourcesNamingTheirOwnVersionAreRefused) {
  SKIP_WITHOUT_GL();
  desktop::DesktopOptions o;
  o.window.width = 64;
  o.window.height = 64;
  o.sound = false;
  desktop::Desktop d(o);
  std::string why;
  // Compiling needs a current GL context, which opening the window provides.
  ASSERT_TRUE(d.open(&why)) << why;

  const std::string header = render::glContext().shaderHeader;
  // A search limited to position 0 is a prefix test. The closing line break checked next keeps the
  // header's last line from running into the source.
  ASSERT_EQ(header.rfind("#version ", 0), 0u) << header;
  EXPECT_EQ(header.back(), '\n');

  render::GlProgram plain;
  std::string error;
  EXPECT_TRUE(plain.build(kVertex, kFragment, &error)) << error;
  EXPECT_NE(plain.id(), 0u);

  // Only the fragment source is at fault here, so the message has to name that stage; the broken
  // program below turns the stages round.
  const std::string ownVersion = std::string("#version 330 core\n") + kFragment;
  render::GlProgram versioned;
  error.clear();
  EXPECT_FALSE(versioned.build(kVertex, ownVersion.c_str(), &error));
  EXPECT_NE(error.find("fragment shader"), std::string::npos) << error;
  EXPECT_NE(error.find("#version"), std::string::npos) << error;
  EXPECT_EQ(versioned.id(), 0u);

  render::GlProgram broken;
  error.clear();
  EXPECT_FALSE(broken.build("void main() { nonsense; }", kFragment, &error));
  EXPECT_NE(error.find("vertex shader"), std::string::npos) << error;
}

}  // namespace
