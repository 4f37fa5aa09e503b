/*
 * Reads a VRML 2.0 file, or bytes in memory, into the parser's vy_ParserData target in three
 * stages. First the whole text is loaded, its header is checked and its comments are blanked in
 * place. Next, parseScene tokenizes the text into a flat node table with DEF names, prototype
 * names and root indices; point and index lists are kept only as views into the text. Last,
 * drawNode walks from each root, composing placements and turning each Shape's IndexedFaceSet into
 * placed vertices and faces with palette materials, and build hands the result to the target.
 * Because the views point into text_, text_ must not change between parsing and drawing.
 */
#include <toolkit/io/vy_VRMLParser.h>

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/io/internal/vy_Placement.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Only this prefix is compared, so anything after it on the first line, such as the encoding, is
// not checked.
const char kHeader[] = "#VRML V2.0";
// readText refuses any input larger than this as TooLarge.
constexpr std::size_t kLargestText = INT_MAX;
// In a coordIndex list, -1 ends a face; any lower value is refused as a bad index.
constexpr int kFaceEnd = -1;
constexpr int kNoMaterial = -1;
// Material values are checked with the tolerance the material uses.
constexpr double kRangeTolerance = 0.0001;
// VRML's shininess runs from 0 to 1, the material's from 0 to 128.
constexpr double kShininessScale = 128.0;
// Shared parts drawn again and again may give more than the file holds:
// the point and index text drawn is limited to this much beyond 64 times
// the file's size, so that a small file cannot ask for unbounded memory.
constexpr std::size_t kDrawnTextAllowance = std::size_t(16) << 20;
// For example, a 1,000,000-byte file may draw 80,777,216 bytes of list text (16 MiB plus 64 times
// its size) before reading stops with TooManyCopies.
constexpr std::size_t kDrawnTextPerFileByte = 64;

double clampedUnit(double value) { return std::min(1.0, std::max(0.0, value)); }

bool inUnitRange(const double *values, int count) {
  for (int i = 0; i < count; ++i)
    if (!(values[i] >= -kRangeTolerance && values[i] <= 1.0 + kRangeTolerance)) return false;
  return true;
}

// What a character is to the tokens: a separator, a character of a token
// of its own, or a character of a word.
enum CharClass : unsigned char { kWordChar, kBlankChar, kSingleChar };

constexpr std::array<unsigned char, 256> makeCharClasses() {
  std::array<unsigned char, 256> classes{};
  // The array starts zeroed, so every byte not listed here, including bytes of 128 and above, is a
  // word character. Commas count as blanks, as VRML treats them.
  for (unsigned char c : std::string_view(" \t\r\n,")) classes[c] = kBlankChar;
  for (unsigned char c : std::string_view("{}[]\"#")) classes[c] = kSingleChar;
  return classes;
}

constexpr std::array<unsigned char, 256> kCharClasses = makeCharClasses();

CharClass charClass(char c) {
  return static_cast<CharClass>(kCharClasses[static_cast<unsigned char>(c)]);
}

bool startsNumber(std::string_view word) {
  // An empty word is read as a blank, which starts no number.
  const char c = word.empty() ? ' ' : word.front();
  // Only the first character is checked; for example, "-1.5" and ".5" qualify, while "translation"
  // does not.
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

bool isValueWord(std::string_view word) {
  return startsNumber(word) || word == "TRUE" || word == "FALSE";
}

}  // namespace

// ---------------------------------------------------------------- reading

bool vy_VRMLParser::failAt(Failure failure, std::size_t position) {
  // A position outside the text, such as npos, gives a failure without a line number.
  if (position == std::string::npos || position > text_.size()) return fail(failure);
  return fail(failure, lineOf(position));
}

bool vy_VRMLParser::failAt(Failure failure, std::size_t position, std::string construct) {
  // Records the failure and its line first, then sets the construct on the recorded failure.
  failAt(failure, position);
  failure_.construct = std::move(construct);
  return false;
}

std::uint64_t vy_VRMLParser::lineOf(std::size_t position) const {
  const std::size_t end = std::min(position, text_.size());
  return 1 + static_cast<std::uint64_t>(std::count(text_.begin(), text_.begin() + end, '\n'));
}

std::size_t vy_VRMLParser::positionOf(std::string_view text) const {
  // Valid only for views into text_, such as token texts and stored lists.
  return static_cast<std::size_t>(text.data() - text_.data());
}

bool vy_VRMLParser::read(const std::string &file, bool materialMode, bool merge) {
  startRead();
  // The target is checked before any input is opened or read.
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input;
  return openInput(file, &input) && readInput(input, materialMode, merge);
}

bool vy_VRMLParser::readBytes(std::string_view bytes, bool materialMode, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input(bytes);
  return readInput(input, materialMode, merge);
}

void vy_VRMLParser::startRead() {
  clearReadRecord();
  // Clears all state from an earlier read, so one parser can be used for several reads in a row.
  text_.clear();
  cursor_ = 0;
  peeked_ = false;
  nodes_.clear();
  roots_.clear();
  names_.clear();
  prototypes_.clear();
  palette_.clear();
  drawnText_ = 0;
  vertices_.reset(false);
  faces_.clear();
  materials_.clear();
}

