// The "programs" command: builds every program of the catalogue on a
// headless context and reports each one with the driver's logs.
#include <cstdio>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "platform/message_box.h"
#include "render/gl.h"
#include "render/gl_caps.h"
#include "render/programs.h"
#include "shell/display.h"

namespace {

// Builds the catalogue's programs one at a time on a headless display and prints a status line for
// each as it goes. After each build the attached stages are inspected for their compile status and
// logs, then the program for its link status. Logs are kept as plain strings and printed indented
// under their headings, either on failure or when asked for. The failure count decides the exit
// code. The static registration object makes the command known, and it needs this declaration
// because the command record points at the function.
int RunProgramsCommand(int argc, char** argv);

const Command kPrograms = {
    "programs", "[--verbose]", "build every GLSL program headless and report compile and link status",
    "Prints one line per program in creation order: \"NAME ok\", or \"NAME compile-failed\" /\n"
    "\"NAME link-failed\" followed by the driver's information logs. Exits 0 only if every\n"
    "program links.\n"
    "  --verbose  also print the logs of programs that built (driver warnings)",
    RunProgramsCommand};
const CommandRegistration kRegisterPrograms{kPrograms};

// The build's own message boxes would repeat what this command prints.
MessageAnswer SwallowMessage(const char*, const char*, MessageIcon, MessageButtons) { return MessageAnswer::Ok; }

// Works for shader and program objects alike. The reported length counts the terminating null, so
// a length of 1 is an empty log and gives "".
std::string InfoLog(GLhandleARB object) {
  GLint length = 0;
  gl.GetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  if (length <= 1) return "";
  std::vector<GLcharARB> log(static_cast<size_t>(length), 0);
  gl.GetInfoLogARB(object, length, nullptr, log.data());
  std::string text(log.data());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Empty text prints nothing, not even its heading. "a\nb" gives two lines: the first search stops
// at 1 and prints "a", the next starts at 2, finds no newline, prints "b" and leaves the loop.
void PrintIndented(const std::string& heading, const std::string& text) {
  if (text.empty()) return;
  std::printf("  %s:\n", heading.c_str());
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::printf("    %s\n", line.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

struct StageReport {
  std::string heading;  // "vertex 112"
  bool compiled;
  std::string log;
};

// The stages stay alive while attached, so their status can be read after
// the build has released them.
std::vector<StageReport> InspectStages(const ProgramEntry& entry) {
  GLhandleARB attached[8];
  GLsizei count = 0;
  // At most 8 handles are written, and only the first count entries of the array are filled.
  gl.GetAttachedObjectsARB(entry.program->handle, 8, &count, attached);
  std::vector<StageReport> stages;
  for (GLsizei i = 0; i < count; ++i) {
    GLint kind = 0, compiled = 0;
    gl.GetObjectParameterivARB(attached[i], GL_OBJECT_SUBTYPE_ARB, &kind);
    gl.GetObjectParameterivARB(attached[i], GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    const bool vertex = kind == GL_VERTEX_SHADER_ARB;
    const std::string heading =
        (vertex ? "vertex " : "fragment ") + std::to_string(vertex ? entry.vertexId : entry.fragmentId);
    stages.push_back({heading, compiled != 0, InfoLog(attached[i])});
  }
  return stages;
}

int RunProgramsCommand(int argc, char** argv) {
  ParsedArguments args;
  int exitCode = 0;
  if (!ParseArguments(kPrograms, argc, argv, {"--verbose"}, {}, 0, 0, &args, &exitCode)) return exitCode;
  if (!OpenHeadlessCommandDisplay("programs", renderWidth, renderHeight)) return 1;

  SetMessageBoxHook(&SwallowMessage);
  int failures = 0;
  for (int i = 0; i < kProgramCount; ++i) {
    const ProgramEntry& entry = kProgramCatalogue[i];
    // One entry per call, so its status line and logs are printed before the next program is
    // built.
    BuildPrograms(i, 1);
    const std::vector<StageReport> stages = InspectStages(entry);
    bool compiled = true;
    for (const StageReport& s : stages) compiled = compiled && s.compiled;
    GLint linked = 0;
    gl.GetObjectParameterivARB(entry.program->handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
    // A stage that failed to compile normally makes the link fail too, so compilation is tested
    // first and the root cause is the one named.
    const char* status = !compiled ? "compile-failed" : !linked ? "link-failed" : "ok";
    std::printf("%s %s\n", entry.name, status);
    if (!linked || !compiled) ++failures;
    if (!linked || !compiled || args.Has("--verbose")) {
      for (const StageReport& s : stages) PrintIndented(s.heading, s.log);
      PrintIndented("link", InfoLog(entry.program->handle));
    }
  }
  // The hook stays in place just for the build loop; from here message boxes appear as usual.
  SetMessageBoxHook(nullptr);
  CloseDisplay();
  return failures == 0 ? 0 : 1;
}

}  // namespace
