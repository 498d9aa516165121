// Without a usable audio device the show's sound output says so and falls
// back to the silent clock-driven buffer, on which the music still plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "music/sound.h"
#include "platform/audio.h"
#include "tests/support/xm_run.h"

TEST(SoundOutputFallback, NoDeviceGivesTheSilentBuffer) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(OpenSoundOutput(), 0);
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("no audio device could be opened"), std::string::npos) << message;
  EXPECT_NE(message.find("without sound"), std::string::npos) << message;
  SoundBuffer* buffer = OutputSoundBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(buffer->Silent());
  EXPECT_EQ(OpenSoundOutput(), 0);  // once per run
  EXPECT_EQ(OutputSoundBuffer(), buffer);

  // The silent buffer's cursor runs in real time, so the position moves on.
  EXPECT_EQ(EnableSoundPostFx(buffer), 0);
  XmTestModule m = PlainModule(1, 64, 1);
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = BuildXm(m);
  ASSERT_EQ(PlayModule(reinterpret_cast<uintptr_t>(bytes.data()), bytes.size(), kPlayFromMemory, buffer), 1);
  const uint32_t start = GetPlayPosition();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetPlayPosition() == start && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_NE(GetPlayPosition(), start);
  EXPECT_EQ(PlayModule(0, 0, 0, nullptr), 1);
}
