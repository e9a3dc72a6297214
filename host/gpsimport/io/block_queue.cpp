// The queue between the thread that reads an input and the one that follows it, and the
// follower's stream over it.
#include "io/block_queue.hpp"

namespace gpsimport::io {

void BlockQueue::Push(InputBlock block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return blocks_.size() < capacity_ || closed_; });
  if (closed_) return;
  blocks_.push_back(std::move(block));
  changed_.notify_all();
}

void BlockQueue::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

InputBlock BlockQueue::Pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !blocks_.empty() || closed_; });
  if (blocks_.empty()) return nullptr;
  InputBlock block = std::move(blocks_.front());
  blocks_.pop_front();
  changed_.notify_all();
  return block;
}

QueuedInput::int_type QueuedInput::underflow() {
  do {
    current_ = queue_.Pop();
    if (!current_) return traits_type::eof();
  } while (current_->empty());
  char* begin = const_cast<char*>(current_->data());  // a get area is never written through
  setg(begin, begin, begin + current_->size());
  return traits_type::to_int_type(*begin);
}

}  // namespace gpsimport::io
