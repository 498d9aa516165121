// The "textures" command: files written, their contents, and its errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands.h"
#include "shell/command_line.h"
#include "texgen/generate.h"

namespace {

namespace fs = std::filesystem;

// Takes the words by value because argv needs writable characters. The program name goes in before
// any pointer is taken, since inserting moves the strings and would leave earlier pointers stale.
int RunVeltrane(std::vector<std::string> words) {
  words.insert(words.begin(), "veltrane");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A file that cannot be opened reads as an empty vector, so a missing output fails the caller's
// comparison or size check.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Clears what an earlier run left at the path but creates nothing, so a caller may put either a
// directory or a plain file there.
fs::path FreshDirectory(const char* name) {
  // The process id keeps simultaneous runs of the suite (release and
  // sanitizer builds) apart.
  const fs::path dir = fs::path(::testing::TempDir()) / (std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

TEST(TexGenCommand, WritesEverySlotAndTheSheet) {
  const fs::path dir = FreshDirectory("veltrane-textures") / "nested";
  ASSERT_EQ(RunVeltrane({"textures", dir.string(), "--threads", "2"}), 0);

  // The command ran with 2 threads and this uses 0, so the comparison also relies on the bytes not
  // depending on the thread count.
  const std::vector<GeneratedTexture> textures = GenerateTextures(CatalogueEntries(), 0);
  for (const GeneratedTexture& t : textures) {
    char name[16];
    std::snprintf(name, sizeof name, "slot-%02d", t.slot);
    EXPECT_EQ(ReadBytes(dir / (std::string(name) + ".rgb")), t.pixels) << name;
    const std::vector<uint8_t> png = ReadBytes(dir / (std::string(name) + ".png"));
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png[1], 'P') << name;
    // The width follows the 8-byte signature and the header chunk's length and type, high byte
    // first: 0, 0, 1, 0 is 256.
    const uint32_t width = png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19];
    EXPECT_EQ(width, t.size) << name;
  }
  EXPECT_TRUE(fs::exists(dir / "slot-01.rgb"));
  EXPECT_FALSE(fs::exists(dir / "slot-03.rgb")) << "cube maps are not generated";
  EXPECT_FALSE(fs::exists(dir / "slot-28.rgb"));
  EXPECT_GT(fs::file_size(dir / "sheet.png"), 10000u);
}

TEST(TexGenCommand, ReportsBadArgumentsAndUnwritableDirectories) {
  EXPECT_EQ(RunVeltrane({"textures"}), 2);
  EXPECT_EQ(RunVeltrane({"textures", "a", "b"}), 2);
  EXPECT_EQ(RunVeltrane({"textures", "a", "--threads", "0"}), 2);
  EXPECT_EQ(RunVeltrane({"textures", "a", "--threads", "many"}), 2);

  const fs::path file = FreshDirectory("veltrane-textures-file");
  std::ofstream(file) << "in the way";
  // Bad arguments give status 2; a path blocked by a plain file gives 1.
  EXPECT_EQ(RunVeltrane({"textures", file.string()}), 1);
  EXPECT_EQ(RunVeltrane({"textures", (file / "below").string()}), 1);
  fs::remove(file);
}

TEST(TexGenCommand, CleanUp) {
  fs::remove_all(FreshDirectory("veltrane-textures"));
}

}  // namespace