bool vy_VRMLParser::readInput(Input &input, bool materialMode, bool merge) {
  // Resets the vertex list again, now with the caller's merge flag in place of the false used in
  // startRead.
  vertices_.reset(merge);
  // A value of zero or less means faces may have any number of corners (see closeFace).
  mostCorners_ = getParserData()->getMostCorners();
  bool ok = readText(input);
  // The length excludes the terminating '\0'. A text shorter than the header compares unequal and
  // fails here.
  if (ok && text_.compare(0, sizeof kHeader - 1, kHeader) != 0) {
    // Quotes the first line, cut at 40 characters; when there is no line break, find gives npos
    // and the minimum picks 40.
    const std::string first = text_.substr(0, std::min(text_.find_first_of("\r\n"), std::size_t(40)));
    ok = failAt(Failure::BadHeader, 0, "the file starts \"" + first + "\", not \"" + kHeader + "\"");
  }
  if (ok) {
    // The limit depends on the size of the text; blanking comments keeps that size, so setting it
    // before dropComments gives the same value.
    drawnTextLimit_ = kDrawnTextAllowance + kDrawnTextPerFileByte * text_.size();
    // Comments are blanked before tokenizing, so the tokenizer never meets one.
    dropComments();
    ok = parseScene();
  }
  if (ok) {
    // Rough room for the lists, below what a file of points and faces
    // takes, so that most of the growing (and copying) is saved.
    vertices_.reserve(text_.size() / 64);
    faces_.reserve(text_.size() / 48, text_.size() / 16);
    const vy_Matrix identity;
    // Roots are drawn in file order with no placement, and drawing stops at the first failure.
    for (std::size_t r = 0; ok && r < roots_.size(); ++r) ok = drawNode(roots_[r], identity, 0);
    ok = ok && build(materialMode, merge);
  }
  // Node tables and text are freed whether the read succeeded or not. This must come after
  // drawing, because the stored lists and names are views into text_.
  nodes_.clear();
  names_.clear();
  prototypes_.clear();
  text_.clear();
  text_.shrink_to_fit();
  // A failed read leaves nothing behind: the vertices, faces, counts and the target's data are all
  // cleared.
  if (!ok) {
    vertices_.reset(merge);
    faces_.clear();
    faceCount_ = vertexCount_ = 0;
    getParserData()->clearData();
  }
  return ok;
}

// The whole input, read straight into the text.
bool vy_VRMLParser::readText(Input &input) {
  // The size is checked before anything is read, so an oversized input is never loaded.
  if (input.size() > kLargestText) return fail(Failure::TooLarge);
  const std::string_view bytes = input.read(static_cast<std::size_t>(input.size()));
  // A short read counts as a read error and is not parsed.
  if (bytes.size() != input.size()) return fail(Failure::ReadError);
  text_.assign(bytes.data(), bytes.size());
  // A NUL byte marks the input as not text; fail records NotText, and its result is returned.
  return std::memchr(text_.data(), '\0', text_.size()) == nullptr || fail(Failure::NotText);
}

// Blanks out every comment, keeping the line breaks so that positions
// still tell lines. A "#" inside a string starts no comment. The text is
// searched for the next "#" and the next quote, not walked byte by byte.
void vy_VRMLParser::dropComments() {
  // &text_[0] needs at least one character, so an empty text returns here.
  if (text_.empty()) return;
  char *p = &text_[0];
  char *const end = p + text_.size();
  const auto next = [end](char *from, char c) {
    char *hit = static_cast<char *>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    return hit ? hit : end;
  };
  // hash and quote each hold the next '#' or '"' at or after p, or end when none is left. They are
  // searched again only once p has moved past them.
  char *hash = next(p, '#'), *quote = next(p, '"');
  while (p < end) {
    if (hash < p) hash = next(p, '#');
    if (quote < p) quote = next(p, '"');
    // With neither a '#' nor a quote left, the rest of the text holds no comment and no string.
    if (hash == end && quote == end) return;
    // Whichever comes first decides. A '#' before any quote starts a comment, and a quote inside
    // that comment is blanked with it. A quote first starts a string, and any '#' inside the
    // string is passed over.
    if (hash < quote) {
      // The blanking stops at the line break and leaves it in place, so lineOf still counts lines
      // correctly.
      for (p = hash; p < end && *p != '\n' && *p != '\r'; ++p) *p = ' ';
    } else {
      // A string runs to the next quote without a backslash in front.
      for (p = quote + 1; p < end && *p != '"'; ++p)
        if (*p == '\\' && p + 1 < end) ++p;
      // A backslash skips the character after it, so \" does not end the string. An unclosed
      // string runs to the end of the text and ends the loop.
      if (p < end) ++p;
    }
  }
}

// ------------------------------------------------------------------ tokens

vy_VRMLParser::Token vy_VRMLParser::nextToken() {
  // cursor_ is already past a peeked token, so handing it back needs no scanning.
  if (peeked_) {
    peeked_ = false;
    return peekedToken_;
  }
  const char *const begin = text_.data();
  const char *p = begin + cursor_;
  const char *const end = begin + text_.size();
  while (p < end && charClass(*p) == kBlankChar) ++p;
  Token token;
  // At the end of the text the token keeps its default kind and empty text; parseScene reads this
  // as the end of input.
  if (p == end) {
    cursor_ = text_.size();
    return token;
  }
  const char *stop = p + 1;
  switch (*p) {
    case '{': token.kind = Token::OpenBrace; break;
    case '}': token.kind = Token::CloseBrace; break;
    case '[': token.kind = Token::OpenBracket; break;
    case ']': token.kind = Token::CloseBracket; break;
    case '"':
      // To the closing quote (a string cut off by the end runs to it).
      token.kind = Token::String;
      // A backslash skips the next character, so an escaped quote stays inside the string token.
      for (; stop < end && *stop != '"'; ++stop)
        if (*stop == '\\' && stop + 1 < end) ++stop;
      // The closing quote is included in the token text.
      if (stop < end) ++stop;
      break;
    default:
      // A word runs until a blank or a single-character token; for example, "point[" gives the
      // word "point" and then "[".
      token.kind = Token::Word;
      while (stop < end && charClass(*stop) == kWordChar) ++stop;
      break;
  }
  token.text = std::string_view(p, static_cast<std::size_t>(stop - p));
  cursor_ = static_cast<std::size_t>(stop - begin);
  return token;
}

