/*
 * Forwards lookups to the owning game object and component memory to the pool. The owner is set
 * only after construction, so a component's constructor must not call these accessors.
 */
#include "engine/component.h"

#include <typeinfo>

#include "engine/component_pool_internal.h"
#include "engine/game_object.h"
#include "engine/type_name.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view tag) const { return gameObject_->compareTag(tag); }
// typeid of *this gives the dynamic class, so a derived component reports its own name.
std::string Component::typeName() const { return demangle(typeid(*this).name()); }

void* Component::operator new(std::size_t size) { return component_pool::allocate(size); }
void Component::operator delete(void* p, std::size_t size) noexcept {
  // The size selects the size class again, so it must equal the allocated one.
  component_pool::release(p, size);
}
// Over-aligned components are rare; the heap keeps their alignment.
void* Component::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}
void Component::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
  ::operator delete(p, size, align);
}

}  // namespace engine
