// Video files through ffmpeg: raw RGB frames go down a pipe into an encoder
// process while rendering goes on, into a picture-only intermediate file;
// the soundtrack is muxed in at the end, once the number of frames written
// is known (also after an interruption). Both ffmpeg processes run in
// their own process group, so Ctrl-C on the terminal reaches only us.
#pragma once

#include <cstdint>
#include <string>

#include "platform/child_process.h"

enum class VideoKind { Mp4, Mkv, Webm };

class VideoEncoder {
 public:
  VideoEncoder() = default;
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;
  // Destroying it stops an encoder still running.

  // Starts encoding frames of width x height at fps into `picturePath` (a
  // Matroska file holding the picture alone). False with *error.
  bool Start(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, int width, int height,
             double fps, std::string* error);
  // One frame: width x height x 3 bytes, top row first.
  bool WriteFrame(const uint8_t* rgb, std::string* error);
  // Ends the frames and waits until the intermediate file is complete.
  bool Finish(std::string* error);

 private:
  size_t frameBytes_ = 0;
  ProgramProcess ffmpeg_;
};

// Puts the picture file and the WAV soundtrack together into `outPath` in
// the container and audio codec of `kind`; the picture stream is copied.
bool MuxVideo(const std::string& ffmpeg, VideoKind kind, const std::string& picturePath, const std::string& wavPath,
              const std::string& outPath, std::string* error);
