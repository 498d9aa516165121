// Subcommand argument parsing.
#include "core/arguments.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/output_file.h"

// The fallback applies only to an option that was not given; "--name=" stores an empty string, and
// that is what comes back.
std::string ParsedArguments::Value(const std::string& name, const std::string& fallback) const {
  auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

// Options and positional words may be mixed in any order. Results are added to *out, which is not
// cleared first and may be partly filled when this returns false; *exitCode is written only on
// failure.
bool ParseArguments(const Command& command, int argc, char** argv, std::initializer_list<const char*> flags,
                    std::initializer_list<const char*> valued, int minPositional, int maxPositional,
                    ParsedArguments* out, int* exitCode) {
  // Names are compared with their dashes, so the lists must hold "--name", not "name".
  auto isIn = [](std::initializer_list<const char*> list, const std::string& name) {
    for (const char* item : list)
      if (name == item) return true;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A single dash does not start an option, so "-5" can be a positional number; a bare "--" is
    // positional too.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg, value;
      bool hasValue = false;
      // Only the first equals sign splits: "--out=a=b" gives the name "--out" and the value "a=b".
      size_t equals = arg.find('=');
      if (equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasValue = true;
      }
      // A switch written with a value, such as "--flag=1", fails this test and ends as an unknown
      // option unless it is also in the valued list.
      if (isIn(flags, name) && !hasValue) {
        out->flags.insert(name);
      } else if (isIn(valued, name)) {
        if (!hasValue) {
          if (i + 1 >= argc) {
            *exitCode = CommandLineError(command, "option " + name + " needs a value");
            return false;
          }
          // The next word is taken whatever it looks like, so negative numbers work as values, but
          // so does another option's name.
          value = argv[++i];
        }
        // When an option is repeated, the last value wins.
        out->values[name] = value;
      } else {
        *exitCode = CommandLineError(command, "unknown option " + arg);
        return false;
      }
    } else {
      out->positional.push_back(arg);
    }
  }
  const int count = static_cast<int>(out->positional.size());
  if (count < minPositional || count > maxPositional) {
    *exitCode = CommandLineError(command, count < minPositional ? "missing arguments" : "too many arguments");
    return false;
  }
  return true;
}

namespace {

// Optional sign, digits with at most one point (at least one digit in
// all), then an optional exponent: what people write as a number.
bool IsDecimalNumber(const std::string& text, bool wholeOnly) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Digits on both sides of the point count together: "5." and ".5" pass, a lone "." does not.
      ++digits;
    } else if (text[i] == '.' && !point && !wholeOnly) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E') && !wholeOnly) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  // Anything left over fails here, including the point or exponent at which a whole number
  // stopped.
  return i == text.size();
}

}  // namespace

bool ParseNumber(const std::string& text, double* value) {
  // Checked first because strtod itself also accepts leading blanks, hexadecimal, "inf" and "nan".
  if (!IsDecimalNumber(text, false)) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so an old value would reject good
  // input. "1e999" is refused this way, and *value stays untouched.
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseInteger(const std::string& text, long* value) {
  if (!IsDecimalNumber(text, true)) return false;
  char* end = nullptr;
  errno = 0;
  // Base 10 is explicit, so "010" reads as 10 and not as octal; a number too large for long sets
  // errno.
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

bool HasExtension(const std::string& path, const char* extension) {
  const size_t n = std::strlen(extension);
  // At least one character must come before the extension, so ".png" alone is refused.
  if (path.size() <= n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) !=
        std::tolower(static_cast<unsigned char>(extension[i])))
      return false;
  return true;
}

bool CheckOutputArgument(const Command& command, const std::string& path, const char* extension, int* exitCode) {
  // The name is tested before the path, so a wrong extension is reported without calling
  // CheckOutputPath.
  if (extension && !HasExtension(path, extension)) {
    *exitCode = CommandLineError(command, "\"" + path + "\" is not a " + extension + " file name");
    return false;
  }
  std::string error;
  if (CheckOutputPath(path, &error)) return true;
  *exitCode = CommandFailure(command, error);
  return false;
}
