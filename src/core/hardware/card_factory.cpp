// The table of card kinds by name (the Disk II and the slot 3 placeholder), guarded for registration at run time.
#include "core/hardware/card_factory.h"

#include <map>
#include <mutex>

#include "core/hardware/diskii_card.h"
#include "core/hardware/io_card_slot3.h"

namespace kestrodyn::hardware {

namespace {

std::mutex kindsMutex;

// A local static is built on first use, so a registration made during program start already finds
// the built-in kinds. Callers must hold kindsMutex.
std::map<std::string, CardConstructor>& Kinds() {
  static std::map<std::string, CardConstructor> kinds{
      {"diskiicard", [](memory::MemoryMap* mm, int index, ActivityCallback acb) {
         return NewIOCardDiskII(mm, index, std::move(acb));
       }},
      {"slot3dummy", [](memory::MemoryMap*, int, ActivityCallback) { return NewIOCardSlot3(); }},
  };
  return kinds;
}

}  // namespace

std::shared_ptr<SlotCard> CardFactory(const std::string& name, memory::MemoryMap* mm, int index,
                                      ActivityCallback acb) {
  CardConstructor make;
  {
    std::lock_guard lock(kindsMutex);
    auto it = Kinds().find(name);
    if (it == Kinds().end()) return nullptr;
    // Copied out so that the constructor runs without the lock; a constructor that itself used the
    // factory would otherwise deadlock.
    make = it->second;
  }
  return make(mm, index, std::move(acb));
}

// An empty constructor removes the kind. Passing the returned value back in therefore undoes a
// registration, including one that added a new name.
CardConstructor RegisterCardKind(const std::string& name, CardConstructor make) {
  std::lock_guard lock(kindsMutex);
  CardConstructor old;
  auto it = Kinds().find(name);
  if (it != Kinds().end()) old = std::move(it->second);
  if (make)
    Kinds()[name] = std::move(make);
  else
    Kinds().erase(name);
  return old;
}

}  // namespace kestrodyn::hardware
