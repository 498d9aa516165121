// ffmpeg processes for the video capture.
#include "shell/video_encoder.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Arguments every ffmpeg run shares: quiet but for errors, no keyboard
// reading. Each output also gets "-fflags +bitexact" (no random segment
// ids or version tags), so that the same frames give the same file.
const std::vector<std::string> kCommonArguments = {"-hide_banner", "-loglevel", "error", "-nostdin", "-nostats", "-y"};

// Gives ffmpeg's muxer name for the finished file; the intermediate picture file is Matroska
// whatever the kind. The last return covers a value outside the three enumerators.
const char* ContainerFormat(VideoKind kind) {
  switch (kind) {
    case VideoKind::Mp4: return "mp4";
    case VideoKind::Mkv: return "matroska";
    case VideoKind::Webm: return "webm";
  }
  return "matroska";
}

std::vector<std::string> WithCommonArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = kCommonArguments;
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

// A file as ffmpeg is given it: an absolute path behind the file:
// protocol, so that no name is taken for an option ("-x.mp4") or for
// another protocol ("pipe:x.mp4").
std::string FileArgument(const std::string& path) {
  // This overload reports failure through the error code and an empty path instead of throwing,
  // and the path is then used as it was given.
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return "file:" + (absolute.empty() ? path : absolute.string());
}

// Nine significant digits keep fractional rates close without trailing zeros: 30 gives "30" and
// 60000/1001 gives "59.9400599".
std::string FpsText(double fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", fps);
  return text;
}

}  // namespace

bool VideoEncoder::Start(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, int width,
                         int height, double fps, std::string* error) {
  // Widening before the multiplication keeps the product out of int range limits; 1280x720 gives
  // 2764800 bytes. Raw video has no frame headers, so this must agree with -video_size and rgb24
  // below, or later frames would be cut at the wrong byte.
  frameBytes_ = size_t(width) * size_t(height) * 3;
  // Order matters to ffmpeg: options before -i describe the raw input, which cannot describe
  // itself, and those after it apply to the output.
  std::vector<std::string> arguments = {"-f", "rawvideo", "-pix_fmt", "rgb24", "-video_size",
                                        std::to_string(width) + "x" + std::to_string(height), "-framerate",
                                        FpsText(fps), "-i", "pipe:0", "-an", "-flags:v", "+bitexact"};
  if (kind == VideoKind::Webm) {
    // For libvpx-vp9, a bit rate of 0 makes -crf a constant quality setting; otherwise the bit
    // rate would act as a cap.
    const std::vector<std::string> vp9 = {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "30", "-b:v", "0",
                                          "-row-mt", "1", "-deadline", "good", "-cpu-used", "4"};
    arguments.insert(arguments.end(), vp9.begin(), vp9.end());
  } else {
    // Mp4 and Mkv share this branch. With yuv420p, libx264 needs an even width and height.
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "medium", "-crf",
                                           "18"};
    arguments.insert(arguments.end(), h264.begin(), h264.end());
  }
  arguments.insert(arguments.end(), {"-fflags", "+bitexact", "-f", "matroska", FileArgument(picturePath)});

  return ffmpeg_.Start(ffmpeg, WithCommonArguments(arguments), true, error);
}

// Blocks of frameBytes_ are read from rgb, so Start has to come first. *error is written on
// failure and left alone on success.
bool VideoEncoder::WriteFrame(const uint8_t* rgb, std::string* error) {
  std::string why;
  if (ffmpeg_.Write(rgb, frameBytes_, &why)) return true;
  *error = "ffmpeg stopped taking frames (" + why + ")";
  return false;
}

// Call this before MuxVideo reads the same picture file, since the muxer completes the file only
// when the input ends.
bool VideoEncoder::Finish(std::string* error) { return ffmpeg_.Wait(error); }

bool MuxVideo(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, const std::string& wavPath,
              const std::string& outPath, std::string* error) {
  // The -map indexes follow the order of the inputs: 0 is the picture file, 1 the WAV. There is no
  // -shortest, so the longer stream sets the length of the result.
  std::vector<std::string> arguments = {"-i", FileArgument(picturePath), "-i", FileArgument(wavPath),
                                        "-map", "0:v:0", "-map", "1:a:0",
                                        "-c:v", "copy", "-flags:a", "+bitexact", "-map_metadata", "-1"};
  // WebM does not admit AAC, so it gets Opus; the other two containers share AAC.
  if (kind == VideoKind::Webm)
    arguments.insert(arguments.end(), {"-c:a", "libopus", "-b:a", "160k"});
  else
    arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k"});
  // This moves the MP4 index to the front of the file, so playback can begin before the whole file
  // has arrived.
  if (kind == VideoKind::Mp4) arguments.insert(arguments.end(), {"-movflags", "+faststart"});
  arguments.insert(arguments.end(), {"-fflags", "+bitexact", "-f", ContainerFormat(kind), FileArgument(outPath)});
  ProgramProcess mux;
  // The && skips Wait when the process did not start, leaving the error from Start in place.
  return mux.Start(ffmpeg, WithCommonArguments(arguments), false, error) && mux.Wait(error);
}