vy_VRMLParser::Token vy_VRMLParser::peekToken() {
  if (!peeked_) {
    peekedToken_ = nextToken();
    peeked_ = true;
  }
  return peekedToken_;
}

// DEF, USE, NULL, or a type name with its "{" behind.
bool vy_VRMLParser::isNodeStart(const Token &token) const {
  if (token.kind != Token::Word) return false;
  if (token.text == "DEF" || token.text == "USE" || token.text == "NULL") return true;
  // Looks past blanks to the next character without taking any token. For example, "Shape {"
  // starts a node, but "Shape [" does not. Blanked comments count as blanks here.
  std::size_t after = positionOf(token.text) + token.text.size();
  while (after < text_.size() && charClass(text_[after]) == kBlankChar) ++after;
  return after < text_.size() && text_[after] == '{';
}

// --------------------------------------------------------------- node tree

// What the reader does with each standard node type; any type not listed
// (nor a prototype's) is unknown, and skipped and named like geometry.
vy_VRMLParser::NodeKind vy_VRMLParser::kindOfType(std::string_view type) {
  struct Entry {
    const char *name;
    NodeKind kind;
  };
  static const Entry kTypes[] = {
      {"Transform", NodeKind::Transform},
      {"Group", NodeKind::Group},
      {"Anchor", NodeKind::Group},
      {"Collision", NodeKind::Group},
      {"Billboard", NodeKind::Group},
      {"Switch", NodeKind::Switch},
      {"LOD", NodeKind::LOD},
      {"Shape", NodeKind::Shape},
      {"Appearance", NodeKind::Appearance},
      {"Material", NodeKind::Material},
      {"IndexedFaceSet", NodeKind::IndexedFaceSet},
      {"Coordinate", NodeKind::Coordinate},
      // Geometry and content that is not faces the reader takes.
      {"IndexedLineSet", NodeKind::SkippedGeometry},
      {"PointSet", NodeKind::SkippedGeometry},
      {"Box", NodeKind::SkippedGeometry},
      {"Sphere", NodeKind::SkippedGeometry},
      {"Cone", NodeKind::SkippedGeometry},
      {"Cylinder", NodeKind::SkippedGeometry},
      {"Text", NodeKind::SkippedGeometry},
      {"ElevationGrid", NodeKind::SkippedGeometry},
      {"Extrusion", NodeKind::SkippedGeometry},
      {"Inline", NodeKind::SkippedGeometry},
      // Nodes that draw nothing.
      {"AudioClip", NodeKind::Silent},
      {"Background", NodeKind::Silent},
      {"Color", NodeKind::Silent},
      {"ColorInterpolator", NodeKind::Silent},
      {"CoordinateInterpolator", NodeKind::Silent},
      {"CylinderSensor", NodeKind::Silent},
      {"DirectionalLight", NodeKind::Silent},
      {"Fog", NodeKind::Silent},
      {"FontStyle", NodeKind::Silent},
      {"ImageTexture", NodeKind::Silent},
      {"MovieTexture", NodeKind::Silent},
      {"NavigationInfo", NodeKind::Silent},
      {"Normal", NodeKind::Silent},
      {"NormalInterpolator", NodeKind::Silent},
      {"OrientationInterpolator", NodeKind::Silent},
      {"PixelTexture", NodeKind::Silent},
      {"PlaneSensor", NodeKind::Silent},
      {"PointLight", NodeKind::Silent},
      {"PositionInterpolator", NodeKind::Silent},
      {"ProximitySensor", NodeKind::Silent},
      {"ScalarInterpolator", NodeKind::Silent},
      {"Script", NodeKind::Silent},
      {"Sound", NodeKind::Silent},
      {"SphereSensor", NodeKind::Silent},
      {"SpotLight", NodeKind::Silent},
      {"TextureCoordinate", NodeKind::Silent},
      {"TextureTransform", NodeKind::Silent},
      {"TimeSensor", NodeKind::Silent},
      {"TouchSensor", NodeKind::Silent},
      {"Viewpoint", NodeKind::Silent},
      {"VisibilitySensor", NodeKind::Silent},
      {"WorldInfo", NodeKind::Silent},
  };
  // The search is linear, exact and case-sensitive.
  for (const Entry &entry : kTypes)
    if (type == entry.name) return entry.kind;
  // An unlisted type is drawn as skipped geometry, so it is noted by its type name.
  return NodeKind::SkippedGeometry;
}

bool vy_VRMLParser::parseScene() {
  for (;;) {
    // A ROUTE is read over as four tokens: the still-peeked ROUTE itself, the source, TO and the
    // target. Dotted names are single words, because '.' is a word character.
    const Token token = peekToken();
    if (token.kind == Token::End) return true;
    if (token.kind == Token::Word && (token.text == "PROTO" || token.text == "EXTERNPROTO")) {
      nextToken();
      if (!skipProto(token.text == "EXTERNPROTO")) return false;
    } else if (token.kind == Token::Word && token.text == "ROUTE") {
      // ROUTE from.event TO to.event
      for (int i = 0; i < 4; ++i) nextToken();
    } else if (token.kind == Token::Word) {
      // A node (a type name without its "{" is refused there).
      int root = -1;
      // A NULL root gives -1 and adds nothing. A USE root gives the index of an earlier node, so
      // that node is drawn once more.
      if (!parseNode(0, &root)) return false;
      if (root >= 0) roots_.push_back(root);
    } else {
      return failAt(Failure::BadNode, positionOf(token.text),
                    "\"" + std::string(token.text.substr(0, 40)) + "\" where a node must stand");
    }
  }
}

