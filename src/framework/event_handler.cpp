// Response table lookup: a linear search of each table, most derived class first.
#include "event_handler.hpp"

bool TEventHandler::Find(TEventInfo&) { return false; }

bool TEventHandler::SearchEntries(const TResponseTableEntry* entries, TEventInfo& info) {
  for (const TResponseTableEntry* e = entries; e->dispatch != nullptr; ++e) {
    if (e->id == info.id) {
      info.entry = e;
      return true;
    }
  }
  return false;
}
