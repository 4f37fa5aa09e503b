// One entry of a solid's operation history: the operation code and where
// the command's values begin in each of the history's value arrays (they
// run up to the next command's starts). A marked command ends an undo step.
#pragma once

class vy_Command {
 public:
  vy_Command() = default;
  explicit vy_Command(int code) : code_(code) {}
  vy_Command(const vy_Command &) = default;
  vy_Command &operator=(const vy_Command &) = default;
  virtual ~vy_Command() = default;

  // -1 for the empty command.
  int getCode() const { return code_; }
  void setCode(int code) { code_ = code; }
  int getBoolStart() const { return boolStart_; }
  int getIntStart() const { return intStart_; }
  int getVecStart() const { return vecStart_; }
  int getDoubleStart() const { return doubleStart_; }
  int getStrStart() const { return strStart_; }
  void setStarts(int bools, int ints, int vectors, int doubles, int strings) {
    boolStart_ = bools, intStart_ = ints, vecStart_ = vectors, doubleStart_ = doubles, strStart_ = strings;
  }
  bool getMark() const { return mark_; }
  void setMark(bool mark) { mark_ = mark; }

 private:
  int code_ = -1;
  int boolStart_ = 0;
  int intStart_ = 0;
  int vecStart_ = 0;
  int doubleStart_ = 0;
  int strStart_ = 0;
  bool mark_ = false;
};
