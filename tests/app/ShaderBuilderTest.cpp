/*
 * Builds GLSL programs from files against the real GL context of a shown MyWindow whose first
 * frame has been drawn, and checks both the resulting ids and what is printed to stderr. Each test
 * writes its sources to /tmp files named after the process id and builds them into the fixture's
 * single ShaderProgram, through buildAndCaptureErrors or directly with stderr captured. Because
 * ids_ is shared, tests that build more than once call deleteShaderProgram in between, and
 * TearDown deletes whatever is left. The shipped shaders are named by paths relative to the demo
 * directory that directory_ holds.
 */
#include "AppTestSupport.h"
#include "MyWindow.h"
#include "ShaderBuilder.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A GLSL 1.20 pair that compiles and links: ftransform() needs no inputs of its own, and the
// fragment shader writes a constant colour.
constexpr const char *kVertex =
    "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
constexpr const char *kFragment =
    "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
// Uses an undeclared name, so compiling fails and the name is expected to appear in the printed
// info log.
constexpr const char *kBrokenFragment =
    "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n";

// A current context with GLEW ready, from a depth-of-field window's first frame.
class ShaderBuilderTest : public ::testing::Test {
 protected:
  // The order matters: the window must have drawn a frame before make_current, so that a context
  // exists for every later GL call. base_ carries the process id so that runs in separate
  // processes do not overwrite each other's files.
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    ASSERT_TRUE(directory_.ok());
    top_ = std::make_unique<Fl_Window>(200, 100, "VY SHADER TEST");
    window_ = std::make_unique<MyWindow>(0, 0, 200, 100, "");
    top_->end();
    top_->show();
    window_->show();
    ASSERT_TRUE(vy_test::pumpUntil([&] { return window_->hasDrawnFrame(); }));
    window_->make_current();
    base_ = "/tmp/vy_shader_" + std::to_string(getpid());
  }
  // The program is deleted while the window, and so its context, still exists. Removing a suffix
  // that a test never wrote simply fails, with nothing to clean up.
  void TearDown() override {
    deleteShaderProgram(ids_);
    for (const char *suffix : {"_vp.glsl", "_fp.glsl", "_bad.glsl"}) std::remove((base_ + suffix).c_str());
    window_.reset();
    top_.reset();
  }

  // The ofstream is a temporary, closed at the end of the statement, so the text is on disk before
  // the path is handed to the builder.
  std::string writeSource(const char *suffix, const char *text) {
    const std::string path = base_ + suffix;
    std::ofstream(path) << text;
    return path;
  }

  // linked is optional, for tests that only want the printed text; the build's result is stored
  // only when a pointer is given.
  std::string buildAndCaptureErrors(const std::string &vert, const char *frag, bool *linked = nullptr) {
    testing::internal::CaptureStderr();
    const bool ok = buildShaderProgram(vert.c_str(), frag, ids_);
    if (linked) *linked = ok;
    return testing::internal::GetCapturedStderr();
  }

  vy_test::ScopedDirectory directory_{vy_test::demoDirectory()};
  std::unique_ptr<Fl_Window> top_;
  std::unique_ptr<MyWindow> window_;
  std::string base_;
  ShaderProgram ids_;
};

// A clean build prints nothing, gives three non-zero ids, and attaches exactly the two shaders.
TEST_F(ShaderBuilderTest, CleanSourcesLinkSilently) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  const std::string frag = writeSource("_fp.glsl", kFragment);
  bool linked = false;
  EXPECT_EQ(buildAndCaptureErrors(vert, frag.c_str(), &linked), "");
  EXPECT_TRUE(linked);
  EXPECT_NE(ids_.vertShader.get(), 0u);
  EXPECT_NE(ids_.fragShader.get(), 0u);
  EXPECT_NE(ids_.program.get(), 0u);
  GLint attached = 0;
  glGetProgramiv(ids_.program.get(), GL_ATTACHED_SHADERS, &attached);
  EXPECT_EQ(attached, 2);
}

