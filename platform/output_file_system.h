// Private to platform/: what output files need of the system
// (output_file_posix.cpp, output_file_win32.cpp).
#pragma once

#include <cstdio>
#include <string>

// What the name stands for: a regular file (or nothing yet), a folder, or
// something written in place (a pipe, a device). `resolved` is the file a
// link leads to.
enum class TargetKind { File, Folder, InPlace };
TargetKind KindOf(const std::string& path, std::string* resolved);

// Creates a new, empty work file beside `target` under a name no other
// writer uses ("TARGET.PID-N.part"), with the permissions of the file it
// is to replace, open for writing; null with the reason in *reason.
std::FILE* CreateWorkFile(const std::string& target, std::string* work, std::string* reason);

// Moves the work file over the target in one step; false with the reason.
bool MoveOver(const std::string& work, const std::string& target, std::string* reason);

// Whether a target written in place (InPlace) can be opened for writing,
// found out without opening it; false with the reason.
bool CanWriteInPlace(const std::string& path, std::string* reason);
