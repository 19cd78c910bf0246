#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace sf {

// A frame routine: a C++20 coroutine that the engine resumes at fixed points of the frame.
//
//     Coroutine CoroutineAttack() {
//         co_await WaitForSeconds{0.1f};
//         ...
//     }
//
// Created suspended; nothing runs until it is handed to Behaviour::StartCoroutine (which runs the
// first step inside the call) or co_awaited from another routine (the child's first step runs inline,
// the parent resumes when the child ends). Move-only; dropping one that never started frees its frame.
class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // The routine co_awaiting this one; resumed (symmetric transfer) when this one ends.
        std::coroutine_handle<> parent;

        Coroutine get_return_object() { return Coroutine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game logic does not throw; an escaping exception is a bug we cannot resume from.
        void unhandled_exception() { std::terminate(); }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Hands the frame over to the caller (the scheduler), which then owns and destroys it.
    Handle Release() { return std::exchange(handle_, {}); }

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    // co_await on a routine runs it to completion as part of the awaiting routine. Only temporaries
    // (or std::move'd routines) can be awaited, so the child frame lives in the parent's frame and
    // stopping the parent frees the child too.
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies one started routine. A plain value: copy it into fields freely; a finished or stopped
// routine's handle simply stops being running. Zero is the empty handle.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(CoroutineHandle, CoroutineHandle) = default;
};

// --- Awaitables. Scaled waits follow Time::time(); the others are unaffected by the time scale. ---

// Resumes on the first frame whose game time reaches the start time + seconds (after Update).
// Always waits at least one frame, even for 0 seconds.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// As WaitForSeconds on unscaled time: runs while the game is paused (time scale 0).
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes on the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after rendering (the next frame's end when awaited there).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes after the next FixedUpdate pass (a frame without a fixed step keeps it waiting).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Continues at once when the condition already holds; otherwise tests it every frame after Update
// and resumes on the first frame it holds.
struct WaitUntil {
    std::function<bool()> condition;
    // An empty condition counts as met.
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Waits while the condition holds (the mirror of WaitUntil).
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

}  // namespace sf
