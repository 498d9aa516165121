// Replays the XM fuzz target's saved inputs (tests/fuzz/regressions: every
// input that once crashed or hung the player) and its seeds through the
// same harness the fuzzer runs, so that the suite, and its sanitizer build,
// catch a fault coming back without clang or libFuzzer.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fuzz/xm_fuzz_input.h"

namespace {

std::string RegressionFolder() {
  const std::string here = __FILE__;  // .../tests/test_xm_fuzz_regressions.cpp
  return here.substr(0, here.rfind("/tests/")) + "/tests/fuzz/regressions";
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

TEST(XmFuzzRegressions, SavedInputsAndSeedsPlayWithoutFault) {
  std::vector<std::string> names;
  DIR* dir = opendir(RegressionFolder().c_str());
  ASSERT_NE(dir, nullptr) << RegressionFolder();
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty()) << "no saved inputs in " << RegressionFolder();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> input = ReadFile(RegressionFolder() + "/" + name);
    xm_fuzz::RunInput(input.data(), input.size());
  }
  for (const std::vector<uint8_t>& seed : xm_fuzz::Seeds()) xm_fuzz::RunInput(seed.data(), seed.size());
}

}  // namespace
