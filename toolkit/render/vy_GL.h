// The one way into OpenGL for the toolkit, its programs and tests: GLEW
// must come before any gl.h (it refuses to follow one), so every source that
// calls OpenGL includes this header instead of GL/gl.h, GL/glew.h or FL/gl.h.
// Toolkit headers that need GL types include it first, which makes a later
// gl.h a no-op whatever order a user writes the includes in.
#pragma once

#include <GL/glew.h>
#include <GL/glu.h>
