// The demo and its benchmarks read their shaders and model relative to the
// folder of their executable, whatever folder they were started from.
#pragma once

#include <string>

// The folder of the running executable; empty when it cannot be told.
std::string executableDirectory();

// Makes that folder the working directory; false when it cannot.
bool enterExecutableDirectory();

// The file name with the working directory before it when it is relative,
// for messages that name a file wherever the program was started from.
std::string absolutePath(const std::string &fileName);
