/*
 * Exercises the shared reading helpers that format readers build on: token cutting with popWord
 * and TokenCursor, whole-token number parsing, the LineReader over files and memory, the older
 * string and FILE-based line and word readers with comment markers, byte swapping and raw binary
 * I/O, the failure and skipped-construct record, Input, and the little-endian put and get
 * functions. TextFile supplies a rewound temporary file for the FILE-based calls, and
 * RecordingReader opens the protected record keeping to the tests. Several tests check that two
 * routes agree: TokenCursor against popWord, and Input from memory against Input from a file.
 */
#include <toolkit/io/internal/vy_LittleEndian.h>
#include <toolkit/io/vy_ParserBase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

#include "support/vy_FileBytes.h"
#include "support/vy_ScratchPath.h"

namespace {

// A temporary file holding the given bytes, opened for reading.
class TextFile {
 public:
  // The content is written and the file rewound, so reads start at its first byte; the file closes
  // when this object goes.
  explicit TextFile(const std::string &content) : file_(std::tmpfile()) {
    std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
  }
  ~TextFile() { std::fclose(file_); }
  FILE *get() const { return file_; }

 private:
  FILE *file_;
};

// The line to cut, the extra one-character separators, the token expected and what must remain of
// the line.
struct PopCase {
  std::string line;
  std::string extra;
  std::string token;
  std::string rest;
};

TEST(vy_ParserBaseTest, PopWordCutsTheNextToken) {
  // Blanks and commas before a token are skipped, a comma ends a token but stays in the rest, and
  // an extra character is a token of its own; a line of blanks gives "" and is left as it was.
  const std::vector<PopCase> cases = {
      {"  ,, abc,def", "", "abc", ",def"},
      {"(x)", "()", "(", "x)"},
      {"x)", "()", "x", ")"},
      {"   ", "", "", "   "},
      {"", "", "", ""},
      {"word", "", "word", ""},
      {"\r\n\tv 1", "", "v", " 1"},
      {"a{b", "{}", "a", "{b"},
      {"abc", "()", "abc", ""},
  };
  vy_ParserBase parser;
  for (const PopCase &c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    EXPECT_EQ(parser.popWord(&line, c.extra), c.token);
    EXPECT_EQ(line, c.rest);
  }
  // A null line gives an empty token.
  EXPECT_EQ(parser.popWord(nullptr, ""), "");
}

TEST(vy_ParserBaseTest, PopWordWithBracketsSplitsEveryBracket) {
  vy_ParserBase parser;
  // Each bracket is a token alone, so "V(1 2 3)" cuts into six and leaves nothing.
  std::string line = "V(1 2 3)";
  std::vector<std::string> tokens;
  for (std::string t = parser.popWord(&line, "()[]{}"); !t.empty();
       t = parser.popWord(&line, "()[]{}"))
    tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<std::string>{"V", "(", "1", "2", "3", ")"}));
  EXPECT_EQ(line, "");
}

TEST(vy_ParserBaseTest, TokenCursorCutsLikePopWordWithoutErasing) {
  // Every popWord case, token after token, gives the same tokens.
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"  ,, abc,def", ""}, {"V(1 2,3)M(0)", "()[]{}"}, {"a{b}c", "{}"}, {"\r\n\tv 1", ""},
      {"   ", ""}, {"(((", "()"}};
  vy_ParserBase parser;
  for (const auto &[text, extra] : lines) {
    SCOPED_TRACE(text);
    const vy_ParserBase::CharSet set(extra);
    // The cursor walks text without changing it; rest must match what popWord has left in its copy
    // after each token.
    vy_ParserBase::TokenCursor cursor(text, set);
    std::string line = text;
    for (;;) {
      const std::string expected = parser.popWord(&line, extra);
      EXPECT_EQ(std::string(cursor.next()), expected);
      if (expected.empty()) break;
      EXPECT_EQ(std::string(cursor.rest()), line);
    }
  }
  vy_ParserBase::TokenCursor brackets("M(0)", vy_ParserBase::brackets());
  EXPECT_TRUE(brackets.take("M"));
  // take compares the next token and moves past it whether or not it matched.
  EXPECT_FALSE(brackets.take(")"));  // the "(" is consumed all the same
  EXPECT_TRUE(brackets.take("0"));
}

