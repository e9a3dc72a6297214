// The row outputs' buffer, reserved once for a piece and whatever row ends it, and the thread
// that writes rows made from their records alone, a batch at a time, in order.
#include "formats/row_output.hpp"

#include <ostream>

namespace gpsimport::formats {

RowOutput::RowOutput(std::ostream& out) : out_(out) { buffer_.reserve(kFlushSize * 2); }

void RowOutput::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

RecordRowOutput::RecordRowOutput(std::ostream& out, std::unique_ptr<RecordRows> rows)
    : RowOutput(out), rows_(std::move(rows)) {
  filling_.reserve(kBatchRows);
}

RecordRowOutput::~RecordRowOutput() {
  {
    const std::lock_guard lock(mutex_);
    handed_.clear();
  }
  Stop();
}

void RecordRowOutput::Add(const ImpGpsData& row, const survey::Baseline&) {
  filling_.push_back(row);
  if (filling_.size() == kBatchRows) Hand();
}

// Waits for the writing thread to take the batch before, then hands it this one. The thread
// starts with the first batch: `buffer_` is its own from then until Settle.
void RecordRowOutput::Hand() {
  if (!writer_.joinable()) writer_ = std::thread([this] { WriteHanded(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_.empty() || failure_; });
  if (failure_) {
    lock.unlock();
    ThrowFailure();
  }
  std::swap(handed_, filling_);
  changed_.notify_all();
  lock.unlock();
  filling_.clear();
  filling_.reserve(kBatchRows);
}

void RecordRowOutput::WriteHanded() {
  Batch writing;
  try {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !handed_.empty() || stopping_; });
        if (handed_.empty()) return;
        std::swap(writing, handed_);
      }
      changed_.notify_all();
      for (const ImpGpsData& row : writing) {
        rows_->Write(buffer_, row);
        FlushWhenFull();
      }
      writing.clear();
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

void RecordRowOutput::Stop() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void RecordRowOutput::ThrowFailure() {
  Stop();
  std::rethrow_exception(failure_);
}

void RecordRowOutput::Settle() {
  if (writer_.joinable()) {
    if (!filling_.empty()) Hand();
    Stop();
    if (failure_) std::rethrow_exception(failure_);
  }
  for (const ImpGpsData& row : filling_) {
    rows_->Write(buffer_, row);
    FlushWhenFull();
  }
  filling_.clear();
}

}  // namespace gpsimport::formats
