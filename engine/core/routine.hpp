#pragma once
// Routines: C++20 coroutines owned by a component, resumed by the loop once their wait is over.
//
//     engine::Routine SC_Door::Swing()
//     {
//         co_await engine::WaitForSeconds{0.5f};
//         while (angle_ < 90.0f) { angle_ += 1.0f; co_await engine::NextFrame{}; }
//     }
//     ... StartCoroutine(Swing());

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class AsyncOperation;

enum class WaitKind
{
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    Until,
    Operation,
    Routine
};

struct WaitState
{
    WaitKind kind = WaitKind::None;
    // the time (scaled or real) at which the wait ends
    double until = 0.0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    std::uint32_t routine_id = 0;
};

// wait until the next frame
struct NextFrame
{
};
// wait scaled seconds
struct WaitForSeconds
{
    float seconds = 0.0f;
};
// wait real seconds, whatever the time scale
struct WaitForSecondsRealtime
{
    float seconds = 0.0f;
};
// wait until the condition holds (checked once per frame)
struct WaitUntil
{
    std::function<bool()> condition;
};
struct WaitWhile
{
    std::function<bool()> condition;
};

class Routine
{
public:
    struct promise_type
    {
        WaitState wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        template <class W>
        auto await_transform(W&& w);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    // hands the coroutine frame over to whoever runs it
    Handle Release()
    {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    void Destroy()
    {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// Identifies a running routine for StopCoroutine; 0 is none.
struct RoutineHandle
{
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {

// Where a suspended routine's wait is recorded; the scheduler reads it.
struct WaitAwaiter
{
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

WaitState MakeWait(const NextFrame&);
WaitState MakeWait(const WaitForSeconds&);
WaitState MakeWait(const WaitForSecondsRealtime&);
WaitState MakeWait(const WaitUntil&);
WaitState MakeWait(const WaitWhile&);
WaitState MakeWait(const std::shared_ptr<AsyncOperation>&);
// A nested routine starts at once under the same owner as the one that awaits it.
WaitState MakeWait(Routine&& nested);

} // namespace detail

template <class W>
auto Routine::promise_type::await_transform(W&& w)
{
    return detail::WaitAwaiter{detail::MakeWait(std::forward<W>(w))};
}

} // namespace engine
