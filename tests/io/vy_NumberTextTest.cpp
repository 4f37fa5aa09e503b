// The decimal text of the model file writers: the float and integer
// writers give exactly the text of std::to_chars (the shortest decimal that
// reads back as the same value, in fixed notation, with ".0" after a whole
// number), and the text reads back as the same bits.
#include <gtest/gtest.h>
#include <toolkit/io/internal/vy_NumberText.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string reference(float value) {
  char text[128];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  std::string s(text, result.ptr);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

std::string written(float value) {
  char text[vy_kNumberRoom + 64];
  char *end = vy_WriteFloat(text, value);
  return end ? std::string(text, end) : std::string("(none)");
}

float fromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Bit patterns spread over every exponent and significand, both signs,
// subnormals and the largest floats included.
TEST(vy_NumberText, FloatsAreWrittenAsStdToCharsWritesThem) {
  int checked = 0;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 7919) {
    const float value = fromBits(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(written(value), reference(value)) << std::hex << bits;
    ++checked;
  }
  EXPECT_GT(checked, 500000);
  const float special[] = {0.0f, -0.0f, 1.0f, 0.1f, 0.3f, 16777216.0f, 16777217.0f, 8388607.5f,
                           1e-45f, -1e-45f, 1.1754942e-38f, 1.17549435e-38f,
                           std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                           123456.789f, 1e10f, 1e30f, 9.99999944e-9f, 0.000123f};
  for (float value : special) {
    EXPECT_EQ(written(value), reference(value)) << value;
    float back = 0;
    const std::string text = written(value);
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(std::memcmp(&back, &value, sizeof back), 0) << text;
  }
  for (float value : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_EQ(written(value), "(none)");
}

TEST(vy_NumberText, IntegersAreWrittenAsStdToCharsWritesThem) {
  // Each length's first and last value, on both sides of every branch.
  const std::int64_t values[] = {0, 1, -1, 9, 10, 99, 100, 999, 1000, 9999, 10000, 99999,
                                 100000, 999999, 1000000, -9999999, 10000000, 10203040,
                                 12345678, 99999999, 100000000,
                                 -2147483648LL, 4294967295LL, 9999999999999999LL,
                                 10000000000000000LL, std::numeric_limits<std::int64_t>::max(),
                                 std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t value : values) {
    char ours[vy_kNumberRoom], theirs[32];
    const std::string a(ours, vy_WriteInteger(ours, value));
    const std::string b(theirs, std::to_chars(theirs, theirs + sizeof theirs, value).ptr);
    EXPECT_EQ(a, b);
  }
  for (std::int64_t value = -100000; value <= 2000000; value += 7) {
    char ours[vy_kNumberRoom], theirs[32];
    const std::string a(ours, vy_WriteInteger(ours, value));
    const std::string b(theirs, std::to_chars(theirs, theirs + sizeof theirs, value).ptr);
    ASSERT_EQ(a, b);
  }
}

TEST(vy_NumberText, AppendNumberWritesFloatsAndDoublesShortest) {
  std::string text;
  EXPECT_TRUE(vy_AppendNumber(&text, 0.1f, true));
  text += ' ';
  EXPECT_TRUE(vy_AppendNumber(&text, 0.1, false));
  text += ' ';
  EXPECT_TRUE(vy_AppendNumber(&text, 1e20, false));
  EXPECT_EQ(text, "0.1 0.1 100000000000000000000.0");
  EXPECT_FALSE(vy_AppendNumber(&text, std::nan(""), true));
  EXPECT_FALSE(vy_AppendNumber(&text, std::numeric_limits<double>::infinity(), false));
}

}  // namespace
