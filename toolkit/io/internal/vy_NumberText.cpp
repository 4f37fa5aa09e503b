#include <toolkit/io/internal/vy_NumberText.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// --- the shortest decimal of a float: Giulietti's Schubfach algorithm
// ("The Schubfach way to render doubles", 2021), in its form for binary32.

constexpr int kPrecision = 24;                  // significand bits, the hidden one included
constexpr int kMinExponent = -149;              // of the least significant bit
constexpr std::uint32_t kHiddenBit = 1u << 23;  // the smallest normal significand
constexpr std::uint32_t kTinySignificand = 8;   // subnormals below it: see vy_WriteFloat
constexpr int kMinPower = -45;                  // of the table below
constexpr std::uint64_t kLow32 = 0xFFFFFFFFull;

// For k from kMinPower to 31: the upper 63 bits of g = floor(beta) + 1,
// where 10^-k = beta 2^r with 2^125 <= beta < 2^126 (computed exactly with
// integers).
constexpr std::uint64_t kPowersOfTen[] = {
    0x59AEDFC10D7279C5, 0x47BF19673DF52E37, 0x72CB5BD86321E38C, 0x5BD5E313828182D6,
    0x4977E8DC68679BDF, 0x758CA7C70D7292FE, 0x5E0A1FD271287598, 0x4B3B4CA85A86C47A,
    0x785EE10D5DA46D90, 0x604BE73DE4838AD9, 0x4D0985CB1D3608AE, 0x7B426FAB61F00DE3,
    0x629B8C891B267182, 0x4EE2D6D415B85ACE, 0x7E37BE2022C0914B, 0x64F964E68233A76F,
    0x50C783EB9B5C85F2, 0x409F9CBC7C4A04C2, 0x6765C793FA10079D, 0x52B7D2DCC80CD2E4,
    0x422CA8B0A00A4250, 0x69E10DE76676D080, 0x54B40B1F852BDA00, 0x43C33C1937564800,
    0x6C6B935B8BBD4000, 0x56BC75E2D6310000, 0x4563918244F40000, 0x6F05B59D3B200000,
    0x58D15E1762800000, 0x470DE4DF82000000, 0x71AFD498D0000000, 0x5AF3107A40000000,
    0x48C2739500000000, 0x746A528800000000, 0x5D21DBA000000000, 0x4A817C8000000000,
    0x7735940000000000, 0x5F5E100000000000, 0x4C4B400000000000, 0x7A12000000000000,
    0x61A8000000000000, 0x4E20000000000000, 0x7D00000000000000, 0x6400000000000000,
    0x5000000000000000, 0x4000000000000000, 0x6666666666666666, 0x51EB851EB851EB85,
    0x4189374BC6A7EF9D, 0x68DB8BAC710CB295, 0x53E2D6238DA3C211, 0x431BDE82D7B634DA,
    0x6B5FCA6AF2BD215E, 0x55E63B88C230E77E, 0x44B82FA09B5A52CB, 0x6DF37F675EF6EADF,
    0x57F5FF85E592557F, 0x465E6604B7A84465, 0x709709A125DA0709, 0x5A126E1A84AE6C07,
    0x480EBE7B9D58566C, 0x734ACA5F6226F0AD, 0x5C3BD5191B525A24, 0x49C97747490EAE83,
    0x760F253EDB4AB0D2, 0x5E72843249088D75, 0x4B8ED0283A6D3DF7, 0x78E480405D7B9658,
    0x60B6CD004AC94513, 0x4D5F0A66A23A9DA9, 0x7BCB43D769F762A8, 0x63090312BB2C4EED,
    0x4F3A68DBC8F03F24, 0x7EC3DAF941806506, 0x65697BFA9ACD1D9F, 0x51212FFBAF0A7E18,
    0x40E7599625A1FE7A,
};

int floorLog10Pow2(int q) { return static_cast<int>((q * 661971961083LL) >> 41); }
int floorLog10ThreeQuartersPow2(int q) {
  return static_cast<int>((q * 661971961083LL - 274743187321LL) >> 41);
}
int floorLog2Pow10(int e) { return static_cast<int>((e * 913124641741LL) >> 38); }

// The upper bits of g x cp, rounded to odd.
std::uint64_t roundToOdd(std::uint64_t g, std::uint64_t cp) {
  const unsigned __int128 product = static_cast<unsigned __int128>(g) * cp;
  const std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
  return (high >> 31) | (((high & kLow32) + kLow32) >> 32);
}

struct Decimal {
  std::uint64_t digits;
  int exponent;  // the value is digits x 10^exponent
};

