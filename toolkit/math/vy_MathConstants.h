// Mathematical constants of the toolkit. Angles are radians throughout;
// OpenGL's degree-based calls convert with vy_Pi at the call.
#pragma once

constexpr double vy_Pi = 3.14159265358979323846;
