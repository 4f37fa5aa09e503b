/*
 * Keeps undoable commands as vy_Command records that hold start offsets into five value arrays. A
 * command's values run from its starts to the next command's starts, or to the array ends for the
 * last command. Open appends a command after the current one, or reuses the slot of a redo-tail
 * command and cuts the arrays and commands back to that slot. Push calls append values while it is
 * open, and Close ends it. Undo and Redo only move current_, so the values of undone commands stay
 * in place for redo until the next Open or truncate drops them.
 */
#include <toolkit/solid/vy_History.h>

#include <toolkit/render/vy_Report.h>

namespace {

const char *const kClass = "vy_History";

int sizeOf(std::size_t n) { return static_cast<int>(n); }

// Joins values[begin, end) with ", " between head and tail; an empty range gives head followed by
// tail, such as "\tInt = ()".
template <typename T, typename Format>
std::string listText(const char *head, const std::vector<T> &values, int begin, int end,
                     const char *tail, Format format) {
  std::string text = head;
  for (int i = begin; i < end; ++i) {
    if (i > begin) text += ", ";
    text += format(values[static_cast<std::size_t>(i)]);
  }
  return text + tail;
}

}  // namespace

// Returns true, after reporting under the given code, when a command is open; callers then return
// their own refusal value.
bool vy_History::refuseWhenOpen(const char *operation, int code) const {
  if (!open_) return false;
  vy_ReportError(kClass, operation, code, "Command Open Error.");
  return true;
}

// ------------------------------------------------------------- recording

bool vy_History::Open(int code) {
  if (open_) return false;
  // The new command goes right after the current one, which after an Undo is a slot of the redo
  // tail.
  ++current_;
  open_ = true;
  const std::size_t slot = static_cast<std::size_t>(current_);
  // Example: commands 0 to 4, current 2 after two undos. Open makes current 3, and since 3 < 5 the
  // arrays are cut to command 3's starts and the commands to 4. Command 3's starts now equal the
  // array sizes, so only its code and mark change.
  if (slot < commands_.size()) {
    // The slot held a command of the redo tail: its values and those of
    // every later command go.
    const vy_Command &old = commands_[slot];
    bools_.resize(static_cast<std::size_t>(old.getBoolStart()));
    ints_.resize(static_cast<std::size_t>(old.getIntStart()));
    vectors_.resize(static_cast<std::size_t>(old.getVecStart()));
    doubles_.resize(static_cast<std::size_t>(old.getDoubleStart()));
    strings_.resize(static_cast<std::size_t>(old.getStrStart()));
    commands_.resize(slot + 1);
    commands_[slot].setCode(code);
    commands_[slot].setMark(false);
    return true;
  }
  // Here slot equals the command count, because current_ never passes the last index, so a new
  // command starts at the current array ends.
  vy_Command command(code);
  command.setStarts(sizeOf(bools_.size()), sizeOf(ints_.size()), sizeOf(vectors_.size()),
                    sizeOf(doubles_.size()), sizeOf(strings_.size()));
  commands_.push_back(command);
  return true;
}

bool vy_History::Close() {
  if (!open_) return false;
  open_ = false;
  return true;
}

void vy_History::PushBool(bool value) {
  if (!open_) return vy_ReportError(kClass, "PushBool", 1, "Command Open Error.");
  // Bools are kept as bytes 1 and 0.
  bools_.push_back(value ? 1 : 0);
}

void vy_History::PushInt(int value) {
  if (!open_) return vy_ReportError(kClass, "PushInt", 1, "Command Open Error.");
  ints_.push_back(value);
}

void vy_History::PushVec(const vy_Vector &value) {
  if (!open_) return vy_ReportError(kClass, "PushVec", 1, "Command Open Error.");
  vectors_.push_back(value);
}

void vy_History::PushDouble(double value) {
  if (!open_) return vy_ReportError(kClass, "PushDouble", 1, "Command Open Error.");
  doubles_.push_back(value);
}

void vy_History::PushStr(const std::string &value) {
  if (!open_) return vy_ReportError(kClass, "PushStr", 1, "Command Open Error.");
  strings_.push_back(value);
}

// Open drops the redo tail here too. Only ints, bools and vectors are copied, so the command's
// doubles and strings are empty. When a command is already open, Open fails and the values are
// dropped without a report.
void vy_History::record(const vy_CommandValues &command) {
  if (!Open(command.code)) return;
  ints_.insert(ints_.end(), command.ints, command.ints + command.intCount);
  bools_.insert(bools_.end(), command.bools, command.bools + command.boolCount);
  vectors_.insert(vectors_.end(), command.vectors, command.vectors + command.vectorCount);
  Close();
}

