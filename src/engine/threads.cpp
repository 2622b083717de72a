// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/threads.h"

#include <utility>

namespace engine {

// Joins every worker before the members go, since a running worker still uses the mutex and the
// condition variables.
WorkerPool::~WorkerPool() { StopAll(); }

void WorkerPool::StopAll() {
    {
        // Raised under the mutex, so a worker cannot test the flag, miss the change and then sleep
        // through the notify.
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    // Lowered after the joins, or the workers Resize starts next would leave at once.
    quit_ = false;
}

void WorkerPool::Resize(int count) {
    if (count < 0) count = 0;
    if (count == Size()) return;
    StopAll();
    std::lock_guard<std::mutex> lock(mutex_);
    // Starting from the current round, a new worker sleeps until the next Start instead of running
    // an old job.
    for (int i = 0; i < count; ++i) threads_.emplace_back(&WorkerPool::Loop, this, i, round_);
}

void WorkerPool::Start(std::function<void(int)> job) {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(job);
        busy_ = Size();
        ++round_;
    }
    wake_.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerPool::Loop(int index, uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        // The job is read under the lock, then run without it.
        const std::function<void(int)>& job = job_;
        // The reference still points at job_, so job_ must stay unchanged until busy_ is zero.
        lock.unlock();
        job(index);
        lock.lock();
        if (--busy_ == 0) done_.notify_all();
    }
}

}  // namespace engine
