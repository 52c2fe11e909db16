#include "engine/component.h"

#include <typeinfo>

#include "engine/game_object.h"
#include "engine/type_name.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(std::string_view tag) const { return gameObject_->compareTag(tag); }
std::string Component::typeName() const { return demangle(typeid(*this).name()); }

}  // namespace engine
