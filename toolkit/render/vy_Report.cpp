// The core of the report facility: records, queue, modes and the output to
// the standard streams and the report file. Windows come in through the
// attached listener only, so this builds without FLTK.
#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <iterator>

namespace {

// Formatted reports keep at most this many characters.
constexpr int kReportTextLimit = 1023;
// The code line's buffer holds this many characters plus the terminator.
constexpr int kErrorCodeLineLimit = 63;

std::string formatV(int limit, const char *format, va_list args) {
  // One extra byte for the terminator that vsnprintf always writes.
  std::string out(static_cast<size_t>(limit) + 1, '\0');
  int n = std::vsnprintf(&out[0], out.size(), format, args);
  // vsnprintf answers the full length it wanted, so a 1500-character result is cut to the limit of
  // 1023; an encoding error (negative) gives an empty string.
  out.resize(n < 0 ? 0 : std::min(n, limit));
  return out;
}

// The process-wide reporter. Created on first use and never destroyed before
// the last report (a function-local static outlives every caller's statics
// constructed before it was first used).
class vy_Reporter {
 public:
  ~vy_Reporter() {
    if (fileOpen_) std::fclose(file_);
  }

  void report(vy_ReportRecord record) {
    // In VY_REPORT_NONE a report is dropped, not queued.
    if (mode_ == VY_REPORT_NONE) return;
    queue_.push_back(std::move(record));
    // flush shows only the front record, so in an immediate mode any records left from a queued
    // mode come out first, one per new report.
    if (isImmediate(mode_)) flush();
  }

  // Shows one record per call, the oldest first; a caller drains the queue by calling until it
  // answers false. In VY_REPORT_NONE the queue is kept untouched.
  bool flush() {
    if (mode_ == VY_REPORT_NONE || queue_.empty()) return false;
    std::string text = queue_.front().text();
    queue_.pop_front();
    // The record is already off the queue, so in file mode without an open file, or in a mode
    // output does not handle, the record is removed and nothing is written.
    output(text);
    return true;
  }

  bool setFile(const std::string &name) {
    // The old file is closed even when the new one then fails to open, which leaves file mode with
    // nowhere to write.
    if (fileOpen_) std::fclose(file_);
    // Append mode keeps the reports already in the file.
    file_ = std::fopen(name.c_str(), "a");
    fileOpen_ = file_ != nullptr;
    return fileOpen_;
  }

  // Any int is stored as it stands. A value outside vy_ReportMode is not immediate, so its reports
  // queue and are then dropped by flush.
  int mode_ = VY_REPORT_NONE;
  std::deque<vy_ReportRecord> queue_;
  vy_ReportListener *listener_ = nullptr;  // not owned

 private:
  static bool isImmediate(int mode) {
    // These are the five modes without the _QUEUED suffix. VY_REPORT_FILE has no queued twin, so
    // file reports are always written at once.
    return mode == VY_REPORT_ALERT || mode == VY_REPORT_STDERR ||
           mode == VY_REPORT_STDOUT || mode == VY_REPORT_WINDOW ||
           mode == VY_REPORT_FILE;
  }

  // The alert and window modes fall back to standard error while no
  // listener is attached.
  void output(const std::string &text) {
    switch (mode_) {
      case VY_REPORT_ALERT:
      case VY_REPORT_ALERT_QUEUED:
        listener_ ? listener_->showAlert(text) : writeLine(stderr, text);
        break;
      case VY_REPORT_STDERR:
      case VY_REPORT_STDERR_QUEUED: writeLine(stderr, text); break;
      case VY_REPORT_STDOUT:
      case VY_REPORT_STDOUT_QUEUED: writeLine(stdout, text); break;
      case VY_REPORT_WINDOW:
      case VY_REPORT_WINDOW_QUEUED:
        listener_ ? listener_->addText(text) : writeLine(stderr, text);
        break;
      case VY_REPORT_FILE:
        if (fileOpen_) {
          writeLine(file_, text);
          // The flush after each report puts the report in the file before the next one is taken.
          std::fflush(file_);
        }
        break;
      default: break;
    }
  }

  static void writeLine(FILE *stream, const std::string &text) {
    std::fprintf(stream, "%s\n", text.c_str());
  }

  bool fileOpen_ = false;
  FILE *file_ = nullptr;
};

vy_Reporter &reporter() {
  static vy_Reporter instance;
  return instance;
}

}  // namespace

std::string vy_ReportRecord::text() const {
  if (!hasOrigin) return message;
  char codeLine[kErrorCodeLineLimit + 1];
  // Code 5 gives " -- ErrorCode 5" and a newline.
  std::snprintf(codeLine, sizeof codeLine, " -- ErrorCode %d\n", code);
  // For example "vy_PickData::getModel -- ErrorCode 1", a newline, then "Record Index Error.".
  return className + "::" + operationName + codeLine + message;
}

// --- free functions

void vy_ReportError(std::string className, std::string operationName, int code,
                    std::string message) {
  // The record is marked as having an origin, so its text carries the class, the operation and the
  // code.
  reporter().report({std::move(className), std::move(operationName), code, std::move(message), true});
}

void vy_ReportError(std::string className, std::string operationName, int code) {
  // The empty message makes the text end right after the code line's newline.
  vy_ReportError(std::move(className), std::move(operationName), code, std::string());
}

void vy_ReportMessage(std::string message) {
  // A plain message has no origin and code -1, so its text is the message alone.
  reporter().report({std::string(), std::string(), -1, std::move(message), false});
}

void vy_ReportFormatted(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // Output longer than kReportTextLimit is cut before it is queued.
  std::string text = formatV(kReportTextLimit, format, args);
  va_end(args);
  vy_ReportMessage(std::move(text));
}

bool vy_FlushReport() { return reporter().flush(); }

// Changing the mode neither flushes nor empties the queue; waiting records are shown in whatever
// mode is set when they are flushed.
void vy_SetReportMode(int mode) { reporter().mode_ = mode; }

int vy_GetReportMode() { return reporter().mode_; }

void vy_SetReportListener(vy_ReportListener *listener) { reporter().listener_ = listener; }

vy_ReportListener *vy_GetReportListener() { return reporter().listener_; }

bool vy_SetReportFile(std::string fileName) { return reporter().setFile(fileName); }

std::string vy_FormatString(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = formatV(kReportTextLimit, format, args);
  va_end(args);
  return text;
}

int vy_GetReportQueueSize() { return static_cast<int>(reporter().queue_.size()); }

std::vector<vy_ReportRecord> vy_TakeReports() {
  std::deque<vy_ReportRecord> &queue = reporter().queue_;
  std::vector<vy_ReportRecord> taken(std::make_move_iterator(queue.begin()),
                                     std::make_move_iterator(queue.end()));
  // The moved-from entries are cleared, so the queue is empty and nothing taken is shown later.
  queue.clear();
  return taken;
}
