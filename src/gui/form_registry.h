#pragma once

#include "form_resource.h"

// The program's stored window descriptions, found by name when a window is
// created.

// Makes a description findable by its name; the program registers its forms'
// descriptions once, at start-up.
struct TFormResourceRegistration {
  explicit TFormResourceRegistration(const TFormResource& resource);
};

// The registered description of that name (any letter case), or nullptr.
const TFormResource* FindFormResource(const char* name);
