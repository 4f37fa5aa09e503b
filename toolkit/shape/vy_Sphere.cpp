/*
 * Sets the sphere's object kind, then builds it with makeSphere.
 */
#include <toolkit/shape/vy_Sphere.h>

vy_Sphere::vy_Sphere(int divide, double radius) {
  setObjectKind(VY_KIND_SPHERE);
  makeSphere(divide, radius);
}
