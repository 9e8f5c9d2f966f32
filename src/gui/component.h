#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object that owns the components created with it as owner and
// destroys them, last created first, when it is destroyed. It knows nothing
// of windows.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::span<TComponent* const> Components() const { return components_; }
  // The owned component of that name, in any letter case.
  TComponent* FindComponent(std::string_view name) const;

 protected:
  void DestroyComponents();

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
};
