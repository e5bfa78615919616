// The slot behind each platform service: the backend a program installed, or
// the headless one while none is (or after it was taken out again).
#pragma once

#include <atomic>

namespace brel {

template <class Service, class Headless>
class ServiceSlot {
 public:
  // nullptr puts the headless backend back. The caller keeps `service` alive
  // while it is installed.
  void Install(Service* service) { current_.store(service); }

  Service& Current() {
    static Headless headless;
    Service* s = current_.load();
    return s ? *s : headless;
  }

 private:
  std::atomic<Service*> current_{nullptr};
};

}  // namespace brel
