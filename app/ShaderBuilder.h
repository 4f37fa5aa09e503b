// Building GLSL programs from source files: shared by the depth-of-field
// window and the shaded models. Needs a current context with GLEW set up.
#pragma once

#include <toolkit/render/vy_GLObject.h>

#include <string>

// Reads the whole file into one source string and compiles the shader. A
// file that cannot be read gives an empty source, and standard error names
// it.
void loadShaderSource(GLuint shader, const char *fileName);

// Prints "InfoLog:" and the shader's log to standard error when it has one.
void printShaderLog(GLuint shader);

// One program and its two shaders, owned: they are deleted with the
// ShaderProgram (in the context they were made in), or by
// deleteShaderProgram. An empty owner means none.
struct ShaderProgram {
  vy_GLShader vertShader;
  vy_GLShader fragShader;
  vy_GLProgram program;
};

// Compiles both files, links them and prints "Link Err." on failure. The
// objects are kept either way (any held before are deleted). A null fragment file leaves that shader without
// source. Returns whether the link succeeded.
bool buildShaderProgram(const char *vertFile, const char *fragFile, ShaderProgram &out);

// As above, with preamble (lines such as "#define NAME value") put into the
// fragment source right after its "#version" line, or at its start when it
// has none: one source file gives variants specialised at compile time.
bool buildShaderProgram(const char *vertFile, const char *fragFile, const std::string &fragPreamble,
                        ShaderProgram &out);

// Deletes the two shaders and the program, in that order; empty after.
void deleteShaderProgram(ShaderProgram &ids);
