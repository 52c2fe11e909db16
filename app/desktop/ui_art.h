#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace desktop {

// The UI's pictures: every PNG of a folder by its file name without ".png".
// Pixels are read on load (so tests can judge colours without a window);
// GL textures are made on first use, on the thread that draws.
class UiArt {
 public:
  UiArt() = default;
  ~UiArt();
  UiArt(const UiArt&) = delete;
  UiArt& operator=(const UiArt&) = delete;

  // Loads the folder's pictures; one line per unreadable file in *errors.
  // Returns how many were loaded.
  int load(const std::filesystem::path& folder, std::vector<std::string>* errors);
  bool has(const std::string& name) const { return pictures_.count(name) != 0; }
  // The picture's GL texture, made now if need be; 0 when there is none.
  unsigned texture(const std::string& name);
  // Width over height; 1 when unknown.
  float aspect(const std::string& name) const;
  // The picture's mean colour over its opaque pixels (alpha: coverage).
  glm::vec4 meanColour(const std::string& name) const;
  // Frees the GL textures (before the context goes).
  void releaseTextures();

 private:
  struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    glm::vec4 mean{0.0f};
    unsigned texture = 0;
  };
  std::map<std::string, Picture> pictures_;
};

// The folder the shipped pictures live in.
std::filesystem::path defaultArtFolder();

}  // namespace desktop
