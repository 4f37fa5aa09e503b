// What the model readers need beyond vy_Matrix to place the parts that a
// file positions (VRML transforms, DXF block inserts): a rotation about
// any axis, and whether a placement mirrors.
#pragma once

#include <toolkit/math/vy_Matrix.h>
#include <toolkit/math/vy_Vector.h>

// The rotation by angle (radians, right-handed) about axis; the identity
// for an axis too short to have a direction.
vy_Matrix vy_RotationAbout(const vy_Vector &axis, double angle);

// True when the placement turns space inside out (the determinant of its
// 3 x 3 part is negative): a face placed by it shows its back where it
// showed its front.
bool vy_Mirrors(const vy_OrthoMatrix &placement);

// True when the placement leaves every point where it is.
bool vy_IsIdentity(const vy_OrthoMatrix &placement);
