// The mixer's speed: seconds of audio rendered per second of CPU, for a
// module of the show's size, and the same module rendered by openmpt123 and
// xmp (linear interpolation for all three) in the same run.
//
// The module: 12 channels, 15 instruments of one 16-bit sample each (5000
// to 60000 samples, most of them looping), 8 patterns of 64 rows with a
// note on most rows of most channels and the common effects.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/player.h"
#include "music/sound.h"
#include "platform/rand.h"
#include "tests/support/xm_builder.h"

namespace {

constexpr double kSeconds = 60.0;  // audio rendered per measurement

std::vector<uint8_t> ShowSizedModule() {
  XmTestModule m;
  m.channels = 12;
  m.speed = 6;
  m.bpm = 125;
  RandomStream random(11);
  for (int i = 0; i < 15; ++i) {
    XmTestSample s;
    const int length = 5000 + 55000 * i / 14;
    const double hz = 110.0 * (1 + i % 5);
    for (int k = 0; k < length; ++k) {
      const double decay = std::exp(-3.0 * k / length);
      const double noise = (random.Next() / 32767.0 - 0.5) * (i % 3 == 0 ? 0.6 : 0.05);
      s.data.push_back(static_cast<int16_t>(20000 * decay * (std::sin(2 * 3.14159265 * hz * k / 44100) + noise)));
    }
    s.loopType = i % 4 == 3 ? 0 : (i % 4 == 2 ? 2 : 1);
    s.loopStart = static_cast<uint32_t>(length / 2);
    s.loopLength = static_cast<uint32_t>(length / 2);
    XmTestInstrument ins = SingleSampleInstrument(s);
    if (i % 2) {
      ins.volume.points = {{0, 64}, {20, 40}, {80, 20}, {200, 0}};
      ins.volume.type = 1 | 2;
      ins.volume.sustain = 1;
      ins.fadeout = 600;
    }
    m.instruments.push_back(ins);
  }
  const uint8_t effects[][2] = {{0, 0}, {0x0A, 0x02}, {0x04, 0x46}, {0x00, 0x37}, {0x03, 0x10}, {0x08, 0x40},
                                {0, 0}, {0x0E, 0xC4}, {0x01, 0x02}, {0x07, 0x44}, {0, 0}, {0x19, 0x08}};
  for (int p = 0; p < 8; ++p) {
    m.AddPattern(64);
    for (int row = 0; row < 64; ++row) {
      for (int c = 0; c < m.channels; ++c) {
        if (random.Next() % 4 == 0) continue;
        XmTestCell& cell = m.At(p, row, c);
        cell.note = static_cast<uint8_t>(37 + random.Next() % 36);
        cell.instrument = static_cast<uint8_t>(1 + (c + p) % 15);
        cell.volume = static_cast<uint8_t>(0x20 + random.Next() % 0x30);
        const uint8_t* e = effects[random.Next() % 12];
        cell.effect = e[0];
        cell.param = e[1];
      }
    }
  }
  m.orders = {0, 1, 2, 3, 4, 5, 6, 7};
  return BuildXm(m);
}

const std::vector<uint8_t>& Module() {
  static const std::vector<uint8_t> bytes = ShowSizedModule();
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

// The mixer alone: one block of 1024 frames of the module.
void BM_MixBlock(benchmark::State& state) {
  XmPlayer player;
  const std::vector<uint8_t>& bytes = Module();
  player.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory);
  for (auto _ : state) benchmark::DoNotOptimize(player.MixNextBlock());
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(double(state.iterations()) * kBlockFrames / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock);

// Ours against openmpt123 and xmp on the same minute of the module.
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
