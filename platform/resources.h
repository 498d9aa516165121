// Resources compiled into the program: "shader" texts and raw data blocks,
// each found by (type, numeric id) with its exact size. Texts carry no
// terminating NUL of their own.
#pragma once

#include <cstddef>

#ifdef FindResource  // windows.h's FindResourceA
#undef FindResource
#endif

enum class ResourceType { Shader, Raw };

struct EmbeddedResource {
  ResourceType type;
  int id;
  const unsigned char* begin;
  const unsigned char* end;
};

// The build's table, ended by a row with id -1.
extern const EmbeddedResource kEmbeddedResources[];

struct ResourceBytes {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// Looks a resource up; false when there is none of that type and id.
bool FindResource(ResourceType type, int id, ResourceBytes* out);

// Raw resources live in writable memory, so that a finished block (the
// module) can be written over its template in place. Null when absent.
unsigned char* WritableRawResource(int id, size_t* size);

// Puts bytes in front of the embedded table under (type, id) until cleared;
// the caller keeps the bytes alive. Tests use it for fixtures, and tools for
// content that is not embedded.
void OverrideResource(ResourceType type, int id, const void* data, size_t size);
void ClearResourceOverrides();
