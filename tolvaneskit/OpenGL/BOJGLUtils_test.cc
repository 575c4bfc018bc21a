#include "tolvaneskit/OpenGL/BOJGLUtils.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/EUKLogTestSupport.h"

namespace {

bool BOJGLTestHasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

// A GLES 2 context on Mesa's surfaceless platform, current on this thread.
class BOJGLUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!BOJGLTestHasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      GTEST_SKIP() << "no EGL_MESA_platform_surfaceless";
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) GTEST_SKIP() << "no eglGetPlatformDisplayEXT";
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      display_ = EGL_NO_DISPLAY;
      GTEST_SKIP() << "no surfaceless EGL display could be made";
    }
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    // Surfaceless displays offer pbuffer configs only (the default asks for windows).
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) {
      GTEST_SKIP() << "no GLES 2 config on the surfaceless display";
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) GTEST_SKIP() << "no GLES 2 context";
    ASSERT_TRUE(eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_));
    if (!BOJGLTestHasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_EXT_debug_label")) {
      GTEST_SKIP() << "the GLES driver lacks GL_EXT_debug_label";
    }
    logs_ = std::make_shared<RecordingSyncLogger>();
    EUKLogMultiplexer::sharedInstance()->addSyncLogger(logs_);
  }

  void TearDown() override {
    if (logs_) EUKLogMultiplexer::sharedInstance()->removeSyncLogger(logs_);
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    eglTerminate(display_);
  }

  bool logged(const std::string& text) const {
    for (const auto& m : logs_->messages()) {
      if (m->formattedString().value_or("").find(text) != std::string::npos) return true;
    }
    return false;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  std::shared_ptr<RecordingSyncLogger> logs_;
};

struct BOJGLObjectCase {
  const char* name;
  GLenum type;
};

TEST_F(BOJGLUtilsTest, LabelsAreSetReadBackAndCleared) {
  GLuint texture = 0, buffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLuint program = glCreateProgram();
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  const struct {
    const char* name;
    GLenum type;
    GLuint object;
  } objects[] = {
      {"texture", GL_TEXTURE, texture},
      {"buffer", GL_BUFFER_OBJECT_EXT, buffer},
      {"program", GL_PROGRAM_OBJECT_EXT, program},
      {"shader", GL_SHADER_OBJECT_EXT, shader},
  };
  const char* labels[] = {"image buffer", "quad \xC3\xA9\xE2\x9C\x93 \xF0\x9F\x98\x80", "x"};
  for (const auto& o : objects) {
    SCOPED_TRACE(o.name);
    EXPECT_EQ(GLGetObjectLabel(o.type, o.object), std::optional<std::string>(""));
    for (const char* label : labels) {
      SCOPED_TRACE(label);
      GLSetObjectLabel(o.type, o.object, std::string(label));
      EXPECT_EQ(GLGetObjectLabel(o.type, o.object), std::optional<std::string>(label));
    }
    GLSetObjectLabel(o.type, o.object, std::nullopt);
    EXPECT_EQ(GLGetObjectLabel(o.type, o.object), std::optional<std::string>(""));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glDeleteShader(shader);
  glDeleteProgram(program);
  glDeleteBuffers(1, &buffer);
  glDeleteTextures(1, &texture);
}

TEST_F(BOJGLUtilsTest, UnusableLabelsAreLoggedAndKeepTheOldOne) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLSetObjectLabel(GL_TEXTURE, texture, std::string("kept"));
  const struct {
    const char* name;
    std::string label;
  } cases[] = {
      {"empty", ""},
      {"embedded NUL", std::string("a\0b", 3)},
      {"invalid UTF-8", "bad \xC3\x28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = logs_->count();
    GLSetObjectLabel(GL_TEXTURE, texture, c.label);
    EXPECT_GT(logs_->count(), before);
    EXPECT_TRUE(logged("Failed to convert the NSString label into an ASCII string."));
    EXPECT_EQ(GLGetObjectLabel(GL_TEXTURE, texture), std::optional<std::string>("kept"));
  }
  glDeleteTextures(1, &texture);
}

}  // namespace
