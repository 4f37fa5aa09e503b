// The X display of a window test program. Including this header registers a
// GoogleTest environment that starts one private Xvfb before the first test
// and points DISPLAY at it, whatever display the caller had. Every test of
// the program then shares that one server, so FLTK's display connection
// stays valid from the first test to the last, and test programs running
// side by side never see each other's windows, pointer or keyboard. The
// server ends with the test program, also when the program crashes.
//
// The header also gives every test of such a program a time limit: a test
// still running after kTestTimeLimitSeconds ends the program with a message
// naming it, so a wait for an event that never comes cannot hang a run.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace vy_test {

class DisplayEnvironment : public ::testing::Environment {
 public:
  static constexpr int kStartTimeoutMilliseconds = 30000;

  void SetUp() override {
    const std::string display = startServer();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start; is it installed?";
    setenv("DISPLAY", display.c_str(), 1);
    // Mesa's shader cache writes from a thread of its own; one still running
    // when a sanitized program (the test or the demo it starts) exits trips
    // LeakSanitizer's stop-the-world, so window tests go without the cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    name() = display;
  }

  // ":N" once the server runs, empty before.
  static std::string &name() {
    static std::string display;
    return display;
  }

 private:
  static std::string startServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      // The server must not outlive the test program.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      fcntl(fds[1], F_SETFD, 0);  // the server writes its number here
      const int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
      }
      const std::string fd = std::to_string(fds[1]);
      // -noreset: no server reset when the last client leaves between tests.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char *>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return {};
    }
    const std::string number = readLine(fds[0], kStartTimeoutMilliseconds);
    close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
  }

  // The first line the server writes, or empty when it writes none in time.
  static std::string readLine(int fd, int timeoutMilliseconds) {
    std::string line;
    pollfd request{fd, POLLIN, 0};
    while (poll(&request, 1, timeoutMilliseconds) == 1) {
      char c = 0;
      if (read(fd, &c, 1) != 1) return {};
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }
};

// Ends the program when one test runs longer than its time limit.
class TestTimeLimit : public ::testing::EmptyTestEventListener {
 public:
  static constexpr unsigned kTestTimeLimitSeconds = 180;

  void OnTestStart(const ::testing::TestInfo &test) override {
    std::snprintf(message(), kMessageSize, "\n%s.%s did not end within %u s: test program stopped\n",
                  test.test_suite_name(), test.name(), kTestTimeLimitSeconds);
    std::signal(SIGALRM, &expired);
    alarm(kTestTimeLimitSeconds);
  }
  void OnTestEnd(const ::testing::TestInfo &) override { alarm(0); }

 private:
  static constexpr std::size_t kMessageSize = 512;
  static char *message() {
    static char text[kMessageSize];
    return text;
  }
  static void expired(int) {
    const char *text = message();
    if (write(2, text, std::strlen(text)) < 0) {
    }
    _exit(124);
  }
};

// True once the program's private X server runs; window fixtures assert it.
inline bool haveTestDisplay() { return !DisplayEnvironment::name().empty(); }

namespace detail {
inline const bool displayRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimeLimit);
  return true;
}();
}  // namespace detail

}  // namespace vy_test
