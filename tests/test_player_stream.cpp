// PlayModule, the mixing thread and GetPlayPosition on a silent buffer
// driven by a test clock, the source kinds and failure codes, and the SDL
// audio device layer on the dummy driver.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "music/player.h"
#include "music/sound.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "shell/demo_loop.h"
#include "tests/support/xm_run.h"

namespace {

// Polls until the condition holds; false if it never does within 10 s
// (a liveness limit, not a timing check).
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

struct TestClock {
  std::atomic<int64_t> frames{0};
  static int64_t Read(void* self) { return static_cast<TestClock*>(self)->frames.load(); }
  void ToBlock(int block) { frames.store(int64_t(block) * kBlockFrames + 1); }
};

// A silent buffer on a test clock that counts the calls made on it and can
// refuse its lock.
class RecordingBuffer final : public SoundBuffer {
 public:
  explicit RecordingBuffer(TestClock* clock) : inner_(OpenSilentSoundBuffer(TestClock::Read, clock)) {}
  bool Play() override {
    ++plays;
    return inner_->Play();
  }
  bool Stop() override {
    ++stops;
    return inner_->Stop();
  }
  bool SetCurrentPosition(uint32_t p) override { return inner_->SetCurrentPosition(p); }
  bool GetCurrentPosition(uint32_t* p) override { return inner_->GetCurrentPosition(p); }
  int16_t* Lock(uint32_t offset, uint32_t bytes) override {
    if (refuseLock) return nullptr;
    ++locks;
    return inner_->Lock(offset, bytes);
  }
  void Unlock() override { inner_->Unlock(); }
  void SetProcessor(SoundProcessor p, void* user) override { inner_->SetProcessor(p, user); }
  bool Silent() const override { return true; }

  std::atomic<int> plays{0}, stops{0}, locks{0};
  bool refuseLock = false;

 private:
  std::unique_ptr<SoundBuffer> inner_;
};

// One 64-row pattern at speed 1 (rows of 960 frames), played `orders` times.
std::vector<uint8_t> OneRowPerTickModule(int orders = 4) {
  XmTestModule m = PlainModule(1, 64, 1);
  m.orders.assign(orders, 0);
  for (int r = 0; r < 64; r += 8) m.At(0, r, 0) = {49, 1, 0, 0, 0};
  return BuildXm(m);
}

// The position recorded once global block j had been mixed, for rows of
// `rowFrames` frames in 64-row patterns.
uint32_t PositionAfterBlockOfRows(int j, int rowFrames) {
  const int row = (kBlockFrames * (j + 1) - 1) / rowFrames;
  return static_cast<uint32_t>(row / 64) << 16 | static_cast<uint32_t>(row % 64);
}
uint32_t PositionAfterBlock(int j) { return PositionAfterBlockOfRows(j, 960); }

int PlayMemory(const std::vector<uint8_t>& bytes, int flags, SoundBuffer* buffer) {
  return PlayModule(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory | flags, buffer);
}

TEST(PlayerStream, StopWhileIdleReturnsMinusOne) {
  PlayModule(0, 0, 0, nullptr);
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), -1);
  EXPECT_EQ(GetPlayPosition(), 0u);
}

TEST(PlayerStream, PositionIsZeroRightAfterPlay) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  XmTestModule m = PlainModule(2, 4, 6);  // rows of 5760 frames: block 0 is inside row 0
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = BuildXm(m);
  ASSERT_EQ(PlayMemory(bytes, 0, &buffer), 1) << LastPlayModuleError();
  EXPECT_EQ(GetPlayPosition(), 0u);
  EXPECT_EQ(buffer.locks.load(), 16);  // the whole buffer was prefilled
  EXPECT_EQ(buffer.plays.load(), 1);
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), 1);
  EXPECT_EQ(GetPlayPosition(), 0u);
}

TEST(PlayerStream, PositionFollowsTheBlockBeingHeard) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  const std::vector<uint8_t> bytes = OneRowPerTickModule();
  ASSERT_EQ(PlayMemory(bytes, 0, &buffer), 1) << LastPlayModuleError();
  EXPECT_EQ(GetPlayPosition(), PositionAfterBlock(0));
  // Around the buffer twice; each block's entry is the one mixed for it,
  // refilled 16 blocks ahead.
  for (int block = 1; block < 40; ++block) {
    clock.ToBlock(block);
    const uint32_t expected = PositionAfterBlock(block);
    EXPECT_TRUE(WaitFor([&] { return GetPlayPosition() == expected; }))
        << "block " << block << ": " << std::hex << GetPlayPosition() << " instead of " << expected;
  }
  EXPECT_GE(buffer.locks.load(), 16 + 38);
  PlayModule(0, 0, 0, nullptr);
  EXPECT_GE(buffer.stops.load(), 1);
}