TEST(vy_ParserBaseTest, WholeTokenNumbers) {
  struct Case {
    const char *token;
    bool isInteger;
    bool isNumber;
    double value;
  };
  // Only a whole token counts: no plus sign, no "e+", no surrounding blanks, no hex, inf or nan,
  // and "1e999" overflows a double and is refused.
  const Case cases[] = {
      {"42", true, true, 42},        {"-7", true, true, -7},          {"1.5e-3", false, true, 0.0015},
      {"-2E5", false, true, -2e5},   {".5", false, true, 0.5},        {"", false, false, 0},
      {"-", false, false, 0},        {"--", false, false, 0},         {"1-2", false, false, 0},
      {"+1", false, false, 0},       {"1e+5", false, false, 0},       {" 1", false, false, 0},
      {"1 ", false, false, 0},       {"0x1", false, false, 0},        {"inf", false, false, 0},
      {"nan", false, false, 0},      {"1e999", false, false, 0},      {"12a", false, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.token);
    long long wide = 0;
    EXPECT_EQ(vy_ParserBase::parseInteger(c.token, &wide), c.isInteger);
    if (c.isInteger) {
      EXPECT_EQ(wide, static_cast<long long>(c.value));
    }
    double d = 0;
    EXPECT_EQ(vy_ParserBase::parseNumber(c.token, &d), c.isNumber);
    if (c.isNumber) {
      EXPECT_DOUBLE_EQ(d, c.value);
    }
    float f = 0;
    EXPECT_EQ(vy_ParserBase::parseNumber(c.token, &f), c.isNumber);
  }
  // The int form keeps to int's range: -2147483648 fits, 2147483648 and anything wider are
  // refused.
  int narrow = 0;
  EXPECT_TRUE(vy_ParserBase::parseInteger("-2147483648", &narrow));
  EXPECT_EQ(narrow, -2147483647 - 1);
  EXPECT_FALSE(vy_ParserBase::parseInteger("2147483648", &narrow));
  EXPECT_FALSE(vy_ParserBase::parseInteger("99999999999999999999", &narrow));
  float tooBigForFloat = 0;
  // 1e39 is beyond the largest float, about 3.4e38, so the float form refuses it.
  EXPECT_FALSE(vy_ParserBase::parseNumber("1e39", &tooBigForFloat));
}

// Every line a reader hands out, as strings.
std::vector<std::string> allLines(vy_ParserBase::LineReader *reader, bool untilLineFeed = false) {
  std::vector<std::string> lines;
  std::string_view line;
  while (untilLineFeed ? reader->nextUntilLineFeed(&line) : reader->next(&line))
    lines.emplace_back(line);
  return lines;
}

TEST(vy_ParserBaseTest, LineReaderGivesLinesOfAnyLengthFromFilesAndMemory) {
  const std::string wide(5000, 'w');
  // Blank lines are dropped, a lone \r ends a line so "c\rd" gives two lines, and the unterminated
  // "last" is not handed out.
  const std::string text = "a b\r\n\r\n" + wide + "\nc\rd\n\nlast";
  const std::vector<std::string> expected = {"a b", wide, "c", "d"};

  vy_ParserBase::LineReader memory{std::string_view(text)};
  EXPECT_EQ(memory.remainingBytes(), text.size());
  EXPECT_EQ(allLines(&memory), expected);
  EXPECT_EQ(memory.status(), vy_ParserBase::LineReader::Status::End);

  // Blocks far smaller than a line: lines straddle blocks and the block grows.
  for (std::size_t block : {16u, 17u, 4096u}) {
    SCOPED_TRACE(block);
    TextFile file(text);
    vy_ParserBase::LineReader reader(file.get(), block);
    EXPECT_EQ(reader.remainingBytes(), text.size());
    EXPECT_EQ(allLines(&reader), expected);
    EXPECT_EQ(reader.status(), vy_ParserBase::LineReader::Status::End);
  }

  TextFile raw(text);
  vy_ParserBase::LineReader untilLineFeed(raw.get(), 16);
  // Split at \n only: each \r stays in its line, the blank line between "d" and "last" comes out
  // as "", and "last" is still dropped.
  EXPECT_EQ(allLines(&untilLineFeed, true),
            (std::vector<std::string>{"a b\r", "\r", wide, "c\rd", ""}));
}

