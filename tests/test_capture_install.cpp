// What "make install" puts in place besides the binary: the manual page
// names every command, the desktop entry starts the dialog with the icon,
// and the icon command draws a shape on a transparent ground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/commands.h"
#include "shell/command_line.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(__FILE__).parent_path().parent_path();

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Install, TheManualPageListsEveryCommand) {
  const std::string page = ReadText(kSource / "dist" / "veltrane.6");
  ASSERT_FALSE(page.empty()) << "no dist/veltrane.6";
  for (const Command* command : RegisteredCommands()) {
    std::string name;
    for (const char* c = command->name; *c; ++c) {
      if (*c == '-') name += '\\';  // troff writes a hyphen in a name as \-
      name += *c;
    }
    const bool listed = page.find("\n.B " + name + " ") != std::string::npos ||
                        page.find("\n.B " + name + "\n") != std::string::npos;
    EXPECT_TRUE(listed) << command->name << " is missing from the manual page";
  }
}

TEST(Install, TheDesktopEntryStartsTheDialog) {
  const std::string entry = ReadText(kSource / "dist" / "veltrane.desktop");
  for (const char* line : {"[Desktop Entry]\n", "Type=Application\n", "Exec=veltrane\n", "Icon=veltrane\n",
                           "Terminal=false\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
}

// Reads width, height and colour type from a PNG's header chunk.
bool PngHeader(const std::string& bytes, uint32_t* width, uint32_t* height, int* colourType) {
  if (bytes.size() < 33 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  const auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  *width = u32(16);
  *height = u32(20);
  *colourType = uint8_t(bytes[25]);
  return true;
}

TEST(Install, TheIconIsAnRgbaPictureOfTheAskedSize) {
  const fs::path out = fs::temp_directory_path() / ("veltrane-icon-" + std::to_string(getpid()) + ".png");
  std::vector<std::string> words = {"veltrane", "icon", out.string(), "--size", "48"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  ASSERT_EQ(RunCommandLine(int(argv.size()), argv.data()), 0);
  uint32_t width = 0, height = 0;
  int colourType = 0;
  ASSERT_TRUE(PngHeader(ReadText(out), &width, &height, &colourType));
  EXPECT_EQ(width, 48u);
  EXPECT_EQ(height, 48u);
  EXPECT_EQ(colourType, 6);  // RGBA
  fs::remove(out);
}

}  // namespace
