// What a document tells everyone who shows it when its contents change under
// them. Each window listens for as long as it lives; whoever changes the
// document need not know who listens.
//
// Two kinds of change are told:
// - an element table's slot: an element leaves its slot (deleted), a free slot
//   is taken by a new element, or a whole table is replaced (load, reset).
//   Anything a window keeps by slot number (selection flags) is about an
//   element that is gone once it hears of that slot. The tables tell these
//   themselves, as they happen.
// - the contents at large: whatever a window draws may differ, so each window
//   shows the document again and drops the picks of elements that are gone.
//   Whoever changes the contents marks them (CBrel_WinDoc::MarkChanged); they
//   are told once (CBrel_WinDoc::TellChanges) when an edit step, a command, a
//   reading or a computation is done with the document.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>

enum class ElementTable { kPoints, kLines };

struct ElementChange {
  static constexpr int kEverySlot = -1;
  ElementTable table;
  int slot;  // kEverySlot: the whole table was replaced
  bool Covers(int s) const { return slot == kEverySlot || slot == s; }
};

struct DocumentChange {
  // The slot that was vacated or taken; empty when the contents changed at large.
  std::optional<ElementChange> element;
};

class ChangeNotice {
 public:
  using Listener = std::function<void(const DocumentChange&)>;

  ChangeNotice() = default;
  ChangeNotice(const ChangeNotice&) = delete;
  ChangeNotice& operator=(const ChangeNotice&) = delete;

  // Hearing lasts as long as the returned object; it must not outlive the notice.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(ChangeNotice* notice, std::size_t id) : notice_(notice), id_(id) {}
    Subscription(Subscription&& other) noexcept : notice_(other.notice_), id_(other.id_) { other.notice_ = nullptr; }
    Subscription& operator=(Subscription&& other) noexcept {
      if (this != &other) {
        End();
        notice_ = other.notice_;
        id_ = other.id_;
        other.notice_ = nullptr;
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { End(); }

   private:
    void End() {
      if (notice_) notice_->listeners_.erase(id_);
      notice_ = nullptr;
    }
    ChangeNotice* notice_ = nullptr;
    std::size_t id_ = 0;
  };

  [[nodiscard]] Subscription Listen(Listener listener) {
    const std::size_t id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return Subscription(this, id);
  }

  // Every listener hears the change, in the order they began listening. A
  // listener may stop listening (or another begin) while it hears.
  void Tell(const DocumentChange& change) const {
    std::size_t next = 0;
    for (auto it = listeners_.lower_bound(next); it != listeners_.end(); it = listeners_.lower_bound(next)) {
      next = it->first + 1;
      const Listener listener = it->second;  // it may end its own hearing
      listener(change);
    }
  }

 private:
  std::map<std::size_t, Listener> listeners_;
  std::size_t nextId_ = 0;
};
