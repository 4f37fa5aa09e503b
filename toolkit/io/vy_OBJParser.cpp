/*
 * Reads OBJ text line by line into an intermediate vy_PolygonMesh, resolving face corners, texture
 * coordinates, groups and materials as it goes, then builds the target from that mesh. read and
 * readBytes first reset all per-read state, then readInput runs parse, which joins backslash
 * continuations and dispatches each statement through parseLine and parseStatement. Each mtllib
 * statement loads its MTL files at once, filling the materials by name, so a later usemtl finds
 * them. finish then checks indices that pointed past the lists when they were read, drops unused
 * vertices or, for a textured face set, pairs positions with texture coordinates, and hands the
 * mesh, palette and texture to the target. A failure at any step clears the target and the mesh.
 */
#include <toolkit/io/vy_OBJParser.h>

#include <toolkit/io/internal/vy_FromChars.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_ParserData.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// The position given to an unreadable v line, which still takes its slot so later indices keep
// their numbering; finish either drops it as unused or refuses the file.
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips blanks and carriage returns from both ends; text of blanks only gives an empty view.
std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (isBlank(text[begin]) || text[begin] == '\r')) ++begin;
  while (end > begin && (isBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

// The first line of a file written as UTF-8 may start with a byte-order
// mark.
std::string_view withoutByteOrderMark(std::string_view line, std::uint64_t number) {
  if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  return line;
}

// Everything from the first '#' on is dropped, so a '#' inside a name also ends the name.
std::string_view withoutComment(std::string_view line) {
  const std::size_t hash = line.find('#');
  return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// Cuts the first word off text.
std::string_view firstWord(std::string_view *text) {
  // Leading blanks are skipped and the word ends at the next blank; text keeps what follows the
  // word, blank included, and the word is empty when only blanks remain.
  std::size_t begin = 0;
  while (begin < text->size() && isBlank((*text)[begin])) ++begin;
  std::size_t end = begin;
  while (end < text->size() && !isBlank((*text)[end])) ++end;
  const std::string_view word = text->substr(begin, end - begin);
  text->remove_prefix(end);
  return word;
}

// Numbers separated by blanks, read one after another.
class NumberScanner {
 public:
  enum class Result { Number, End, Bad };

  // Only pointers into text are kept, so the text must outlive the scanner.
  explicit NumberScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // The next number: a whole word that is a finite decimal number (a plus
  // sign in front and in the exponent allowed, as other writers put them).
  Result next(double *value) {
    while (p_ < end_ && isBlank(*p_)) ++p_;
    if (p_ == end_) return Result::End;
    const char *start = p_;
    // A leading '+' is stepped over here; the check below refuses a second sign after it, as in
    // "+-1".
    if (*p_ == '+') ++p_;
    const auto result = vy_FromChars(p_, end_, *value);
    // Bad when nothing parses, when the word runs on past the number ("1.5abc"), when the value is
    // not finite, or when a '+' is followed by another sign.
    if (result.ec != std::errc() || result.ptr == p_ || (result.ptr < end_ && !isBlank(*result.ptr)) ||
        !std::isfinite(*value) || (p_ > start && (*p_ == '-' || *p_ == '+'))) {
      // After Bad the scanner jumps to the end, so any further call returns End.
      p_ = end_;
      return Result::Bad;
    }
    p_ = result.ptr;
    return Result::Number;
  }

 private:
  const char *p_;
  const char *end_;
};

// Up to max numbers of text: their count, or -1 when a word is no number
// or there are more than max.
int scanNumbers(std::string_view text, double *values, int max) {
  NumberScanner scanner(text);
  int count = 0;
  for (;;) {
    double value = 0;
    const NumberScanner::Result result = scanner.next(&value);
    if (result == NumberScanner::Result::End) return count;
    // The limit is checked only when one more number turns up: with max 3, "1 2 3" gives 3 but "1
    // 2 3 4" gives -1; blank text gives 0.
    if (result == NumberScanner::Result::Bad || count == max) return -1;
    values[count++] = value;
  }
}

// An index of a face corner: an optional minus sign and digits. Moves p
// past it; false when there is none.
bool scanIndex(const char *&p, const char *end, long long *value) {
  // Only digits with an optional '-' are taken, no '+', so "+1" is a bad corner.
  const bool negative = p < end && *p == '-';
  const char *digits = negative ? p + 1 : p;
  long long n = 0;
  const char *q = digits;
  for (; q < end && *q >= '0' && *q <= '9'; ++q) {
    // Stops before 10 * n + 9 could overflow long long; the caller reports such a huge index as a
    // bad corner, and p stays where it was.
    if (n > (LLONG_MAX - 9) / 10) return false;
    n = 10 * n + (*q - '0');
  }
  // A lone '-' or a word without digits reads as no index.
  if (q == digits) return false;
  *value = negative ? -n : n;
  p = q;
  return true;
}

// The toolkit's material, but light grey where the toolkit's is black, as
// a material without Kd shows in other programs.
vy_Material newMaterial() {
  vy_Material material;
  material.setDiffuse(0.8, 0.8, 0.8);
  return material;
}

double clamped(double value, double low, double high) { return std::min(high, std::max(low, value)); }

std::string lowerCase(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "a/b/c.obj" gives "a/b"; a name without any slash gives ".".
std::string folderOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The texture options of a map_ statement, with the count of values each
// takes (at most; -o, -s and -t take one to three numbers).
int optionValues(std::string_view option) {
  static const struct {
    const char *name;
    int values;
  } kOptions[] = {{"-blendu", 1}, {"-blendv", 1}, {"-bm", 1},      {"-boost", 1},
                  {"-cc", 1},     {"-clamp", 1},  {"-imfchan", 1}, {"-mm", 2},
                  {"-o", 3},      {"-s", 3},      {"-t", 3},       {"-texres", 1},
                  {"-type", 1},   {"-colorspace", 1}};
  // A word not in the table gives -1, which textureName takes as the start of the file name.
  for (const auto &o : kOptions)
    if (option == o.name) return o.values;
  return -1;
}

// The file name of a map_ statement, after its options.
std::string_view textureName(std::string_view rest) {
  // Example: "-o 0.5 tex.png" takes "-o" with up to three numbers; "0.5" is consumed, "tex.png" is
  // no number, so the option ends and the next round returns "tex.png" trimmed.
  for (;;) {
    std::string_view probe = rest;
    const std::string_view word = firstWord(&probe);
    const int values = optionValues(word);
    if (values < 0) return trimmed(rest);
    rest = probe;
    for (int k = 0; k < values; ++k) {
      probe = rest;
      const std::string_view value = firstWord(&probe);
      double number = 0;
      const bool isNumber = scanNumbers(value, &number, 1) == 1;
      // -o, -s and -t take as many numbers as follow; the others one word.
      if (value.empty() || (values == 3 && k > 0 && !isNumber)) break;
      rest = probe;
    }
  }
}

}  // namespace

// One MTL file being read.
struct vy_OBJParser::MaterialFile {
  std::string path;
  std::string folder;
  // The line of the MTL file being read, where its failures are placed.
  std::size_t line = 0;
  // An index into the materials list, -1 until the first newmtl.
  int material = -1;       // the material being defined
  bool alphaGiven = false;  // by a "d" statement, which Tr does not override
};

// A null target turns textured reading off and clears the parser data target as well.
void vy_OBJParser::setIFSTexture(vy_IFSTexture *target) {
  ifsTarget_ = target;
  setParserData(target ? target->getFaceSet() : nullptr);
}

// Every per-read field is emptied so a second read on the same parser starts fresh; faceCount_ and
// vertexCount_ are set by finish or zeroed by readInput on failure.
void vy_OBJParser::resetRead() {
  clearReadRecord();
  lineNumber_ = 0;
  joined_.clear();
  mesh_.clear();
  coords_.clear();
  normalCount_ = badNormals_ = 0;
  firstBadNormalLine_ = firstNormalLine_ = 0;
  badVertexLines_.clear();
  badCoordLines_.clear();
  badVertices_.clear();
  badCoords_.clear();
  hasColors_ = false;
  cornerCoords_.clear();
  forwardVertex_ = forwardVertexLine_ = forwardCoord_ = forwardCoordLine_ = 0;
  forwardNormal_ = forwardNormalLine_ = 0;
  material_ = group_ = -1;
  groupNames_.clear();
  groupIndex_.clear();
  materialNames_.clear();
  materials_.clear();
  materialTextures_.clear();
  materialFolders_.clear();
  materialIndex_.clear();
  cut_ = vy_PolygonMesh::CutCounts();
  groups_.clear();
  textureFile_.clear();
  seamDuplicates_.clear();
}

bool vy_OBJParser::read(const std::string &file, bool flag) {
  resetRead();
  // The reset comes before the target check, so even a refused read leaves nothing from an earlier
  // one.
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  // folder_ is where mtllib statements look for their files.
  folder_ = folderOf(file);
  Input input;
  return openInput(file, &input) && readInput(input, flag);
}

bool vy_OBJParser::readBytes(std::string_view bytes, const std::string &folder, bool flag) {
  resetRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  // An empty folder turns MTL loading off (see loadMaterialFiles).
  folder_ = folder;
  Input input(bytes);
  return readInput(input, flag);
}

bool vy_OBJParser::readInput(Input &input, bool flag) {
  LineReader lines(input);
  bool ok = parse(lines);
  input = Input();  // a file is closed before the shape is built
  ok = ok && finish(flag);
  // A partial read leaves nothing behind: the target's data is cleared and both counts read zero.
  if (!ok) {
    getParserData()->clearData();
    mesh_.clear();
    faceCount_ = vertexCount_ = 0;
  }
  return ok;
}

// ------------------------------------------------------------------ lines

bool vy_OBJParser::parse(LineReader &lines) {
  std::size_t statementLine = 0;
  // statementLine keeps the first line of a continued statement, so a failure inside it is
  // reported at that line.
  auto handle = [&](std::string_view text, std::uint64_t number) {
    lineNumber_ = static_cast<std::size_t>(number);
    text = withoutByteOrderMark(text, number);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    // A backslash at the end joins the next line to this one.
    if (!text.empty() && text.back() == '\\') {
      if (joined_.empty()) statementLine = lineNumber_;
      // The backslash is replaced by a blank: "f 1 2\" followed by "3" becomes "f 1 2 3".
      joined_.append(text.data(), text.size() - 1);
      joined_.push_back(' ');
      return true;
    }
    // joined_ is parsed through a view and cleared only after parseLine returns, since the view
    // points into it.
    if (joined_.empty()) return parseLine(text);
    joined_.append(text.data(), text.size());
    lineNumber_ = statementLine;
    const bool ok = parseLine(joined_);
    joined_.clear();
    return ok;
  };
  // A false from handle, a statement that refused the file, is passed back through forEachLine.
  if (!forEachLine(lines, handle)) return false;
  if (!joined_.empty()) {
    // The last line asked for a continuation that never came.
    lineNumber_ = statementLine;
    const bool ok = parseLine(joined_);
    joined_.clear();
    return ok;
  }
  return true;
}

bool vy_OBJParser::parseLine(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty() || line[0] == '#') return true;
  // The two statements of nearly every line first.
  if (line.size() > 1 && isBlank(line[1])) {
    if (line[0] == 'v') return parseVertex(withoutComment(line.substr(2)));
    if (line[0] == 'f') return parseFace(withoutComment(line.substr(2)));
  }
  std::string_view rest = line;
  const std::string_view keyword = firstWord(&rest);
  return parseStatement(keyword, rest);
}

bool vy_OBJParser::parseStatement(std::string_view keyword, std::string_view rest) {
  if (keyword == "v") return parseVertex(withoutComment(rest));
  // "fo" is read as a face like "f".
  if (keyword == "f" || keyword == "fo") return parseFace(withoutComment(rest));
  if (keyword == "vt") {
    // vt and vn lines never refuse the file here; their bad lines are recorded and judged in
    // finish or pairCoordinates.
    parseTexCoord(withoutComment(rest));
    return true;
  }
  if (keyword == "vn") {
    parseNormal(withoutComment(rest));
    return true;
  }
  if (keyword == "o" || keyword == "g") {
    setGroup(trimmed(withoutComment(rest)));
    return true;
  }
  if (keyword == "usemtl") {
    useMaterial(trimmed(withoutComment(rest)));
    return true;
  }
  // Unlike the other statements, mtllib can refuse the file, through a malformed line in an MTL
  // file.
  if (keyword == "mtllib") return loadMaterialFiles(trimmed(withoutComment(rest)));
  // Every statement not read above is only named in the skipped list, so an unknown keyword never
  // refuses the file.
  if (keyword == "l") {
    noteSkipped("lines (l)", lineNumber_);
  } else if (keyword == "p") {
    noteSkipped("points (p)", lineNumber_);
  } else if (keyword == "s") {
    noteSkipped("smoothing groups (s)", lineNumber_);
  } else {
    noteSkipped(std::string(keyword) + " statements", lineNumber_);
  }
  return true;
}

bool vy_OBJParser::parseVertex(std::string_view rest) {
  const std::size_t index = mesh_.vertexCount();
  // Corners are stored as int, so vertex numbers are capped at INT_MAX.
  if (index >= static_cast<std::size_t>(INT_MAX)) return fail(Failure::TooManyVertices, lineNumber_);
  double values[7];
  const int count = scanNumbers(rest, values, 7);
  // x y z, x y z w (w weighs rational curves only), or x y z r g b.
  const bool good = count == 3 || count == 4 || count == 6;
  if (!good) {
    badVertices_.push_back(index);
    badVertexLines_.push_back(lineNumber_);
    values[0] = values[1] = values[2] = kNotANumber;
  }
  mesh_.positions.insert(mesh_.positions.end(), {values[0], values[1], values[2]});
  // The first six-number line starts the colour list, filling earlier vertices with default
  // colours; from then on every vertex gets one, keeping colors in step with positions.
  if (good && count == 6 && !hasColors_) {
    hasColors_ = true;
    mesh_.colors.assign(index, vy_VertexColor());
  }
  if (hasColors_) {
    vy_VertexColor color;
    if (good && count == 6) {
      color.r = static_cast<float>(values[3]);
      color.g = static_cast<float>(values[4]);
      color.b = static_cast<float>(values[5]);
    }
    mesh_.colors.push_back(color);
  }
  return true;
}

void vy_OBJParser::parseTexCoord(std::string_view rest) {
  double values[3] = {0, 0, 0};
  const int count = scanNumbers(rest, values, 3);
  // An unreadable vt line still adds an entry, so later vt numbering holds; a missing v becomes 0
  // and any w is dropped.
  if (count < 1) {
    badCoords_.push_back(coords_.size());
    badCoordLines_.push_back(lineNumber_);
  }
  coords_.emplace_back(values[0], count >= 2 ? values[1] : 0.0);
}

void vy_OBJParser::parseNormal(std::string_view rest) {
  double values[3];
  // Normals are only counted and checked; their values are not kept.
  if (scanNumbers(rest, values, 3) != 3 && badNormals_++ == 0) firstBadNormalLine_ = lineNumber_;
  if (normalCount_++ == 0) firstNormalLine_ = lineNumber_;
}

// Turns a file index into a 0-based one against count, the entries read so far: with 5 read, -1
// gives 4, -6 is out of range, and 7 gives 6 and is checked later.
bool vy_OBJParser::resolve(long long number, std::size_t count, std::size_t *index,
                           std::size_t *forward, std::size_t *forwardLine) {
  if (number == 0) return fail(Failure::ZeroIndex, lineNumber_);
  if (number < 0) {
    if (static_cast<unsigned long long>(-number) > count) return fail(Failure::IndexOutOfRange, lineNumber_);
    *index = count - static_cast<std::size_t>(-number);
    return true;
  }
  // Above INT_MAX an index could not be stored in an int corner.
  if (number > INT_MAX) return fail(Failure::IndexOutOfRange, lineNumber_);
  *index = static_cast<std::size_t>(number - 1);
  // A vertex given later in the file: checked once the file is read.
  if (*index >= count && *index + 1 > *forward) {
    *forward = *index + 1;
    *forwardLine = lineNumber_;
  }
  return true;
}

// vertices is taken before the loop, so negative indices count back from the vertices read before
// this face.
bool vy_OBJParser::parseFace(std::string_view rest) {
  corner_.clear();
  cornerCoord_.clear();
  bool anyCoord = false;
  const char *p = rest.data();
  const char *end = p + rest.size();
  const std::size_t vertices = mesh_.vertexCount();
  for (;;) {
    while (p < end && isBlank(*p)) ++p;
    if (p == end) break;
    long long number = 0;
    std::size_t vertex = 0, coord = 0, normal = 0;
    if (!scanIndex(p, end, &number)) return fail(Failure::BadCorner, lineNumber_);
    if (!resolve(number, vertices, &vertex, &forwardVertex_, &forwardVertexLine_)) return false;
    int coordIndex = -1;
    // Corner forms: "v", "v/vt", "v//vn" and "v/vt/vn"; the normal index is checked but not kept.
    if (p < end && *p == '/') {
      ++p;
      if (p < end && *p != '/') {
        if (!scanIndex(p, end, &number)) return fail(Failure::BadCorner, lineNumber_);
        if (!resolve(number, coords_.size(), &coord, &forwardCoord_, &forwardCoordLine_))
          return false;
        coordIndex = static_cast<int>(coord);
        anyCoord = true;
      }
      if (p < end && *p == '/') {
        ++p;
        if (!scanIndex(p, end, &number)) return fail(Failure::BadCorner, lineNumber_);
        if (!resolve(number, normalCount_, &normal, &forwardNormal_, &forwardNormalLine_))
          return false;
      }
    }
    // A corner must end at a blank or the line's end, so "1x" or "1/2/3/4" refuses the file.
    if (p < end && !isBlank(*p)) return fail(Failure::BadCorner, lineNumber_);
    corner_.push_back(static_cast<int>(vertex));
    cornerCoord_.push_back(coordIndex);
  }
  if (corner_.size() < 3) return fail(Failure::TooFewCorners, lineNumber_);
  // The face's corners are added to the mesh's running total, which is stored in int indices.
  if (mesh_.cornerCount() + corner_.size() > static_cast<std::size_t>(INT_MAX))
    return fail(Failure::TooManyVertices, lineNumber_);
  // The coordinates of the corners are kept from the first face that has
  // any on, those before it marked as having none.
  if (anyCoord || !cornerCoords_.empty()) {
    // Pads corners of earlier faces with -1, keeping one entry per corner in step with the mesh's
    // indices.
    cornerCoords_.resize(mesh_.cornerCount(), -1);
    cornerCoords_.insert(cornerCoords_.end(), cornerCoord_.begin(), cornerCoord_.end());
  }
  if (corner_.size() == 3)
    mesh_.addTriangle(corner_[0], corner_[1], corner_[2]);
  else
    mesh_.addFace(corner_.data(), corner_.size());
  // Each face records the current material and group; a face before any "o" or "g" goes to the
  // group "default".
  mesh_.materials.push_back(material_);
  if (group_ < 0) setGroup("");
  mesh_.groups.push_back(group_);
  return true;
}

void vy_OBJParser::setGroup(std::string_view name) {
  // A name used again gets the same index, so faces of one name anywhere in the file share it.
  if (name.empty()) name = "default";
  const auto found = groupIndex_.find(name);
  if (found != groupIndex_.end()) {
    group_ = found->second;
    return;
  }
  group_ = static_cast<int>(groupNames_.size());
  groupNames_.emplace_back(name);
  groupIndex_.emplace(std::string(name), group_);
}

// A name no MTL file defines still gets a material of its own (the
// toolkit's default), so that its faces stay apart.
void vy_OBJParser::useMaterial(std::string_view name) {
  const auto found = materialIndex_.find(name);
  if (found != materialIndex_.end()) {
    material_ = found->second;
    return;
  }
  noteSkipped("materials no MTL file defines", lineNumber_);
  // A usemtl met before its mtllib creates this default material; a later newmtl of that name
  // resets it in place.
  material_ = addMaterial(name);
}

int vy_OBJParser::addMaterial(std::string_view name) {
  // The four per-material lists and the name map grow together; the index is also the palette
  // position.
  const int index = static_cast<int>(materials_.size());
  materials_.push_back(newMaterial());
  materialNames_.emplace_back(name);
  materialTextures_.emplace_back();
  materialFolders_.emplace_back();
  materialIndex_.emplace(std::string(name), index);
  return index;
}

// ------------------------------------------------------------------ materials

// "mtllib a.mtl b.mtl": the files beside the OBJ file; a name with blanks
// is tried whole first.
bool vy_OBJParser::loadMaterialFiles(std::string_view names) {
  if (names.empty()) return true;
  // Reached from readBytes without a folder; the statement is noted, not refused.
  if (folder_.empty()) {
    noteSkipped("MTL files (no folder to look in)", lineNumber_);
    return true;
  }
  std::vector<std::string> files;
  const std::string whole = besideFile(names);
  // The whole name is tried first, so "my mat.mtl" works; only if that file won't open is the name
  // split at blanks.
  FILE *probe = std::fopen(whole.c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
    files.push_back(whole);
  } else {
    for (std::string_view rest = names, word = firstWord(&rest); !word.empty(); word = firstWord(&rest))
      files.push_back(besideFile(word));
  }
  for (const std::string &file : files)
    if (!loadMaterialFile(file)) return false;
  return true;
}

// A file an OBJ or MTL file names: beside the OBJ file unless the name is
// absolute; the backslashes of names written on Windows are folder marks.
std::string vy_OBJParser::besideFile(std::string_view name) const {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  // Example: "sub\a.mtl" beside "/x/m.obj" gives "/x/sub/a.mtl"; a name starting with '/' is used
  // as it is.
  return path[0] == '/' ? path : folder_ + "/" + path;
}

// What an MTL file leaves out is counted at the OBJ file's mtllib line; a
// failure is placed at the MTL file's line and names the file.
bool vy_OBJParser::loadMaterialFile(const std::string &path) {
  FileHandle handle(std::fopen(path.c_str(), "rb"));
  if (!handle) {
    // A missing MTL file is only noted; its materials stay the defaults that usemtl gives them.
    noteSkipped("MTL files not found", lineNumber_);
    return true;
  }
  MaterialFile file;
  file.path = path;
  file.folder = folderOf(path);
  LineReader lines(handle.get());
  const bool ok = forEachLine(lines, [&](std::string_view line, std::uint64_t number) {
    file.line = static_cast<std::size_t>(number);
    return parseMaterialLine(withoutByteOrderMark(line, number), file);
  });
  // Sets the failure record's file, so a failure names the MTL file and its line.
  if (!ok) failure_.file = path;
  return ok;
}

bool vy_OBJParser::parseMaterialLine(std::string_view line, MaterialFile &file) {
  std::string_view rest = trimmed(withoutComment(line));
  if (rest.empty()) return true;
  // The keyword is copied into a string so it can be joined into skipped-statement notes.
  const std::string keyword(firstWord(&rest));
  rest = trimmed(rest);
  auto bad = [&]() { return fail(Failure::BadMaterialLine, file.line); };
  if (keyword == "newmtl") {
    const auto found = materialIndex_.find(rest);
    if (found == materialIndex_.end()) {
      file.material = addMaterial(rest);
    } else {
      // Defined again: the later values hold.
      file.material = found->second;
      // The material keeps its index and palette slot, but its values start over as newMaterial
      // gives them.
      materials_[static_cast<std::size_t>(file.material)] = newMaterial();
    }
    file.alphaGiven = false;
    return true;
  }
  if (file.material < 0) {
    // lineNumber_ is still the OBJ file's mtllib line, where MTL omissions are counted.
    noteSkipped("MTL statements before newmtl", lineNumber_);
    return true;
  }
  vy_Material &m = materials_[static_cast<std::size_t>(file.material)];
  double v[3];
  if (keyword == "Ka" || keyword == "Kd" || keyword == "Ks" || keyword == "Ke") {
    std::string_view probe = rest;
    const std::string_view form = firstWord(&probe);
    if (form == "spectral" || form == "xyz") {
      noteSkipped("MTL " + keyword + " " + std::string(form) + " colours", lineNumber_);
      return true;
    }
    const int count = scanNumbers(rest, v, 3);
    if (count != 1 && count != 3) return bad();
    // One number gives grey; all three are clamped: "Kd 2 0.5 -1" gives 1, 0.5, 0.
    if (count == 1) v[1] = v[2] = v[0];
    const double r = clamped(v[0], 0, 1), g = clamped(v[1], 0, 1), b = clamped(v[2], 0, 1);
    if (keyword == "Ka") m.setAmbient(r, g, b);
    if (keyword == "Kd") m.setDiffuse(r, g, b);
    if (keyword == "Ks") m.setSpecular(r, g, b);
    if (keyword == "Ke") m.setEmission(r, g, b);
    return true;
  }
  if (keyword == "Ns") {
    if (scanNumbers(rest, v, 1) != 1) return bad();
    // MTL's exponent runs to 1000, OpenGL's to 128.
    m.setShininess(clamped(v[0] * 128.0 / 1000.0, 0, 128));
    return true;
  }
  if (keyword == "d") {
    // The "-halo" option is dropped and its factor used as a plain alpha.
    if (rest.substr(0, 5) == "-halo") rest = trimmed(rest.substr(5));
    if (scanNumbers(rest, v, 1) != 1) return bad();
    m.setAlpha(clamped(v[0], 0, 1));
    file.alphaGiven = true;
    return true;
  }
  if (keyword == "Tr") {
    if (scanNumbers(rest, v, 1) != 1) return bad();
    // Tr is transparency: Tr 0.25 gives alpha 0.75, unless a d statement already set this
    // material's alpha.
    if (!file.alphaGiven) m.setAlpha(1.0 - clamped(v[0], 0, 1));
    return true;
  }
  if (keyword == "map_Kd") {
    const std::string_view name = textureName(rest);
    if (name.empty()) return bad();
    // A later map_Kd replaces an earlier one; the MTL file's folder is kept so a relative name
    // resolves beside that file.
    materialTextures_[static_cast<std::size_t>(file.material)] = std::string(name);
    materialFolders_[static_cast<std::size_t>(file.material)] = file.folder;
    return true;
  }
  noteSkipped("MTL " + keyword + " statements", lineNumber_);
  return true;
}

// ------------------------------------------------------------------ build

bool vy_OBJParser::finish(bool flag) {
  if (!checkForwardReferences()) return false;
  // A file with vertices but no face refuses the file.
  if (mesh_.faceCount() == 0) return fail(Failure::NoFaces);
  if (ifsTarget_ != nullptr) {
    if (!pairCoordinates()) return false;
  } else {
    // newIndex maps each old vertex to its new one, or to -1 when dropped; an unreadable vertex
    // that survived is used by a face and refuses the file at its line.
    const std::vector<int> newIndex = mesh_.dropUnusedVertices();
    for (std::size_t k = 0; k < badVertices_.size(); ++k)
      if (newIndex[badVertices_[k]] >= 0) return fail(Failure::BadVertexLine, badVertexLines_[k]);
    // Unreadable vt lines are only noted here; for a textured face set pairCoordinates refuses the
    // file if one is used.
    if (!badCoords_.empty()) noteSkipped("unreadable vt lines", badCoordLines_[0], badCoords_.size());
  }
  // Every unreadable vertex line left is one no face uses: a used one
  // refused the file.
  if (!badVertices_.empty())
    noteSkipped("unreadable v lines no face uses", badVertexLines_[0], badVertices_.size());
  if (badNormals_ > 0) noteSkipped("unreadable vn lines", firstBadNormalLine_, badNormals_);
  if (normalCount_ > 0)
    noteSkipped("normals (vn; the shape computes its own)", firstNormalLine_, normalCount_);
  // The counts are taken before cutting, so a polygon cut into triangles still counts as one face.
  vertexCount_ = mesh_.vertexCount();
  // When no face used a material, the per-face list is dropped altogether.
  if (std::all_of(mesh_.materials.begin(), mesh_.materials.end(), [](int m) { return m < 0; }))
    mesh_.materials.clear();
  faceCount_ = mesh_.faceCount();
  if (!keepPolygons_) cut_ = mesh_.cutIntoTriangles();
  fillGroups();
  vy_ParserData *target = getParserData();
  applyMaterials(target);
  if (ifsTarget_ != nullptr) {
    // The face the texture is looked for from: the first with a material
    // that names one.
    for (int m : mesh_.materials)
      if (m >= 0 && !materialTextures_[static_cast<std::size_t>(m)].empty()) {
        std::string name = materialTextures_[static_cast<std::size_t>(m)];
        std::replace(name.begin(), name.end(), '\\', '/');
        // A relative texture name resolves beside the MTL file that gave it, not beside the OBJ
        // file.
        textureFile_ = name[0] == '/' ? name : materialFolders_[static_cast<std::size_t>(m)] + "/" + name;
        break;
      }
  }
  // handTo gets the cut mesh and flag; a false from it is reported as the target refusing the
  // data.
  if (!mesh_.handTo(target, flag)) return fail(Failure::TargetRefused);
  // The texture is applied after handTo, since it reads the face set that handTo filled.
  if (ifsTarget_ != nullptr) applyTexture();
  return true;
}

bool vy_OBJParser::checkForwardReferences() {
  // Each forward value is a 1-based highest index, so "f 1 2 7" passes once 7 vertices are read
  // and fails at its face's line with 6.
  if (forwardVertex_ > mesh_.vertexCount()) return fail(Failure::IndexOutOfRange, forwardVertexLine_);
  if (forwardCoord_ > coords_.size()) return fail(Failure::IndexOutOfRange, forwardCoordLine_);
  if (forwardNormal_ > normalCount_) return fail(Failure::IndexOutOfRange, forwardNormalLine_);
  return true;
}

// For a textured face set: every pair of a position and a texture
// coordinate that a corner uses becomes one vertex, in the order first met.
bool vy_OBJParser::pairCoordinates() {
  vy_PolygonMesh paired;
  const std::vector<int> &indices = mesh_.indices();
  std::unordered_map<std::uint64_t, int> pairs;
  pairs.reserve(indices.size());
  paired.reserveCorners(indices.size());
  auto lineOf = [](const std::vector<std::size_t> &bad, const std::vector<std::size_t> &lines,
                   std::size_t index) -> std::size_t {
    // The bad lists are in ascending index order, as entries are appended while reading, so a
    // binary search finds them; 0 means the entry was readable.
    const auto at = std::lower_bound(bad.begin(), bad.end(), index);
    return at != bad.end() && *at == index ? lines[static_cast<std::size_t>(at - bad.begin())] : 0;
  };
  // The first vertex made of each position; later ones are its seam
  // duplicates.
  std::vector<int> firstOf(mesh_.vertexCount(), -1);
  seamDuplicates_.clear();
  std::vector<int> corners;
  for (std::size_t f = 0; f < mesh_.faceCount(); ++f) {
    corners.clear();
    for (std::size_t i = mesh_.faceStart(f); i < mesh_.faceStart(f + 1); ++i) {
      const int vertex = indices[i];
      const int coord = cornerCoords_.empty() ? -1 : cornerCoords_[i];
      // Vertex in the high 32 bits, coordinate plus one in the low ones, so no coordinate (-1)
      // maps to 0, apart from coordinate 0: vertex 3 with coordinate 0 gives (3 << 32) | 1.
      const std::uint64_t key = static_cast<std::uint64_t>(vertex) << 32 | static_cast<std::uint32_t>(coord + 1);
      // A new pair gets the next vertex number; a pair met before reuses its vertex.
      const auto found = pairs.emplace(key, static_cast<int>(paired.vertexCount()));
      if (found.second) {
        if (const std::size_t line = lineOf(badVertices_, badVertexLines_, static_cast<std::size_t>(vertex)))
          return fail(Failure::BadVertexLine, line);
        if (coord >= 0)
          if (const std::size_t line = lineOf(badCoords_, badCoordLines_, static_cast<std::size_t>(coord)))
            return fail(Failure::BadTexCoord, line);
        const int made = found.first->second;
        // One entry per made vertex; duplicates are listed under the first vertex of a position:
        // position 5 met with coordinates 0 and then 2 makes vertices 3 and 8, and entry 3 holds
        // {8}.
        seamDuplicates_.emplace_back();
        if (firstOf[static_cast<std::size_t>(vertex)] < 0)
          firstOf[static_cast<std::size_t>(vertex)] = made;
        else
          seamDuplicates_[static_cast<std::size_t>(firstOf[static_cast<std::size_t>(vertex)])].push_back(made);
        const vy_Vector p = mesh_.position(vertex);
        paired.positions.insert(paired.positions.end(), {p.x, p.y, p.z});
        paired.texCoords.push_back(coord >= 0 ? coords_[static_cast<std::size_t>(coord)] : vy_TexCoord());
        if (hasColors_) paired.colors.push_back(mesh_.colors[static_cast<std::size_t>(vertex)]);
      }
      corners.push_back(found.first->second);
    }
    // Faces are rebuilt in the same order, so the per-face materials and groups moved below still
    // match.
    paired.addFace(corners.data(), corners.size());
  }
  paired.materials = std::move(mesh_.materials);
  paired.groups = std::move(mesh_.groups);
  mesh_ = std::move(paired);
  return true;
}

// Each run of consecutive faces with one group index becomes a Group; a name that comes back after
// another gives a second entry.
void vy_OBJParser::fillGroups() {
  for (std::size_t f = 0; f < mesh_.groups.size(); ++f) {
    const int group = mesh_.groups[f];
    if (groups_.empty() || f == 0 || mesh_.groups[f - 1] != group)
      groups_.push_back(Group{groupNames_[static_cast<std::size_t>(group)], f, 0});
    ++groups_.back().faceCount;
  }
}

void vy_OBJParser::applyMaterials(vy_ParserData *target) {
  target->clearMaterial();
  // The palette follows the materials' order, so the per-face material indices are palette
  // positions.
  for (const vy_Material &material : materials_) target->pushPalette(material);
  // Palette mode is used only when asked for and when the palette holds at least one material.
  target->setMaterialMode(paletteMode_ && target->getPaletteSize() > 0 ? VY_MATERIAL_PALETTE
                                                                        : VY_MATERIAL_OWN);
}

// The image first, since the textured face set stores coordinates scaled
// to it; without an image it keeps none.
void vy_OBJParser::applyTexture() {
  if (!textureFile_.empty()) {
    const std::size_t dot = textureFile_.find_last_of('.');
    // The extension is compared in lower case; a name without a dot, or with any other extension,
    // is not read.
    const std::string extension = dot == std::string::npos ? "" : lowerCase(textureFile_.substr(dot + 1));
    bool read = false;
    if (extension == "bmp")
      read = ifsTarget_->readBMP(textureFile_);
    else if (extension == "png")
      read = ifsTarget_->readPNG(textureFile_);
    else if (extension == "jpg" || extension == "jpeg")
      read = ifsTarget_->readJPG(textureFile_);
    if (!read) {
      // A texture that cannot be read is noted and the file name cleared, so getTextureFile reads
      // empty.
      noteSkipped("texture images not read", 0);
      textureFile_.clear();
    }
  }
  const vy_IndexFaceSet &set = *ifsTarget_->getFaceSet();
  const int corners = set.getCornerCount();
  // Each corner's texture coordinate is looked up through the vertex index the face set stores at
  // that corner, which pairCoordinates made one per position and coordinate pair.
  for (int f = 0; f < set.getFaceSize(); ++f)
    for (int k = 0; k < corners; ++k)
      ifsTarget_->setTextureCoord(f, k, mesh_.texCoords[static_cast<std::size_t>(set.getFaceData(f, k))]);
}
