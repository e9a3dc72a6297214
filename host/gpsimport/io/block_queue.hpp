// An input read once by one thread and followed by another: the blocks it read, handed over in
// order through a queue of bounded length, and read back by the follower as a stream.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>

namespace gpsimport::io {

using InputBlock = std::shared_ptr<const std::string>;

class BlockQueue {
public:
  // At most `capacity` blocks wait for the follower: the reader waits beyond that, so that
  // memory stays bounded whatever the input's length.
  explicit BlockQueue(std::size_t capacity) : capacity_(capacity) {}

  // Hands `block` over; waits while the queue is full.
  void Push(InputBlock block);
  // No block follows. The follower reads those that wait, then the end.
  void Close();
  // The next block; waits for it. Null at the end.
  InputBlock Pop();

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<InputBlock> blocks_;
  std::size_t capacity_;
  bool closed_ = false;
};

// The follower's stream: the queue's blocks one after the other, each read where it lies.
class QueuedInput : public std::streambuf {
public:
  explicit QueuedInput(BlockQueue& queue) : queue_(queue) {}

protected:
  int_type underflow() override;

private:
  BlockQueue& queue_;
  InputBlock current_;
};

}  // namespace gpsimport::io
