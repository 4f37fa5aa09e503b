#include "ShaderBuilder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

void loadShaderSource(GLuint shader, const char *fileName) {
  std::string source;
  if (fileName) {
    std::ifstream in(fileName);
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const GLchar *text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
}

void printShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  if (length < 2) return;
  std::vector<GLchar> log;
  try {
    log.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc &) {
    std::fprintf(stderr, "Could not allocate InfoLog buffer.\n");
    return;
  }
  GLsizei written = 0;
  glGetShaderInfoLog(shader, length, &written, log.data());
  log.back() = '\0';
  std::fprintf(stderr, "InfoLog:\n%s\n\n", log.data());
}

namespace {

vy_GLShader compileShader(GLenum kind, const char *fileName) {
  vy_GLShader shader = vy_GLShader::create(kind);
  if (fileName) loadShaderSource(shader.get(), fileName);
  printShaderLog(shader.get());
  return shader;
}

}  // namespace

bool buildShaderProgram(const char *vertFile, const char *fragFile, ShaderProgram &out) {
  deleteShaderProgram(out);
  out.vertShader = compileShader(GL_VERTEX_SHADER, vertFile);
  out.fragShader = compileShader(GL_FRAGMENT_SHADER, fragFile);
  out.program = vy_GLProgram::create();
  const GLuint program = out.program.get();
  glAttachShader(program, out.vertShader.get());
  glAttachShader(program, out.fragShader.get());
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_FALSE) std::fprintf(stderr, "Link Err.\n");
  return linked != GL_FALSE;
}

void deleteShaderProgram(ShaderProgram &ids) {
  ids.vertShader.reset();
  ids.fragShader.reset();
  ids.program.reset();
}
