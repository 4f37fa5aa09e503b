// Layer of the solid for its mass properties (volume, area, centre); it
// adds nothing yet beyond the store access.
#pragma once

#include <toolkit/solid/vy_DataAccess.h>

class vy_MassProperty : public vy_DataAccess {
 public:
  vy_MassProperty() = default;
  ~vy_MassProperty() override = default;
};
