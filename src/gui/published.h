#pragma once

#include <span>
#include <string>
#include <string_view>

#include "component.h"

class TForm;

// A window class's table of its name, fields and handlers, which the
// application finds the class's layout by and the layout reader binds the
// layout's controls and events to.
struct TPublishedField {
  const char* Name;
  void (*Assign)(TForm& form, TComponent& component);
};
struct TPublishedMethod {
  const char* Name;
  void (*Invoke)(TForm& form, TObject* sender);
};
struct TPublishedTable {
  // As written in the program, without namespaces: "TForm1".
  const char* ClassName = nullptr;
  std::span<const TPublishedField> Fields = {};
  std::span<const TPublishedMethod> Methods = {};
};

namespace detail {
template <class>
struct MemberOf;
template <class F, class T>
struct MemberOf<T * F::*> {
  using Form = F;
  using Type = T;
};
template <class F>
struct MemberOf<void (F::*)(TObject*)> {
  using Form = F;
};
[[noreturn]] void RaiseFieldClass(const std::string& name);
}  // namespace detail

// PublishField<&TForm1::Button1>("Button1"): the layout's control of that name
// is stored in the field; its class must match the field's.
template <auto Member>
constexpr TPublishedField PublishField(const char* name) {
  return {name, [](TForm& form, TComponent& component) {
            using M = detail::MemberOf<decltype(Member)>;
            auto* typed = dynamic_cast<typename M::Type*>(&component);
            if (typed == nullptr) detail::RaiseFieldClass(component.Name());
            static_cast<typename M::Form&>(form).*Member = typed;
          }};
}

// PublishMethod<&TForm1::Button1Click>("Button1Click"): an event handler the
// layout can bind by name.
template <auto Method>
constexpr TPublishedMethod PublishMethod(const char* name) {
  return {name, [](TForm& form, TObject* sender) {
            using M = detail::MemberOf<decltype(Method)>;
            (static_cast<typename M::Form&>(form).*Method)(sender);
          }};
}
