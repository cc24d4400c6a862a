#pragma once

#include <coroutine>
#include <cstddef>
#include <new>
#include <exception>
#include <optional>
#include <utility>

namespace orvix::engine {

// A lazily started coroutine that its awaiter resumes. The engine writes every
// routine that may have to wait for the host (a pause, a note, a nested
// process table that pauses) as a Task, so a wait suspends the whole chain of
// calls and hands control back to the host instead of blocking it. When the
// host reports the end of the wait the chain continues where it stopped.
//
// Exceptions thrown inside a Task travel to whoever awaits it. Destroying a
// Task destroys its coroutine frame and, with it, every Task it is awaiting.
template<typename T = void>
class Task;

namespace detail {

// Coroutine frames are kept for reuse, per thread and by size class: a turn
// starts a frame for every table it runs and every entry that fits (a DOALL
// for every object), and the general heap would be asked each time. A pool
// holds at most as many frames as were alive at once.
class FramePool
{
public:
    static void *allocate(std::size_t size)
    {
        const std::size_t c = sizeClass(size);
        if (c >= Classes || state() == Gone)
            return ::operator new(size);
        FramePool &pool = local();
        if (Free *f = pool.m_heads[c]) {
            pool.m_heads[c] = f->next;
            return f;
        }
        return ::operator new(c * Granule);
    }
    static void release(void *frame, std::size_t size) noexcept
    {
        const std::size_t c = sizeClass(size);
        if (c >= Classes || state() != Alive) {
            ::operator delete(frame);
            return;
        }
        FramePool &pool = local();
        pool.m_heads[c] = new (frame) Free{pool.m_heads[c]};
    }

    FramePool(const FramePool &) = delete;
    FramePool &operator=(const FramePool &) = delete;

private:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Classes = 33; // frames up to 2 KiB
    enum State { Unborn, Alive, Gone };
    struct Free
    {
        Free *next;
    };

    FramePool() { state() = Alive; }
    ~FramePool()
    {
        state() = Gone;
        for (Free *head : m_heads)
            while (head)
                ::operator delete(std::exchange(head, head->next));
    }
    static std::size_t sizeClass(std::size_t size) { return (size + Granule - 1) / Granule; }
    static State &state() noexcept
    {
        thread_local State s = Unborn;
        return s;
    }
    static FramePool &local()
    {
        thread_local FramePool pool;
        return pool;
    }

    Free *m_heads[Classes] = {};
};

struct PromiseBase
{
    static void *operator new(std::size_t size) { return FramePool::allocate(size); }
    static void operator delete(void *frame, std::size_t size) noexcept { FramePool::release(frame, size); }

    std::coroutine_handle<> continuation = std::noop_coroutine();
    std::exception_ptr error;
    // True while the awaiting coroutine's await_suspend is running this one:
    // when it ends then, control simply returns there.
    bool startedInline = false;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter
    {
        bool await_ready() noexcept { return false; }
        template<typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            if (h.promise().startedInline)
                return std::noop_coroutine();
            return h.promise().continuation;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

// Awaiting a task runs it at once. When it ends without waiting, the awaiting
// coroutine goes on without suspending, so a loop that awaits task after task
// (the sentences of a line, the entries of a table) keeps the stack flat even
// where the compiler does not turn the hand-over into a tail call (debug
// builds). Only a task that really waits hands over at its end.
template<typename Handle>
bool startAwaited(Handle task, std::coroutine_handle<> awaiting) noexcept
{
    task.promise().continuation = awaiting;
    task.promise().startedInline = true;
    task.resume();
    task.promise().startedInline = false;
    return !task.done();
}

} // namespace detail

template<typename T>
class [[nodiscard]] Task
{
public:
    struct promise_type : detail::PromiseBase
    {
        std::optional<T> value;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_value(T v) { value = std::move(v); }
    };

    Task(Task &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { reset(); }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        return detail::startAwaited(m_handle, awaiting);
    }
    T await_resume()
    {
        if (m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
        return std::move(*m_handle.promise().value);
    }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

template<>
class [[nodiscard]] Task<void>
{
public:
    struct promise_type : detail::PromiseBase
    {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        void return_void() noexcept {}
    };

    Task() = default;
    Task(Task &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { reset(); }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        return detail::startAwaited(m_handle, awaiting);
    }
    void await_resume()
    {
        if (m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
    }

    // For the engine's top level: starts (or continues) the chain from outside
    // any coroutine. done() tells whether it has finished; rethrow() passes on
    // an exception it ended with.
    bool valid() const noexcept { return bool(m_handle); }
    void start() { m_handle.resume(); }
    bool done() const noexcept { return !m_handle || m_handle.done(); }
    void rethrow() const
    {
        if (m_handle && m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
    }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle;
};

} // namespace orvix::engine
