// The mixer's speed: seconds of audio rendered per second of CPU, for the
// show's module (its template with every sample synthesized, as precalc
// builds it), and the same module rendered by openmpt123 and xmp (linear
// interpolation for all three) in the same run, in process and as whole
// processes.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/module_build.h"
#include "music/player.h"
#include "music/sound.h"

namespace {

constexpr double kSeconds = 200.0;  // audio rendered per measurement, inside the song

std::vector<uint8_t> ShowModule() {
  std::vector<uint8_t> module;
  std::string error;
  if (!BuildFinishedModule(&module, &error)) std::fprintf(stderr, "bench_mixer: %s\n", error.c_str());
  return module;
}

const std::vector<uint8_t>& Module() {
  static const std::vector<uint8_t> bytes = ShowModule();
  return bytes;
}

double ProcessCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double ChildCpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Renders kSeconds of the module through the offline path; CPU seconds.
double RenderOurs() {
  XmPlayer player;
  const std::vector<uint8_t>& bytes = Module();
  player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory);
  int16_t block[2 * kBlockFrames];
  const double start = ProcessCpuSeconds();
  for (int64_t frames = 0; frames < kSeconds * 48000; frames += kBlockFrames) {
    player.RenderNextBlock(block);
    benchmark::DoNotOptimize(block);
  }
  return ProcessCpuSeconds() - start;
}

// CPU seconds a reference player takes for kSeconds of the module; < 0 if
// it could not run.
double RenderWith(const char* format) {
  const std::string module = "/tmp/veltrane_bench_" + std::to_string(getpid()) + ".xm";
  const std::string wav = module + ".wav";
  std::FILE* f = std::fopen(module.c_str(), "wb");
  std::fwrite(Module().data(), 1, Module().size(), f);
  std::fclose(f);
  char command[512];
  std::snprintf(command, sizeof command, format, static_cast<int>(kSeconds), wav.c_str(), module.c_str());
  const double start = ChildCpuSeconds();
  const int status = std::system(command);
  const double used = ChildCpuSeconds() - start;
  unlink(module.c_str());
  unlink(wav.c_str());
  return status == 0 ? used : -1.0;
}

const char kOpenmpt[] =
    "openmpt123 --batch --quiet --samplerate 48000 --no-float --filter 2 --repeat -1 --end-time %d --force -o '%s' '%s' "
    ">/dev/null 2>&1";
const char kXmp[] = "xmp -q -f 48000 -i linear --loop -t %d -o '%s' '%s' >/dev/null 2>&1";

// Whole processes, one after the other on the same file, each playing the
// module to its end (262 s): "veltrane render-xm" and the two reference
// players with linear interpolation. CPU seconds (user + system, so the
// WAV writing counts for all three); < 0 if a program could not run.
double WholeProcessSeconds(const std::string& command) {
  const double start = ChildCpuSeconds();
  const int status = std::system(command.c_str());
  const double used = ChildCpuSeconds() - start;
  return status == 0 ? used : -1.0;
}

void BM_WholeProcessAgainstReferencePlayers(benchmark::State& state) {
  const std::string module = "/tmp/veltrane_bench_whole_" + std::to_string(getpid()) + ".xm";
  const std::string wav = module + ".wav";
  std::FILE* f = std::fopen(module.c_str(), "wb");
  std::fwrite(Module().data(), 1, Module().size(), f);
  std::fclose(f);
  const std::string quiet = " >/dev/null 2>&1";
  const std::string ours = std::string("'") + VELTRANE_BINARY + "' render-xm '" + module + "' '" + wav + "'" + quiet;
  const std::string xmp = "xmp -q -f 48000 -i linear -o '" + wav + "' '" + module + "'" + quiet;
  const std::string openmpt = "openmpt123 --batch --quiet --samplerate 48000 --no-float --filter 2 --force -o '" + wav +
                              "' '" + module + "'" + quiet;
  double oursSeconds = 0, xmpSeconds = 0, openmptSeconds = 0;
  // Each counted once per run; a program that fails once counts as failed.
  for (auto _ : state) {
    const double o = WholeProcessSeconds(ours), x = WholeProcessSeconds(xmp), m = WholeProcessSeconds(openmpt);
    oursSeconds = oursSeconds < 0 || o < 0 ? -1 : oursSeconds + o / double(state.max_iterations);
    xmpSeconds = xmpSeconds < 0 || x < 0 ? -1 : xmpSeconds + x / double(state.max_iterations);
    openmptSeconds = openmptSeconds < 0 || m < 0 ? -1 : openmptSeconds + m / double(state.max_iterations);
  }
  unlink(module.c_str());
  unlink(wav.c_str());
  constexpr double kSongSeconds = 262.4;  // the module to its end, as render-xm plays it
  if (oursSeconds > 0) state.counters["ours_audio_s_per_cpu_s"] = kSongSeconds / oursSeconds;
  if (xmpSeconds > 0) state.counters["xmp_audio_s_per_cpu_s"] = kSongSeconds / xmpSeconds;
  if (openmptSeconds > 0) state.counters["openmpt123_audio_s_per_cpu_s"] = kSongSeconds / openmptSeconds;
  const double fasterPeer = xmpSeconds > 0 && (openmptSeconds <= 0 || xmpSeconds < openmptSeconds) ? xmpSeconds
                                                                                                   : openmptSeconds;
  if (oursSeconds > 0 && fasterPeer > 0) state.counters["ours_over_faster_peer"] = fasterPeer / oursSeconds;
  if (oursSeconds <= 0 || xmpSeconds <= 0 || openmptSeconds <= 0) state.SetLabel("a program did not run");
}
BENCHMARK(BM_WholeProcessAgainstReferencePlayers)->Iterations(3)->Unit(benchmark::kMillisecond);

// The mixer alone: one block of 1024 frames of the module, the song
// restarted every 200 s (its end is silence).
void BM_MixBlock(benchmark::State& state) {
  XmPlayer player;
  const std::vector<uint8_t>& bytes = Module();
  const int blocksPerRun = static_cast<int>(kSeconds * 48000 / kBlockFrames);
  int blocks = blocksPerRun;
  for (auto _ : state) {
    if (blocks++ == blocksPerRun) {
      state.PauseTiming();
      player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory);
      blocks = 1;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(player.MixNextBlock());
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(double(state.iterations()) * kBlockFrames / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock);

// Ours against openmpt123 and xmp on the same 200 s of the module.
void BM_MixerAgainstReferencePlayers(benchmark::State& state) {
  double ours = 0, openmpt = 0, xmp = 0;
  for (auto _ : state) {
    ours = RenderOurs();
    openmpt = RenderWith(kOpenmpt);
    xmp = RenderWith(kXmp);
  }
  state.counters["ours_audio_s_per_cpu_s"] = kSeconds / ours;
  if (openmpt > 0) {
    state.counters["openmpt123_audio_s_per_cpu_s"] = kSeconds / openmpt;
    state.counters["ours_over_openmpt123"] = openmpt / ours;
  } else {
    state.SetLabel("openmpt123 did not run");
  }
  if (xmp > 0) {
    state.counters["xmp_audio_s_per_cpu_s"] = kSeconds / xmp;
    state.counters["ours_over_xmp"] = xmp / ours;
  } else {
    state.SetLabel("xmp did not run");
  }
}
BENCHMARK(BM_MixerAgainstReferencePlayers)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
