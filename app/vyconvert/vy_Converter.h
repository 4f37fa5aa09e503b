// The model file converter behind vyconvert: reads a file in any format the
// toolkit reads and writes it in any format the toolkit writes (both by
// vy_ModelFile), telling the counts it read and wrote, or why it could not.
// What it adds is the command line and the choice of shape: a face set,
// or a half-edge solid where the options or the data file need one.
#pragma once

#include <toolkit/io/vy_ModelFile.h>

#include <iosfwd>
#include <string>
#include <vector>

class vy_Converter {
 public:
  // Exit statuses of run.
  static constexpr int kSuccess = 0;
  static constexpr int kFileFailed = 1;  // the input could not be read or the output written
  static constexpr int kBadUsage = 2;    // wrong arguments

  struct Options {
    std::string input;
    std::string output;
    vy_ModelFile::ReadOptions read;
    vy_ModelFile::WriteOptions write;
    bool solid = false;  // convert through a half-edge solid
    bool help = false;
  };

  static std::string usage();

  // Reads the arguments (without the program name); false, with the reason
  // in error, for arguments that make no conversion.
  static bool parseArguments(const std::vector<std::string> &arguments, Options *options,
                             std::string *error);

  // The whole program: arguments in, messages to out and err, the exit
  // status back.
  static int run(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);
  // Toolkit reports made on the way are gathered into the lines of the
  // problems they belong to (or a note when the conversion went through).
  static int convert(const Options &options, std::ostream &out, std::ostream &err);

 private:
  static int convertQuietly(const Options &options, vy_ModelFormat from, vy_ModelFormat to,
                            std::ostream &out, std::ostream &err);
};
