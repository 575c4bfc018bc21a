#pragma once

#include <memory>

// |object| when it is non-null and a T (or a subclass of T), else null.
template <typename T, typename U>
std::shared_ptr<T> BOJSafeCast(const std::shared_ptr<U>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

template <typename T, typename U>
T* BOJSafeCast(U* object) {
  return dynamic_cast<T*>(object);
}