// PROTO name [ interface ] { body }, EXTERNPROTO name [ interface ] urls:
// the name is kept, so that its instances are known; the rest is read over.
bool vy_VRMLParser::skipProto(bool external) {
  // The name and the "[" of the interface must come straight after the keyword.
  const Token name = nextToken();
  const Token open = nextToken();
  if (name.kind != Token::Word || open.kind != Token::OpenBracket)
    return failAt(Failure::BadNode, positionOf(name.text), "a PROTO without its name and interface");
  if (!skipBalanced(Token::OpenBracket, Token::CloseBracket, positionOf(open.text))) return false;
  // The name is recorded once the interface is read, so every later node of this type is skipped
  // as geometry. Any body is still read over after this.
  prototypes_.insert(name.text);
  const Token next = nextToken();
  if (external) {
    // An EXTERNPROTO's address may be one string or a bracketed list of strings.
    if (next.kind == Token::String) return true;
    if (next.kind == Token::OpenBracket)
      return skipBalanced(Token::OpenBracket, Token::CloseBracket, positionOf(next.text));
    return failAt(Failure::BadNode, positionOf(name.text), "an EXTERNPROTO without its address");
  }
  if (next.kind != Token::OpenBrace)
    return failAt(Failure::BadNode, positionOf(name.text), "a PROTO without its body");
  return skipBalanced(Token::OpenBrace, Token::CloseBrace, positionOf(next.text));
}

// Tokens up to the close matching the open just read.
bool vy_VRMLParser::skipBalanced(Token::Kind open, Token::Kind close, std::size_t start) {
  // Only tokens of this bracket kind change the depth, and a bracket inside a string is part of
  // one String token; for example, "[ a [ b ] ]" closes at the second "]".
  for (int depth = 1; depth > 0;) {
    const Token token = nextToken();
    if (token.kind == Token::End)
      return failAt(open == Token::OpenBrace ? Failure::UnclosedShape : Failure::UnclosedList, start);
    if (token.kind == open) ++depth;
    if (token.kind == close) --depth;
  }
  return true;
}

bool vy_VRMLParser::parseNode(int depth, int *index) {
  *index = -1;
  const Token token = nextToken();
  const std::size_t position = positionOf(token.text);
  // The token is taken before the depth check, so the failure can be placed at it.
  if (depth > kMaxDepth) return failAt(Failure::NestingTooDeep, position);
  if (token.kind != Token::Word)
    return failAt(Failure::BadNode, position, "no node where a node must stand");
  // NULL leaves the index at -1 and makes no node.
  if (token.text == "NULL") return true;
  if (token.text == "USE" || token.text == "DEF") {
    const Token name = nextToken();
    if (name.kind != Token::Word)
      return failAt(Failure::BadNode, position, std::string(token.text) + " without a name");
    if (token.text == "USE") {
      const auto found = names_.find(name.text);
      if (found == names_.end())
        return failAt(Failure::UnknownName, position,
                      "USE of the name " + std::string(name.text) + " that no DEF gave");
      *index = found->second;
      return true;
    }
    // The name counts from the end of its node on: a USE inside the node
    // cannot reach the node itself.
    if (!parseNode(depth, index)) return false;
    if (*index < 0) return failAt(Failure::BadNode, position, "DEF of NULL");
    // A later DEF of the same name replaces this one for every USE after it.
    names_[name.text] = *index;
    return true;
  }
  const Token open = nextToken();
  if (open.kind != Token::OpenBrace)
    return failAt(Failure::UnclosedShape, position,
                  std::string(token.text.substr(0, 40)) + " without its \"{\"");
  // The node gets its index before its fields are read, so its children get higher indices.
  Node node;
  node.type = token.text;
  node.position = position;
  // A prototype's instance is skipped and named as its type.
  node.kind = prototypes_.count(token.text) > 0 ? NodeKind::SkippedGeometry : kindOfType(token.text);
  // nodes_ can grow and reallocate while the children are parsed. For this reason the code below
  // reaches the node through nodes_[index] and keeps no reference across such calls.
  nodes_.push_back(std::move(node));
  *index = static_cast<int>(nodes_.size()) - 1;
  return parseFields(depth, *index);
}

