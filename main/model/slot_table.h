// The slot scheme of the survey-point and line tables.
//
// A table has a slot count and hands out slots by index; a slot is in use while
// its record's state is >= 0 and is freed in place, so an index stays valid for the
// element's whole life. New elements take the lowest free slot; a full table grows
// by its growth step. Only the slots that differ from a fresh record are held, so
// the memory follows the elements, not the slot count a file names.
//
// Whoever watches the table hears of every slot whose element changes identity:
// an element deleted, a free slot taken, the whole table replaced (slot -1).
//
// Record needs a default constructor giving the fresh (free) record, GetState() and
// Serialize(CArchive&, int).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

#include "main/model/archive.h"

// count += step, unless that would not enlarge it (a step <= 0, or past the int
// range); false then, count unchanged.
inline bool GrowCount(int& count, int step) {
  const std::int64_t grown = static_cast<std::int64_t>(count) + step;
  if (grown <= 0 || grown <= count || grown > std::numeric_limits<std::int32_t>::max()) return false;
  count = static_cast<int>(grown);
  return true;
}

template <class Record>
class SlotTable {
 public:
  // No table this program builds comes near this many slots; a file naming more is
  // damaged, and every scan over the slots would crawl through them.
  static constexpr std::int32_t kMaxSlots = 1 << 24;

  SlotTable(std::int32_t slotCount, std::int32_t growthStep)
      : initialSlots_(slotCount), initialGrowth_(growthStep), capacity_(slotCount), growth_(growthStep) {}

  // The one watcher; it is told after the table has changed.
  void Watch(std::function<void(int slot)> watcher) { watcher_ = std::move(watcher); }

  void RemoveAll() {
    slots_.clear();
    used_ = 0;
    capacity_ = initialSlots_;
    growth_ = initialGrowth_;
    firstFreeHint_ = 0;
    Tell(-1);
  }

  int GetCount() const { return used_; }
  void SetCount(int n) { used_ = n; }
  int GetCapacity() const { return capacity_; }
  void SetCapacity(int n) { capacity_ = n; }

  // Drops every record: all slot-count slots are fresh.
  void Allocate() {
    slots_.clear();
    firstFreeHint_ = 0;
    Tell(-1);
  }

  Record GetAt(int i) const {
    CheckIndex(i);
    const auto it = slots_.find(i);
    return it == slots_.end() ? Record() : it->second;
  }

  void SetAt(int i, const Record& r) {
    CheckIndex(i);
    Record& slot = slots_[i];
    const bool wasInUse = slot.GetState() >= 0;
    slot = r;
    if (r.GetState() < 0 && i < firstFreeHint_) firstFreeHint_ = i;
    if (wasInUse != (r.GetState() >= 0)) Tell(i);
  }

  // Adds the slot count by the growth step; false when that would not enlarge it.
  bool Grow() { return GrowCount(capacity_, growth_); }

  // Stores the record in the lowest free slot, growing a full table; counts it when
  // it is in use. Returns the slot.
  int Add(const Record& r) {
    int slot = FirstFree();
    if (slot >= capacity_) {
      slot = capacity_;
      if (!Grow()) throw std::length_error("table has no room for another element");
    }
    slots_[slot] = r;
    if (r.GetState() >= 0) ++used_;
    Tell(slot);
    return slot;
  }

  // Makes slot i fresh (free).
  void Free(int i) {
    CheckIndex(i);
    const auto it = slots_.find(i);
    if (it == slots_.end()) return;
    if (it->second.GetState() >= 0) --used_;
    slots_.erase(it);
    if (i < firstFreeHint_) firstFreeHint_ = i;
    Tell(i);
  }

  // Calls f(slot, record) for every slot in use, in slot order.
  template <class F>
  void ForEachInUse(F&& f) const {
    for (const auto& [slot, record] : slots_) {
      if (slot >= capacity_) break;
      if (record.GetState() >= 0) f(slot, record);
    }
  }

  int CountInUse() const {
    int n = 0;
    ForEachInUse([&n](int, const Record&) { ++n; });
    return n;
  }

  // Record: used count, slot count, growth step (int32 each), then for every slot
  // in use, in slot order, its index (int32) and its record. The used count written
  // is that of the slots in use, whatever count the table was told. A load checks
  // every count and index and leaves the table as it was when it fails.
  void Serialize(CArchive& ar, int schema, std::size_t recordBytes) {
    if (ar.IsStoring()) {
      if (ar.Checks()) CheckShape(CountInUse(), capacity_, growth_);
      ar << static_cast<std::int32_t>(CountInUse()) << static_cast<std::int32_t>(capacity_)
         << static_cast<std::int32_t>(growth_);
      ForEachInUse([&](int slot, const Record& r) {
        ar << static_cast<std::int32_t>(slot);
        Record copy = r;
        copy.Serialize(ar, schema);
      });
      return;
    }
    std::int32_t used = 0, capacity = 0, growth = 0;
    ar >> used >> capacity >> growth;
    CheckShape(used, capacity, growth);
    ar.CheckCount(used, sizeof(std::int32_t) + recordBytes);
    std::map<int, Record> slots;
    for (std::int32_t n = 0; n < used; ++n) {
      std::int32_t slot = 0;
      ar >> slot;
      if (slot < 0 || slot >= capacity) throw ArchiveError("要素の位置が表の外にあります");
      Record r;
      r.Serialize(ar, schema);
      slots[slot] = r;
    }
    slots_ = std::move(slots);
    capacity_ = capacity;
    growth_ = growth;
    firstFreeHint_ = 0;
    used_ = CountInUse();
    Tell(-1);
  }

 private:
  // The counts a record may name.
  static void CheckShape(std::int32_t used, std::int32_t capacity, std::int32_t growth) {
    if (growth < 1) throw ArchiveError("表の増分が1未満です");
    if (capacity < 0 || capacity > kMaxSlots) throw ArchiveError("表の大きさがあり得ない値です");
    if (used > capacity) throw ArchiveError("表の要素数が表の大きさを超えています");
  }

  void Tell(int slot) const {
    if (watcher_) watcher_(slot);
  }

  void CheckIndex(int i) const {
    if (i < 0 || i >= capacity_) throw std::out_of_range("slot index outside the table");
  }

  // The lowest free slot, or the slot count when every slot is in use.
  int FirstFree() {
    int expected = firstFreeHint_;
    for (auto it = slots_.lower_bound(expected); it != slots_.end() && expected < capacity_; ++it) {
      if (it->first > expected || it->second.GetState() < 0) break;
      expected = it->first + 1;
    }
    firstFreeHint_ = expected;
    return expected < capacity_ ? expected : capacity_;
  }

  std::int32_t initialSlots_;
  std::int32_t initialGrowth_;
  std::map<int, Record> slots_;
  int used_ = 0;
  int capacity_;
  int growth_;
  int firstFreeHint_ = 0;  // every slot below it is in use
  std::function<void(int slot)> watcher_;
};
