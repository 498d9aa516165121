// Lookup over the embedded resource table and the override list.
#include "platform/resources.h"

#include <vector>

namespace {

struct Override {
  ResourceType type;
  int id;
  const unsigned char* data;
  size_t size;
};

std::vector<Override>& Overrides() {
  static std::vector<Override> list;
  return list;
}

const EmbeddedResource* FindEmbedded(ResourceType type, int id) {
  for (const EmbeddedResource* r = kEmbeddedResources; r->id != -1; ++r)
    if (r->type == type && r->id == id) return r;
  return nullptr;
}

}  // namespace

bool FindResource(ResourceType type, int id, ResourceBytes* out) {
  for (const Override& o : Overrides()) {
    if (o.type == type && o.id == id) {
      *out = {o.data, o.size};
      return true;
    }
  }
  const EmbeddedResource* r = FindEmbedded(type, id);
  if (!r) return false;
  *out = {r->begin, static_cast<size_t>(r->end - r->begin)};
  return true;
}

unsigned char* WritableRawResource(int id, size_t* size) {
  ResourceBytes bytes;
  if (!FindResource(ResourceType::Raw, id, &bytes)) return nullptr;
  *size = bytes.size;
  // Raw resources are defined writable (in .data, or owned by the override's
  // caller); only the table's element type is const.
  return const_cast<unsigned char*>(bytes.data);
}

void OverrideResource(ResourceType type, int id, const void* data, size_t size) {
  for (Override& o : Overrides()) {
    if (o.type == type && o.id == id) {
      o.data = static_cast<const unsigned char*>(data);
      o.size = size;
      return;
    }
  }
  Overrides().push_back({type, id, static_cast<const unsigned char*>(data), size});
}

void ClearResourceOverrides() { Overrides().clear(); }
