#pragma once

#include <utility>

#include "runtime/published_view.h"

namespace noeda {

// A published value that whoever holds it may write: for state a class keeps
// to itself, and for tests that own a value.
template <typename T>
class Published : public PublishedView<T> {
 public:
  Published() = default;
  explicit Published(T initial) : PublishedView<T>(std::move(initial)) {}

  using PublishedView<T>::set;
  using PublishedView<T>::modify;
  Published& operator=(T value) {
    this->set(std::move(value));
    return *this;
  }
};

// A published value that only `Owner` writes, so the owner can keep it a
// public member and still be the only one to assign it; everyone else reads
// and subscribes.
template <typename T, typename Owner>
class PublishedBy : public PublishedView<T> {
 public:
  PublishedBy() = default;
  explicit PublishedBy(T initial) : PublishedView<T>(std::move(initial)) {}

 private:
  friend Owner;

  using PublishedView<T>::set;
  using PublishedView<T>::modify;
  PublishedBy& operator=(T value) {
    this->set(std::move(value));
    return *this;
  }
};

}  // namespace noeda
