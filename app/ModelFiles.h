// Reading the models a user hands the demo: one face set per file, read
// through vy_ModelFile, which tells the format by the file name's
// extension.
#pragma once

#include <string>

class vy_IndexFaceSet;

// Reads the file into the face set: any model file the toolkit reads
// (Metasequoia, every object it shows; STL; VRML 2.0; DXF; Wavefront OBJ;
// PLY), or a solid data file (.vyd), whose loops become triangles. False,
// with why it failed in why (and what the toolkit reported on the way),
// for a file of another format, one that cannot be read, or one without
// faces.
bool readModelFile(const std::string &file, vy_IndexFaceSet *faces, std::string *why);
