#pragma once

// Debug labels of OpenGL ES objects (GL_EXT_debug_label), so GL objects carry
// readable names in graphics debuggers.
// Threading: call on the thread whose EGL context is current. Failures are
// logged and leave the object as it was; nothing is thrown.

#include <GLES2/gl2.h>

#include <optional>
#include <string>

// The object's label; "" for an object without one. nullopt (logged) when
// the label cannot be read or is not UTF-8.
std::optional<std::string> GLGetObjectLabel(GLenum type, GLuint object);

// nullopt clears the label. An empty label, or one that is not a UTF-8 C
// string (invalid UTF-8, an embedded NUL), is logged and leaves the label
// unchanged.
void GLSetObjectLabel(GLenum type, GLuint object, const std::optional<std::string>& label);