// The demo loop holds its clock at 0 while the music heard is in order 0,
// rows 0..2: with rows of 5760 frames that is until block 16, the first one
// mixed by the thread.
TEST(PlayerStream, DemoClockStartsWhenTheMusicLeavesRowTwo) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  XmTestModule m = PlainModule(1, 16, 6);
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = BuildXm(m);
  ASSERT_EQ(PlayMemory(bytes, 0, &buffer), 1);
  uint32_t now = 1000;
  clockBase = now;
  clockOffset = 0;
  for (int block = 0; block <= 16; ++block) {
    clock.ToBlock(block);
    const uint32_t expected = PositionAfterBlockOfRows(block, 5760);
    ASSERT_TRUE(WaitFor([&] { return GetPlayPosition() == expected; })) << block;
    now += 21;
    UpdateDemoTime(now);
    ApplyStartHold(GetPlayPosition(), GetPlayPosition(), now);
    if (block < 16) {
      EXPECT_EQ(demoTime, 0.0f) << "block " << block << " is in row " << expected;
    } else {
      EXPECT_EQ(expected, 3u);
      EXPECT_GT(demoTime, 0.0f);
      EXPECT_EQ(clockOffset, 0.32f);
    }
  }
  PlayModule(0, 0, 0, nullptr);
}

TEST(PlayerStream, TheBufferHoldsWhatTheOfflinePathRenders) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  const std::vector<uint8_t> bytes = OneRowPerTickModule();
  ASSERT_EQ(PlayMemory(bytes, 0, &buffer), 1);
  XmPlayer offline;
  ASSERT_TRUE(offline.Load(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory));
  std::vector<int16_t> expected(2 * kBlockFrames * 16);
  for (int b = 0; b < 16; ++b) offline.RenderNextBlock(expected.data() + 2 * kBlockFrames * b);
  // The clock stands at block 0, so the thread writes nothing meanwhile.
  const int16_t* ring = buffer.Lock(0, kSoundBufferBytes);
  ASSERT_NE(ring, nullptr);
  const std::vector<int16_t> heard(ring, ring + expected.size());
  buffer.Unlock();
  EXPECT_EQ(heard, expected);
  int nonZero = 0;
  for (int16_t v : heard) nonZero += v != 0;
  EXPECT_GT(nonZero, 1000);
  PlayModule(0, 0, 0, nullptr);
}

TEST(PlayerStream, StopAtEndStopsTheBufferOnceTheLastBlockWasHeard) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  XmTestModule m = PlainModule(1, 20, 1);  // 20 rows of 960 frames: ends in block 18
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = BuildXm(m);
  ASSERT_EQ(PlayMemory(bytes, kPlayStopAtEnd, &buffer), 1);
  for (int block = 1; block <= 18; ++block) {
    clock.ToBlock(block);
    const uint32_t expected = block < 18 ? PositionAfterBlock(block) : 19;
    ASSERT_TRUE(WaitFor([&] { return GetPlayPosition() == expected; })) << block;
  }
  EXPECT_EQ(buffer.stops.load(), 0);  // block 18 holds the end of the last row
  clock.ToBlock(19);
  EXPECT_TRUE(WaitFor([&] { return buffer.stops.load() == 1; }));
  EXPECT_EQ(GetPlayPosition(), 19u);  // the last row stays the position
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), 1);
}

