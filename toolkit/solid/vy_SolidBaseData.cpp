// The solid's data file slots, beside the reader and writer.
#include <toolkit/solid/vy_FileInput.h>
#include <toolkit/solid/vy_FileOutput.h>
#include <toolkit/solid/vy_SolidBase.h>

bool vy_SolidBase::writeData(const std::string &file, int mode) const {
  const vy_FileOutput out(getDataBase());
  return out.write(file, mode);
}

bool vy_SolidBase::refuseDataWithoutStore() {
  // Sets the no-store failure text that getDataFailure reports and returns false for the caller to
  // pass on.
  dataFailure_ = vy_FileInput::failureText(vy_FileInput::Failure::NoStore);
  return false;
}

bool vy_SolidBase::readData(const std::string &file, bool withSizes) {
  if (getDataBase() == nullptr) return refuseDataWithoutStore();
  // The read fills an emptied store, and a failed read empties it again, so a refused file never
  // leaves partial topology.
  clearTopology();
  vy_FileInput in(getDataBase());
  const bool ok = in.read(file, withSizes);
  // The failure text is taken after every read, so a successful read replaces an older failure.
  dataFailure_ = vy_FileInput::failureText(in.getFailure());
  if (!ok) clearTopology();
  setDrawCacheStale();
  return ok;
}

bool vy_SolidBase::readData(FILE *file, int form, bool withSizes) {
  if (getDataBase() == nullptr) return refuseDataWithoutStore();
  clearTopology();
  vy_FileInput in(getDataBase());
  const bool ok = in.read(file, form, withSizes);
  dataFailure_ = vy_FileInput::failureText(in.getFailure());
  if (!ok) clearTopology();
  setDrawCacheStale();
  return ok;
}
