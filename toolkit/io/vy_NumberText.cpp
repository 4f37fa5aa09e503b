#include <toolkit/io/vy_NumberText.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Room for the longest fixed-notation double (about 330 characters).
constexpr std::size_t kNumberRoom = 400;

}  // namespace

bool vy_AppendNumber(std::string *out, double value, bool singlePrecision) {
  if (!std::isfinite(value)) return false;
  char text[kNumberRoom];
  const std::to_chars_result result =
      singlePrecision
          ? std::to_chars(text, text + sizeof text, static_cast<float>(value), std::chars_format::fixed)
          : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return false;
  out->append(text, result.ptr);
  // Integral values keep a point, as the formats' readers expect reals.
  if (std::memchr(text, '.', static_cast<std::size_t>(result.ptr - text)) == nullptr)
    out->append(".0");
  return true;
}