// --------------------------------------------------------------- reading

int vy_History::GetComIndex() const {
  if (refuseWhenOpen("GetComIndex", 1)) return -1;
  return current_;
}

vy_Command vy_History::GetCom() const {
  if (refuseWhenOpen("GetCom", 1)) return vy_Command();
  // current_ is -1 when nothing was recorded or everything was undone.
  if (current_ < 0) {
    vy_ReportError(kClass, "GetCom", 2, "Stack Empty Error.");
    return vy_Command();
  }
  return commands_[static_cast<std::size_t>(current_)];
}

vy_Command vy_History::GetCom(int index) const {
  if (refuseWhenOpen("GetCom", 3)) return vy_Command();
  // Indices above current are refused even when recorded in the redo tail; getValues reaches
  // those.
  if (current_ < 0 || index < 0 || index > current_) {
    vy_ReportError(kClass, "GetCom", 4, "Stack OverFlow Error.");
    return vy_Command();
  }
  return commands_[static_cast<std::size_t>(index)];
}

namespace {

// Indices are absolute positions in the array, not limited to the current command or to applied
// commands.
template <typename T>
bool readable(const char *operation, bool open, const std::vector<T> &values, int index) {
  if (open) {
    vy_ReportError(kClass, operation, 1, "Command Open Error.");
    return false;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
    vy_ReportError(kClass, operation, 2, "Stack OverFlow Error.");
    return false;
  }
  return true;
}

}  // namespace

bool vy_History::GetBool(int index) const {
  // On refusal the results are true, -1, the zero vector, 0.0 and the empty string.
  return readable("GetBool", open_, bools_, index) ? bools_[static_cast<std::size_t>(index)] != 0 : true;
}

int vy_History::GetInt(int index) const {
  return readable("GetInt", open_, ints_, index) ? ints_[static_cast<std::size_t>(index)] : -1;
}

vy_Vector vy_History::GetVec(int index) const {
  return readable("GetVec", open_, vectors_, index) ? vectors_[static_cast<std::size_t>(index)]
                                                    : vy_Vector(0, 0, 0);
}

double vy_History::GetDouble(int index) const {
  return readable("GetDouble", open_, doubles_, index) ? doubles_[static_cast<std::size_t>(index)] : 0.0;
}

std::string vy_History::GetStr(int index) const {
  return readable("GetStr", open_, strings_, index) ? strings_[static_cast<std::size_t>(index)]
                                                    : std::string();
}

// Example: command 1 starts its ints at 4 and command 2 at 7, so command 1's ints end at 7 and it
// has 3 of them. The member pointer picks which array's start is read.
int vy_History::valuesEnd(int index, int (vy_Command::*start)() const, std::size_t arraySize) const {
  const std::size_t next = static_cast<std::size_t>(index) + 1;
  return next < commands_.size() ? (commands_[next].*start)() : sizeOf(arraySize);
}
int vy_History::boolEnd(int index) const { return valuesEnd(index, &vy_Command::getBoolStart, bools_.size()); }
int vy_History::intEnd(int index) const { return valuesEnd(index, &vy_Command::getIntStart, ints_.size()); }
int vy_History::vecEnd(int index) const { return valuesEnd(index, &vy_Command::getVecStart, vectors_.size()); }
int vy_History::doubleEnd(int index) const {
  return valuesEnd(index, &vy_Command::getDoubleStart, doubles_.size());
}
int vy_History::strEnd(int index) const { return valuesEnd(index, &vy_Command::getStrStart, strings_.size()); }

// The pointers point into the arrays, so any push, resize or truncate that reallocates or shrinks
// them leaves a held view dangling. Doubles and strings are not part of the view.
vy_CommandValues vy_History::getValues(int index) const {
  vy_CommandValues values;
  if (index < 0 || index >= getCommandCount()) return values;
  const vy_Command &c = commands_[static_cast<std::size_t>(index)];
  values.code = c.getCode();
  values.ints = ints_.data() + c.getIntStart();
  values.intCount = intEnd(index) - c.getIntStart();
  values.bools = bools_.data() + c.getBoolStart();
  values.boolCount = boolEnd(index) - c.getBoolStart();
  values.vectors = vectors_.data() + c.getVecStart();
  values.vectorCount = vecEnd(index) - c.getVecStart();
  return values;
}

// ---------------------------------------------------------------- moving

void vy_History::SetMark(bool mark) {
  // With no current command, nothing happens and nothing is reported.
  if (refuseWhenOpen("SetMark", 1) || current_ < 0) return;
  commands_[static_cast<std::size_t>(current_)].setMark(mark);
}

