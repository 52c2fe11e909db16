#pragma once

#include <map>
#include <memory>

#include "app/render/gl.h"
#include "engine/look/texture.h"

namespace render {

// GL textures made from the engine's described textures, remade when a
// texture's description changes and dropped once the texture is gone.
class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A 1×1 white texture stands in for "no texture".
  GLuint get(const std::shared_ptr<engine::Texture>& texture);
  void collect();
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> texture;
    engine::Texture described;
    GLuint id = 0;
  };
  static GLuint upload(const engine::Texture& texture);

  std::map<const engine::Texture*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace render
