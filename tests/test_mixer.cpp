// The fixed-point mixer: output rounding, interpolation, loop boundaries,
// volume ramps and the second voice slot that lets a cut note fade.
#include <gtest/gtest.h>

#include <vector>

#include "music/envelopes.h"
#include "music/mixer.h"
#include "tests/support/xm_run.h"

namespace {

// A sample with the guard value the loader writes at its loop end.
struct TestSample {
  TestSample(std::vector<int16_t> values, uint8_t loopType = kLoopNone, int loopStart = 0, int loopLength = 0)
      : data(std::move(values)) {
    const int length = static_cast<int>(data.size());
    data.resize(length + 3, 0);
    sample.length = length;
    sample.loopType = loopType;
    sample.loopStart = loopType ? loopStart : 0;
    sample.loopLength = loopType ? loopLength : length;
    sample.data = data.data();
    const int end = sample.LoopEnd();
    if (loopType == kLoopForward) data[end] = data[loopStart];
    if (loopType == kLoopPingPong) data[end] = data[end - 1];
  }
  std::vector<int16_t> data;
  XmSample sample{};
};

// A voice playing `s` from `position` with a settled volume of 1 on both
// sides: each frame then adds exactly the interpolated value (64 x sample).
XmVoice SettledVoice(const XmSample& s, int position = 0, uint64_t step = uint64_t(1) << 32) {
  XmVoice v{};
  v.sample = &s;
  v.position = position;
  v.stepInteger = static_cast<uint32_t>(step >> 32);
  v.stepFraction = static_cast<uint32_t>(step);
  v.rightTarget = v.leftTarget = 1;
  v.currentRight = v.currentLeft = 128;
  return v;
}

std::vector<int64_t> Left(const std::vector<int64_t>& accumulator) {
  std::vector<int64_t> left;
  for (size_t i = 0; i < accumulator.size(); i += 2) left.push_back(accumulator[i]);
  return left;
}

std::vector<int64_t> Mix(XmVoice& v, int frames) {
  std::vector<int64_t> accumulator(2 * frames, 0);
  MixVoice(v, accumulator.data(), frames);
  return Left(accumulator);
}

std::vector<int64_t> Times64(std::vector<int> values) {
  std::vector<int64_t> out;
  for (int v : values) out.push_back(64 * int64_t(v));
  return out;
}

TEST(Mixer, OutputConversionRoundsToNearest) {
  struct Case {
    int64_t accumulator;
    int16_t sample;
  } cases[] = {
      {0, 0},          {8159, 0},           {8160, 1},           {-8159, 0},       {-8160, -1},
      {16320, 1},      {24479, 1},          {24480, 2},          {534774960, 32767}, {534790080, 32767},
      {-534790080, -32767}, {int64_t(1) << 40, 32767}, {-(int64_t(1) << 40), -32767}, {-534774959, -32767},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertAccumulator(c.accumulator), c.sample) << c.accumulator;
}

TEST(Mixer, InterpolatesWithSixExtraBitsAndEndsAtTheLastSample) {
  TestSample s({100, 200, 300, 400});
  XmVoice v = SettledVoice(s.sample, 0, uint64_t(1) << 31);  // half a sample per frame
  // The last frame interpolates halfway to the guard value 0 after the end.
  EXPECT_EQ(Mix(v, 12), Times64({100, 150, 200, 250, 300, 350, 400, 200, 0, 0, 0, 0}));
  EXPECT_EQ(v.sample, nullptr);
  EXPECT_EQ(v.position, 0);
}

TEST(Mixer, ForwardLoop) {
  TestSample s({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kLoopForward, 4, 6);
  XmVoice v = SettledVoice(s.sample);
  EXPECT_EQ(Mix(v, 20), Times64({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7, 8, 9, 4, 5, 6, 7}));
  // A start offset beyond the loop end plays on to the end of the data first.
  TestSample shortLoop({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kLoopForward, 2, 4);
  XmVoice late = SettledVoice(shortLoop.sample, 8);
  EXPECT_EQ(Mix(late, 8), Times64({8, 9, 2, 3, 4, 5, 2, 3}));
}

TEST(Mixer, PingPongLoop) {
  TestSample s({0, 1, 2, 3, 4, 5, 6, 7}, kLoopPingPong, 2, 4);
  XmVoice v = SettledVoice(s.sample);
  // Forward to the loop end, back from it (the guard repeats the last loop
  // sample), forward again from the loop start.
  EXPECT_EQ(Mix(v, 19), Times64({0, 1, 2, 3, 4, 5, 5, 5, 4, 3, 2, 3, 4, 5, 5, 5, 4, 3, 2}));
  EXPECT_EQ(v.direction, 0);
  EXPECT_EQ(Mix(v, 4), Times64({3, 4, 5, 5}));
  EXPECT_EQ(v.direction, 1);
}

TEST(Mixer, SilentVoiceMovesOnExactlyAsASoundingOne) {
  TestSample s({0, 100, 200, 300, 400, 500, 600, 700}, kLoopPingPong, 2, 5);
  const uint64_t step = (uint64_t(1) << 32) * 7 / 5;
  XmVoice sounding = SettledVoice(s.sample, 0, step);
  XmVoice silent = SettledVoice(s.sample, 0, step);
  silent.leftTarget = silent.rightTarget = 0;
  silent.currentLeft = silent.currentRight = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::vector<int64_t> quiet = Mix(silent, 73);
    Mix(sounding, 73);
    EXPECT_EQ(quiet, std::vector<int64_t>(73, 0));
    EXPECT_EQ(silent.position, sounding.position) << pass;
    EXPECT_EQ(silent.positionFraction, sounding.positionFraction) << pass;
    EXPECT_EQ(silent.direction, sounding.direction) << pass;
  }
}

TEST(Mixer, PingPongLoopFromTheFirstSample) {
  // Going backward past a loop start of 0 takes the position below 0 for a
  // moment before it is reflected.
  TestSample s({0, 1, 2, 3, 4, 5}, kLoopPingPong, 0, 4);
  XmVoice v = SettledVoice(s.sample, 0, (uint64_t(3) << 32) / 2);
  const std::vector<int64_t> out = Mix(v, 40);
  for (int64_t value : out) {
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 64 * 4);
  }
  EXPECT_GE(v.position, 0);
  EXPECT_LE(v.position, 4);
}

TEST(Mixer, StepZeroPlaysAtFortyHertz) {
  TestSample s(std::vector<int16_t>(100, 1000), kLoopForward, 0, 100);
  XmVoice v = SettledVoice(s.sample, 0, 0);
  Mix(v, 1024);
  uint32_t integer, fraction;
  StepForFrequency(40, &integer, &fraction);
  EXPECT_EQ(fraction, 3579139u);
  EXPECT_EQ(v.position, 0);
  EXPECT_EQ(v.positionFraction, 1024u * 3579139u);
}

TEST(Mixer, VolumeRampsOver128Frames) {
  TestSample s(std::vector<int16_t>(1000, 1000), kLoopForward, 0, 1000);
  XmVoice v = SettledVoice(s.sample);
  v.currentLeft = v.currentRight = 0;
  v.leftTarget = 127;
  v.rightTarget = 0;
  std::vector<int64_t> accumulator(2 * 200, 0);
  MixVoice(v, accumulator.data(), 200);
  // (64000 * current >> 6) >> 1, current rising by 127 a frame to 127 * 128.
  EXPECT_EQ(accumulator[0], 0);
  EXPECT_EQ(accumulator[2], 63500);
  EXPECT_EQ(accumulator[2 * 127], 127 * 63500);
  EXPECT_EQ(accumulator[2 * 128], 8128000);
  EXPECT_EQ(accumulator[2 * 199], 8128000);
  EXPECT_EQ(ConvertAccumulator(8128000), 498);  // 1000 * 127 / 255
  for (int f = 0; f < 200; ++f) EXPECT_EQ(accumulator[2 * f + 1], 0) << f;
  EXPECT_EQ(v.currentLeft, 127 * 128);
  EXPECT_EQ(v.rampFramesLeft, 0);

  // A change of target mid-ramp starts a new ramp from where it stands.
  v.leftTarget = 0;
  std::vector<int64_t> scratch(2 * 64, 0);
  MixVoice(v, scratch.data(), 64);
  EXPECT_EQ(v.currentLeft, 16256 - 64 * 127);
  EXPECT_EQ(v.rampFramesLeft, 64);
  v.leftTarget = 100;
  MixVoice(v, scratch.data(), 1);
  EXPECT_EQ(v.leftRampStep, (100 * 128 - 8128) >> 7);
  EXPECT_EQ(v.currentLeft, 8128 + 36);
  EXPECT_EQ(v.rampFramesLeft, 127);
}

// Channel 0 plays a looping note on every row at speed 1 (960 frames a row).
struct RetriggerFixture {
  RetriggerFixture() {
    XmTestModule m = PlainModule(1, 4, 1);
    for (int r = 0; r < 4; ++r) m.At(0, r, 0) = {49, 1, 0, 0, 0};
    run = std::make_unique<SongRun>(m);
  }
  std::unique_ptr<SongRun> run;
  int64_t accumulator[2 * kBlockFrames];
};

TEST(Mixer, CutNoteFadesInTheOtherSlot) {
  RetriggerFixture f;
  XmSong& song = f.run->song();
  XmVoice* slots = song.voices;
  MixBlock(song, f.accumulator);  // row 0, then row 1 from frame 960
  EXPECT_EQ(song.row, 1);
  EXPECT_EQ(song.channels[0].voice, &slots[1]);
  ASSERT_NE(slots[0].sample, nullptr);
  EXPECT_EQ(slots[0].leftTarget, 0);  // the first note fades out ...
  EXPECT_EQ(slots[0].rampFramesLeft, 128 - 64);
  EXPECT_EQ(slots[0].currentLeft, 63 * 128 - 64 * 63);
  XmVoice fading = slots[0];
  std::vector<int64_t> scratch(2 * 64, 0);
  MixVoice(fading, scratch.data(), 64);
  EXPECT_EQ(fading.currentLeft, 0);  // ... over 128 frames (2.67 ms)
  EXPECT_EQ(fading.currentRight, 0);
  EXPECT_NE(fading.sample, nullptr);  // a looping sample keeps running, silent

  // The third note (frame 896 of the next block) takes the first note's
  // slot: the second fades, the first is cut.
  MixBlock(song, f.accumulator);
  EXPECT_EQ(song.row, 2);
  EXPECT_EQ(song.channels[0].voice, &slots[0]);
  EXPECT_EQ(slots[1].leftTarget, 0);
  EXPECT_EQ(slots[1].rampFramesLeft, 0);  // its 128 frames are over at the block's end
  EXPECT_EQ(slots[0].currentLeft, 63 * 128);
}

TEST(Mixer, BlocksRunTheSequencerAtTickBoundaries) {
  RetriggerFixture f;
  XmSong& song = f.run->song();
  EXPECT_EQ(MixBlock(song, f.accumulator), kBlockFrames);
  EXPECT_EQ(song.samplesLeft, 960 - 64);
  EXPECT_EQ(song.row, 1);
  EXPECT_EQ(song.tick, 0);  // speed 1: the next tick is a row
  EXPECT_EQ(f.accumulator[0], 0);  // every note ramps up from silence
  EXPECT_NE(f.accumulator[2 * 200], 0);
}

TEST(Mixer, SongEndLeavesTheRestOfTheBlockSilent) {
  XmTestModule m = PlainModule(1, 1, 1);
  m.At(0, 0, 0) = {49, 1, 0, 0, 0};
  SongRun run(m, kPlayStopAtEnd);
  int64_t accumulator[2 * kBlockFrames];
  EXPECT_EQ(MixBlock(run.song(), accumulator), 960);  // one row of one tick
  for (int i = 2 * 960; i < 2 * kBlockFrames; ++i) ASSERT_EQ(accumulator[i], 0) << i;
  EXPECT_EQ(MixBlock(run.song(), accumulator), 0);
}

}  // namespace
