// Runs numbered tasks on a few threads. Which thread runs a task is left to
// chance, so a task must write only what no other task of the same call
// touches (or touch shared data through atomic operations whose outcome does
// not depend on their order).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tools {

// Calls task(t) for t = 0 .. tasks - 1 on up to `threads` threads (the
// caller's among them) and returns when all have ended. The first exception
// a task throws stops the handing out of further tasks and is rethrown here.
// worker(w) numbers the threads 0 .. threads - 1, for per-thread sums.
template <typename Task>
void parallelFor(int threads, size_t tasks, Task&& task) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&](int worker) {
        try {
            for (size_t t; (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks;)
                task(t, worker);
        } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            next.store(tasks, std::memory_order_relaxed);
        }
    };
    const int workers =
        static_cast<int>(std::min<size_t>(std::max(threads, 1), std::max<size_t>(tasks, 1)));
    std::vector<std::thread> pool;
    for (int w = 1; w < workers; ++w) pool.emplace_back(work, w);
    work(0);
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tools
