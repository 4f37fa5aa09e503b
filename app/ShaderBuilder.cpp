/*
 * Reads GLSL files, can splice a preamble of lines into the fragment source, compiles both shaders
 * and links them into a program held by a ShaderProgram. buildShaderProgram first releases
 * whatever the ShaderProgram held, then compiles each shader and prints its log, then attaches the
 * shaders and links. The objects stay in the ShaderProgram even when a compile or the link fails.
 * Every GL call here needs a current context.
 */
#include "ShaderBuilder.h"

#include "ExecutableDirectory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

// The file's whole text; empty, and the file named on standard error
// (with the working folder when the name is relative), when it cannot be
// read.
std::string readSource(const char *fileName) {
  std::string source;
  // A null name gives an empty source and prints nothing.
  if (!fileName) return source;
  std::error_code error;
  std::ifstream in(fileName);
  // A directory can open as a stream on some systems, so the regular-file check refuses it; the
  // error_code overload keeps that check from throwing.
  if (!in || !std::filesystem::is_regular_file(fileName, error)) {
    std::fprintf(stderr, "Cannot read the shader file %s.\n", absolutePath(fileName).c_str());
    return source;
  }
  source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return source;
}

void compileSource(GLuint shader, const std::string &source) {
  const GLchar *text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
}

// Where a preamble may go: after the "#version" line (GLSL allows only
// comments and blank lines before it), or at the start without one.
std::size_t preambleOffset(const std::string &source) {
  std::size_t lineStart = 0;
  while (lineStart < source.size()) {
    const std::size_t lineEnd = source.find('\n', lineStart);
    // Leading spaces and tabs are skipped. For "  #version 330\nvoid main()" the newline is at 14,
    // so the preamble goes at 15.
    const std::size_t first = source.find_first_not_of(" \t", lineStart);
    if (first != std::string::npos && source.compare(first, 8, "#version") == 0)
      return lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    // The last line has no line break, so no "#version" line was found and the preamble goes at 0.
    if (lineEnd == std::string::npos) break;
    lineStart = lineEnd + 1;
  }
  return 0;
}

std::string withPreamble(std::string source, std::string preamble) {
  if (preamble.empty()) return source;
  // Without this, the source line after the preamble would join its last line.
  if (preamble.back() != '\n') preamble += '\n';
  const std::size_t offset = preambleOffset(source);
  // A "#version" line that ends the file without a line break.
  if (offset == source.size() && !source.empty() && source.back() != '\n') preamble.insert(0, "\n");
  return source.insert(offset, preamble);
}

}  // namespace

void loadShaderSource(GLuint shader, const char *fileName) { compileSource(shader, readSource(fileName)); }

void printShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length counts the closing null, so a value below 2 means there is no text to print.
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
  // Terminates the text even if the driver wrote fewer characters than it reported.
  log.back() = '\0';
  std::fprintf(stderr, "InfoLog:\n%s\n\n", log.data());
}

namespace {

vy_GLShader compileShader(GLenum kind, const char *fileName, const std::string &preamble = {}) {
  vy_GLShader shader = vy_GLShader::create(kind);
  // With a null name the shader has no source and is never compiled; its log is still printed.
  if (fileName) compileSource(shader.get(), withPreamble(readSource(fileName), preamble));
  printShaderLog(shader.get());
  return shader;
}

}  // namespace

bool buildShaderProgram(const char *vertFile, const char *fragFile, ShaderProgram &out) {
  return buildShaderProgram(vertFile, fragFile, std::string(), out);
}

bool buildShaderProgram(const char *vertFile, const char *fragFile, const std::string &fragPreamble,
                        ShaderProgram &out) {
  // Releasing first means a rebuild frees the old program before the new objects are made.
  deleteShaderProgram(out);
  out.vertShader = compileShader(GL_VERTEX_SHADER, vertFile);
  out.fragShader = compileShader(GL_FRAGMENT_SHADER, fragFile, fragPreamble);
  out.program = vy_GLProgram::create();
  const GLuint program = out.program.get();
  glAttachShader(program, out.vertShader.get());
  glAttachShader(program, out.fragShader.get());
  // The link is tried even after a failed compile; it then fails, and the call returns false.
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
