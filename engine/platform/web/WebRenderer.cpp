#include "engine/platform/web/WebRenderer.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureStore.h"

namespace eng {

namespace {

// Clamps before scaling, so out-of-range colours saturate instead of wrapping: 0.5 gives 127.5 and
// rounds to 128, while 1.7 gives 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// GLSL ES 1.00 runs on WebGL 1 and 2 alike.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_screen;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour is already premultiplied, as are the texels, so their product is premultiplied
// too and suits both blend functions in Draw.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }
)";

// Returns 0 on failure, which GL never uses as a shader name, so Init can test the result
// directly.
unsigned Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error(std::string("WebRenderer:Init: a shader does not compile: ") + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool WebRenderer::Init(const char* canvas) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = false;  // the page behind never shows through
  attrs.depth = false;
  attrs.stencil = false;
  attrs.antialias = false;
  attrs.premultipliedAlpha = true;
  attrs.preserveDrawingBuffer = false;
  // WebGL 2 is tried first, then WebGL 1 with the same attributes; majorVersion ends up holding
  // whichever version succeeded.
  attrs.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(canvas, &attrs);
  if (ctx <= 0) {
    attrs.majorVersion = 1;
    ctx = emscripten_webgl_create_context(canvas, &attrs);
  }
  if (ctx <= 0) {
    Log::Error("WebRenderer:Init: this browser gives the page no WebGL");
    return false;
  }
  // Stored before the remaining steps, so the destructor also destroys the context when a later
  // step of Init fails.
  context_ = ctx;
  version_ = attrs.majorVersion;
  emscripten_webgl_make_context_current(ctx);
  // WebGL 1 needs an extension for 32-bit indices; every browser of the last decade has it.
  if (version_ == 1 && !emscripten_webgl_enable_extension(ctx, "OES_element_index_uint")) {
    Log::Error("WebRenderer:Init: WebGL 1 without OES_element_index_uint cannot draw the game");
    return false;
  }

  const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vs || !fs) return false;
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // Locations must be bound before linking to take effect; they match the 0, 1 and 2 used for the
  // attribute arrays below.
  glBindAttribLocation(program_, 0, "a_pos");
  glBindAttribLocation(program_, 1, "a_uv");
  glBindAttribLocation(program_, 2, "a_color");
  glLinkProgram(program_);
  // The linked program keeps what it needs; attached shaders are only marked here and go away with
  // the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!linked) {
    Log::Error("WebRenderer:Init: the shaders do not link");
    return false;
  }
  glUseProgram(program_);
  screenLoc_ = glGetUniformLocation(program_, "u_screen");
  glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);

  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  // Each pointer remembers the buffer bound now, vbo_, so Draw can refill that buffer without
  // describing the layout again. Position takes bytes 0 to 7, texture coordinates 8 to 15 and
  // colour 16 to 19; GL_TRUE scales colour bytes to 0..1, so 255 reads as 1.0.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(8));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(16));

  // Plain-colour commands sample one white pixel: one shader for everything.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  Log::Info("WebRenderer: drawing with WebGL " + std::to_string(version_));
  return true;
}

WebRenderer::~WebRenderer() {
  // Destroying the context also frees its textures, buffers and program, so none are deleted one
  // by one.
  if (context_) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
}

void WebRenderer::Resize(int width, int height) {
  // Makes no GL call, so it may run before Init; the next Draw picks up the new size.
  width_ = width;
  height_ = height;
}

