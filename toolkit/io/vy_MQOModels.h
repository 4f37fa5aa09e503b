// Every object of a Metasequoia file as a model of the model tree: each
// object the file shows (its visible attribute not 0) is read into a face
// set of its own, with a model that draws it, and the models hang under
// one another as the objects' depth attributes nest them in the modeller
// (an object of depth d under the last object before it of depth d - 1).
// The object set owns the face sets and the models; the models are
// registered in "modelTree" (a root-level one as a child of its root).
#pragma once

#include <toolkit/io/vy_ParserBase.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class vy_IndexFaceSet;
class vy_Model;

class vy_MQOModels {
 public:
  vy_MQOModels();
  ~vy_MQOModels();
  vy_MQOModels(const vy_MQOModels &) = delete;
  vy_MQOModels &operator=(const vy_MQOModels &) = delete;

  // Reads the objects of file, in place of any read before. paletteMode
  // as for vy_MQOParser; each face set holds the file's materials. False,
  // with no object kept, when the file or an object cannot be read;
  // describeFailure then tells why and where.
  bool read(const std::string &file, bool paletteMode = false);

  std::size_t getObjectCount() const { return objects_.size(); }
  const std::string &getName(std::size_t object) const;
  vy_IndexFaceSet &getFaceSet(std::size_t object) const;
  vy_Model &getModel(std::size_t object) const;
  // The model of the object of that name, or null.
  vy_Model *findModel(const std::string &name) const;

  const vy_ParserBase::FailureRecord &getFailureRecord() const { return failure_; }
  const std::string &describeFailure() const { return failureText_; }

 private:
  struct Object;
  std::vector<std::unique_ptr<Object>> objects_;
  vy_ParserBase::FailureRecord failure_;
  std::string failureText_;
};
