// Stands in for ffmpeg in the capture test. It reads its standard input to
// the end; with "-video_size WxH" the bytes must be whole RGB frames of that
// size. Into the file named by its last argument it writes "frames N" (N
// frames read), and the "frames" lines of every "-i" input that is a file
// (what the encoding run wrote, when this is the muxing run). Files may come
// as "file:PATH".
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

const char* FilePath(const char* argument) {
  return std::strncmp(argument, "file:", 5) == 0 ? argument + 5 : argument;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  _setmode(_fileno(stdin), _O_BINARY);
  long long bytes = 0;
  static char block[1 << 16];
  for (size_t n; (n = std::fread(block, 1, sizeof block, stdin)) > 0;) bytes += static_cast<long long>(n);
  std::FILE* out = std::fopen(FilePath(argv[argc - 1]), "wb");
  if (!out) return 1;
  for (int i = 1; i + 1 < argc; ++i) {
    int width = 0, height = 0;
    if (std::strcmp(argv[i], "-video_size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      const long long frameBytes = 3LL * width * height;
      if (frameBytes <= 0 || bytes % frameBytes != 0) return 3;
      std::fprintf(out, "frames %lld\n", bytes / frameBytes);
    }
    if (std::strcmp(argv[i], "-i") == 0) {
      if (std::FILE* in = std::fopen(FilePath(argv[i + 1]), "rb")) {
        char line[256];
        while (std::fgets(line, sizeof line, in))
          if (std::strncmp(line, "frames ", 7) == 0) std::fputs(line, out);
        std::fclose(in);
      }
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
