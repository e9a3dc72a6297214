// Response tables: how a window finds the member function that handles a command. A class's
// own table is searched first, then its base's, so a derived dialog can take over a command.
#pragma once

#include "framework_api.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#define IDOK 1      // the command of a dialog's OK button
#define IDCANCEL 2  // the command of its Cancel button, Escape and the close box
#endif

class TEventHandler;

// One entry: the command id and the code that calls the handler on the object.
struct TResponseTableEntry {
  unsigned id;
  void (*dispatch)(TEventHandler& object);
};

class FRAMEWORK_API TEventHandler {
public:
  // What a lookup asks for and, once found, the entry that handles it.
  struct TEventInfo {
    unsigned id;
    const TResponseTableEntry* entry = nullptr;
  };

  virtual ~TEventHandler() = default;

  // Searches this object's response tables, most derived first; true when an entry was found.
  virtual bool Find(TEventInfo& info);

protected:
  // Searches one table, ended by an entry without dispatch.
  static bool SearchEntries(const TResponseTableEntry* entries, TEventInfo& info);
};

// In a class body: the class has a response table of its own.
#define DECLARE_RESPONSE_TABLE(cls)                       \
public:                                                   \
  bool Find(TEventInfo& info) override;                   \
                                                          \
private:                                                  \
  static const TResponseTableEntry* ResponseEntries()

// At namespace scope, followed by EV_COMMAND entries and END_RESPONSE_TABLE: the table of
// `cls`, searched before that of its base `base`.
#define DEFINE_RESPONSE_TABLE1(cls, base)                                              \
  bool cls::Find(TEventInfo& info) {                                                   \
    return SearchEntries(ResponseEntries(), info) || base::Find(info);                 \
  }                                                                                    \
  const TResponseTableEntry* cls::ResponseEntries() {                                  \
    using TMyClass = cls;                                                              \
    static const TResponseTableEntry entries[] = {
#define EV_COMMAND(id, method) \
  {id, [](TEventHandler& object) { static_cast<TMyClass&>(object).method(); }},
#define END_RESPONSE_TABLE \
  {0, nullptr}};           \
  return entries;          \
  }