unsigned WebRenderer::TextureFor(uint32_t index, uint32_t generation, const TextureStore& store) {
  const TextureId id{index, generation};
  const uint32_t version = store.Version(id);
  if (version == 0) return 0;  // stale or empty
  auto known = textures_.find(index);
  if (known != textures_.end() && known->second.id && known->second.generation == generation &&
      known->second.version == version)
    return known->second.id;
  GpuTexture& t = textures_[index];
  if (!t.id) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped: WebGL 1 repeats no texture whose sides are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, t.id);
  }
  // Art the store holds no pixels of is drawn by the page straight into the texture.
  if (const TextureStore::ArtText art = store.DrawnFrom(id); art.svg) {
    const PixelSize size = store.Size(id);
    if (UploadArt(*art.svg, art.pixelsPerUnit, size.w, size.h, t.id)) {
      glBindTexture(GL_TEXTURE_2D, t.id);
      t.generation = generation;
      t.version = version;
      t.w = size.w;
      t.h = size.h;
      return t.id;
    }
  }
  const Image* img = store.Get(id);  // the pixels, read back if let go
  if (!img || img->width <= 0 || img->height <= 0) return 0;
  const bool fresh = t.generation != generation || t.w != img->width || t.h != img->height || t.version == 0;
  premultiplied_.resize(img->rgba.size());
  const uint8_t* src = img->rgba.data();
  uint8_t* dst = premultiplied_.data();
  for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
    const unsigned a = src[i + 3];
    dst[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
    dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
    dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
    dst[i + 3] = static_cast<uint8_t>(a);
  }
  if (fresh)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->width, img->height, GL_RGBA, GL_UNSIGNED_BYTE, dst);
  t.generation = generation;
  t.version = img->version;
  t.w = img->width;
  t.h = img->height;
  store.ReleasePixelsRedrawable(id);  // the GL has its copy; art can be drawn again from its text
  // A big picture's scratch copy is not kept for the next upload (the heap only grows).
  if (premultiplied_.size() > (4u << 20)) std::vector<uint8_t>().swap(premultiplied_);
  return t.id;
}

void WebRenderer::Draw(const DrawList& list, const TextureStore& store, Color clear) {
  // GPU copies of textures the store no longer has.
  for (auto it = textures_.begin(); it != textures_.end();) {
    // Checked with the generation the copy was made from, not just its index.
    if (store.IsValid(TextureId{it->first, it->second.generation})) {
      ++it;
    } else {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    }
  }
  glViewport(0, 0, width_, height_);
  // The scissor also limits glClear, so it must be off for the whole canvas to be cleared. An
  // empty list still gets this clear.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(Clamp01(clear.r), Clamp01(clear.g), Clamp01(clear.b), 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (list.Empty()) return;

  const std::vector<Vertex>& verts = list.Vertices();
  vertices_.resize(verts.size());
  for (size_t i = 0; i < verts.size(); ++i) {
    const Vertex& v = verts[i];
    // Alpha is clamped before it multiplies the colour: red 1 at alpha 0.5 becomes the bytes 128
    // and 128.
    const float a = Clamp01(v.color.a);
    vertices_[i] = GpuVertex{v.pos.x, v.pos.y, v.uv.x, v.uv.y, ToByte(v.color.r * a), ToByte(v.color.g * a),
                             ToByte(v.color.b * a), ToByte(a)};
  }
  // Indices made absolute, so one buffer serves every command.
  const std::vector<int>& idx = list.Indices();
  // With firstVertex 100, a command's index 2 becomes 102. Each command's index range must lie
  // inside the list's indices, as nothing here checks it.
  indices_.resize(idx.size());
  for (const DrawCommand& c : list.Commands())
    for (uint32_t i = 0; i < c.indexCount; ++i)
      indices_[c.firstIndex + i] = c.firstVertex + static_cast<uint32_t>(idx[c.firstIndex + i]);

  glUseProgram(program_);
  // At least 1, because the vertex shader divides by the screen size.
  glUniform2f(screenLoc_, static_cast<float>(std::max(1, width_)), static_cast<float>(std::max(1, height_)));
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);

  // Matches neither mode, so the first command drawn always sets the blend function.
  int blend = -1;
  bool scissor = false;
  for (const DrawCommand& c : list.Commands()) {
    unsigned tex = white_;
    if (!c.texture.IsNone()) {
      tex = TextureFor(c.texture.index, c.texture.generation, store);
      if (!tex) continue;  // a removed texture draws nothing rather than a white box
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    const int b = c.blend == BlendMode::Additive ? 1 : 0;
    if (b != blend) {
      // Premultiplied colour: "over" for normal, a plain sum for additive.
      glBlendFunc(GL_ONE, b ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      blend = b;
    }
    if (c.hasClip) {
      // Whole pixels covering the rectangle; the list's origin is GL's, bottom left.
      const int x0 = static_cast<int>(std::floor(c.clip.x)), x1 = static_cast<int>(std::ceil(c.clip.x + c.clip.w));
      const int y0 = static_cast<int>(std::floor(c.clip.y)), y1 = static_cast<int>(std::ceil(c.clip.y + c.clip.h));
      // An empty clip hides the whole command; skipping it also keeps negative sizes from
      // glScissor, which rejects them. Otherwise x 10.4 with width 5.2 covers pixels 10 to 16, a
      // width of 6.
      if (x1 <= x0 || y1 <= y0) continue;
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    // The offset is in bytes, so firstIndex 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

}  // namespace eng
