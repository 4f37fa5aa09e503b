// The record of a solid's topology changes: a stack of commands whose
// values live in five shared arrays, with a current index that undo moves
// back and redo forward. Recording a command after an undo discards the
// commands after the current one (the redo tail).
//
// While a command is open (between Open and Close) the history can only be
// pushed to, closed, cleared or printed; reading or moving it is refused
// with "Command Open Error.".
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_Command.h>
#include <toolkit/solid/vy_OperationRecorder.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class vy_History : public vy_OperationRecorder {
 public:
  vy_History() = default;
  ~vy_History() override = default;

  // Starts recording a command after the current one, discarding the redo
  // tail; false when one is already open.
  bool Open(int code);
  // False when none is open.
  bool Close();
  void PushBool(bool value);
  void PushInt(int value);
  void PushVec(const vy_Vector &value);
  void PushDouble(double value);
  void PushStr(const std::string &value);

  // The index of the current (last applied) command; -1 when none.
  int GetComIndex() const;
  // The current command, or the one at index (0 to the current index); the
  // empty command (code -1) when refused.
  vy_Command GetCom() const;
  vy_Command GetCom(int index) const;
  // Values by absolute index into their arrays.
  bool GetBool(int index) const;
  int GetInt(int index) const;
  vy_Vector GetVec(int index) const;
  double GetDouble(int index) const;
  std::string GetStr(int index) const;

  // The current command ends an undo step (or no longer does).
  void SetMark(bool mark);
  bool GetMarkStatus() const;
  // One command back or forward; false at the end.
  bool Undo();
  bool Redo();
  // n commands back or forward, stopping at the ends (a negative n is
  // ignored).
  bool Undo(int n);
  bool Redo(int n);

  void Clear();
  void PrintSize() const;
  void Print() const;

  // --- beyond the command stack's own interface
  // Every command recorded, the redo tail included.
  int getCommandCount() const { return static_cast<int>(commands_.size()); }
  // The values of command index (any recorded one), as one view.
  vy_CommandValues getValues(int index) const;
  // Drops the commands from index on with their values (current stays
  // below index).
  void truncate(int index);
  // Bytes held for commands and values.
  std::size_t memoryBytes() const;

  // vy_OperationRecorder: one closed command with the given values.
  void record(const vy_CommandValues &command) override;
  void clear() override { Clear(); }

 private:
  bool refuseWhenOpen(const char *operation, int code) const;
  // The end (one past) of command index's values in each array: the next
  // command's start, or the array's size after the last command.
  int valuesEnd(int index, int (vy_Command::*start)() const, std::size_t arraySize) const;
  int boolEnd(int index) const;
  int intEnd(int index) const;
  int vecEnd(int index) const;
  int doubleEnd(int index) const;
  int strEnd(int index) const;

  std::vector<vy_Command> commands_;
  std::vector<std::uint8_t> bools_;
  std::vector<std::int32_t> ints_;
  std::vector<vy_Vector> vectors_;
  std::vector<double> doubles_;
  std::vector<std::string> strings_;
  int current_ = -1;
  bool open_ = false;
};