TEST(vy_ParserBaseTest, LineReaderStopsAtAZeroByteInAFile) {
  TextFile file(std::string("one\ntw\0o\nthree\n", 15));
  vy_ParserBase::LineReader reader(file.get());
  std::string_view line;
  // With the default block the first call already fails: the zero byte ends the read before "one"
  // is handed out.
  EXPECT_FALSE(reader.next(&line));
  EXPECT_EQ(reader.status(), vy_ParserBase::LineReader::Status::ZeroByte);
  // A null file reads as ReadError rather than End.
  vy_ParserBase::LineReader none(static_cast<FILE *>(nullptr));
  EXPECT_FALSE(none.next(&line));
  EXPECT_EQ(none.status(), vy_ParserBase::LineReader::Status::ReadError);
}

TEST(vy_ParserBaseTest, TrimString) {
  vy_ParserBase parser;
  std::string s = " \t a b\r\n";
  // Spaces, tabs, \r and \n go from both ends; inner blanks stay, and empty or null input is
  // accepted.
  parser.trimString(&s);
  EXPECT_EQ(s, "a b");
  std::string blanks = " \t\r\n";
  parser.trimString(&blanks);
  EXPECT_EQ(blanks, "");
  std::string empty;
  parser.trimString(&empty);
  parser.trimString(nullptr);
  EXPECT_EQ(empty, "");
}

TEST(vy_ParserBaseTest, NumberTestsAcceptTheirCharacterSetsOnly) {
  vy_ParserBase parser;
  // These test characters only: digits, minus, and for numbers '.', 'e' and 'E', with blanks
  // allowed by the int test; "" and "1-2" pass while "+", "x" and "\n" fail.
  EXPECT_TRUE(parser.isIntString("12 3"));
  EXPECT_TRUE(parser.isIntString("-7"));
  EXPECT_TRUE(parser.isIntString(""));
  EXPECT_TRUE(parser.isIntString("1-2"));
  EXPECT_FALSE(parser.isIntString("1.5"));
  EXPECT_FALSE(parser.isIntString("+1"));
  EXPECT_TRUE(parser.isNumString("1.5e-3"));
  EXPECT_TRUE(parser.isNumString("-2E5"));
  EXPECT_TRUE(parser.isNumString("--"));
  EXPECT_FALSE(parser.isNumString("+1"));
  EXPECT_FALSE(parser.isNumString("1e+5"));
  EXPECT_FALSE(parser.isNumString("0x1"));
  EXPECT_FALSE(parser.isNumString("1\n"));
}