// The shortest decimal in the rounding interval of c 2^q (the closest to
// it when there are several); dk corrects the exponent of a significand
// given times ten.
Decimal shortestDecimal(int q, std::uint32_t c, int dk) {
  const std::uint64_t out = c & 1;
  const std::uint64_t cb = static_cast<std::uint64_t>(c) << 2;
  const std::uint64_t cbr = cb + 2;
  std::uint64_t cbl = 0;
  int k = 0;
  if (c != kHiddenBit || q == kMinExponent) {
    cbl = cb - 2;
    k = floorLog10Pow2(q);
  } else {
    // A power of two: the interval below it is half as wide.
    cbl = cb - 1;
    k = floorLog10ThreeQuartersPow2(q);
  }
  const int h = q + floorLog2Pow10(-k) + 33;
  const std::uint64_t g = kPowersOfTen[k - kMinPower] + 1;
  const std::uint64_t vb = roundToOdd(g, cb << h);
  const std::uint64_t vbl = roundToOdd(g, cbl << h);
  const std::uint64_t vbr = roundToOdd(g, cbr << h);
  const std::uint64_t s = vb >> 2;
  if (s >= 100) {
    const std::uint64_t sp10 = 10 * ((s * 1717986919ull) >> 34);
    const std::uint64_t tp10 = sp10 + 10;
    const bool upin = vbl + out <= sp10 << 2;
    const bool wpin = (tp10 << 2) + out <= vbr;
    if (upin != wpin) return {upin ? sp10 : tp10, k};
  }
  const std::uint64_t t = s + 1;
  const bool uin = vbl + out <= s << 2;
  const bool win = (t << 2) + out <= vbr;
  if (uin != win) return {uin ? s : t, k + dk};
  const std::int64_t cmp = static_cast<std::int64_t>(vb) - static_cast<std::int64_t>((s + t) << 1);
  return {cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t, k + dk};
}

constexpr std::uint64_t kPowersOfTenInt[] = {
    1ull,           10ull,           100ull,           1000ull,           10000ull,
    100000ull,      1000000ull,      10000000ull,      100000000ull,      1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};
constexpr std::uint64_t kZeroCharacters = 0x3030303030303030ull;  // "00000000"

// From the bit width, without a division: log10(2) is about 1233 / 4096.
// (n | 1 has the digit count of n, and 0 then counts one digit.)
int digitCount(std::uint64_t n) {
  n |= 1;
  const int bits = 64 - __builtin_clzll(n);
  const int guess = (bits * 1233) >> 12;
  return guess + (n >= kPowersOfTenInt[guess] ? 1 : 0);
}

// The eight decimal digits of n < 10^8, leading zeros included, as the
// bytes of the result in memory order (little-endian): each step splits
// every lane in two by a multiplication, no division and no branch.
std::uint64_t eightDigits(std::uint32_t n) {
  const std::uint64_t halves = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const std::uint64_t quarters = hundreds | ((halves - 100 * hundreds) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
  return (tens | ((quarters - 10 * tens) << 8)) + kZeroCharacters;
}

void store(char *out, std::uint64_t bytes) { std::memcpy(out, &bytes, sizeof bytes); }

// The digits of n at out; out must have room for 8 characters more than
// the digits when n is below 10^16. Returns the end of the digits.
char *writeUnsigned(char *out, std::uint64_t n) {
  if (n < 100000000) {
    const int count = digitCount(n);
    store(out, eightDigits(static_cast<std::uint32_t>(n)) >> (8 * (8 - count)));
    return out + count;
  }
  if (n < 10000000000000000ull) {
    out = writeUnsigned(out, n / 100000000);
    store(out, eightDigits(static_cast<std::uint32_t>(n % 100000000)));
    return out + 8;
  }
  out = writeUnsigned(out, n / 10000000000000000ull);
  const std::uint64_t low = n % 10000000000000000ull;
  store(out, eightDigits(static_cast<std::uint32_t>(low / 100000000)));
  store(out + 8, eightDigits(static_cast<std::uint32_t>(low % 100000000)));
  return out + 16;
}

// digits (below 10^10) x 10^exponent in plain notation with at least one
// digit after the point, as std::to_chars writes it in fixed notation
// followed by ".0" for a whole number. The ten digits are written with
// their zeros, which are then counted off both ends without a division.
char *writePlain(char *out, std::uint64_t digits, int exponent) {
  if (digits == 0) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  char all[48];  // the copies below read 16 bytes from any digit on
  const std::uint64_t top = digits / 100000000;  // at most 99
  const std::uint64_t low = eightDigits(static_cast<std::uint32_t>(digits % 100000000));
  const std::uint64_t high = ('0' + top / 10) | (('0' + top % 10) << 8);
  all[0] = static_cast<char>(high);
  all[1] = static_cast<char>(high >> 8);
  store(all + 2, low);
  // The first and the last eight characters, taken from the registers (a
  // load from all would wait for the stores to land).
  const std::uint64_t front = (high | (low << 16)) ^ kZeroCharacters;
  const std::uint64_t back = low ^ kZeroCharacters;
  const int leading = front != 0 ? __builtin_ctzll(front) / 8 : (all[8] == '0' ? 9 : 8);
  const int trailing = back != 0 ? __builtin_clzll(back) / 8 : (all[1] == '0' ? 9 : 8);
  const int count = 10 - leading - trailing;
  const char *first = all + leading;
  exponent += trailing;
  if (exponent >= 0) {
    std::memcpy(out, first, 16);
    out += count;
    std::memset(out, '0', static_cast<std::size_t>(exponent));
    std::memcpy(out + exponent, ".0", 2);
    return out + exponent + 2;
  }
  const int fraction = -exponent;
  if (count > fraction) {
    const int whole = count - fraction;
    std::memcpy(out, first, 16);
    out[whole] = '.';
    std::memcpy(out + whole + 1, first + whole, 16);
    return out + count + 1;
  }
  const int zeros = fraction - count;
  std::memcpy(out, "0.", 2);
  std::memset(out + 2, '0', static_cast<std::size_t>(zeros));
  std::memcpy(out + 2 + zeros, first, 16);
  return out + 2 + fraction;
}

// The digits of a whole number below 2^128.
char *writeWide(char *out, unsigned __int128 n) {
  constexpr std::uint64_t kTenToSixteen = 10000000000000000ull;
  if (n < kTenToSixteen) return writeUnsigned(out, static_cast<std::uint64_t>(n));
  out = writeWide(out, n / kTenToSixteen);
  const std::uint64_t low = static_cast<std::uint64_t>(n % kTenToSixteen);
  store(out, eightDigits(static_cast<std::uint32_t>(low / 100000000)));
  store(out + 8, eightDigits(static_cast<std::uint32_t>(low % 100000000)));
  return out + 16;
}

// A whole number, all its digits, then ".0".
char *writeWhole(char *out, unsigned __int128 n) {
  out = writeWide(out, n);
  std::memcpy(out, ".0", 2);
  return out + 2;
}

}  // namespace