TEST(PlayerStream, SourceKindsAndFailures) {
  TestClock clock;
  RecordingBuffer buffer(&clock);
  const std::vector<uint8_t> bytes = OneRowPerTickModule();

  OverrideResource(ResourceType::Raw, 9158, bytes.data(), bytes.size());
  EXPECT_EQ(PlayModule(9158, 0, 0, &buffer), 1) << LastPlayModuleError();
  ClearResourceOverrides();
  EXPECT_EQ(PlayModule(9158, 0, 0, &buffer), -1);
  EXPECT_STREQ(LastPlayModuleError(), "there is no module resource 9158");

  const std::string path = ::testing::TempDir() + "stream-" + std::to_string(getpid()) + ".xm";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  EXPECT_EQ(PlayModule(reinterpret_cast<uintptr_t>(path.c_str()), 0, kPlayFromFile, &buffer), 1);
  EXPECT_STREQ(LastPlayModuleError(), "");
  unlink(path.c_str());
  EXPECT_EQ(PlayModule(reinterpret_cast<uintptr_t>(path.c_str()), 0, kPlayFromFile, &buffer), -1);
  EXPECT_NE(std::string(LastPlayModuleError()).find("cannot open"), std::string::npos);

  std::vector<uint8_t> broken = bytes;
  PatchU16(broken, 68, 0);  // no channels
  EXPECT_EQ(PlayMemory(broken, 0, &buffer), -1);
  EXPECT_NE(std::string(LastPlayModuleError()).find("channel count"), std::string::npos);
  EXPECT_EQ(GetPlayPosition(), 0u);

  EXPECT_EQ(PlayMemory(bytes, 0, nullptr), -1);
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), -1);  // nothing plays after a failure

  // A buffer that cannot be locked skips its blocks but keeps playing.
  buffer.refuseLock = true;
  EXPECT_EQ(PlayMemory(bytes, 0, &buffer), 1);
  clock.ToBlock(3);
  EXPECT_TRUE(WaitFor([&] { return GetPlayPosition() == PositionAfterBlock(3); }));
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), 1);
}

TEST(PlayerStream, SilentBufferCursorFollowsItsClock) {
  TestClock clock;
  std::unique_ptr<SoundBuffer> buffer(OpenSilentSoundBuffer(TestClock::Read, &clock));
  uint32_t cursor = 1;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 0u);
  buffer->Play();
  clock.frames = 1000;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 4000u);
  clock.frames = 16384 + 10;  // wraps at 65536 bytes
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 40u);
  buffer->Stop();
  clock.frames = 20000;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 40u);
  buffer->SetCurrentPosition(4096);
  buffer->Play();
  clock.frames = 20100;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 4096u + 400u);
  EXPECT_EQ(buffer->Lock(65536 - 4096, 8192), nullptr);  // a lock may not cross the end
}

// --- The SDL device on the dummy driver ---

struct FrameCounter {
  std::atomic<int> frames{0};
  static void Count(int16_t* data, int count, void* self) {
    for (int i = 0; i < 2 * count; ++i) data[i] = 0;
    static_cast<FrameCounter*>(self)->frames += count;
  }
};

TEST(SoundDevice, DummyDriverPlaysTheLoopingBuffer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  std::unique_ptr<SoundBuffer> buffer(OpenDeviceSoundBuffer(&error));
  ASSERT_NE(buffer, nullptr) << "no SDL audio device on the dummy driver: " << error;
  EXPECT_FALSE(buffer->Silent());
  int16_t* block = buffer->Lock(4096, 4096);
  ASSERT_NE(block, nullptr);
  block[0] = 1234;
  buffer->Unlock();

  FrameCounter counter;
  buffer->SetProcessor(FrameCounter::Count, &counter);
  uint32_t cursor = 0;
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 0u);
  ASSERT_TRUE(buffer->Play());
  EXPECT_TRUE(WaitFor([&] {
    buffer->GetCurrentPosition(&cursor);
    return cursor >= 8192;
  }));
  EXPECT_TRUE(WaitFor([&] { return counter.frames.load() >= 2048; }));
  EXPECT_EQ(cursor % 4, 0u);
  buffer->Stop();
  buffer->GetCurrentPosition(&cursor);
  const uint32_t stopped = cursor;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, stopped);
  buffer->SetCurrentPosition(8192 + 2);
  buffer->GetCurrentPosition(&cursor);
  EXPECT_EQ(cursor, 8192u);
  buffer->SetProcessor(nullptr, nullptr);
}

TEST(SoundDevice, ShowOutputWithPostEffects) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ASSERT_EQ(OpenSoundOutput(), 0);
  SoundBuffer* buffer = OutputSoundBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(EnableSoundPostFx(nullptr), -1);
  EXPECT_EQ(EnableSoundPostFx(buffer), 0);
  const std::vector<uint8_t> bytes = OneRowPerTickModule();
  EXPECT_EQ(PlayMemory(bytes, 0, buffer), 1);
  EXPECT_TRUE(WaitFor([&] { return GetPlayPosition() != PositionAfterBlock(0); }));
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), 1);
}

}  // namespace