// Fields up to the "}" that closes the node. A Transform's placement is
// made once all its fields are read, in whatever order they came.
bool vy_VRMLParser::parseFields(int depth, int index) {
  TransformFields transform;
  // Only a Transform collects placement fields; for any other kind, fields stays null and is never
  // used.
  TransformFields *fields = nodes_[index].kind == NodeKind::Transform ? &transform : nullptr;
  for (;;) {
    const Token token = peekToken();
    switch (token.kind) {
      case Token::CloseBrace:
        nextToken();
        if (fields != nullptr) {
          const TransformFields &t = *fields;
          vy_Matrix translation, center, uncenter, scale;
          translation.setTranslation(t.translation[0], t.translation[1], t.translation[2]);
          center.setTranslation(t.center[0], t.center[1], t.center[2]);
          uncenter.setTranslation(-t.center[0], -t.center[1], -t.center[2]);
          scale.setScaling(t.scale[0], t.scale[1], t.scale[2]);
          const vy_Vector axis(t.rotation[0], t.rotation[1], t.rotation[2]);
          const vy_Vector scaleAxis(t.scaleOrientation[0], t.scaleOrientation[1],
                                    t.scaleOrientation[2]);
          // The scale orientation and its inverse turn about the same axis, so the scaling acts
          // along the rotated axes and the rotation itself is undone.
          const vy_Matrix orientation = vy_RotationAbout(scaleAxis, t.scaleOrientation[3]);
          const vy_Matrix unorientation = vy_RotationAbout(scaleAxis, -t.scaleOrientation[3]);
          // T C R SR S -SR -C, the order VRML gives.
          nodes_[index].placement = translation * center * vy_RotationAbout(axis, t.rotation[3]) *
                                    orientation * scale * unorientation * uncenter;
        }
        return true;
      // The text ended inside the node; the failure is reported at the node's type name.
      case Token::End: return failAt(Failure::UnclosedShape, nodes_[index].position);
      case Token::Word:
        nextToken();
        if (!parseField(depth, index, token.text, fields)) return false;
        break;
      // A "]" inside a node closes nothing and fails here, not as a skipped value.
      case Token::CloseBracket:
        return failAt(Failure::UnclosedShape, positionOf(token.text), "a \"]\" that closes nothing");
      default:
        // A token that is neither a field name nor a brace, such as a string or "{", is read over
        // as a value.
        if (!skipValue(depth)) return false;
        break;
    }
  }
}

bool vy_VRMLParser::parseField(int depth, int index, std::string_view field,
                               TransformFields *transform) {
  Node &node = nodes_[index];
  // The Transform and Material helpers set handled when they read the value; otherwise skipValue
  // reads over it at the end.
  bool handled = false;
  switch (node.kind) {
    case NodeKind::Transform:
      if (field == "children") return parseChildren(depth, index);
      if (!parseTransformField(transform, field, &handled)) return false;
      break;
    case NodeKind::Group:
      if (field == "children") return parseChildren(depth, index);
      break;
    case NodeKind::Switch:
      if (field == "choice" || field == "children") return parseChildren(depth, index);
      if (field == "whichChoice") {
        double which = -1;
        if (!parseNumbers(field, &which, 1, Failure::BadField)) return false;
        // A negative value or one outside the int range gives -1, and the Switch draws nothing; a
        // fractional value such as 1.7 is cut to 1.
        nodes_[index].whichChoice = which >= 0 && which < INT_MAX ? static_cast<int>(which) : -1;
        return true;
      }
      break;
    case NodeKind::LOD:
      if (field == "level" || field == "children") return parseChildren(depth, index);
      break;
    case NodeKind::Shape:
      // When a field appears twice, the last value wins.
      if (field == "appearance" || field == "geometry") {
        int child = -1;
        if (!parseOneNode(depth, &child)) return false;
        (field == "appearance" ? nodes_[index].appearance : nodes_[index].geometry) = child;
        return true;
      }
      break;
    case NodeKind::Appearance:
      if (field == "material") {
        int child = -1;
        if (!parseOneNode(depth, &child)) return false;
        nodes_[index].materialNode = child;
        return true;
      }
      break;
    case NodeKind::Material:
      if (!parseMaterialField(index, field, &handled)) return false;
      break;
    case NodeKind::IndexedFaceSet:
      if (field == "coord") {
        int child = -1;
        if (!parseOneNode(depth, &child)) return false;
        nodes_[index].coord = child;
        return true;
      }
      if (field == "coordIndex") {
        Node &faceSet = nodes_[index];
        faceSet.hasIndices = true;
        // The indices are kept as raw text and read only when the shape is drawn, against the
        // points of that draw.
        return parseList(&faceSet.indices, &faceSet.indicesPosition);
      }
      if (field == "ccw") return parseBool(field, &nodes_[index].ccw);
      break;
    case NodeKind::Coordinate:
      if (field == "point") {
        std::size_t position = 0;
        // The list's position is not kept; failures about points are placed at the Coordinate
        // node.
        return parseList(&nodes_[index].points, &position);
      }
      break;
    case NodeKind::SkippedGeometry:
    case NodeKind::Silent: break;
  }
  // A field the switch did not read is read over here, so unknown fields never stop the parse.
  return handled || skipValue(depth);
}

bool vy_VRMLParser::parseTransformField(TransformFields *t, std::string_view field, bool *handled) {
  struct Vector {
    const char *name;
    double *values;
    int count;
  };
  const Vector vectors[] = {
      {"translation", t->translation, 3}, {"rotation", t->rotation, 4},
      {"scale", t->scale, 3},             {"scaleOrientation", t->scaleOrientation, 4},
      {"center", t->center, 3},
  };
  for (const Vector &v : vectors) {
    if (field != v.name) continue;
    *handled = true;
    // The field must carry exactly count numbers; a missing or non-numeric value fails with the
    // given failure at the field's line.
    return parseNumbers(field, v.values, v.count, Failure::BadField);
  }
  // The field is not a placement field, so handled stays false and the caller skips the value.
  return true;
}

