// The byte source of the XM loader: an embedded raw resource, a block of
// memory, or a file read through one 8 KB aligned cache.
#pragma once

#include <cstddef>
#include <cstdint>

class ModuleReader {
 public:
  static constexpr size_t kCacheBytes = 8192;

  ModuleReader() = default;
  ~ModuleReader() { Close(); }
  ModuleReader(const ModuleReader&) = delete;
  ModuleReader& operator=(const ModuleReader&) = delete;

  // Each Open* starts at position 0; false when the source does not exist.
  bool OpenResource(int id);
  bool OpenMemory(const void* data, size_t size);
  bool OpenFile(const char* path);
  void Close();

  // Copies what the source still has of the next n bytes into dest and
  // advances the position by n whatever was available: bytes past the end
  // leave dest unchanged. File read errors are not reported.
  void Read(void* dest, size_t n);
  // Takes the new position only if it lies within 0..end (files have no end).
  void SeekTo(int64_t position);
  void SeekBy(int64_t offset) { SeekTo(position_ + offset); }
  int64_t Position() const { return position_; }

 private:
  enum class Kind { Closed, Memory, File };

  void ReadCached(unsigned char* dest, size_t n);
  // Reads from the file at an absolute offset; the part past the end of the
  // file is left as it was. Returns the bytes read.
  size_t ReadAt(int64_t offset, unsigned char* dest, size_t n);

  Kind kind_ = Kind::Closed;
  int64_t end_ = 0;  // byte count; unused for files
  int64_t position_ = 0;
  const unsigned char* data_ = nullptr;
  int fd_ = -1;
  int64_t cacheBase_ = -1;  // a multiple of kCacheBytes; -1 while the cache is empty
  alignas(64) unsigned char cache_[kCacheBytes];
};