TEST(vy_ParserBaseTest, Conversions) {
  vy_ParserBase parser;
  // A leading number is read and the rest ignored, text with no number gives 0, and values beyond
  // int are held at its limits.
  EXPECT_EQ(parser.toInt(" 42"), 42);
  EXPECT_EQ(parser.toInt("-7abc"), -7);
  EXPECT_EQ(parser.toInt("abc"), 0);
  EXPECT_EQ(parser.toInt("99999999999999999999"), 2147483647);
  EXPECT_EQ(parser.toInt("-99999999999"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(parser.toFloat("1.5e-3"), 0.0015f);
  EXPECT_FLOAT_EQ(parser.toFloat("x"), 0.0f);
  EXPECT_DOUBLE_EQ(parser.toDouble("-2.25"), -2.25);
  EXPECT_DOUBLE_EQ(parser.toDouble(""), 0.0);
}

TEST(vy_ParserBaseTest, CharacterHelpers) {
  vy_ParserBase parser;
  std::string s = "AbC-xYz 09";
  parser.toLower(&s);
  EXPECT_EQ(s, "abc-xyz 09");
  std::string r = "a,b;c";
  // Every listed character is replaced by the whole replacement: "" deletes, "<>" inserts two
  // characters.
  parser.replaceChars(&r, ",;", " ");
  EXPECT_EQ(r, "a b c");
  parser.replaceChars(&r, " ", "");
  EXPECT_EQ(r, "abc");
  parser.replaceChars(&r, "b", "<>");
  EXPECT_EQ(r, "a<>c");
  // Any of the listed characters counts: three commas and one semicolon make 4.
  EXPECT_EQ(parser.countChars("a,b,,c;", ",;"), 4);
  EXPECT_EQ(parser.countChars("abc", ""), 0);
}

TEST(vy_ParserBaseTest, FindWordMatchesWholeWordsOnly) {
  vy_ParserBase parser;
  // A match needs no letter on either side: "surface" and "faces" are passed over, while brackets
  // count as word ends.
  EXPECT_EQ(parser.findWord("surface face", "face", 0), 8);
  EXPECT_EQ(parser.findWord("face{", "face", 0), 0);
  EXPECT_EQ(parser.findWord("[face]", "face", 0), 1);
  EXPECT_EQ(parser.findWord("faces face", "face", 0), 6);
  EXPECT_EQ(parser.findWord("face face", "face", 1), 5);
  EXPECT_EQ(parser.findWord("surface", "face", 0), -1);
  // A start past the end gives -1, a negative start is read as 0, and an empty word never matches.
  EXPECT_EQ(parser.findWord("face", "face", 10), -1);
  EXPECT_EQ(parser.findWord("face", "face", -3), 0);
  EXPECT_EQ(parser.findWord("face", "", 0), -1);
}

TEST(vy_ParserBaseTest, GetLineKeepsTheBreakAndDropsAnUnterminatedLastLine) {
  vy_ParserBase parser;
  TextFile file("first\nsecond\r\nlast");
  std::string line;
  // The line break is kept; the unterminated "last" makes the third call fail, as does a null
  // file.
  ASSERT_TRUE(parser.getLine(file.get(), &line));
  EXPECT_EQ(line, "first\n");
  ASSERT_TRUE(parser.getLine(file.get(), &line));
  EXPECT_EQ(line, "second\r\n");
  EXPECT_FALSE(parser.getLine(file.get(), &line));
  EXPECT_FALSE(parser.getLine(nullptr, &line));
}

TEST(vy_ParserBaseTest, GetLineSplitsOverlongLines) {
  vy_ParserBase parser;
  const std::string longLine(vy_ParserBase::kMaxLineLength + 10, 'x');
  TextFile file(longLine + "\n");
  std::string line;
  // An overlong line comes back in pieces: kMaxLineLength characters with no break, then the
  // remaining ten with the break.
  ASSERT_TRUE(parser.getLine(file.get(), &line));
  EXPECT_EQ(line.size(), static_cast<size_t>(vy_ParserBase::kMaxLineLength));
  ASSERT_TRUE(parser.getLine(file.get(), &line));
  EXPECT_EQ(line, std::string(10, 'x') + "\n");
  EXPECT_FALSE(parser.getLine(file.get(), &line));
}

TEST(vy_ParserBaseTest, ReadLineCutsCommentsAndAppends) {
  vy_ParserBase parser;
  parser.addCommentMarker("#");
  parser.addCommentMarker("#");
  parser.addCommentMarker("");
  parser.addCommentMarker("//");
  // Repeated and empty markers are not added, so two remain in the order given.
  EXPECT_EQ(parser.getCommentMarkers(), (std::vector<std::string>{"#", "//"}));
  TextFile file("v 1 2 3 # corner\nf 1 // 2 # x\nplain\n");
  std::string buffer = "<";
  // Each line is appended to the buffer and cut at its earliest marker, the break going with the
  // comment: "f 1 // 2 # x" keeps "f 1 ", while the plain line keeps its "\n".
  ASSERT_TRUE(parser.readLine(file.get(), &buffer));
  EXPECT_EQ(buffer, "<v 1 2 3 ");
  ASSERT_TRUE(parser.readLine(file.get(), &buffer));
  EXPECT_EQ(buffer, "<v 1 2 3 f 1 ");
  ASSERT_TRUE(parser.readLine(file.get(), &buffer));
  EXPECT_EQ(buffer, "<v 1 2 3 f 1 plain\n");
  EXPECT_FALSE(parser.readLine(file.get(), &buffer));
}

TEST(vy_ParserBaseTest, GetWordReadsAcrossLinesAndSeparators) {
  vy_ParserBase parser;
  parser.addCommentMarker("#");
  TextFile file("  # only a comment\n\n a;b\n\n\nc\n");
  std::string buffer, word;
  std::vector<std::string> words;
  while (parser.getWord(file.get(), ";", &buffer, &word)) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c"}));
  // With a null buffer getWord returns false.
  EXPECT_FALSE(parser.getWord(file.get(), ";", nullptr, &word));
}

TEST(vy_ParserBaseTest, SwapBytes) {
  std::int32_t i = 0x01020304;
  vy_ParserBase::swapBytes(&i);
  EXPECT_EQ(i, 0x04030201);
  float f = 1.5f;
  vy_ParserBase::swapBytes(&f);
  vy_ParserBase::swapBytes(&f);
  EXPECT_EQ(f, 1.5f);
  double d = 1.0;
  vy_ParserBase::swapBytes(&d);
  unsigned char bytes[8];
  std::memcpy(bytes, &d, 8);
  EXPECT_EQ(bytes[0], 0x3f);  // little-endian 1.0 ends in 0x3f 0xf0
  EXPECT_EQ(bytes[1], 0xf0);
  // A null pointer is accepted and does nothing.
  vy_ParserBase::swapBytes(static_cast<double *>(nullptr));
}

TEST(vy_ParserBaseTest, BinaryRoundTrip) {
  FILE *file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::int32_t ints[] = {1, -2, 3};
  const float floats[] = {0.5f, -1.25f};
  const double doubles[] = {3.125};
  EXPECT_TRUE(vy_ParserBase::writeIntData(ints, 3, file));
  EXPECT_TRUE(vy_ParserBase::writeFloatData(floats, 2, file));
  EXPECT_TRUE(vy_ParserBase::writeDoubleData(doubles, 1, file));
  // A count of 0 with no data succeeds, while a negative count or null data with a positive count
  // fails.
  EXPECT_TRUE(vy_ParserBase::writeIntData(nullptr, 0, file));
  EXPECT_FALSE(vy_ParserBase::writeIntData(ints, -1, file));
  EXPECT_FALSE(vy_ParserBase::writeIntData(nullptr, 2, file));
  std::rewind(file);
  std::int32_t ri[3] = {};
  float rf[2] = {};
  double rd[1] = {};
  EXPECT_TRUE(vy_ParserBase::readIntData(ri, 3, file));
  EXPECT_TRUE(vy_ParserBase::readFloatData(rf, 2, file));
  EXPECT_TRUE(vy_ParserBase::readDoubleData(rd, 1, file));
  EXPECT_EQ(ri[1], -2);
  EXPECT_EQ(rf[1], -1.25f);
  EXPECT_EQ(rd[0], 3.125);
  // All six values have been read back, so a further read finds the end of the file.
  EXPECT_FALSE(vy_ParserBase::readIntData(ri, 1, file));  // end of file
  EXPECT_FALSE(vy_ParserBase::readIntData(ri, -1, file));
  EXPECT_FALSE(vy_ParserBase::readDoubleData(rd, 1, nullptr));
  std::fclose(file);
}

// A reader that shows the protected record keeping.
class RecordingReader : public vy_ParserBase {
 public:
  using vy_ParserBase::clearReadRecord;
  using vy_ParserBase::fail;
  using vy_ParserBase::failAtByte;
  using vy_ParserBase::failWith;
  using vy_ParserBase::noteSkipped;
  using vy_ParserBase::openInput;
};

TEST(vy_ParserBaseTest, FailureRecordTellsReasonPlaceAndConstruct) {
  RecordingReader reader;
  EXPECT_EQ(reader.describeFailure(), "None");
  // Each fail form returns false and fills the record: a line place, a byte place, a detail after
  // a colon, or no place at all.
  EXPECT_FALSE(reader.fail(vy_ParserBase::Failure::BadIndex, 12));
  EXPECT_EQ(reader.describeFailure(), "BadIndex at line 12");
  EXPECT_EQ(reader.getFailureRecord().kind, vy_ParserBase::PlaceKind::Line);
  EXPECT_FALSE(reader.failAtByte(vy_ParserBase::Failure::NotFinite, 84));
  EXPECT_EQ(reader.describeFailure(), "NotFinite at byte 84");
  EXPECT_EQ(reader.getFailurePlace(), 84u);
  EXPECT_FALSE(reader.failWith(vy_ParserBase::Failure::TooManyCorners, 3, "a face of 7 corners"));
  EXPECT_EQ(reader.describeFailure(), "TooManyCorners at line 3: a face of 7 corners");
  EXPECT_FALSE(reader.fail(vy_ParserBase::Failure::NoFaces));
  EXPECT_EQ(reader.describeFailure(), "NoFaces");
  // Every reason has a name and a meaning of its own.
  std::set<std::string> names, meanings;
  // Every reason from 0 through FaceWithoutCoords must have its own name and meaning, and none may
  // be named "?".
  for (int r = 0; r <= static_cast<int>(vy_ParserBase::Failure::FaceWithoutCoords); ++r) {
    const auto reason = static_cast<vy_ParserBase::Failure>(r);
    names.insert(vy_ParserBase::failureName(reason));
    meanings.insert(vy_ParserBase::failureMeaning(reason));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(vy_ParserBase::Failure::FaceWithoutCoords) + 1);
  EXPECT_EQ(meanings.size(), names.size());
  EXPECT_EQ(names.count("?"), 0u);

  // Skipped constructs are grouped by name in first-seen order, each counted with its first line;
  // "from" marks a count above one and "at" a single one.
  reader.noteSkipped("Sphere", 4);
  reader.noteSkipped("Text", 9);
  reader.noteSkipped("Sphere", 12);
  EXPECT_EQ(reader.describeSkipped(), "2 Sphere, 1 Text");
  EXPECT_EQ(reader.describeSkipped(true), "2 Sphere from line 4, 1 Text at line 9");
  EXPECT_EQ(reader.getSkipped()[0].firstLine, 4u);
  // Clearing empties the skipped list and resets the failure to None.
  reader.clearReadRecord();
  EXPECT_EQ(reader.describeSkipped(), "");
  EXPECT_EQ(reader.getFailure(), vy_ParserBase::Failure::None);
}

// An input in memory and an opened file give the same bytes, and the same
// lines with their numbers; a missing file is CannotOpen.
TEST(vy_ParserBaseTest, InputFromMemoryAndFileReadAlike) {
  const std::string text = "one\r\n\ntwo\nthree\n";
  RecordingReader reader;
  vy_ParserBase::Input file;
  const std::string path = vy_ScratchPath("input.txt");
  vy_WriteFileBytes(path, text);
  // The file goes through openInput, which records CannotOpen when the path cannot be opened.
  ASSERT_TRUE(reader.openInput(path, &file));
  vy_ParserBase::Input memory{std::string_view(text)};
  for (vy_ParserBase::Input *input : {&file, &memory}) {
    EXPECT_EQ(input->size(), text.size());
    // read returns at most the asked-for bytes and "" at the end; rewind starts over.
    EXPECT_EQ(input->read(5), text.substr(0, 5));
    EXPECT_EQ(input->read(100), text.substr(5));
    EXPECT_EQ(input->read(1), "");
    ASSERT_TRUE(input->rewind());
    vy_ParserBase::LineReader lines(*input);
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    std::string_view line;
    while (lines.next(&line)) seen.emplace_back(std::string(line), lines.lineNumber());
    // Line numbers count the blank second line although it is not handed out, and "\r\n" ends one
    // line only.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::uint64_t>>{
                        {"one", 1}, {"two", 3}, {"three", 4}}));
  }
  vy_ParserBase::Input missing;
  EXPECT_FALSE(reader.openInput(vy_ScratchPath("no_such_input.txt"), &missing));
  EXPECT_EQ(reader.getFailure(), vy_ParserBase::Failure::CannotOpen);
}

