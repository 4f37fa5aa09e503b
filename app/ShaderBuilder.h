// Building GLSL programs from source files: shared by the depth-of-field
// window and the shaded models. Needs a current context with GLEW set up.
#pragma once

#include <toolkit/render/vy_GL.h>

// Reads the whole file into one source string and compiles the shader. A
// file that cannot be opened gives an empty source.
void loadShaderSource(GLuint shader, const char *fileName);

// Prints "InfoLog:" and the shader's log to standard error when it has one.
void printShaderLog(GLuint shader);

// The ids of one program and its two shaders; 0 means none.
struct ShaderProgram {
  GLuint vertShader = 0;
  GLuint fragShader = 0;
  GLuint program = 0;
};

// Compiles both files, links them and prints "Link Err." on failure. The ids
// are stored either way. A null fragment file leaves that shader without
// source. Returns whether the link succeeded.
bool buildShaderProgram(const char *vertFile, const char *fragFile, ShaderProgram &out);

// Deletes the two shaders and the program, in that order, and zeroes them.
void deleteShaderProgram(ShaderProgram &ids);
