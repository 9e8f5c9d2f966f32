/*
 * Raises the error, naming the control, when PublishField's dynamic_cast fails.
 */
#include "published.h"

#include "form.h"

namespace detail {
void RaiseFieldClass(const std::string& name) {
  throw EReadError("The control " + name + " does not match the class of its field");
}
}  // namespace detail
