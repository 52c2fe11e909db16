#pragma once
// What the browser build's C++ library (libc++ 13, with Debian's emscripten
// 3.1.6) lacks of C++20 that the game uses, in one place. The headers beside
// this one, named after the standard ones, bring it in; they are on the
// include path of the browser build alone.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

// Coroutines live in std::experimental; clang 14 accepts them under the
// standard names.
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

// std::bit_cast, from the compiler's builtin the standard one is made of.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// std::to_chars for floating point: the shortest text that reads back as
// the same value, as the standard's plain overloads give.
namespace tumblo_compat {
template <class T>
to_chars_result shortest(char* first, char* last, T value) {
  char text[64];
  int n = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (static_cast<T>(std::strtod(text, nullptr)) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}
}  // namespace tumblo_compat

inline to_chars_result to_chars(char* first, char* last, float value) {
  return tumblo_compat::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return tumblo_compat::shortest(first, last, value);
}

}  // namespace std
#endif
