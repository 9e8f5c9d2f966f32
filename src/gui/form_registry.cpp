// The registered descriptions of windows.
#include "form_registry.h"

#include <vector>

#include "names.h"

namespace {
std::vector<const TFormResource*>& Registry() {
  // Built on the first call, so registrations made during static initialisation work in whatever
  // order the files are initialised.
  static std::vector<const TFormResource*> registry;
  return registry;
}
}  // namespace

TFormResourceRegistration::TFormResourceRegistration(const TFormResource& resource) {
  // Only the address is kept, so the description must outlive every lookup.
  Registry().push_back(&resource);
}

const TFormResource* FindFormResource(const char* name) {
  // Searched in registration order: of two descriptions with the same name, the first registered
  // wins.
  for (const TFormResource* resource : Registry())
    if (SameName(resource->Name, name)) return resource;
  return nullptr;
}
