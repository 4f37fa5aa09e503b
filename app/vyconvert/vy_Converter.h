// The model file converter behind vyconvert: reads a file in any format the
// toolkit reads and writes it in any format the toolkit writes, telling
// the counts it read and wrote, or why it could not.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class vy_Converter {
 public:
  // The formats, told by the file name's extension.
  enum Format { VY_FORMAT_UNKNOWN, VY_FORMAT_MQO, VY_FORMAT_STL, VY_FORMAT_VRML, VY_FORMAT_DXF,
                VY_FORMAT_DATA };

  // Exit statuses of run.
  static constexpr int kSuccess = 0;
  static constexpr int kFileFailed = 1;  // the input could not be read or the output written
  static constexpr int kBadUsage = 2;    // wrong arguments

  struct Options {
    std::string input;
    std::string output;
    bool merge = false;             // join corners that share a position
    std::string object;             // Metasequoia object; empty: the file's first
    bool solid = false;             // convert through a half-edge solid
    bool binary = false;            // binary STL or binary data file
    bool trianglesAsThree = false;  // DXF triangles without a repeated fourth corner
    bool splitQuads = false;        // VRML: a solid's quadrilaterals as two triangles
    bool palette = false;           // the shape draws with the file's materials
    bool help = false;
  };

  static Format formatOf(const std::string &file);
  static const char *formatName(Format format);
  static std::string usage();

  // Reads the arguments (without the program name); false, with the reason
  // in error, for arguments that make no conversion.
  static bool parseArguments(const std::vector<std::string> &arguments, Options *options,
                             std::string *error);

  // The whole program: arguments in, messages to out and err, the exit
  // status back.
  static int run(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);
  static int convert(const Options &options, std::ostream &out, std::ostream &err);

  // The names of the objects of a Metasequoia file, in file order.
  static std::vector<std::string> mqoObjectNames(const std::string &file);
};
