#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// An ordered list of (string key, owned object) entries. Keys are found
// without regard to letter case and may repeat. Entries are owned: deleting or
// clearing frees them. An index outside the list is a programming error and
// throws std::out_of_range.
template <typename ValueT>
class TKeyedList {
public:
  TKeyedList() = default;
  TKeyedList(TKeyedList&&) noexcept = default;
  TKeyedList& operator=(TKeyedList&&) noexcept = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }

  const QString& Key(int AIndex) const { return At(AIndex).first; }
  ValueT& Object(int AIndex) { return *At(AIndex).second; }
  const ValueT& Object(int AIndex) const { return *At(AIndex).second; }
  ValueT& operator[](int AIndex) { return Object(AIndex); }
  const ValueT& operator[](int AIndex) const { return Object(AIndex); }

  // Index of the first entry whose key equals AKey regardless of case; -1 when none.
  int IndexOf(const QString& AKey) const {
    for (int i = 0; i < Count(); ++i)
      if (FItems[i].first.compare(AKey, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

  int Add(const QString& AKey, std::unique_ptr<ValueT> AObject) {
    FItems.emplace_back(AKey, std::move(AObject));
    return Count() - 1;
  }
  void Insert(int AIndex, const QString& AKey, std::unique_ptr<ValueT> AObject) {
    if (AIndex < 0 || AIndex > Count()) throw std::out_of_range("TKeyedList::Insert: index out of range");
    FItems.emplace(FItems.begin() + AIndex, AKey, std::move(AObject));
  }
  void Delete(int AIndex) {
    At(AIndex);
    FItems.erase(FItems.begin() + AIndex);
  }
  void SetKey(int AIndex, const QString& AKey) { At(AIndex).first = AKey; }
  void Exchange(int AIndex1, int AIndex2) { std::swap(At(AIndex1), At(AIndex2)); }
  void Clear() { FItems.clear(); }

  // Orders the entries by key, ignoring letter case; equal keys keep their order.
  void Sort() {
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto& A, const auto& B) {
      return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
    });
  }

  // Equal when keys (exactly) and objects compare equal in order.
  bool operator==(const TKeyedList& AOther) const {
    if (Count() != AOther.Count()) return false;
    for (int i = 0; i < Count(); ++i)
      if (FItems[i].first != AOther.FItems[i].first || !(*FItems[i].second == *AOther.FItems[i].second)) return false;
    return true;
  }

protected:
  using TEntry = std::pair<QString, std::unique_ptr<ValueT>>;
  TEntry& At(int AIndex) {
    if (AIndex < 0 || AIndex >= Count()) throw std::out_of_range("TKeyedList: index out of range");
    return FItems[static_cast<size_t>(AIndex)];
  }
  const TEntry& At(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count()) throw std::out_of_range("TKeyedList: index out of range");
    return FItems[static_cast<size_t>(AIndex)];
  }
  std::vector<TEntry> FItems;
};

// A keyed list kept in case-insensitive key order that silently refuses a
// key it already holds (the object offered is then not taken).
template <typename ValueT>
class TSortedKeyedList : public TKeyedList<ValueT> {
public:
  // Index of the new entry, or -1 when the key was already held.
  int Add(const QString& AKey, std::unique_ptr<ValueT> AObject) {
    auto& items = this->FItems;
    const auto at = std::lower_bound(items.begin(), items.end(), AKey, [](const auto& AEntry, const QString& AValue) {
      return AEntry.first.compare(AValue, Qt::CaseInsensitive) < 0;
    });
    if (at != items.end() && at->first.compare(AKey, Qt::CaseInsensitive) == 0) return -1;
    const auto index = at - items.begin();
    items.emplace(at, AKey, std::move(AObject));
    return static_cast<int>(index);
  }
  // Sorted lists keep their order: no inserting at a place or re-keying.
  void Insert(int, const QString&, std::unique_ptr<ValueT>) = delete;
  void SetKey(int, const QString&) = delete;
  void Exchange(int, int) = delete;
};
