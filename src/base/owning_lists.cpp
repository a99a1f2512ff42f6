/*
 * Adds, finds and copies text pairs on top of the owning list, whose empty entries count as not
 * found.
 */
#include "base/owning_lists.h"

int TKeyValueList::AddKeyValuePair(const QString& key, const QString& value) {
  return Add(std::make_unique<TKeyValuePair>(key, value));
}

// Leaves value untouched when no pair has the key.
bool TKeyValueList::GetValueFromKey(const QString& key, QString& value) const {
  for (const auto& pair : mItems) {
    if (pair && pair->mKey == key) {
      value = pair->mValue;
      return true;
    }
  }
  return false;
}

bool TKeyValueList::GetKeyValueFromIndex(int index, QString& key, QString& value) const {
  const TKeyValuePair* pair = Items(index);
  if (pair == nullptr) return false;
  key = pair->mKey;
  value = pair->mValue;
  return true;
}

bool TKeyValueList::CopyData(const TKeyValueList* other) {
  if (other == nullptr) return false;
  // Copying a list onto itself would free the pairs it is about to copy.
  if (other == this) return true;
  DeleteListAndData();
  for (int i = 0; i < other->Count(); ++i) {
    const TKeyValuePair* pair = other->Items(i);
    // Each pair is newly allocated, so the lists share none. Empty entries are skipped, which
    // moves later pairs to lower indexes.
    if (pair) AddKeyValuePair(pair->mKey, pair->mValue);
  }
  return true;
}
