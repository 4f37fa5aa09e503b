/*
 * Keeps a shape's materials in a vector indexed by material ID, plus a current-colour ID. Reads
 * outside the list return the shared default material, and writes past the end pad the list with
 * default materials.
 */
#include <toolkit/shape/vy_Palette.h>

#include <toolkit/render/vy_Report.h>

// -1 means no current material.
vy_Palette::vy_Palette() : vy_BaseObject(VY_KIND_PALETTE), thisColorID_(-1) {}

void vy_Palette::pushPalette(const vy_Material &material) { materials_.push_back(material); }

void vy_Palette::setPalette(const vy_Material &material, int id) {
  if (id < 0) return;
  if (id < getPaletteSize()) {
    materials_[static_cast<size_t>(id)] = material;
    return;
  }
  // When id is at or past the end, the list is padded with defaults up to id and then the material
  // is appended, so it lands exactly at id. For example, size 2 and id 5 give default entries at 2
  // to 4 and the material at 5.
  materials_.resize(static_cast<size_t>(id));
  materials_.push_back(material);
}

// A negative count empties the list; growing the list adds default materials.
void vy_Palette::resizePalette(int count) { materials_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

void vy_Palette::clearMaterial() {
  materials_.clear();
  thisColorID_ = -1;
}

const vy_Material &vy_Palette::getMaterial(int id) const {
  // A reference into materials_ stays valid only until the list is resized.
  if (id < 0 || id >= getPaletteSize()) return vy_FallbackMaterial;
  return materials_[static_cast<size_t>(id)];
}

void vy_Palette::Print(int indent, const std::string &tag) const {
  const std::string tabs(static_cast<size_t>(indent > 0 ? indent : 0), '\t');
  vy_ReportMessage(tabs + (tag.empty() ? "MatAdmin {" : "MatAdmin[" + tag + "] = {"));
  vy_ReportMessage(tabs + vy_FormatString("\tthisColorID = %d;", thisColorID_));
  for (int i = 0; i < getPaletteSize(); ++i) {
    materials_[static_cast<size_t>(i)].Print(indent + 1, vy_FormatString("PAL%d", i));
  }
  vy_ReportMessage(tabs + "\tColID = {");
  vy_ReportMessage(tabs + "\t}");
  vy_ReportMessage(tabs + "}");
}
