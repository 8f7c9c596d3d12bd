// quarn-find's output flusher on Linux: one thread waits for SIGINT and SIGTERM (blocked in
// every other thread) with a timeout of the flush pause, and writes what waits on each timeout
// and before it lets a signal end the program.
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "cli/output_buffer.h"

namespace quarn {

namespace {

// The signal that wakes the flusher to end; it is always in the set the flusher waits for.
constexpr int kWakeSignal = SIGUSR2;

}  // namespace

struct OutputFlusher::State {
  OutputBuffer& out;
  sigset_t signals;
  sigset_t previous;
  std::atomic<bool> ending{false};
  std::thread thread;

  // The flusher's thread: writes what waits after each pause, and before a signal ends the
  // program.
  void Watch() {
    const timespec timeout{0, std::chrono::nanoseconds(kFlushPause).count()};
    for (;;) {
      const int signal = sigtimedwait(&signals, nullptr, &timeout);
      if (ending.load() || signal == kWakeSignal) return;
      if (signal < 0) {
        out.FlushAfterPause(kFlushPause);
        continue;
      }
      // What was found is written, then the signal ends the program as it would have.
      const auto writing = out.Writing();
      out.Flush();
      ::signal(signal, SIG_DFL);
      pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
      raise(signal);
      return;
    }
  }
};

OutputFlusher::OutputFlusher(OutputBuffer& out) : state_(new State{out, {}, {}, {}, {}}) {
  sigemptyset(&state_->signals);
  // A signal ignored when the program started (nohup, a background job) stays ignored.
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      sigaddset(&state_->signals, signal);
    }
  }
  sigaddset(&state_->signals, kWakeSignal);
  // Threads made from now on inherit the mask, so the signals reach only the flusher.
  pthread_sigmask(SIG_BLOCK, &state_->signals, &state_->previous);
  try {
    state_->thread = std::thread([state = state_] { state->Watch(); });
  } catch (...) {
    // Without the thread the output is written when full and at the end, as before.
    pthread_sigmask(SIG_SETMASK, &state_->previous, nullptr);
  }
}

OutputFlusher::~OutputFlusher() {
  if (state_->thread.joinable()) {
    state_->ending.store(true);
    // Wakes the flusher: a signal sent to its thread alone, which it waits for.
    pthread_kill(state_->thread.native_handle(), kWakeSignal);
    state_->thread.join();
    {
      const auto writing = state_->out.Writing();
      state_->out.Flush();
    }
    // A signal that came while the flusher was ending is delivered now.
    pthread_sigmask(SIG_SETMASK, &state_->previous, nullptr);
  }
  delete state_;
}

}  // namespace quarn
