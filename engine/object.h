#pragma once

#include <memory>

namespace engine {

// Shared with every Ref to an object; reads dead once the object is gone.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at (game objects and components).
class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (token_) token_->alive = false;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Made when the first Ref to this object is: most objects and components
  // of a scene never get one, and then cost no token to make or to free.
  const std::shared_ptr<LifeToken>& lifeToken() const {
    if (!token_) token_ = std::make_shared<LifeToken>();
    return token_;
  }

 private:
  mutable std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
