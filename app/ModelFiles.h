// Reading the models a user hands the demo: one face set per file, its
// format told by the file name's extension.
#pragma once

#include <string>

class vy_IndexFaceSet;

// Reads the file into the face set: Metasequoia (.mqo, its first object),
// STL (.stl), VRML 2.0 (.wrl, .vrml), DXF (.dxf), Wavefront OBJ (.obj) or
// PLY (.ply), in any letter case. False, with why it failed in why, for a
// file of another format, one that cannot be read, or one without faces.
bool readModelFile(const std::string &file, vy_IndexFaceSet *faces, std::string *why);
