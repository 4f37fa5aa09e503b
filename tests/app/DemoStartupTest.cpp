// Start-up on displays that make it hard: a window manager that maps the
// window late (the first frame comes long after show()), and a display
// without OpenGL. The demo must neither crash nor hang in either.
#include "DemoPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vy_test::Picture;
using vy_test::isBackground;
using vy_test::objectPixelsIn;

// A helper program run for one test, ended (by its own id) with the test.
class Helper {
 public:
  explicit Helper(const std::vector<std::string> &argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      close(fds[0]);
      dup2(fds[1], 1);
      std::vector<char *> args;
      for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Helper() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Helper(const Helper &) = delete;
  Helper &operator=(const Helper &) = delete;

  // The first line the helper prints, waiting at most the given time.
  std::string firstLine(int milliseconds) {
    std::string line;
    char c = 0;
    while (out_ >= 0) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, milliseconds) <= 0 || read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class DemoStartupE2E : public vy_test::DemoPictureFixture {
 protected:
  // Waits until the first frame of the shaded scene shows: grey corners and
  // the plain sphere on the left.
  bool sceneShows() {
    const Picture p = grabUntil([](const Picture &picture) {
      return isBackground(picture.at(5, 5)) && objectPixelsIn(picture, {120, 120, 470, 262}) > 2000;
    });
    return !p.empty() && objectPixelsIn(p, {120, 120, 470, 262}) > 2000;
  }
};

TEST_F(DemoStartupE2E, SlowWindowManagerNeverCrashesTheStart) {
  Helper manager({VY_DELAYED_MAP_WM, "200", "1500", "7"});
  ASSERT_EQ(manager.firstLine(10000), "ready");
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    window_ = 0;
    start(vy_test::demoDirectory());
    ASSERT_TRUE(demo_->running()) << demo_->errors();
    EXPECT_TRUE(sceneShows()) << demo_->errors();
    EXPECT_TRUE(demo_->running()) << demo_->errors();
    expectCleanExitAfterClose();
  }
}

TEST_F(DemoStartupE2E, WithoutOpenGlExitsWithStatusOneAndSaysWhy) {
  Helper server({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-extension", "GLX"});
  const std::string number = server.firstLine(20000);
  ASSERT_FALSE(number.empty());

  // Only the demo sees the display without OpenGL.
  const std::string ownDisplay = std::getenv("DISPLAY");
  setenv("DISPLAY", (":" + number).c_str(), 1);
  demo_ = std::make_unique<vy_test::DemoProcess>(vy_test::demoDirectory());
  setenv("DISPLAY", ownDisplay.c_str(), 1);

  int status = -1;
  ASSERT_TRUE(demo_->waitForExit(&status));
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(demo_->errors().find("offers no OpenGL"), std::string::npos) << demo_->errors();
}

// Every start-up failure ends the program with status 1 before its window
// stays up, and standard error names what is missing: the file with its
// folder, or the OpenGL version.
TEST_F(DemoStartupE2E, EachStartupFailureExitsWithStatusOneAndNamesItsCause) {
  struct Failure {
    const char *what;
    std::vector<std::string> removed;                       // from the program's copy
    std::vector<std::pair<std::string, std::string>> written;  // file, text
    std::vector<std::string> environment;
    std::vector<std::string> messages;  // {dir} stands for the copy's folder
  };
  const Failure failures[] = {
      {"no shader folder", {"shader"}, {}, {},
       {"Cannot read the shader file {dir}/shader/fbo_vp.glsl.\n",
        "VY TEST: The depth-of-field shaders do not build.\n"}},
      {"a shader file that is a folder", {"shader/fbo_fp_gau.glsl"}, {{"shader/fbo_fp_gau.glsl/x", ""}}, {},
       {"Cannot read the shader file {dir}/shader/fbo_fp_gau.glsl.\n",
        "VY TEST: The depth-of-field shaders do not build.\n"}},
      {"a blur shader that does not compile", {}, {{"shader/dof_blur_fp.glsl", "#version 130\nvoid main() { x; }\n"}},
       {}, {"InfoLog:\n", "Link Err.\n", "VY TEST: The depth-of-field shaders do not build.\n"}},
      {"no model fragment shader", {"shader/model_fp.glsl"}, {}, {},
       {"Cannot read the shader file {dir}/shader/model_fp.glsl.\n", "VY TEST: The model shaders do not build.\n"}},
      {"OpenGL 2.1", {}, {}, {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"},
       {"VY TEST: OpenGL 2.1 ", " is older than the 3.0 the demo needs.\n"}},
  };
  for (const Failure &failure : failures) {
    SCOPED_TRACE(failure.what);
    vy_test::DemoCopy copy;
    ASSERT_TRUE(copy.ok());
    for (const std::string &path : failure.removed) ASSERT_TRUE(copy.remove(path));
    for (const auto &[path, text] : failure.written) {
      ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + copy.dir() + "/" + path + "')\"").c_str()), 0);
      ASSERT_TRUE(copy.write(path, text));
    }
    launch(copy.dir(), copy.dir(), {}, failure.environment);
    int status = -1;
    ASSERT_TRUE(demo_->waitForExit(&status));
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string errors = demo_->errors();
    for (std::string message : failure.messages) {
      const std::size_t dir = message.find("{dir}");
      if (dir != std::string::npos) message.replace(dir, 5, copy.dir());
      EXPECT_NE(errors.find(message), std::string::npos) << message << " not in:\n" << errors;
    }
  }
}

// The depth of field needs nothing beyond OpenGL 3.0: without the texture
// gather extension the scene still shows.
TEST_F(DemoStartupE2E, RunsWithoutTheTextureGatherExtension) {
  launch(vy_test::demoDirectory(), vy_test::demoDirectory(), {}, {"MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_gather"});
  waitForMainWindow();
  pointerAt(900, 500);
  EXPECT_TRUE(sceneShows()) << demo_->errors();
  expectCleanExitAfterClose();
}

}  // namespace
