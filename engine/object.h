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
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
