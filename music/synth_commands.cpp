// The "patch" and "export-xm" commands: one instrument as 16-bit samples, and
// the finished module as the soundtrack file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "music/module_build.h"
#include "music/patches.h"
#include "platform/image_file.h"

namespace {

// Each command is a record of name, usage, help and handler, passed to a registration object
// during static initialisation. The handlers are declared first because the records point to them,
// and they hand their own record back to the argument helpers. Both check the arguments and the
// output path before any costly work, build the whole file in memory and write it with one call.
int RunPatchCommand(int argc, char** argv);
int RunExportXmCommand(int argc, char** argv);

const Command kPatch = {
    "patch", "SLOT OUT.raw", "render the instrument of sample slot SLOT (1..15) as 16-bit samples",
    "Writes the slot's samples as they go into the module, after the clamp to +-32767 and\n"
    "before delta coding: little-endian signed 16-bit, mono, 44100 Hz. An OUT ending in\n"
    ".wav gets a WAV header. Prints the sample count, peak, RMS and clipped count.",
    RunPatchCommand};
const Command kExportXm = {
    "export-xm", "OUT.xm", "build the finished soundtrack module and write it",
    "The same bytes as the show's \"save soundtrack\" writes to Veltrane.xm.", RunExportXmCommand};
// Objects in one file are initialised in order of definition, so the records must stay above their
// registrations.
const CommandRegistration kRegisterPatch{kPatch};
const CommandRegistration kRegisterExportXm{kExportXm};

// Appends the low byte first whatever the host's byte order; bits above 16 are dropped. 44100
// (0xAC44) goes out as 44 AC.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

int RunPatchCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kPatch, argc, argv, {}, {}, 2, 2, &args, &exitCode)) return exitCode;
  long slot = 0;
  // The range is tested while the value is still a long, so the later casts to int cannot change
  // it.
  if (!ParseInteger(args.positional[0], &slot) || slot < 1 || slot > kSampleSlots)
    return CommandLineError(kPatch, "SLOT must be 1..15, not \"" + args.positional[0] + "\"");
  const std::string& path = args.positional[1];
  if (!CheckOutputArgument(kPatch, path, nullptr, &exitCode)) return exitCode;

  const std::vector<int16_t> samples = RenderSlotSamples(static_cast<int>(slot), BuiltInPatch(static_cast<int>(slot)));
  std::vector<uint8_t> bytes;
  const uint32_t dataBytes = static_cast<uint32_t>(2 * samples.size());
  if (HasExtension(path, ".wav")) {
    // RIFF header of mono 16-bit PCM.
    for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
    // Counts all that follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data chunk
    // header, then the samples. 1000 samples give 2036.
    PutU32(bytes, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
    PutU32(bytes, 16);
    PutU16(bytes, 1);                 // PCM
    PutU16(bytes, 1);                 // channels
    PutU32(bytes, kSynthRate);
    PutU32(bytes, kSynthRate * 2);    // bytes per second
    PutU16(bytes, 2);                 // block align
    PutU16(bytes, 16);                // bits
    for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
    PutU32(bytes, dataBytes);
  }
  double energy = 0;
  int peak = 0;
  size_t clipped = 0;
  for (int16_t s : samples) {
    PutU16(bytes, static_cast<uint16_t>(s));
    // Summed as double because an int total would overflow at the third full-scale sample.
    energy += static_cast<double>(s) * s;
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Adds 0 or 1; a sample that just reaches the limit unclamped counts too.
    clipped += (s == 32767 || s == -32767);
  }
  std::string error;
  if (!WriteFileBytes(path, bytes.data(), bytes.size(), &error)) {
    std::fprintf(stderr, "veltrane patch: %s\n", error.c_str());
    return 1;
  }
  // An empty render reports 0 instead of dividing 0 by 0.
  const double rms = samples.empty() ? 0.0 : std::sqrt(energy / samples.size());
  std::printf("slot %ld: %zu samples (%.3f s), peak %d, RMS %.1f, %zu samples at +-32767\n", slot, samples.size(),
              samples.size() / static_cast<double>(kSynthRate), peak, rms, clipped);
  return 0;
}

int RunExportXmCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kExportXm, argc, argv, {}, {}, 1, 1, &args, &exitCode)) return exitCode;
  if (!CheckOutputArgument(kExportXm, args.positional[0], nullptr, &exitCode)) return exitCode;
  std::vector<uint8_t> module;
  std::string error;
  // The write runs only after a successful build, so a failed build leaves the output file
  // untouched.
  if (!BuildFinishedModule(&module, &error) ||
      !WriteFileBytes(args.positional[0], module.data(), module.size(), &error)) {
    std::fprintf(stderr, "veltrane export-xm: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%zu bytes)\n", args.positional[0].c_str(), module.size());
  return 0;
}

}  // namespace