// rfind at position 0 tests that the output begins with "InfoLog:", so the compile log is printed
// before the blank-line-separated link error.
TEST_F(ShaderBuilderTest, CompileErrorPrintsInfoLogThenLinkError) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  const std::string frag = writeSource("_bad.glsl", kBrokenFragment);
  bool linked = true;
  const std::string errors = buildAndCaptureErrors(vert, frag.c_str(), &linked);
  EXPECT_FALSE(linked);
  EXPECT_EQ(errors.rfind("InfoLog:\n", 0), 0u) << errors;
  EXPECT_NE(errors.find("undefinedThing"), std::string::npos) << errors;
  EXPECT_NE(errors.find("\n\nLink Err.\n"), std::string::npos) << errors;
  // The ids are kept even though the program is unusable.
  EXPECT_NE(ids_.program.get(), 0u);
  EXPECT_NE(ids_.fragShader.get(), 0u);
}

// The message names the file joined to the demo directory. The build still goes on and fails only
// at link time.
TEST_F(ShaderBuilderTest, MissingFileCompilesEmptySourceAndFailsToLink) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  bool linked = true;
  const std::string errors = buildAndCaptureErrors(vert, "shader/no_such_file.glsl", &linked);
  EXPECT_FALSE(linked);
  // Named with the folder it was looked for in.
  EXPECT_NE(errors.find("Cannot read the shader file " + vy_test::demoDirectory() + "/shader/no_such_file.glsl.\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("Link Err.\n"), std::string::npos) << errors;
  // A folder in the file's place cannot be read either.
  EXPECT_NE(buildAndCaptureErrors(vert, "shader").find("Cannot read the shader file " + vy_test::demoDirectory() +
                                                       "/shader.\n"),
            std::string::npos);
}

// With no fragment file the shader is created but given no source, so its source length is 0.
TEST_F(ShaderBuilderTest, NullFragmentFileLeavesShaderWithoutSource) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  bool linked = true;
  const std::string errors = buildAndCaptureErrors(vert, nullptr, &linked);
  EXPECT_FALSE(linked);
  EXPECT_NE(errors.find("Link Err.\n"), std::string::npos);
  GLint length = -1;
  glGetShaderiv(ids_.fragShader.get(), GL_SHADER_SOURCE_LENGTH, &length);
  EXPECT_EQ(length, 0);
}

// A shader that was never compiled has an empty log, and printShaderLog is expected to print
// nothing for it, not even a header.
TEST_F(ShaderBuilderTest, EmptyLogPrintsNothing) {
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  testing::internal::CaptureStderr();
  printShaderLog(shader);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  glDeleteShader(shader);
}

// GL_SHADER_SOURCE_LENGTH counts the terminating null, hence size() + 1. A text of 60 characters
// reports 61, which shows the whole file was loaded and nothing more.
TEST_F(ShaderBuilderTest, LoadShaderSourceUsesTheWholeFile) {
  const std::string path = writeSource("_fp.glsl", kFragment);
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  loadShaderSource(shader, path.c_str());
  GLint length = 0, compiled = GL_FALSE;
  glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  EXPECT_EQ(length, static_cast<GLint>(std::string(kFragment).size() + 1));
  EXPECT_EQ(compiled, GL_TRUE);
  glDeleteShader(shader);
}

// glIsProgram on the saved old name shows the GL object is really gone, not just the ids
// forgotten.
TEST_F(ShaderBuilderTest, DeleteShaderProgramZeroesTheIds) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  const std::string frag = writeSource("_fp.glsl", kFragment);
  buildAndCaptureErrors(vert, frag.c_str());
  const GLuint program = ids_.program.get();
  deleteShaderProgram(ids_);
  EXPECT_EQ(ids_.program.get(), 0u);
  EXPECT_EQ(ids_.vertShader.get(), 0u);
  EXPECT_EQ(ids_.fragShader.get(), 0u);
  EXPECT_FALSE(glIsProgram(program));
}

