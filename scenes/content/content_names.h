#pragma once

#include <string>
#include <vector>

namespace scenes {

class JsonReader;
struct GameContent;

// Resolves the names one section of the content gives another (a garage
// truck's driving data and model, the levels the menu's buttons open, the
// pictures the menu and the UI show), one line per name that resolves to
// nothing, at its JSON path and with the nearest valid names. `top` reads
// the whole document.
void checkContentNames(const JsonReader& top, const GameContent& content);

// The names of the UI's pictures: the PNG files of the picture folder, sorted.
std::vector<std::string> pictureNames();

}  // namespace scenes
