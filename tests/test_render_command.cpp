// The "programs" command on its own headless context.
#include <gtest/gtest.h>

#include <string>

#include "core/commands.h"
#include "shell/command_line.h"
#include "render/programs.h"

namespace {

TEST(ProgramsCommand, ReportsEveryProgramInCreationOrderAndExitsZero) {
  // Writable arrays, since argv holds non-const char pointers; the closing null is not counted in
  // the argument count of 2.
  char program[] = "veltrane", command[] = "programs";
  char* argv[] = {program, command, nullptr};
  ::testing::internal::CaptureStdout();
  const int code = RunCommandLine(2, argv);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(code, 0) << out;
  std::string expected;
  // Built from the catalogue itself, so a missing, extra or reordered line fails the exact
  // comparison below.
  for (const ProgramEntry& entry : kProgramCatalogue) expected += std::string(entry.name) + " ok\n";
  EXPECT_EQ(out, expected);
}

TEST(ProgramsCommand, RejectsUnknownOptions) {
  char program[] = "veltrane", command[] = "programs", option[] = "--frobnicate";
  char* argv[] = {program, command, option, nullptr};
  ::testing::internal::CaptureStderr();
  // Only the exit code 2 is checked; the captured stderr text is dropped, so its wording may
  // change freely.
  EXPECT_EQ(RunCommandLine(3, argv), 2);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
