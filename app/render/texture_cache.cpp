/*
 * Turns engine textures into GL textures on demand, by sampling them on the CPU, and keeps the
 * result by object address. Each entry holds a weak reference and a copy of the description, so
 * get() can tell an edited texture, or a new one at an old address, from an unchanged one.
 * collect() frees the entries whose texture has died. All of it, the destructor included, needs
 * the GL context current.
 */
#include "app/render/texture_cache.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace render {
namespace {

constexpr int kMaxSide = 256;

// Decides whether an edit made in place calls for a new upload; a property left out of this
// comparison would keep showing the old pixels.
bool sameDescription(const engine::Texture& a, const engine::Texture& b) {
  return a.width == b.width && a.height == b.height && a.pattern == b.pattern && a.color == b.color &&
         a.secondColor == b.secondColor && a.cells == b.cells;
}

// Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 128, and 1.0 stays at 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::upload(const engine::Texture& texture) {
  const int w = std::clamp(texture.width, 1, kMaxSide);
  const int h = std::clamp(texture.height, 1, kMaxSide);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Samples at texel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875.
      const glm::vec4 c = texture.sample({(x + 0.5f) / w, (y + 0.5f) / h});
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
      p[3] = toByte(c.a);
    }
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  // The new texture stays bound to the active unit, so a get() that uploads changes the caller's
  // binding.
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

GLuint TextureCache::get(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    if (!white_) {
      engine::Texture white;
      white.width = white.height = 1;
      white_ = upload(white);
    }
    return white_;
  }
  auto it = entries_.find(texture.get());
  // An expired reference locks to null, which cannot equal the live texture, so a reused address
  // is not taken for a match.
  if (it != entries_.end() && it->second.texture.lock() == texture) {
    if (sameDescription(it->second.described, *texture)) return it->second.id;
    // The old id dies here, so callers should ask get() again instead of storing ids.
    glDeleteTextures(1, &it->second.id);
    it->second.described = *texture;
    it->second.id = upload(*texture);
    return it->second.id;
  }
  if (it != entries_.end()) {
    // Same address, a different texture: the old one is gone.
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
  }
  Entry e{texture, *texture, upload(*texture)};
  return entries_.emplace(texture.get(), std::move(e)).first->second.id;
}

void TextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      // erase() hands back the next entry, so the loop advances itself only when nothing was
      // removed.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
