/*
 * Moves control between coroutine frames and the scheduler. Awaiting a child transfers straight
 * into the child, whose final suspend transfers back to the parent. A frame wait passes the
 * suspended handle to the current engine's scheduler, and control then returns to whoever resumed
 * the routine.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/CoroutineScheduler.h"

namespace sf {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        // Emptying the source leaves one owner per frame, so no frame is destroyed twice.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    // A child hands control straight back to the routine that awaited it; a top-level routine
    // returns to the scheduler, which frees it.
    if (auto parent = self.promise().parent) return parent;
    return std::noop_coroutine();
}

std::coroutine_handle<> Coroutine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.promise().parent = parent;
    // Returning the child's handle starts it by symmetric transfer, without growing the stack.
    return child;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitSeconds(h, seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitSecondsRealtime(h, seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitNextFrame(h);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitEndOfFrame(h);
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitFixedUpdate(h);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
    // The flag is the condition result that ends the wait: true here, false for WaitWhile.
    CoroutineScheduler::Current().WaitCondition(h, &condition, true);
}

void WaitWhile::await_suspend(std::coroutine_handle<> h) const {
    CoroutineScheduler::Current().WaitCondition(h, &condition, false);
}

}  // namespace sf