TEST(vy_ParserBaseTest, LittleEndianValuesByteByByte) {
  unsigned char bytes[8] = {};
  // Bytes go least significant first whatever the host's order.
  vy_PutLE32(bytes, 0x01020304u);
  EXPECT_EQ(bytes[0], 0x04);
  EXPECT_EQ(bytes[3], 0x01);
  EXPECT_EQ(vy_GetLE32(bytes), 0x01020304u);
  vy_PutLE16(bytes + 4, 0xBEEF);
  EXPECT_EQ(vy_GetLE16(bytes + 4), 0xBEEF);
  // Written at bytes + 1, the float fills bytes 1 to 4, so bytes[4] holds its most significant
  // byte.
  vy_PutLEFloat(bytes + 1, -1.5f);  // unaligned
  EXPECT_EQ(vy_GetLEFloat(bytes + 1), -1.5f);
  EXPECT_EQ(bytes[4], 0xBF);  // -1.5f is 0xBFC00000
}

TEST(vy_ParserBaseTest, TargetIsNotOwned) {
  // A fresh parser has no target and no comment markers.
  vy_ParserBase parser;
  EXPECT_EQ(parser.getParserData(), nullptr);
  EXPECT_TRUE(parser.getCommentMarkers().empty());
}

}  // namespace
