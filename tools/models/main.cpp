// pack_models: writes the packed models of the show as C++ program data.
//
//   pack_models OUT.cpp    writes the source (mesh/packed_models.cpp)
//   pack_models            writes it to standard output
#include <cstdio>
#include <string>
#include <vector>

#include "tools/models/catalogue.h"

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: pack_models [OUT.cpp]\n");
    return 2;
  }
  std::vector<std::string> faults;
  const std::string source = PackedModelsSource(&faults);
  if (!faults.empty()) {
    for (const std::string& fault : faults) std::fprintf(stderr, "pack_models: %s\n", fault.c_str());
    return 1;
  }
  if (argc == 1) {
    std::fwrite(source.data(), 1, source.size(), stdout);
    return 0;
  }
  FILE* file = std::fopen(argv[1], "wb");
  const bool written = file && std::fwrite(source.data(), 1, source.size(), file) == source.size();
  if (!file || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "pack_models: cannot write \"%s\"\n", argv[1]);
    return 1;
  }
  return 0;
}
