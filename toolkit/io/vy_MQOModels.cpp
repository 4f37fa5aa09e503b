#include <toolkit/io/vy_MQOModels.h>

#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

namespace {

constexpr int kEveryMaterial = -1;
constexpr bool kSharedEdges = true;

}  // namespace

// The model is declared after its face set, so that it goes first.
struct vy_MQOModels::Object {
  std::string name;
  int depth = 0;
  vy_IndexFaceSet faceSet;
  vy_Model model;
};

vy_MQOModels::vy_MQOModels() = default;

// Children first, so that no model outlives the model it hangs under.
vy_MQOModels::~vy_MQOModels() {
  while (!objects_.empty()) objects_.pop_back();
}

bool vy_MQOModels::read(const std::string &file, bool paletteMode) {
  while (!objects_.empty()) objects_.pop_back();
  failure_ = vy_ParserBase::FailureRecord();
  failureText_.clear();
  vy_MQOParser parser;
  // The file is read once; each object then parses only its own chunk
  // (and the materials), not the whole text again.
  std::string bytes;
  std::vector<vy_MQOParser::ObjectEntry> entries;
  std::vector<vy_MQOParser::TextPart> parts;
  std::vector<vy_MQOParser::TextPart> materials;
  bool ok = parser.readWholeFile(file, &bytes) && parser.listObjects(bytes, &entries, &parts, &materials);
  // The last model of each depth so far: where the next deeper one hangs.
  std::vector<vy_Model *> lastOfDepth;
  for (std::size_t e = 0; ok && e < entries.size(); ++e) {
    const vy_MQOParser::ObjectEntry &entry = entries[e];
    if (!entry.visible) continue;
    auto object = std::make_unique<Object>();
    object->name = entry.name;
    object->depth = std::max(0, entry.depth);
    parser.setParserData(&object->faceSet);
    parser.setPaletteMode(paletteMode);
    ok = parser.readObjectPart(bytes, entry.name, parts[e], materials, kEveryMaterial, kSharedEdges);
    if (!ok) break;
    object->model.setShape(&object->faceSet);
    const std::size_t depth = std::min(static_cast<std::size_t>(object->depth), lastOfDepth.size());
    vy_Model *parent = depth > 0 ? lastOfDepth[depth - 1] : nullptr;
    object->model.setParent(parent, false);
    lastOfDepth.resize(depth);
    lastOfDepth.push_back(&object->model);
    objects_.push_back(std::move(object));
  }
  if (ok) return true;
  failure_ = parser.getFailureRecord();
  failureText_ = parser.describeFailure();
  while (!objects_.empty()) objects_.pop_back();
  return false;
}

const std::string &vy_MQOModels::getName(std::size_t object) const { return objects_.at(object)->name; }

vy_IndexFaceSet &vy_MQOModels::getFaceSet(std::size_t object) const {
  return objects_.at(object)->faceSet;
}

vy_Model &vy_MQOModels::getModel(std::size_t object) const { return objects_.at(object)->model; }

vy_Model *vy_MQOModels::findModel(const std::string &name) const {
  for (const auto &object : objects_)
    if (object->name == name) return &object->model;
  return nullptr;
}
