/*
 * Reads a folder of PNGs into RGBA pixels and uploads one as a GL texture the first time it is
 * asked for. load() touches no GL, while texture() and releaseTextures() need a current context.
 * The pixels stay in memory after an upload, so a released picture can be uploaded again.
 */
#include "app/desktop/ui_art.h"

#include <stb_image.h>

#include "app/render/gl.h"
#include "scenes/content/content.h"

namespace desktop {

UiArt::~UiArt() {
  // Textures outlive no context: the window frees them through
  // releaseTextures(); a lost context takes them with it.
}

int UiArt::load(const std::filesystem::path& folder, std::vector<std::string>* errors) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    errors->push_back("no picture folder at " + folder.string());
    return 0;
  }
  int loaded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".png") continue;
    Picture p;
    int channels = 0;
    // The last argument forces four channels whatever the file holds, which the size below and the
    // step of 4 in the sum rely on.
    unsigned char* data = stbi_load(entry.path().string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) {
      errors->push_back("cannot read the picture " + entry.path().string() + ": " + stbi_failure_reason());
      continue;
    }
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    glm::dvec4 sum(0.0);
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
      const double a = p.rgba[i + 3] / 255.0;
      // Colour is weighted by alpha so that clear pixels don't tint the mean: one opaque red pixel
      // beside one clear pixel gives (1, 0, 0, 0.5).
      sum += glm::dvec4(p.rgba[i] * a, p.rgba[i + 1] * a, p.rgba[i + 2] * a, a);
    }
    const double n = static_cast<double>(p.rgba.size() / 4);
    // A fully clear picture keeps the zero mean, which also avoids a division by zero.
    if (sum.w > 0.0) p.mean = glm::vec4(sum.x / sum.w / 255.0, sum.y / sum.w / 255.0, sum.z / sum.w / 255.0, sum.w / n);
    pictures_[entry.path().stem().string()] = std::move(p);
    ++loaded;
  }
  return loaded;
}

unsigned UiArt::texture(const std::string& name) {
  const auto it = pictures_.find(name);
  if (it == pictures_.end()) return 0;
  Picture& p = it->second;
  // GL hands out no texture named 0, so 0 marks a picture not yet uploaded.
  if (p.texture == 0) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // This filter samples mip levels, so the texture is incomplete until glGenerateMipmap() has
    // run below.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    p.texture = id;
  }
  return p.texture;
}

float UiArt::aspect(const std::string& name) const {
  const auto it = pictures_.find(name);
  return it == pictures_.end() || it->second.height == 0
             ? 1.0f
             : static_cast<float>(it->second.width) / static_cast<float>(it->second.height);
}

glm::vec4 UiArt::meanColour(const std::string& name) const {
  const auto it = pictures_.find(name);
  return it == pictures_.end() ? glm::vec4(0.0f) : it->second.mean;
}

void UiArt::releaseTextures() {
  for (auto& [name, p] : pictures_) {
    if (p.texture) {
      GLuint id = p.texture;
      glDeleteTextures(1, &id);
      // Back to 0, so that the next texture() call uploads afresh instead of returning a deleted
      // name.
      p.texture = 0;
    }
  }
}

std::filesystem::path defaultArtFolder() { return scenes::pictureFolder(); }

}  // namespace desktop
