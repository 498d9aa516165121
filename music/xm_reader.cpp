// Reading XM bytes from memory (resources are memory too) and from files.
#include "music/xm_reader.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/resources.h"

bool ModuleReader::OpenResource(int id) {
  Close();
  ResourceBytes bytes;
  if (!FindResource(ResourceType::Raw, id, &bytes)) return false;
  return OpenMemory(bytes.data, bytes.size);
}

bool ModuleReader::OpenMemory(const void* data, size_t size) {
  Close();
  kind_ = Kind::Memory;
  data_ = static_cast<const unsigned char*>(data);
  end_ = static_cast<int64_t>(size);
  position_ = 0;
  return true;
}

bool ModuleReader::OpenFile(const char* path) {
  Close();
#ifdef _WIN32
  fd_ = ::_open(path, _O_RDONLY | _O_BINARY);
#else
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
#endif
  if (fd_ < 0) return false;
  kind_ = Kind::File;
  position_ = 0;
  cacheBase_ = -1;
  return true;
}

void ModuleReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kind_ = Kind::Closed;
  data_ = nullptr;
  end_ = 0;
  position_ = 0;
  cacheBase_ = -1;
}

void ModuleReader::Read(void* dest, size_t n) {
  if (kind_ == Kind::File) {
    ReadCached(static_cast<unsigned char*>(dest), n);
    return;
  }
  if (kind_ == Kind::Memory && position_ < end_) {
    const size_t available = static_cast<size_t>(end_ - position_);
    std::memcpy(dest, data_ + position_, std::min(n, available));
  }
  position_ += static_cast<int64_t>(n);
}

void ModuleReader::SeekTo(int64_t position) {
  if (position < 0) return;
  if (kind_ != Kind::File && position > end_) return;
  position_ = position;
}

size_t ModuleReader::ReadAt(int64_t offset, unsigned char* dest, size_t n) {
  size_t done = 0;
  while (done < n) {
#ifdef _WIN32
    // One reader per descriptor: a seek and a read stand in for pread.
    const int64_t at = static_cast<int64_t>(offset + done);
    const int got = ::_lseeki64(fd_, at, SEEK_SET) == at
                        ? ::_read(fd_, dest + done, static_cast<unsigned>(std::min<size_t>(n - done, 1u << 30)))
                        : -1;
#else
    const ssize_t got = ::pread(fd_, dest + done, n - done, static_cast<off_t>(offset + done));
#endif
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

void ModuleReader::ReadCached(unsigned char* dest, size_t n) {
  int64_t pos = position_;
  position_ += static_cast<int64_t>(n);
  const int64_t cacheBytes = static_cast<int64_t>(kCacheBytes);

  // Served from the cache while the position lies inside it.
  if (cacheBase_ >= 0 && pos >= cacheBase_ && pos < cacheBase_ + cacheBytes) {
    const size_t k = std::min(n, static_cast<size_t>(cacheBase_ + cacheBytes - pos));
    std::memcpy(dest, cache_ + (pos - cacheBase_), k);
    dest += k;
    pos += static_cast<int64_t>(k);
    n -= k;
  }
  if (n == 0) return;

  // The part that ends before the last block boundary inside the request
  // goes straight to the destination.
  const int64_t lastBoundary = (pos + static_cast<int64_t>(n)) & ~(cacheBytes - 1);
  if (lastBoundary > pos) {
    const size_t direct = static_cast<size_t>(lastBoundary - pos);
    ReadAt(pos, dest, direct);
    dest += direct;
    pos = lastBoundary;
    n -= direct;
  }
  if (n == 0) return;

  // The remainder comes from a refilled cache; past the end of the file it
  // holds zeros.
  cacheBase_ = pos & ~(cacheBytes - 1);
  const size_t got = ReadAt(cacheBase_, cache_, kCacheBytes);
  std::memset(cache_ + got, 0, kCacheBytes - got);
  std::memcpy(dest, cache_ + (pos - cacheBase_), n);
}
