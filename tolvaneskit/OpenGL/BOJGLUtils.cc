#include "tolvaneskit/OpenGL/BOJGLUtils.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <new>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "platform/storage/PropertyValue.h"

namespace {

struct BOJGLLabelFunctions {
  PFNGLLABELOBJECTEXTPROC label = nullptr;
  PFNGLGETOBJECTLABELEXTPROC getLabel = nullptr;
};

// Extension entry points are not exported by libGLESv2: ask EGL once.
const BOJGLLabelFunctions& BOJGLLabelFunctionsOnce() {
  static const BOJGLLabelFunctions functions = [] {
    BOJGLLabelFunctions f;
    f.label = reinterpret_cast<PFNGLLABELOBJECTEXTPROC>(eglGetProcAddress("glLabelObjectEXT"));
    f.getLabel = reinterpret_cast<PFNGLGETOBJECTLABELEXTPROC>(eglGetProcAddress("glGetObjectLabelEXT"));
    return f;
  }();
  return functions;
}

}  // namespace

std::optional<std::string> GLGetObjectLabel(GLenum type, GLuint object) {
  const auto& gl = BOJGLLabelFunctionsOnce();
  if (!gl.getLabel) {
    EUK_LOG_ERROR("GL debug label extension is not available.");
    return std::nullopt;
  }
  GLsizei length = 0;
  gl.getLabel(type, object, 0, &length, nullptr);
  if (length < 0) length = 0;
  std::vector<char> buffer;
  try {
    buffer.assign(static_cast<size_t>(length) + 1, '\0');
  } catch (const std::bad_alloc&) {
    EUK_LOG_ERROR("Failed to initialize mutable buffer for getting GL object label.");
    return std::nullopt;
  }
  GLsizei written = 0;
  gl.getLabel(type, object, static_cast<GLsizei>(buffer.size()), &written, buffer.data());
  buffer.back() = '\0';
  std::string label(buffer.data());
  if (!platform::storage::isValidUTF8(label)) {
    EUK_LOG_ERROR("Failed to convert the buffer as ASCII string into a NSString label.");
    return std::nullopt;
  }
  return label;
}

void GLSetObjectLabel(GLenum type, GLuint object, const std::optional<std::string>& label) {
  const auto& gl = BOJGLLabelFunctionsOnce();
  if (!gl.label) {
    EUK_LOG_ERROR("GL debug label extension is not available.");
    return;
  }
  if (!label) {
    gl.label(type, object, 0, nullptr);
    return;
  }
  // The text must be a non-empty UTF-8 C string of exactly its length.
  if (label->empty() || label->find('\0') != std::string::npos || !platform::storage::isValidUTF8(*label)) {
    EUK_LOG_ERROR("Failed to convert the NSString label into an ASCII string.");
    return;
  }
  gl.label(type, object, static_cast<GLsizei>(label->size()), label->c_str());
}