// A field the material leaves out keeps VRML's default.
bool vy_VRMLParser::parseMaterialField(int index, std::string_view field, bool *handled) {
  MaterialFields &m = nodes_[index].material;
  struct Values {
    const char *name;
    double *values;
    int count;
  };
  const Values fields[] = {
      {"ambientIntensity", &m.ambientIntensity, 1}, {"diffuseColor", m.diffuseColor, 3},
      {"specularColor", m.specularColor, 3},        {"emissiveColor", m.emissiveColor, 3},
      {"shininess", &m.shininess, 1},
  };
  for (const Values &f : fields) {
    if (field != f.name) continue;
    *handled = true;
    // Marks where the values start, so a range failure points at them and not at the field name.
    const std::size_t at = cursor_;
    if (!parseNumbers(field, f.values, f.count, Failure::BadMaterial)) return false;
    // For example, "diffuseColor 0.5 1.00005 0" passes and stores 1 for the second value; a value
    // of 1.2 fails.
    if (!inUnitRange(f.values, f.count)) return failAt(Failure::BadMaterial, at);
    for (int i = 0; i < f.count; ++i) f.values[i] = clampedUnit(f.values[i]);
    return true;
  }
  return true;
}

// count numbers; the failure at the field's line when one is missing or no
// number.
bool vy_VRMLParser::parseNumbers(std::string_view field, double *values, int count,
                                 Failure failure) {
  const std::size_t at = positionOf(field);
  for (int i = 0; i < count; ++i) {
    // The number is only peeked and taken after it parses, so a failure leaves the offending token
    // untaken.
    const Token token = peekToken();
    if (token.kind != Token::Word || !parseSignedNumber(token.text, &values[i]))
      return failAt(failure, at, "the " + std::string(field) + " field");
    nextToken();
  }
  return true;
}

bool vy_VRMLParser::parseBool(std::string_view field, bool *value) {
  const Token token = nextToken();
  // The token is taken even when it is not TRUE or FALSE; the read fails anyway.
  if (token.text != "TRUE" && token.text != "FALSE")
    return failAt(Failure::BadField, positionOf(field), "the " + std::string(field) + " field");
  *value = token.text == "TRUE";
  return true;
}

// The inside of a "[ ... ]" list (or one value without brackets). The list
// is read where its node is drawn; here its end is only found, and a
// number list has no brackets or strings inside.
bool vy_VRMLParser::parseList(std::string_view *inside, std::size_t *position) {
  const Token token = nextToken();
  *position = positionOf(token.text);
  // A single value without brackets, for example "coordIndex 0", becomes a one-word list.
  if (token.kind == Token::Word) {
    *inside = token.text;
    return true;
  }
  if (token.kind != Token::OpenBracket)
    return failAt(Failure::BadField, *position, "a list where its \"[\" must stand");
  // The raw text is searched for the first "]", which closes the list only when nothing in between
  // is a bracket, brace or string; the checks below make sure of that.
  const std::size_t close = text_.find(']', cursor_);
  if (close == std::string::npos) return failAt(Failure::UnclosedList, *position);
  const char *const inner = text_.data() + cursor_;
  // Any of these characters inside means the "]" found belongs to something else, so the list
  // counts as unclosed.
  for (char c : {'{', '}', '[', '"'})
    if (std::memchr(inner, c, close - cursor_) != nullptr)
      return failAt(Failure::UnclosedList, *position);
  *inside = std::string_view(text_).substr(cursor_, close - cursor_);
  // cursor_ can be moved by hand because nextToken above cleared any peeked token.
  cursor_ = close + 1;
  return true;
}

// MFNode: "[ node node ... ]" or one node; NULL entries are left out.
bool vy_VRMLParser::parseChildren(int depth, int index) {
  const Token token = peekToken();
  if (token.kind != Token::OpenBracket) {
    int child = -1;
    if (!parseOneNode(depth, &child)) return false;
    // A single child without brackets is taken. A NULL child gives -1 and is not added.
    if (child >= 0) nodes_[index].children.push_back(child);
    return true;
  }
  nextToken();
  const std::size_t open = positionOf(token.text);
  for (;;) {
    const Token next = peekToken();
    if (next.kind == Token::CloseBracket) {
      nextToken();
      return true;
    }
    // Only the end of the text is caught here; a "}" before the "]" reaches parseOneNode and fails
    // there as BadNode.
    if (next.kind == Token::End) return failAt(Failure::UnclosedList, open);
    int child = -1;
    if (!parseOneNode(depth, &child)) return false;
    if (child >= 0) nodes_[index].children.push_back(child);
  }
}

bool vy_VRMLParser::parseOneNode(int depth, int *index) {
  const Token token = peekToken();
  // A type name counts as a node only when a "{" follows it, so a bare word fails here.
  if (!isNodeStart(token))
    return failAt(Failure::BadNode, positionOf(token.text),
                  token.kind == Token::End ? "the end of the file where a node must stand"
                                           : "\"" + std::string(token.text.substr(0, 40)) +
                                                 "\" where a node must stand");
  // Each nested node is one level deeper, and parseNode checks the depth against kMaxDepth.
  return parseNode(depth + 1, index);
}

