#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace android {

// What the Java side throws back: unknown class, field or method, wrong
// arguments. The message names the class and the member.
class JavaException : public std::runtime_error {
 public:
  explicit JavaException(const std::string& message) : std::runtime_error(message) {}
};

struct JavaInstance;
class AndroidJavaObject;

// An argument to a Java call: a string or an object.
using JavaArg = std::variant<std::string, AndroidJavaObject>;
// What a Java call gives back: nothing, a string or an object.
using JavaResult = std::variant<std::monostate, std::string, AndroidJavaObject>;

namespace detail {
JavaResult callStatic(const std::string& className, const std::string& method,
                      const std::vector<JavaArg>& args);
JavaResult getStatic(const std::string& className, const std::string& field);
template <class R>
R convert(JavaResult result, const std::string& what);
template <class... A>
std::vector<JavaArg> pack(A&&... args);
}  // namespace detail

// An instance of a Java class, shared like a Java reference: copies refer to
// the same object.
class AndroidJavaObject {
 public:
  // A null reference; any call on it throws.
  AndroidJavaObject() = default;
  // `new className(args...)`; throws JavaException for an unknown class or
  // constructor.
  template <class... A>
  explicit AndroidJavaObject(const std::string& className, A&&... args)
      : AndroidJavaObject(construct(className, detail::pack(std::forward<A>(args)...))) {}
  explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance)
      : instance_(std::move(instance)) {}

  bool isNull() const { return !instance_; }
  // The Java class name; "null" for a null reference.
  const std::string& className() const;
  const std::shared_ptr<JavaInstance>& instance() const { return instance_; }

  // Instance method call. R is void, std::string or AndroidJavaObject.
  template <class R = void, class... A>
  R call(const std::string& method, A&&... args) const {
    return detail::convert<R>(invoke(method, detail::pack(std::forward<A>(args)...)),
                              className() + "." + method);
  }
  template <class R = void, class... A>
  R callStatic(const std::string& method, A&&... args) const {
    return detail::convert<R>(
        detail::callStatic(className(), method, detail::pack(std::forward<A>(args)...)),
        className() + "." + method);
  }
  template <class R>
  R getStatic(const std::string& field) const {
    return detail::convert<R>(detail::getStatic(className(), field), className() + "." + field);
  }

  friend bool operator==(const AndroidJavaObject& a, const AndroidJavaObject& b) {
    return a.instance_ == b.instance_;
  }

 private:
  static std::shared_ptr<JavaInstance> construct(const std::string& className,
                                                 const std::vector<JavaArg>& args);
  JavaResult invoke(const std::string& method, const std::vector<JavaArg>& args) const;

  std::shared_ptr<JavaInstance> instance_;
};

// A Java class by name, for its static fields and methods. Throws
// JavaException when there is no such class.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);

  const std::string& className() const { return className_; }

  template <class R = void, class... A>
  R callStatic(const std::string& method, A&&... args) const {
    return detail::convert<R>(
        detail::callStatic(className_, method, detail::pack(std::forward<A>(args)...)),
        className_ + "." + method);
  }
  template <class R>
  R getStatic(const std::string& field) const {
    return detail::convert<R>(detail::getStatic(className_, field), className_ + "." + field);
  }

 private:
  std::string className_;
};

namespace detail {

template <class R>
R convert(JavaResult result, const std::string& what) {
  if constexpr (std::is_void_v<R>) {
    (void)result;
    (void)what;
  } else {
    static_assert(std::is_same_v<R, std::string> || std::is_same_v<R, AndroidJavaObject>,
                  "Java results are read as void, std::string or AndroidJavaObject");
    if (auto* value = std::get_if<R>(&result)) return std::move(*value);
    // A Java method declared to return an object may return null.
    if constexpr (std::is_same_v<R, AndroidJavaObject>) {
      if (std::holds_alternative<std::monostate>(result)) return AndroidJavaObject();
    }
    throw JavaException(what + ": result is not a " +
                        (std::is_same_v<R, std::string> ? "string" : "Java object"));
  }
}

inline JavaArg toArg(const char* s) { return std::string(s); }
inline JavaArg toArg(std::string s) { return s; }
inline JavaArg toArg(const AndroidJavaObject& o) { return o; }

template <class... A>
std::vector<JavaArg> pack(A&&... args) {
  std::vector<JavaArg> out;
  out.reserve(sizeof...(A));
  (out.push_back(toArg(std::forward<A>(args))), ...);
  return out;
}

}  // namespace detail

}  // namespace android
