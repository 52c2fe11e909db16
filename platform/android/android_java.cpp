/*
 * Carries out the calls of the Java wrapper templates by table lookup: a class name leads to a
 * JavaClass, and a member name to a callable in it, run with the packed arguments. A miss at
 * either step throws JavaException. The raw JavaResult goes back to the templates, where
 * detail::convert turns it into the type the caller asked for.
 */
#include "platform/android/android_java.h"

#include "platform/android/java_classes.h"

namespace android {

namespace {

const JavaClass& classNamed(const std::string& name) {
  if (const JavaClass* c = findJavaClass(name)) return *c;
  throw JavaException("java.lang.ClassNotFoundException: " + name);
}

// A template because methods, static methods and static fields hold callables of different types;
// error and noun only shape the message.
template <class Map>
const typename Map::mapped_type& member(const Map& members, const std::string& className,
                                        const std::string& name, const char* error,
                                        const char* noun) {
  const auto it = members.find(name);
  if (it == members.end()) {
    throw JavaException(std::string("java.lang.") + error + ": no " + noun + " \"" + name +
                        "\" in class " + className);
  }
  return it->second;
}

}  // namespace

namespace detail {

JavaResult callStatic(const std::string& className, const std::string& method,
                      const std::vector<JavaArg>& args) {
  return member(classNamed(className).staticMethods, className, method, "NoSuchMethodError",
                "static method")(args);
}

JavaResult getStatic(const std::string& className, const std::string& field) {
  return member(classNamed(className).staticFields, className, field, "NoSuchFieldError",
                "static field")();
}

}  // namespace detail

const std::string& AndroidJavaObject::className() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNull = "null";
  return instance_ ? instance_->className : kNull;
}

std::shared_ptr<JavaInstance> AndroidJavaObject::construct(const std::string& className,
                                                           const std::vector<JavaArg>& args) {
  const JavaClass& c = classNamed(className);
  if (!c.constructor) throw JavaException(className + ": no public constructor");
  return c.constructor(args);
}

JavaResult AndroidJavaObject::invoke(const std::string& method,
                                     const std::vector<JavaArg>& args) const {
  // Must come before the lookup: className() gives "null" here, which would be searched for as a
  // class name.
  if (!instance_) {
    throw JavaException("java.lang.NullPointerException: call of \"" + method +
                        "\" on a null object");
  }
  return member(classNamed(className()).methods, className(), method, "NoSuchMethodError",
                "method")(*this, args);
}

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
  // Called only for its throw, so an unknown class fails here and not at the first use.
  classNamed(className_);
}

}  // namespace android
