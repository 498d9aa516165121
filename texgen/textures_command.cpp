// The "textures" command: runs the whole catalogue without GL and writes
// what precalc would upload, for inspection and comparison.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/arguments.h"
#include "platform/image_file.h"
#include "texgen/contact_sheet.h"
#include "texgen/generate.h"

namespace {

// Generates the catalogue's textures on the CPU and writes each as raw bytes and as PNG, then one
// sheet showing them together. Arguments, directory and sheet path are dealt with before
// generation starts, and files are written only once all textures are in memory. A directory or
// write failure prints to stderr and returns 1, leaving files already written in place. The
// function is declared ahead of its body because kTextures stores its address while the body
// passes kTextures to the argument helpers.
int RunTexturesCommand(int argc, char** argv);

const Command kTextures = {
    "textures", "DIR [--threads N]", "write every generated texture as raw bytes and PNG, with a contact sheet",
    "Runs every texture script and writes, for each generated 2-D slot, DIR/slot-NN.rgb (the N x N x 3\n"
    "bytes exactly as uploaded, row 0 first) and DIR/slot-NN.png, plus DIR/sheet.png, a labelled\n"
    "contact sheet of all of them. No GL context is needed.\n"
    "  --threads N  scripts run at once (default: one per core); the output does not depend on it",
    RunTexturesCommand};
// Objects at namespace scope in one file are initialised from top to bottom, so kTextures must
// stay above this line to be complete when it is registered.
const CommandRegistration kRegisterTextures{kTextures};

// Slot 7 with "rgb" gives DIR/slot-07.rgb; slot 123 simply takes three digits.
std::string SlotFileName(const std::string& dir, int slot, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "slot-%02d.%s", slot, extension);
  return (std::filesystem::path(dir) / name).string();
}

int RunTexturesCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kTextures, argc, argv, {}, {"--threads"}, 1, 1, &args, &exitCode)) return exitCode;
  long threads = 0;
  // Without the option threads stays 0, which stands for one per core; an explicit --threads 0 is
  // refused.
  if (args.values.count("--threads") && (!ParseInteger(args.Value("--threads"), &threads) || threads < 1))
    return CommandLineError(kTextures, "--threads needs a whole number of at least 1");

  const std::string dir = args.positional[0];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // An existing directory is no error to create_directories, so DIR can be reused.
  if (error || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "veltrane textures: cannot create the directory %s (%s)\n", dir.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return 1;
  }
  const std::string sheetPath = (std::filesystem::path(dir) / "sheet.png").string();
  // Done before the scripts run, so a refused path costs no generation time.
  if (!CheckOutputArgument(kTextures, sheetPath, nullptr, &exitCode)) return exitCode;

  const auto start = std::chrono::steady_clock::now();
  const std::vector<GeneratedTexture> textures = GenerateTextures(CatalogueEntries(), static_cast<int>(threads));
  // Covers generation alone; file writing and the contact sheet come later.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::string message;
  for (const GeneratedTexture& t : textures) {
    const int n = static_cast<int>(t.size);
    // The || stops at the first failure, so message describes the write that failed.
    if (!WriteFileBytes(SlotFileName(dir, t.slot, "rgb"), t.pixels.data(), t.pixels.size(), &message) ||
        !WritePng(SlotFileName(dir, t.slot, "png"), n, n, 3, t.pixels.data(), &message)) {
      std::fprintf(stderr, "veltrane textures: %s\n", message.c_str());
      return 1;
    }
  }
  const RgbImage sheet = MakeContactSheet(textures);
  if (!WritePng(sheetPath, sheet.width, sheet.height, 3, sheet.pixels.data(), &message)) {
    std::fprintf(stderr, "veltrane textures: %s\n", message.c_str());
    return 1;
  }
  std::printf("%zu textures generated in %.0f ms, written to %s with sheet.png\n", textures.size(), seconds * 1000,
              dir.c_str());
  return 0;
}

}  // namespace
