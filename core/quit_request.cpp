// The remembered quit request: two lock-free atomics, so that a signal
// handler may set them.
#include "core/quit_request.h"

#include <atomic>

namespace {

std::atomic<int> reason{int(QuitReason::NotRequested)};
std::atomic<int> signalNumber{0};
static_assert(std::atomic<int>::is_always_lock_free, "the quit request is set from signal handlers");

}  // namespace

void RequestQuit(QuitReason newReason, int signal) {
  int expected = int(QuitReason::NotRequested);
  // The exchange succeeds only from NotRequested, so of several requests arriving together exactly
  // one is recorded as the first.
  if (reason.compare_exchange_strong(expected, int(newReason))) {
    signalNumber.store(newReason == QuitReason::Signal ? signal : 0);
  } else if (newReason == QuitReason::WindowLost) {
    // A lost window overrides an earlier reason, but the signal number already stored is left as
    // it was.
    reason.store(int(newReason));
  }
}

bool QuitRequested() { return reason.load() != int(QuitReason::NotRequested); }
// The cast is valid because only QuitReason values are ever stored in the atomic.
QuitReason QuitRequestReason() { return QuitReason(reason.load()); }
int QuitRequestSignal() { return signalNumber.load(); }

void ClearQuitRequest() {
  reason.store(int(QuitReason::NotRequested));
  signalNumber.store(0);
}
