#pragma once
// An allocator for large pixel blocks that start zeroed: large blocks come
// from the system as untouched zero pages (with huge pages advised), so a
// fresh block costs nothing until its rows are first written; those first
// writes (page faults included) spread over the threads that write the rows.
// Value-initialising a cell is then a no-op: the bytes are already zero,
// which is every member's zero.

#include "platform/huge_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

template <class T>
struct TZeroedCellAllocator {
  using value_type = T;
  TZeroedCellAllocator() = default;
  template <class U>
  TZeroedCellAllocator(const TZeroedCellAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    if (void* p = AllocateZeroedBlock(n * sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t n) noexcept { FreeZeroedBlock(p, n * sizeof(T)); }
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const TZeroedCellAllocator<U>&) const noexcept {
    return true;
  }
};
