// Writes the module template (the soundtrack as an XM file whose sample data
// are all zero; the synthesizer fills them at precalc) from the score.
//   module_template_tool OUT.xm [--text OUT.txt]
// --text also writes every pattern in tracker notation, for review.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "tools/music/score.h"

namespace {

bool WriteAll(const std::string& path, const void* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "module_template_tool: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(data, 1, size, file) == size;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "module_template_tool: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, text;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
      text = argv[++i];
    } else if (out.empty() && argv[i][0] != '-') {
      out = argv[i];
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: module_template_tool OUT.xm [--text OUT.txt]\n");
    return 2;
  }
  try {
    Song song = ComposeSong();
    int rows = 0;
    for (int order = 0; order < song.restart; ++order) rows += song.patterns.at(song.orders[order]).rows;
    if (rows != kSongRows) {
      std::fprintf(stderr, "module_template_tool: the song holds %d rows before its restart, not %d\n", rows,
                   kSongRows);
      return 1;
    }
    std::vector<uint8_t> module = WriteXm(song);
    if (!WriteAll(out, module.data(), module.size())) return 1;
    if (!text.empty()) {
      std::string listing;
      for (size_t i = 0; i < song.patterns.size(); ++i) {
        listing += "-- " + std::to_string(i) + " ";
        listing += PatternText(song.patterns[i]) + "\n";
      }
      if (!WriteAll(text, listing.data(), listing.size())) return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "module_template_tool: %s\n", error.what());
    return 1;
  }
  return 0;
}