const char vy_number_text::kDigitPairs[200] = {
#define VY_DIGIT_PAIRS(tens) \
  tens, '0', tens, '1', tens, '2', tens, '3', tens, '4', tens, '5', tens, '6', tens, '7', tens, '8', tens, '9'
    VY_DIGIT_PAIRS('0'), VY_DIGIT_PAIRS('1'), VY_DIGIT_PAIRS('2'), VY_DIGIT_PAIRS('3'), VY_DIGIT_PAIRS('4'),
    VY_DIGIT_PAIRS('5'), VY_DIGIT_PAIRS('6'), VY_DIGIT_PAIRS('7'), VY_DIGIT_PAIRS('8'), VY_DIGIT_PAIRS('9'),
#undef VY_DIGIT_PAIRS
};

char *vy_WriteFloat(char *out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t significand = bits & (kHiddenBit - 1);
  const int biased = static_cast<int>((bits >> (kPrecision - 1)) & 0xFF);
  if (biased == 0xFF) return nullptr;  // infinity or NaN
  if (bits >> 31) *out++ = '-';
  Decimal d{0, 0};
  if (biased != 0) {
    const std::uint32_t c = kHiddenBit | significand;
    const int shift = -kMinExponent + 1 - biased;  // -q
    // A whole number is written with all its digits, as std::to_chars
    // writes it in fixed notation; it needs no search.
    if (shift <= 0) return writeWhole(out, static_cast<unsigned __int128>(c) << -shift);
    if (shift < kPrecision && ((c >> shift) << shift) == c) return writeWhole(out, c >> shift);
    d = shortestDecimal(-shift, c, 0);
  } else if (significand != 0) {
    // The few tiniest subnormals are outside the search's reach (it would
    // give them a digit too many): the library finds theirs.
    if (significand < kTinySignificand) {
      const std::to_chars_result result =
          std::to_chars(out, out + vy_kNumberRoom - 3, std::fabs(value), std::chars_format::fixed);
      return result.ptr;
    }
    d = shortestDecimal(kMinExponent, significand, 0);
  }
  return writePlain(out, d.digits, d.exponent);
}

char *vy_WriteLargeInteger(char *out, std::uint64_t magnitude) { return writeUnsigned(out, magnitude); }

char *vy_WriteDouble(char *out, double value) {
  if (!std::isfinite(value)) return nullptr;
  const std::to_chars_result result =
      std::to_chars(out, out + vy_kDoubleRoom - 2, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return nullptr;
  // Integral values keep a point, as the formats' readers expect reals.
  if (std::memchr(out, '.', static_cast<std::size_t>(result.ptr - out)) != nullptr) return result.ptr;
  std::memcpy(result.ptr, ".0", 2);
  return result.ptr + 2;
}

bool vy_AppendNumber(std::string *out, double value, bool singlePrecision) {
  char text[vy_kDoubleRoom];
  const char *end = singlePrecision ? vy_WriteFloat(text, static_cast<float>(value))
                                    : vy_WriteDouble(text, value);
  if (end == nullptr) return false;
  out->append(text, static_cast<std::size_t>(end - text));
  return true;
}
