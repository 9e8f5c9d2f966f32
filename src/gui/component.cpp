/*
 * Keeps each owner's list in step with the objects alive: a component joins the list when
 * constructed and leaves it when destroyed, which is what lets DestroyComponents end.
 */
#include "component.h"

#include "names.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr) std::erase(owner_->components_, this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();  // each leaves the list
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (TComponent* component : components_)
    if (SameName(component->Name(), name)) return component;
  return nullptr;
}
