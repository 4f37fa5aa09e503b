// Runs the demo program as a process of its own on the test's private X
// server and drives it like a user: pointer, keys, closing the window.
#pragma once

#include "AppTestSupport.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vy_test {

inline void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string commandOutput(const std::string &command) {
  std::string out;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// A copy of the program with its shader and model folders in a fresh
// temporary folder, removed again at the end.
class DemoCopy {
 public:
  DemoCopy() {
    char pattern[] = "/tmp/vy_demo_copy_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    const std::string from = vy_test::demoDirectory();
    ok_ = std::system(("cp -r '" + from + "/vydemo' '" + from + "/shader' '" + from + "/mqo' '" + dir_ +
                       "/'")
                          .c_str()) == 0;
  }
  ~DemoCopy() {
    if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) dir_.clear();
  }
  DemoCopy(const DemoCopy &) = delete;
  DemoCopy &operator=(const DemoCopy &) = delete;

  // A file or folder of the copy, given relative to it.
  bool remove(const std::string &path) const {
    return std::system(("rm -r '" + dir_ + "/" + path + "'").c_str()) == 0;
  }
  bool write(const std::string &path, const std::string &text) const {
    std::ofstream out(dir_ + "/" + path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
  }
  bool ok() const { return ok_; }
  const std::string &dir() const { return dir_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

// One run of the demo with its console output captured in files.
class DemoProcess {
 public:
  // The program runs from its own folder, so a copy in another folder
  // reads that folder's shaders and model. The arguments follow the
  // program's name; each "NAME=value" of the environment list is set for
  // the program alone.
  explicit DemoProcess(const std::string &workingDirectory,
                       const std::string &programDirectory = vy_test::demoDirectory(),
                       const std::vector<std::string> &arguments = {},
                       const std::vector<std::string> &environment = {}) {
    // A name of its own: a test that starts the demo again makes the next
    // process before the previous one is gone.
    static int runs = 0;
    const std::string base = "/tmp/vy_demo_" + std::to_string(getpid()) + "_" + std::to_string(++runs);
    outPath_ = base + ".out";
    errPath_ = base + ".err";
    const std::string program = programDirectory + "/vydemo";
    // Everything the child needs is made before fork: the test process has
    // the renderer's threads, and the child may not allocate.
    std::vector<std::string> argv = {"vydemo"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> env = environmentWith(environment);
    std::vector<char *> envp;
    for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      if (chdir(workingDirectory.c_str()) != 0) _exit(125);
      execve(program.c_str(), args.data(), envp.data());
      _exit(127);
    }
  }

  // This process's environment with the given "NAME=value" settings in
  // place of any of the same names.
  static std::vector<std::string> environmentWith(const std::vector<std::string> &settings) {
    std::vector<std::string> env;
    const auto nameOf = [](const std::string &s) { return s.substr(0, s.find('=') + 1); };
    for (char **e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const bool replaced = std::any_of(settings.begin(), settings.end(),
                                        [&](const std::string &s) { return nameOf(s) == nameOf(entry); });
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
  }

  ~DemoProcess() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
  }

  bool running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
      return false;
    }
    return true;
  }

  // Waits (a bounded number of turns) for the process to end.
  bool waitForExit(int *status) {
    for (int i = 0; i < 600 && running(); ++i) pause(50);
    if (running()) return false;
    *status = status_;
    return true;
  }

  std::vector<std::string> outputLines() const { return splitLines(readFile(outPath_)); }
  std::string errors() const { return readFile(errPath_); }
  const std::string &outputPath() const { return outPath_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::string outPath_;
  std::string errPath_;
};

// A test that starts the demo and talks to its window.
class DemoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    // Windows that earlier tests of this process destroyed are gone from the
    // server only once FLTK's connection is flushed; until then a search by
    // title could find one of them instead of the demo's.
    Fl::flush();
    // The server resets when its last client leaves, as between two tests;
    // during a reset it refuses connections for a moment.
    for (int i = 0; i < 50 && display_ == nullptr; ++i) {
      display_ = XOpenDisplay(nullptr);
      if (display_ == nullptr) pause(100);
    }
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    xdotool("keyup 1 keyup 2 keyup 3 keyup 4 keyup 5 keyup 6 keyup 7 keyup 8 keyup space");
    demo_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // Starts the demo and waits until its scene is complete: it then prints
  // its four starting values, and from then on acts on keys.
  void start(const std::string &workingDirectory, const std::vector<std::string> &arguments = {},
             const std::vector<std::string> &environment = {}) {
    launch(workingDirectory, vy_test::demoDirectory(), arguments, environment);
    waitForMainWindow();
    waitForStartLines();
  }

  // Under the sanitizers on a loaded machine the start (every program
  // compiled, the whole scene drawn once) can take over half a minute.
  void waitForStartLines() {
    for (int i = 0; i < 1800 && demo_->outputLines().size() < kStartLines; ++i) pause(50);
    const std::vector<std::string> lines = demo_->outputLines();
    ASSERT_GE(lines.size(), kStartLines) << demo_->errors();
    ASSERT_EQ(lines[kStartLines - 1].rfind("PintDist: ", 0), 0u) << lines[kStartLines - 1];
  }

  // The focus distance the demo started with.
  double startFocus() const {
    const std::vector<std::string> lines = demo_->outputLines();
    return lines.size() > 2 ? std::atof(lines[2].c_str() + std::string("PintCenter: ").size()) : 0.0;
  }

  void launch(const std::string &workingDirectory, const std::string &programDirectory,
              const std::vector<std::string> &arguments = {}, const std::vector<std::string> &environment = {}) {
    demo_ = std::make_unique<DemoProcess>(workingDirectory, programDirectory, arguments, environment);
  }

  void waitForMainWindow() {
    for (int i = 0; i < 600 && window_ == 0; ++i) {
      const std::string found = commandOutput("xdotool search --onlyvisible --name '^VY TEST$' 2>/dev/null");
      if (!found.empty()) window_ = std::stoul(found);
      else pause(50);
    }
    ASSERT_NE(window_, 0u) << demo_->errors();
  }

  XWindowAttributes attributes() {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window_, &a);
    return a;
  }

  // Moves the pointer to a point given relative to the demo window.
  void pointerAt(int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(rootX) + " " + std::to_string(rootY)));
    pause(100);
  }

  void holdKey(char key, int milliseconds) {
    const std::string k(1, key);
    ASSERT_TRUE(xdotool("keydown " + k));
    pause(milliseconds);
    ASSERT_TRUE(xdotool("keyup " + k));
    pause(150);
  }

  // Lines printed since `from`, after giving the demo time to print them.
  std::vector<std::string> linesAfter(size_t from) {
    pause(300);
    std::vector<std::string> lines = demo_->outputLines();
    if (from >= lines.size()) return {};
    return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
  }

  // Holds a key down until the demo prints (frames can be slow on a
  // software renderer), keeps it down a little longer, releases it and
  // returns what was printed since `from`. The demo takes keys from its
  // first frame on, which its start lines follow, so the press waits for
  // them. A press the demo shows no sign of within kPressAnswerMilliseconds
  // is let go and made again, kPressAttempts times at most; a frame takes a
  // second or two at most even sanitized, so a press that was seen has
  // printed long before it would be made again.
  std::vector<std::string> pressUntilPrinted(char key, size_t from, int extraMilliseconds = 200) {
    waitForStartLines();
    const std::string k(1, key);
    const auto printed = [&] { return demo_->outputLines().size() > from; };
    for (int attempt = 0; attempt < kPressAttempts && !printed(); ++attempt) {
      if (attempt > 0) {
        EXPECT_TRUE(xdotool("keyup " + k));
        pause(100);
      }
      EXPECT_TRUE(xdotool("keydown " + k));
      for (int waited = 0; waited < kPressAnswerMilliseconds && !printed(); waited += 50) pause(50);
    }
    pause(extraMilliseconds);
    EXPECT_TRUE(xdotool("keyup " + k));
    return linesAfter(from);
  }

  void closeWindow() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
  }

  void expectCleanExitAfterClose() {
    closeWindow();
    int status = -1;
    ASSERT_TRUE(demo_->waitForExit(&status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << demo_->errors();
  }

  // "Size: ", "Weight: ", "PintCenter: ", "PintDist: ".
  static constexpr size_t kStartLines = 4;
  static constexpr int kPressAttempts = 3;
  static constexpr int kPressAnswerMilliseconds = 10000;

  Display *display_ = nullptr;
  std::unique_ptr<DemoProcess> demo_;
  Window window_ = 0;
};

}  // namespace vy_test
