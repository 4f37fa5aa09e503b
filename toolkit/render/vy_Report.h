// The toolkit's report facility: every class reports misuse through
// vy_ReportError; the report mode decides where (and when) a report shows.
// It needs no window system: the windows that show reports are attached
// from the renderer (vy_ReportListener).
#pragma once

#include <string>
#include <vector>

// Where a report goes, and whether at once or on vy_FlushReport.
enum vy_ReportMode {
  VY_REPORT_NONE = 0,
  VY_REPORT_ALERT = 1,
  VY_REPORT_ALERT_QUEUED = 2,
  VY_REPORT_STDERR = 3,
  VY_REPORT_STDERR_QUEUED = 4,
  VY_REPORT_STDOUT = 5,
  VY_REPORT_STDOUT_QUEUED = 6,
  VY_REPORT_WINDOW = 7,
  VY_REPORT_WINDOW_QUEUED = 8,
  VY_REPORT_FILE = 9
};

// One queued report.
struct vy_ReportRecord {
  std::string className;
  std::string operationName;
  int code = -1;
  std::string message;
  bool hasOrigin = false;

  // "Class::operation -- ErrorCode n\nmessage", or the message alone.
  std::string text() const;
};

// Shows the reports of the alert modes (1, 2) and the window modes (7, 8);
// the report facility writes the other modes itself. The renderer attaches
// FLTK's alert and the "VY Error Window" to every program that links the
// whole toolkit; with no listener attached (a program of the toolkit's core
// alone) those modes write to standard error instead.
class vy_ReportListener {
 public:
  virtual ~vy_ReportListener() = default;
  virtual void showAlert(const std::string &text) = 0;
  virtual void addText(const std::string &text) = 0;
};

// Not owned: the listener outlives its attachment. Null detaches.
void vy_SetReportListener(vy_ReportListener *listener);
vy_ReportListener *vy_GetReportListener();

// Report functions.
void vy_ReportError(std::string className, std::string operationName, int code,
                    std::string message);
void vy_ReportError(std::string className, std::string operationName, int code);
void vy_ReportMessage(std::string message);
void vy_ReportFormatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
bool vy_FlushReport();
void vy_SetReportMode(int mode);
int vy_GetReportMode();
bool vy_SetReportFile(std::string fileName);
std::string vy_FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Number of reports waiting in the queue (for diagnostics and tests).
int vy_GetReportQueueSize();
// Takes the waiting reports out of the queue, oldest first, without
// showing them: a program that gathers the reports of an operation (in a
// queued mode) shows them in its own words.
std::vector<vy_ReportRecord> vy_TakeReports();
