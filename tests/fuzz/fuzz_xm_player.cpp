// libFuzzer target for the XM player: one input is loaded and played as
// tests/fuzz/xm_fuzz_input.h describes. The valid modules of that header are
// also written as seeds into every corpus folder named on the command line,
// so that mutations start from whole modules.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/fuzz/xm_fuzz_input.h"

// The player's file and resource readers are not fuzzed: no resources.
const EmbeddedResource kEmbeddedResources[] = {{ResourceType::Raw, -1, nullptr, nullptr}};

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const char* arg = (*argv)[i];
    struct stat st;
    if (arg[0] == '-' || stat(arg, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    const std::vector<std::vector<uint8_t>> seeds = xm_fuzz::Seeds();
    for (size_t k = 0; k < seeds.size(); ++k) {
      const std::string path = std::string(arg) + "/seed" + std::to_string(k) + ".xm";
      if (stat(path.c_str(), &st) == 0) continue;
      if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(seeds[k].data(), 1, seeds[k].size(), f);
        std::fclose(f);
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xm_fuzz::RunInput(data, size);
  return 0;
}
