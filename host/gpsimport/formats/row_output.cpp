// The row outputs' buffer, reserved once for a piece and whatever row ends it, and the thread
// that writes the rows of a batched output, a batch at a time, in order.
#include "formats/row_output.hpp"

#include <ostream>

namespace gpsimport::formats {

RowOutput::RowOutput(std::ostream& out) : out_(out) { buffer_.reserve(kFlushSize * 2); }

void RowOutput::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

BatchedRowOutput::BatchedRowOutput(std::ostream& out, std::unique_ptr<RecordRows> rows)
    : RowOutput(out), recordRows_(std::move(rows)) {
  Reserve(filling_);
}

BatchedRowOutput::BatchedRowOutput(std::ostream& out, std::unique_ptr<BaselineRows> rows)
    : RowOutput(out), baselineRows_(std::move(rows)) {
  Reserve(filling_);
}

BatchedRowOutput::~BatchedRowOutput() {
  {
    const std::lock_guard lock(mutex_);
    handed_.Clear();
  }
  Stop();
}

void BatchedRowOutput::Add(const ImpGpsData& row, const survey::Baseline& baseline) {
  filling_.rows.push_back(row);
  if (baselineRows_) filling_.baselines.push_back(baseline);
  if (filling_.rows.size() == kBatchRows) Hand();
}

void BatchedRowOutput::Reserve(Batch& batch) const {
  batch.rows.reserve(kBatchRows);
  if (baselineRows_) batch.baselines.reserve(kBatchRows);
}

// Waits for the writing thread to take the batch before, then hands it this one. The thread
// starts with the first batch: `buffer_` is its own from then until Settle.
void BatchedRowOutput::Hand() {
  if (!writer_.joinable()) writer_ = std::thread([this] { WriteHanded(); });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_.rows.empty() || failure_; });
  if (failure_) {
    lock.unlock();
    ThrowFailure();
  }
  std::swap(handed_, filling_);
  changed_.notify_all();
  lock.unlock();
  filling_.Clear();
  Reserve(filling_);
}

void BatchedRowOutput::WriteHanded() {
  Batch writing;
  try {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !handed_.rows.empty() || stopping_; });
        if (handed_.rows.empty()) return;
        std::swap(writing, handed_);
      }
      changed_.notify_all();
      Write(writing);
      writing.Clear();
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    changed_.notify_all();
  }
}

void BatchedRowOutput::Write(const Batch& batch) {
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    if (baselineRows_) baselineRows_->Write(buffer_, batch.rows[i], batch.baselines[i]);
    else recordRows_->Write(buffer_, batch.rows[i]);
    FlushWhenFull();
  }
}

void BatchedRowOutput::Stop() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void BatchedRowOutput::ThrowFailure() {
  Stop();
  std::rethrow_exception(failure_);
}

void BatchedRowOutput::Settle() {
  if (writer_.joinable()) {
    if (!filling_.rows.empty()) Hand();
    Stop();
    if (failure_) std::rethrow_exception(failure_);
  }
  Write(filling_);
  filling_.Clear();
}

}  // namespace gpsimport::formats
