// Decimal text for the numbers of the model file writers: the shortest
// plain decimal (no exponent, at least one digit after the point) that
// reads back as the same value, so that a written file keeps every bit of
// its positions.
#pragma once

#include <cstdint>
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

// The decimal digits of value (with a minus sign when negative) at out;
// returns the end of the text. Bytes up to out + vy_kNumberRoom may be
// overwritten.
char *vy_WriteInteger(char *out, std::int64_t value);

constexpr int vy_kNumberRoom = 64;
// The longest plain double (about 330 characters) and its ".0".
constexpr int vy_kDoubleRoom = 400;
