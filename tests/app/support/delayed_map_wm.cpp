// A window manager that does nothing but map windows late, like a busy
// desktop does: every request to map a top-level window is granted only
// after a delay drawn between the two limits given (milliseconds).
// Configure requests are granted at once, unchanged.
//
// Usage: delayed_map_wm MIN_MS MAX_MS [SEED]
// Prints "ready" on standard output once it manages the screen, and runs
// until the X server goes away or it is terminated.
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct PendingMap {
  Window window;
  Clock::time_point due;
};

bool anotherManagerRuns = false;

int onStartupError(Display *, XErrorEvent *error) {
  if (error->error_code == BadAccess) anotherManagerRuns = true;
  return 0;
}

// Windows can vanish between request and mapping; that is not our fault.
int ignoreError(Display *, XErrorEvent *) { return 0; }

void grantConfigure(Display *display, const XConfigureRequestEvent &request) {
  XWindowChanges changes{};
  changes.x = request.x;
  changes.y = request.y;
  changes.width = request.width;
  changes.height = request.height;
  changes.border_width = request.border_width;
  changes.sibling = request.above;
  changes.stack_mode = request.detail;
  XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
}

int millisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MIN_MS MAX_MS [SEED]\n", argv[0]);
    return 2;
  }
  const int minDelay = std::max(0, std::atoi(argv[1]));
  const int maxDelay = std::max(minDelay, std::atoi(argv[2]));
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  std::uniform_int_distribution<int> delay(minDelay, maxDelay);

  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "delayed_map_wm: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(onStartupError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  if (anotherManagerRuns) {
    std::fprintf(stderr, "delayed_map_wm: another window manager runs\n");
    return 1;
  }
  XSetErrorHandler(ignoreError);
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<PendingMap> pending;
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapRequest) {
        pending.push_back({event.xmaprequest.window, Clock::now() + std::chrono::milliseconds(delay(random))});
      } else if (event.type == ConfigureRequest) {
        grantConfigure(display, event.xconfigurerequest);
      } else if (event.type == CirculateRequest) {
        XCirculateSubwindows(display, event.xcirculaterequest.parent,
                             event.xcirculaterequest.place == PlaceOnTop ? RaiseLowest : LowerHighest);
      }
    }
    const Clock::time_point now = Clock::now();
    for (auto it = pending.begin(); it != pending.end();) {
      if (it->due <= now) {
        XMapWindow(display, it->window);
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
    XFlush(display);

    int timeout = -1;
    for (const PendingMap &p : pending) {
      const int left = millisecondsUntil(p.due);
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (poll(&connection, 1, timeout) < 0) continue;
    if (connection.revents & (POLLHUP | POLLERR)) break;
  }
  XCloseDisplay(display);
  return 0;
}
