// Run as the game is built: works out the names the skin check judges by for
// the shipped content file and writes them, with the file's bytes, the
// content they read to (packed) and its levels' lands, as the source of
// app::kShippedSceneNames.
//
//   tumblo_names_tool CONTENT_FILE OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "app/ui_names.h"
#include "scenes/content/content.h"
#include "scenes/land_plan.h"

namespace {

// Bytes as a C++ initializer, so any byte survives the compiler.
void writeBytes(std::ofstream& out, const char* name, const std::string& bytes) {
  out << "constexpr char " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 24 == 0 ? "\n    " : "") << static_cast<int>(static_cast<signed char>(bytes[i])) << ',';
  }
  out << "\n    0};\n";
}

// Bytes as a string literal, for a large block: the compiler reads one far
// sooner than a list of numbers. Octal escapes, as any byte may follow.
void writeBlock(std::ofstream& out, const char* name, const std::string& bytes) {
  out << "constexpr char " << name << "[] =";
  char escape[8];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 32 == 0) out << "\n    \"";
    std::snprintf(escape, sizeof escape, "\\%o", static_cast<unsigned char>(bytes[i]));
    out << escape;
    if (i % 32 == 31 || i + 1 == bytes.size()) out << '"';
  }
  out << (bytes.empty() ? " \"\";\n" : ";\n");
}

int fail(const std::string& why) {
  std::fprintf(stderr, "tumblo_names_tool: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: tumblo_names_tool CONTENT_FILE OUT.cpp");
  std::string text;
  auto loaded = scenes::loadContent(argv[1], &text);
  std::string records, lands;
  if (loaded.content) {
    // A model drawn from a file names its pieces after the file's materials:
    // the names would then hang on more than the content's bytes.
    bool files = false;
    for (const auto& [name, model] : loaded.content->look.models) files = files || !model.file.empty();
    std::string error;
    const auto assets = scenes::makeAssets(std::move(*loaded.content));
    if (!files && !app::skinNameRecords(*assets, records, error)) return fail(error);
    // Names are kept only for a skin they find whole, so a launch on this
    // file need not judge it again.
    if (!records.empty() && !app::checkUiNames(*assets, records).empty()) records.clear();
    if (!records.empty()) lands = scenes::packLands(*assets);
  }
  // Content the game refuses to start on gets no names: a launch then judges
  // it as before, with its own lines.
  if (records.empty()) {
    text.clear();
    lands.clear();
  }
  const std::string packed = text.empty() ? std::string() : scenes::packContent(text);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Made by tumblo_names_tool from " << argv[1] << "; do not edit.\n"
      << "#include \"app/shipped_names.h\"\n\nnamespace {\n";
  writeBytes(out, "kContent", text);
  writeBytes(out, "kRecords", records);
  writeBytes(out, "kPacked", packed);
  writeBlock(out, "kLands", lands);
  out << "}  // namespace\n\nnamespace app {\nconst ShippedSceneNames kShippedSceneNames{{kContent, " << text.size()
      << "}, {kRecords, " << records.size() << "}, {kPacked, " << packed.size() << "}, {kLands, "
      << lands.size() << "}};\n}  // namespace app\n";
  out.close();
  if (!out) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}