// Every shader the demo ships compiles and links on this driver.
TEST_F(ShaderBuilderTest, DemoShadersBuild) {
  // ids_ is deleted after each pair, so every build starts from zero ids.
  for (const char *frag : {"shader/model_fp.glsl", "shader/modelTex_fp.glsl", "shader/shockSph_fp.glsl"}) {
    bool linked = false;
    EXPECT_EQ(buildAndCaptureErrors("shader/model_vp.glsl", frag, &linked), "") << frag;
    EXPECT_TRUE(linked) << frag;
    deleteShaderProgram(ids_);
  }
  bool linked = false;
  EXPECT_EQ(buildAndCaptureErrors("shader/fbo_vp.glsl", "shader/fbo_fp_gau.glsl", &linked), "");
  EXPECT_TRUE(linked);
  deleteShaderProgram(ids_);
  // linked is written again by this call, so its previous true value cannot mask a failure.
  EXPECT_EQ(buildAndCaptureErrors("shader/fbo_vp.glsl", "shader/dof_prepare_fp.glsl", &linked), "");
  EXPECT_TRUE(linked);
  // The blur pass in both directions, with the tap count compiled in (one
  // tap to the most the window unrolls) or as a uniform.
  for (const char *direction : {"#define ROWS\n", "#define COLUMNS\n"}) {
    // An empty reach string leaves REACH undefined, the uniform case, giving 2 directions times 3
    // reaches, six builds in all.
    for (const char *reach : {"#define REACH 1\n", "#define REACH 16\n", ""}) {
      const std::string preamble = std::string(direction) + reach;
      deleteShaderProgram(ids_);
      // The preamble overload has no helper here, so stderr is captured around it directly.
      testing::internal::CaptureStderr();
      EXPECT_TRUE(buildShaderProgram("shader/fbo_vp.glsl", "shader/dof_blur_fp.glsl", preamble, ids_)) << preamble;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << preamble;
    }
  }
}

// A preamble goes right after the "#version" line, whatever comes before
// it, or first when there is none; the source around it is kept as it is.
TEST_F(ShaderBuilderTest, PreambleFollowsTheVersionLine) {
  const std::string vert = writeSource("_vp.glsl", kVertex);
  struct Case {
    const char *source;
    const char *expected;
  };
  // The three placements: "#version" on the first line, after a comment line and leading spaces,
  // and absent.
  const Case cases[] = {
      {"#version 120\nvoid main() { gl_FragColor = vec4(SHADE); }\n",
       "#version 120\n#define SHADE 0.5\nvoid main() { gl_FragColor = vec4(SHADE); }\n"},
      {"// #version in a comment\n  #version 120\nvoid main() { gl_FragColor = vec4(SHADE); }\n",
       "// #version in a comment\n  #version 120\n#define SHADE 0.5\nvoid main() { gl_FragColor = vec4(SHADE); }\n"},
      {"void main() { gl_FragColor = vec4(SHADE); }\n",
       "#define SHADE 0.5\nvoid main() { gl_FragColor = vec4(SHADE); }\n"},
  };
  for (const Case &c : cases) {
    const std::string frag = writeSource("_fp.glsl", c.source);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(buildShaderProgram(vert.c_str(), frag.c_str(), "#define SHADE 0.5", ids_)) << c.source;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.source;
    // 1024 bytes exceeds every expected text. The returned length excludes the null, so the string
    // built from it matches exactly.
    std::vector<GLchar> text(1024);
    GLsizei length = 0;
    glGetShaderSource(ids_.fragShader.get(), static_cast<GLsizei>(text.size()), &length, text.data());
    EXPECT_EQ(std::string(text.data(), length), c.expected);
  }
  // Without the preamble the same source does not compile: it is what
  // defines the name.
  const std::string frag = writeSource("_fp.glsl", cases[0].source);
  // Starting at true proves that the failed build wrote false.
  bool linked = true;
  buildAndCaptureErrors(vert, frag.c_str(), &linked);
  EXPECT_FALSE(linked);
}

}  // namespace
