// Writes a solid's topology store as the toolkit's data file: every slot of
// the four element kinds (released slots included) with their links,
// materials, positions, point sizes and line widths, and the state of the
// four ID allocators, so that the store read back has the same elements
// under the same IDs and hands out the same next IDs.
//
// The text form starts with "$VY_DATA_FILE$" and "$VER: 2 0 1 $"; the
// binary form with the 32-bit integers 0x0556B00B, 2, 0, 1. Binary values
// are little-endian 32-bit integers and 64-bit doubles without padding.
// Text doubles carry the fewest significant digits that read back as the
// same double (%g's notation, exponent where it is shorter). Every write
// and the close are checked.
#pragma once

#include <toolkit/io/vy_ParserBase.h>

#include <string>

class vy_DataBase;
class vy_OutputFile;

enum vy_DataFileForm { VY_DATA_TEXT = 0, VY_DATA_BINARY = 1, VY_DATA_UNKNOWN = 2 };

class vy_FileOutput : public vy_ParserBase {
 public:
  static constexpr int kBinaryMagic = 0x0556B00B;
  static constexpr int kVersion[3] = {2, 0, 1};

  explicit vy_FileOutput(const vy_DataBase *store = nullptr) : store_(store) {}
  ~vy_FileOutput() override = default;

  void setDataBase(const vy_DataBase *store) { store_ = store; }
  // mode: VY_DATA_TEXT or VY_DATA_BINARY; false for another mode, without a
  // store, when the file cannot be created or a write fails.
  bool write(const std::string &file, int mode) const;
  // The parts, for writing into a file that is already open.
  bool writeHeader(vy_OutputFile &out, int mode) const;
  bool writeContent(vy_OutputFile &out, int mode) const;

 private:
  bool writeText(vy_OutputFile &out) const;
  bool writeBinary(vy_OutputFile &out) const;

  const vy_DataBase *store_ = nullptr;
  // Point sizes and line widths are always written.
  bool withSizes_ = true;
};