bool vy_History::GetMarkStatus() const {
  if (refuseWhenOpen("GetMarkStatus", 1) || current_ < 0) return false;
  return commands_[static_cast<std::size_t>(current_)].getMark();
}

bool vy_History::Undo() {
  // Only the index moves; the values of the undone command remain for Redo.
  if (refuseWhenOpen("Undo", 1) || current_ < 0) return false;
  --current_;
  return true;
}

bool vy_History::Redo() {
  if (refuseWhenOpen("Redo", 1) || current_ + 1 >= getCommandCount()) return false;
  ++current_;
  return true;
}

bool vy_History::Undo(int n) {
  if (refuseWhenOpen("Undo", 2)) return false;
  // Example: with current 2, n = 5 gives -1 and n = 1 gives 1. The call returns true even when
  // nothing moves.
  if (n > 0) current_ = n > current_ ? -1 : current_ - n;
  return true;
}

bool vy_History::Redo(int n) {
  if (refuseWhenOpen("Redo", 2)) return false;
  const int last = getCommandCount() - 1;
  // Example: with last 4 and current 1, n = 10 gives 4. With no commands, last is -1 and current
  // stays -1.
  if (n > 0) current_ = n > last - current_ ? last : current_ + n;
  return true;
}

void vy_History::truncate(int index) {
  if (index < 0 || index >= getCommandCount()) return;
  // The arrays are cut to the first dropped command's starts, which removes that command's values
  // and all later ones.
  const vy_Command &first = commands_[static_cast<std::size_t>(index)];
  bools_.resize(static_cast<std::size_t>(first.getBoolStart()));
  ints_.resize(static_cast<std::size_t>(first.getIntStart()));
  vectors_.resize(static_cast<std::size_t>(first.getVecStart()));
  doubles_.resize(static_cast<std::size_t>(first.getDoubleStart()));
  strings_.resize(static_cast<std::size_t>(first.getStrStart()));
  commands_.resize(static_cast<std::size_t>(index));
  // Example: truncating at 3 with current 4 leaves current 2.
  if (current_ >= index) current_ = index - 1;
}

void vy_History::Clear() {
  commands_.clear();
  bools_.clear();
  ints_.clear();
  vectors_.clear();
  doubles_.clear();
  strings_.clear();
  current_ = -1;
  // Clear also ends an open command.
  open_ = false;
}

std::size_t vy_History::memoryBytes() const {
  // Capacities are counted rather than sizes, plus each string's own buffer capacity, so the
  // result reflects reserved memory.
  std::size_t bytes = commands_.capacity() * sizeof(vy_Command) + bools_.capacity() +
                      ints_.capacity() * sizeof(std::int32_t) + vectors_.capacity() * sizeof(vy_Vector) +
                      doubles_.capacity() * sizeof(double) + strings_.capacity() * sizeof(std::string);
  for (const std::string &s : strings_) bytes += s.capacity();
  return bytes;
}

// -------------------------------------------------------------- printing

void vy_History::PrintSize() const {
  vy_ReportFormatted("ComSize = %d", getCommandCount());
  vy_ReportFormatted("boolSize = %d", sizeOf(bools_.size()));
  vy_ReportFormatted("intSize = %d", sizeOf(ints_.size()));
  vy_ReportFormatted("vecSize = %d", sizeOf(vectors_.size()));
}

void vy_History::Print() const {
  // Only applied commands up to current are printed; the redo tail is left out.
  for (int i = 0; i <= current_; ++i) {
    const vy_Command &c = commands_[static_cast<std::size_t>(i)];
    vy_ReportFormatted("Com[%d] (%d) = ", i, c.getCode());
    vy_ReportMessage(listText("\tBool = (", bools_, c.getBoolStart(), boolEnd(i), ")",
                              [](std::uint8_t b) { return std::string(b ? "t" : "f"); }));
    vy_ReportMessage(listText("\tInt = (", ints_, c.getIntStart(), intEnd(i), ")",
                              [](int v) { return vy_FormatString("%d", v); }));
    vy_ReportMessage(listText("\tVec = (", vectors_, c.getVecStart(), vecEnd(i), ");", [](const vy_Vector &v) {
      return vy_FormatString("(%g, %g, %g)", v.x, v.y, v.z);
    }));
    vy_ReportMessage(listText("\tdouble = (", doubles_, c.getDoubleStart(), doubleEnd(i), ");",
                              [](double d) { return vy_FormatString("%f", d); }));
    vy_ReportMessage(listText("\tString = (", strings_, c.getStrStart(), strEnd(i), ");",
                              [](const std::string &s) { return s; }));
  }
}
