// Interruption on POSIX: sigaction handlers that write(2) a prepared line and end the program by
// the signal itself, and the signal mask that holds them while the grid commits.
#include "app/interruption.hpp"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>

#include "app/messages.hpp"

namespace gpsimport::app {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The line a signal writes; a handler reads it at any moment, so it is one lock-free pointer.
std::atomic<const std::string*> line{nullptr};
static_assert(std::atomic<const std::string*>::is_always_lock_free);

// What each signal did before, put back when the import is over.
struct sigaction previous[std::size(kSignals)];

extern "C" void OnInterrupt(int sig) {
  if (const std::string* text = line.load()) {
    const ssize_t written = write(STDERR_FILENO, text->data(), text->size());
    (void)written;  // nothing more can be told
  }
  // Blocked while this handler runs, the signal ends the program as soon as it returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

sigset_t Signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : kSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

Interruption::Interruption() {
  Retell(kInterruptedBeforeStoring);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    // nohup, or a shell starting a job in the background, asked for the signal to be ignored.
    if (previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

Interruption::~Interruption() {
  Release();
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  line.store(nullptr);
}

void Interruption::Hold() {
  if (held_) return;
  const sigset_t set = Signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  held_ = true;
}

bool Interruption::Pending() const {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  for (const int sig : kSignals) {
    if (sigismember(&pending, sig) == 1) return true;
  }
  return false;
}

void Interruption::Release() {
  if (!held_) return;
  held_ = false;
  const sigset_t set = Signals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void Interruption::Retell(const std::string& sentence) {
  lines_.push_back(MessageLine(sentence));
  line.store(&lines_.back());
}

void LeaveSignalsToImport() {
  const sigset_t set = Signals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace gpsimport::app