// The value of a field the reader does not use: a list, a node, a string or
// a run of numbers and truth values. Nodes inside are parsed all the same,
// since their DEF names count everywhere.
bool vy_VRMLParser::skipValue(int depth) {
  const Token token = peekToken();
  // The value may be a single node, which is parsed like any other so that its DEF names count.
  if (isNodeStart(token)) {
    int ignored = -1;
    return parseNode(depth + 1, &ignored);
  }
  switch (token.kind) {
    // A string is a single token.
    case Token::String: nextToken(); return true;
    case Token::OpenBrace:
      nextToken();
      // A "{" that does not follow a type name is read over up to its matching "}".
      return skipBalanced(Token::OpenBrace, Token::CloseBrace, positionOf(token.text));
    case Token::OpenBracket: {
      nextToken();
      // A list inside a list is one level deeper, so lists nested without end stop at kMaxDepth.
      if (depth > kMaxDepth) return failAt(Failure::NestingTooDeep, positionOf(token.text));
      for (;;) {
        const Token next = peekToken();
        if (next.kind == Token::CloseBracket) {
          nextToken();
          return true;
        }
        // A "}" means the enclosing node closed while the list was still open.
        if (next.kind == Token::End || next.kind == Token::CloseBrace)
          return failAt(Failure::UnclosedList, positionOf(token.text));
        // Nodes, strings, braces and inner lists are skipped one level deeper; plain words, such
        // as numbers and names, are taken one at a time.
        if (isNodeStart(next) || next.kind != Token::Word) {
          if (!skipValue(depth + 1)) return false;
        } else {
          nextToken();
        }
      }
    }
    case Token::Word:
      // Numbers and truth values up to the next field's name.
      for (Token next = token; next.kind == Token::Word && isValueWord(next.text);
           next = peekToken())
        nextToken();
      return true;
    default: return true;  // an empty value: the node or list ends here
  }
}

// ----------------------------------------------------------------- drawing

bool vy_VRMLParser::drawNode(int index, const vy_Matrix &placement, int depth) {
  // A NULL child or missing reference (-1) draws nothing.
  if (index < 0) return true;
  const Node &node = nodes_[static_cast<std::size_t>(index)];
  // USE can place a subtree deeper than where it was parsed, so the depth is checked again while
  // drawing.
  if (depth > kMaxDepth) return failAt(Failure::NestingTooDeep, node.position);
  switch (node.kind) {
    case NodeKind::Transform: {
      // The children get the parent's placement combined with this node's own.
      const vy_Matrix placed = placement * node.placement;
      for (int child : node.children)
        if (!drawNode(child, placed, depth + 1)) return false;
      return true;
    }
    case NodeKind::Group:
      for (int child : node.children)
        if (!drawNode(child, placement, depth + 1)) return false;
      return true;
    case NodeKind::Switch:
      // A whichChoice of -1, or one past the last choice, draws nothing.
      if (node.whichChoice < 0 || static_cast<std::size_t>(node.whichChoice) >= node.children.size())
        return true;
      return drawNode(node.children[static_cast<std::size_t>(node.whichChoice)], placement, depth + 1);
    case NodeKind::LOD:
      // Only the first level is drawn; an LOD without levels draws nothing.
      return node.children.empty() || drawNode(node.children.front(), placement, depth + 1);
    case NodeKind::Shape: return drawShape(node, placement);
    // Skipped geometry is noted in the read record and not drawn.
    case NodeKind::SkippedGeometry: noteSkippedNode(node); return true;
    default: return true;  // nothing a viewer draws
  }
}

bool vy_VRMLParser::drawShape(const Node &shape, const vy_Matrix &placement) {
  // The shape has no material unless its appearance leads to a real Material node.
  int material = kNoMaterial;
  if (shape.appearance >= 0) {
    const Node &appearance = nodes_[static_cast<std::size_t>(shape.appearance)];
    // A USE can put a node of another kind in these fields; only a Material node gives a palette
    // entry.
    if (appearance.kind == NodeKind::Appearance && appearance.materialNode >= 0 &&
        nodes_[static_cast<std::size_t>(appearance.materialNode)].kind == NodeKind::Material)
      material = paletteIndex(appearance.materialNode);
  }
  if (shape.geometry < 0) return true;
  const Node &geometry = nodes_[static_cast<std::size_t>(shape.geometry)];
  // Geometry other than an IndexedFaceSet, such as a Box, is noted as skipped.
  if (geometry.kind != NodeKind::IndexedFaceSet) {
    noteSkippedNode(geometry);
    return true;
  }
  // shapePoints_ maps this shape's point indices to vertex numbers. Without a Coordinate node it
  // stays empty, so any index in the face list is out of range.
  shapePoints_.clear();
  if (geometry.coord >= 0) {
    const Node &coordinate = nodes_[static_cast<std::size_t>(geometry.coord)];
    // Points are placed only when the placement is not the identity, which spares the
    // multiplication for unplaced shapes.
    if (coordinate.kind == NodeKind::Coordinate &&
        !readPoints(coordinate, placement, !vy_IsIdentity(placement)))
      return false;
  }
  // Faces are reversed when ccw equals the placement's mirroring: a ccw FALSE shape is turned
  // around unless a mirror turns it back, and a mirror turns a ccw TRUE shape.
  return readFaces(geometry, material, geometry.ccw == vy_Mirrors(placement));
}

// A node left out, by its type; an instance of a prototype as "PROTO" and
// the prototype's name.
void vy_VRMLParser::noteSkippedNode(const Node &node) {
  // A node is noted each time it is drawn, so a skipped node used twice is noted twice.
  if (prototypes_.count(node.type) > 0)
    noteSkipped("PROTO " + std::string(node.type), lineOf(node.position));
  else
    noteSkipped(node.type, lineOf(node.position));
}

