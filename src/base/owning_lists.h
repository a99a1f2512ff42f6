#pragma once
// Lists that own their items: TEList for plain heap records, TOList for
// objects, and TKeyValueList of text pairs built on TOList.
//
// An entry may be empty (no item). Items are held in std::unique_ptr, so a
// list frees what it still holds when it is destroyed; owners still call
// DeleteListAndData where they want the list emptied at a given moment.

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Replaces `to` with copies of the items of `from` (each copied with its own
// CopyData). Builds the new list first, so copying a list onto itself is harmless.
template <class List>
void CopyOwnedItems(List& to, const List& from) {
  List copies;
  copies.reserve(from.size());
  for (const auto& e : from) {
    auto copy = std::make_unique<typename List::value_type::element_type>();
    copy->CopyData(*e);
    copies.push_back(std::move(copy));
  }
  to = std::move(copies);
}

template <class T>
class TOwningPointerList {
 public:
  TOwningPointerList() = default;
  TOwningPointerList(const TOwningPointerList&) = delete;
  TOwningPointerList& operator=(const TOwningPointerList&) = delete;
  virtual ~TOwningPointerList() = default;

  int Count() const { return static_cast<int>(mItems.size()); }
  int Capacity() const { return static_cast<int>(mItems.capacity()); }

  // The item at the index, or nullptr for an empty entry or an index outside the list.
  T* Items(int index) const {
    return index >= 0 && index < Count() ? mItems[static_cast<size_t>(index)].get() : nullptr;
  }
  T* operator[](int index) const { return Items(index); }

  // Appends the item (which may be empty) and returns its index.
  int Add(std::unique_ptr<T> item) {
    mItems.push_back(std::move(item));
    return Count() - 1;
  }

  // Index of the first entry holding the item, or -1.
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < mItems.size(); ++i) {
      if (mItems[i].get() == item) return static_cast<int>(i);
    }
    return -1;
  }

  // Frees every item, then empties the list.
  void DeleteListAndData() { mItems.clear(); }

  // Frees the item at the index and removes its entry, then removes every
  // empty entry and shrinks the capacity to the count. False for an index
  // outside the list.
  bool DeleteElementAndData(int index) {
    if (index < 0 || index >= Count()) return false;
    mItems.erase(mItems.begin() + index);
    mItems.erase(std::remove(mItems.begin(), mItems.end(), nullptr), mItems.end());
    mItems.shrink_to_fit();
    return true;
  }

  // Removes the first entry holding the item, frees the item and sets the
  // caller's reference to nullptr; returns the index it had. -1 (and the item
  // untouched) when the list does not hold it.
  int RemoveElementAndData(T*& item) {
    if (item == nullptr) return -1;
    const int index = IndexOf(item);
    if (index < 0) return -1;
    mItems.erase(mItems.begin() + index);
    item = nullptr;
    return index;
  }

 protected:
  std::vector<std::unique_ptr<T>> mItems;
};

// A list of records allocated on the heap and owned by the list.
template <class T>
class TEList : public TOwningPointerList<T> {};

// A list of objects owned by the list.
template <class T>
class TOList : public TOwningPointerList<T> {};

class TKeyValuePair {
 public:
  TKeyValuePair() = default;
  TKeyValuePair(QString key, QString value) : mKey(std::move(key)), mValue(std::move(value)) {}

  QString mKey;
  QString mValue;
};

// Text pairs in the order they were added. Keys need not be unique; lookups
// take the first pair with the key, comparing exactly.
class TKeyValueList : public TOList<TKeyValuePair> {
 public:
  TKeyValueList() = default;

  int AddKeyValuePair(const QString& key, const QString& value);
  bool GetValueFromKey(const QString& key, QString& value) const;
  bool GetKeyValueFromIndex(int index, QString& key, QString& value) const;
  // Replaces the own pairs by copies of the other list's pairs; false when none is given.
  bool CopyData(const TKeyValueList* other);
};
