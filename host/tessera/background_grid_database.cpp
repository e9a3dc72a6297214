// A grid database whose rows are stored on a thread of its own, handed over in batches, so that
// the database's work on each row runs beside the host's own work on the next ones.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#endif

#include "grid_database.hpp"

namespace {

// Rows handed over at a time: enough that the hand-over's cost vanishes beside the rows'.
constexpr std::size_t kBatchRows = 1024;
// Batches waiting for the storing thread at most: the host waits beyond that, so that memory
// stays bounded (about 300 KB a batch) however far ahead of the database it runs.
constexpr std::size_t kBatchesAhead = 4;

using Batch = std::vector<ImpGpsData>;

// A thread of the library, which takes no signal: a host's signals go to the host's own threads,
// which may hold them while the rows are committed.
std::thread StartWithoutSignals(std::function<void()> body) {
#if defined(_WIN32)
  return std::thread(std::move(body));
#else
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);  // the new thread starts with the mask in force
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
#endif
}

class BackgroundGridDatabase : public GridDatabase {
public:
  explicit BackgroundGridDatabase(std::unique_ptr<GridDatabase> database) : database_(std::move(database)) {
    worker_ = StartWithoutSignals([this] { StoreBatches(); });
  }

  ~BackgroundGridDatabase() override {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  bool StoreRow(const ImpGpsData& record) override {
    if (refused_.load(std::memory_order_relaxed)) return false;
    filling_.push_back(record);
    if (filling_.size() == kBatchRows) HandOver();
    return true;
  }

  std::optional<GridImport> Holding(const std::string& sha256) override {
    Settle();
    return database_->Holding(sha256);
  }

  void Commit(const ExportRead& read) override {
    Settle();
    std::exception_ptr failure;
    {
      // The import ends here, kept or not: the next one starts without its refusal.
      const std::lock_guard lock(mutex_);
      std::swap(failure, failure_);
      refused_ = false;
    }
    if (failure) {
      database_->Rollback();
      std::rethrow_exception(failure);
    }
    database_->Commit(read);  // which rolls back what it refuses
  }

  void Rollback() override {
    filling_.clear();
    {
      std::unique_lock lock(mutex_);
      queued_.clear();  // never stored: the transaction they were for is dropped
      changed_.wait(lock, [this] { return !storing_; });
      refused_ = false;
      failure_ = nullptr;
    }
    database_->Rollback();
  }

private:
  // Gives the batch being filled to the storing thread, waiting while it has enough before it.
  void HandOver() {
    if (filling_.empty()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.size() < kBatchesAhead; });
    queued_.push_back(std::move(filling_));
    filling_ = Batch();
    filling_.reserve(kBatchRows);
    lock.unlock();
    changed_.notify_all();
  }

  // Waits until every row received is stored, or refused; the database is then this thread's.
  void Settle() {
    HandOver();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queued_.empty() && !storing_; });
  }

  void StoreBatches() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      if (queued_.empty()) return;
      Batch batch = std::move(queued_.front());
      queued_.pop_front();
      storing_ = true;
      const bool refused = refused_.load();
      lock.unlock();
      changed_.notify_all();
      bool taken = !refused;
      std::exception_ptr failure;
      try {
        taken = taken && database_->StoreRows(batch);
      } catch (...) {
        taken = false;
        failure = std::current_exception();
      }
      lock.lock();
      storing_ = false;
      if (!taken) refused_ = true;
      if (failure) failure_ = failure;
      changed_.notify_all();
    }
  }

  std::unique_ptr<GridDatabase> database_;
  Batch filling_;  // the host's thread's alone
  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: batches waiting, whether one is being stored, whether the database refused a
  // row of the import (or failed on one, failure_), and whether the thread is to end.
  std::deque<Batch> queued_;
  bool storing_ = false, stopping_ = false;
  std::atomic<bool> refused_ = false;  // also read without the lock, by StoreRow
  std::exception_ptr failure_;
  std::thread worker_;  // last: started once everything it uses is made
};

}  // namespace

std::unique_ptr<GridDatabase> StoredInBackground(std::unique_ptr<GridDatabase> database) {
  return std::make_unique<BackgroundGridDatabase>(std::move(database));
}
