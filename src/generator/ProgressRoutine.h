#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// A resumable routine that yields progress values. The game resumes it once
// per frame; each Next() runs the routine up to its next yield.
//
//   ProgressRoutine r = Generater2::MakeRoomDictionaryAsunc(level, seed);
//   while (r.Next()) { show(r.Value()); }
//
// The routine starts suspended, so creating it does no work. An exception
// that escapes the routine body is rethrown by the Next() that met it.
class ProgressRoutine {
  public:
    struct promise_type {
        float value = 0.0f;
        std::exception_ptr error;

        ProgressRoutine get_return_object() {
            return ProgressRoutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float v) noexcept {
            value = v;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    ProgressRoutine() = default;
    ProgressRoutine(ProgressRoutine&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)) {}
    ProgressRoutine& operator=(ProgressRoutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ProgressRoutine(const ProgressRoutine&) = delete;
    ProgressRoutine& operator=(const ProgressRoutine&) = delete;
    ~ProgressRoutine() { Reset(); }

    // Runs to the next yield. True when a value was yielded, false when the
    // routine has ended (then and afterwards nothing runs).
    bool Next() {
        if (!handle_ || handle_.done()) {
            return false;
        }
        handle_.resume();
        if (handle_.promise().error) {
            std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
            std::rethrow_exception(error);
        }
        return !handle_.done();
    }

    // The value of the last yield.
    float Value() const { return handle_ ? handle_.promise().value : 0.0f; }

    // True when the routine has ended or is empty.
    bool Done() const { return !handle_ || handle_.done(); }

  private:
    explicit ProgressRoutine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = nullptr;
        }
    }

    std::coroutine_handle<promise_type> handle_;
};
