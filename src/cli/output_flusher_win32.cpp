// quarn-find's output flusher on Windows: a thread that writes what waits after each flush
// pause (Ctrl+C ends a console program at once there).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/output_buffer.h"

namespace quarn {

struct OutputFlusher::State {
  OutputBuffer& out;
  std::mutex mutex;
  std::condition_variable wake;
  bool ending = false;
  std::thread thread;
};

OutputFlusher::OutputFlusher(OutputBuffer& out) : state_(new State{out}) {
  try {
    state_->thread = std::thread([state = state_] {
      std::unique_lock lock(state->mutex);
      while (!state->wake.wait_for(lock, kFlushPause, [state] { return state->ending; })) {
        lock.unlock();
        state->out.FlushAfterPause(kFlushPause);
        lock.lock();
      }
    });
  } catch (...) {
    // Without the thread the output is written when full and at the end, as before.
  }
}

OutputFlusher::~OutputFlusher() {
  if (state_->thread.joinable()) {
    {
      std::lock_guard lock(state_->mutex);
      state_->ending = true;
    }
    state_->wake.notify_one();
    state_->thread.join();
  }
  delete state_;
}

}  // namespace quarn