// The material node's palette entry, made when it is first drawn.
int vy_VRMLParser::paletteIndex(int materialNode) {
  const auto found = palette_.find(materialNode);
  // A Material node shared through USE gets a single palette entry, however often it is drawn.
  if (found != palette_.end()) return found->second;
  const MaterialFields &m = nodes_[static_cast<std::size_t>(materialNode)].material;
  vy_Material material;
  // The scalar ambient intensity becomes a gray ambient color.
  material.setAmbient(m.ambientIntensity, m.ambientIntensity, m.ambientIntensity);
  material.setDiffuse(m.diffuseColor[0], m.diffuseColor[1], m.diffuseColor[2]);
  material.setSpecular(m.specularColor[0], m.specularColor[1], m.specularColor[2]);
  material.setEmission(m.emissiveColor[0], m.emissiveColor[1], m.emissiveColor[2]);
  // For example, a VRML shininess of 0.25 becomes 32.
  material.setShininess(m.shininess * kShininessScale);
  materials_.push_back(material);
  const int index = static_cast<int>(materials_.size()) - 1;
  palette_[materialNode] = index;
  return index;
}

// Points are three numbers each, with or without commas between points;
// each is placed where the transforms above put it.
bool vy_VRMLParser::readPoints(const Node &coordinate, const vy_Matrix &placement, bool placed) {
  const std::string_view list = coordinate.points;
  // Every draw counts, so each USE of a large Coordinate adds its full size again.
  drawnText_ += list.size();
  if (drawnText_ > drawnTextLimit_)
    return failAt(Failure::TooManyCopies, coordinate.position, "points drawn by USE past the limit");
  TokenCursor cursor(list);
  std::string_view token;
  // An empty token marks the end of the list.
  while (!(token = cursor.next()).empty()) {
    double c[3];
    for (int axis = 0; axis < 3; ++axis) {
      if (axis > 0) token = cursor.next();
      // A point cut short by the end of the list fails at the list's end.
      if (token.empty()) return failAt(Failure::BadCoordinate, positionOf(list) + list.size());
      if (!parseSignedNumber(token, &c[axis])) return failAt(Failure::BadCoordinate, positionOf(token));
    }
    vy_Vector p(c[0], c[1], c[2]);
    if (placed) p *= placement;
    const int number = vertices_.add(p);
    // A result of 0 means add gave no vertex number, and the read fails with TooManyVertices.
    if (number == 0) return fail(Failure::TooManyVertices);
    // Entry i holds the vertex number of the file's point i for this shape.
    shapePoints_.push_back(number);
  }
  return true;
}

bool vy_VRMLParser::readFaces(const Node &faceSet, int material, bool reversed) {
  if (!faceSet.hasIndices) return true;
  const std::string_view list = faceSet.indices;
  drawnText_ += list.size();
  if (drawnText_ > drawnTextLimit_)
    return failAt(Failure::TooManyCopies, faceSet.position, "faces drawn by USE past the limit");
  face_.clear();
  TokenCursor cursor(list);
  std::string_view token;
  for (token = cursor.next(); !token.empty(); token = cursor.next()) {
    const std::size_t position = positionOf(token);
    int index = 0;
    // Anything not an integer, or any value below -1 such as -2, fails with BadIndex.
    if (!parseInteger(token, &index) || index < kFaceEnd) return failAt(Failure::BadIndex, position);
    if (index == kFaceEnd) {
      if (!closeFace(position, material, reversed, false)) return false;
      continue;
    }
    // The index must name one of this shape's points.
    if (static_cast<std::size_t>(index) >= shapePoints_.size())
      return failAt(Failure::IndexOutOfRange, position);
    face_.push_back(shapePoints_[static_cast<std::size_t>(index)]);
  }
  // The last face need not end with -1.
  return closeFace(positionOf(list) + list.size(), material, reversed, true);
}

// An empty face (-1 after -1) is nothing; a face of one or two corners is
// no face, and left out only when it is the unfinished last one.
bool vy_VRMLParser::closeFace(std::size_t position, int material, bool reversed, bool listEnd) {
  // An empty face, as from "-1 -1", adds nothing.
  if (face_.empty()) return true;
  if (face_.size() < 3) {
    // A face of one or two corners ended by -1 fails with TooFewCorners; only an unfinished last
    // face is dropped with a note.
    if (!listEnd) return failAt(Failure::TooFewCorners, position);
    noteSkipped("unfinished last face of fewer than three corners", lineOf(position));
    face_.clear();
    return true;
  }
  // A mostCorners_ of zero or less puts no limit on the number of corners.
  if (mostCorners_ > 0 && face_.size() > static_cast<std::size_t>(mostCorners_))
    return failAt(Failure::TooManyCorners, position,
                  "a face of " + std::to_string(face_.size()) + " corners; the shape takes at most " +
                      std::to_string(mostCorners_));
  // The front stays the side the file shows.
  if (reversed) std::reverse(face_.begin() + 1, face_.end());
  // A reversed face keeps its first corner; for example, a b c d becomes a d c b.
  faces_.add(face_, material);
  face_.clear();
  return true;
}

bool vy_VRMLParser::build(bool materialMode, bool merge) {
  // The collected vertices are taken out of the vertex list to hand to the target.
  const std::vector<vy_Vector> vertices = vertices_.take();
  faceCount_ = faces_.size();
  vertexCount_ = vertices.size();
  vy_ParserData *target = getParserData();
  // The target's old palette is cleared and the new one pushed in creation order, so the material
  // indices stored with the faces match it.
  target->clearMaterial();
  for (const vy_Material &material : materials_) target->pushPalette(material);
  if (!faces_.build(target, vertices, true, merge)) return fail(Failure::TargetRefused);
  // Palette mode is set only when the caller asks for it and at least one material was read;
  // otherwise each face keeps its own material.
  target->setMaterialMode(materialMode && target->getPaletteSize() > 0 ? VY_MATERIAL_PALETTE
                                                                        : VY_MATERIAL_OWN);
  return true;
}
