// Running the peer programs that check the files the toolkit writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vy_peer {

struct ToolRun {
  int status = -1;
  std::string output;
};

// Runs a shell command with a time limit of two minutes; its standard
// output and exit status, with its standard error appended unless kept
// apart by the command itself.
inline ToolRun run(const std::string &command, bool withStandardError = true) {
  ToolRun result;
  const std::string line =
      "timeout 120 " + command + (withStandardError ? " 2>&1" : "");
  FILE *pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) result.output.append(block, got);
  result.status = pclose(pipe);
  return result;
}

// The number after "label" and any blanks or colons in the text; -1 when
// the label is missing.
inline long long numberAfter(const std::string &text, const std::string &label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  std::size_t i = at + label.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == ':')) ++i;
  return std::atoll(text.c_str() + i);
}

// Debian's own Python, which holds the ezdxf module (another python3 may
// come first on PATH).
inline const char *debianPython() { return "/usr/bin/python3"; }

}  // namespace vy_peer
