// Components own the components made with them as owner and release them,
// newest first, when they are released themselves.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TComponent : public TObject {
 public:
  TComponent(TComponent* owner, std::string name);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return owned_; }  // oldest first
  TComponent* FindComponent(const std::string& name) const;  // an owned one; null if none

 protected:
  // Releases the owned components, newest first. A component with a native
  // window calls it before destroying the window, so no owned part outlives it.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<TComponent*> owned_;
};
