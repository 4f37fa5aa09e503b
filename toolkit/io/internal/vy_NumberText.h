// Decimal text for the numbers of the model file writers: the shortest
// plain decimal (no exponent, at least one digit after the point) that
// reads back as the same value, so that a written file keeps every bit of
// its positions.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Appends value to out. With singlePrecision the value is a float widened
// to double, and the shortest text that gives back the float is used.
// False (nothing appended) for NaN and infinities, which the formats
// cannot hold.
bool vy_AppendNumber(std::string *out, double value, bool singlePrecision = false);

// The same text for a float, written at out; returns the end of the text,
// or null (and writes nothing) for NaN and infinities. Faster than
// std::to_chars, for writers of millions of coordinates. Bytes up to
// out + vy_kNumberRoom may be overwritten: out must have that much room.
char *vy_WriteFloat(char *out, float value);

// The same text for a double, written at out; returns the end of the text,
// or null (and writes nothing) for NaN and infinities. Bytes up to out +
// vy_kDoubleRoom may be overwritten.
char *vy_WriteDouble(char *out, double value);

// The longest plain double (about 330 characters) and its ".0".
constexpr int vy_kDoubleRoom = 400;

constexpr int vy_kNumberRoom = 64;

// The digits of a magnitude of 10^8 or more; see vy_WriteInteger.
char *vy_WriteLargeInteger(char *out, std::uint64_t magnitude);

namespace vy_number_text {

// "00" to "99", two characters each.
extern const char kDigitPairs[200];

inline char *writePair(char *out, std::uint32_t pair) {
  std::memcpy(out, kDigitPairs + 2 * pair, 2);
  return out + 2;
}

// The leading one or two digits of a number below 100 (no zero padding).
inline char *writeHead(char *out, std::uint32_t head) {
  if (head < 10) {
    *out = static_cast<char>('0' + head);
    return out + 1;
  }
  return writePair(out, head);
}

}  // namespace vy_number_text

// The decimal digits of value (with a minus sign when negative) at out;
// returns the end of the text. Bytes up to out + vy_kNumberRoom may be
// overwritten. Inline for the IDs and indices the writers put out by the
// million: each length has its own branch, so the end of the text is known
// (predicted) before its digits are, and the next value need not wait.
inline char *vy_WriteInteger(char *out, std::int64_t value) {
  using namespace vy_number_text;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  if (magnitude >= 100000000) return vy_WriteLargeInteger(out, magnitude);
  const auto n = static_cast<std::uint32_t>(magnitude);
  if (n < 100) return writeHead(out, n);
  if (n < 10000) return writePair(writeHead(out, n / 100), n % 100);
  const std::uint32_t low = n % 10000;
  if (n < 1000000) out = writeHead(out, n / 10000);
  else out = writePair(writeHead(out, n / 1000000), n / 10000 % 100);
  return writePair(writePair(out, low / 100), low % 100);
}
