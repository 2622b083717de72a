// SPDX-License-Identifier: GPL-3.0-or-later
// The helper threads of a parallel search, made once and kept: starting a
// search wakes them instead of creating threads, which would cost more than
// a short search itself at fast time controls.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Makes the pool `count` threads large (0: none). Only while no job runs.
    void Resize(int count);
    int Size() const { return static_cast<int>(threads_.size()); }

    // Runs job(i) on worker i, for every worker, and returns at once.
    void Start(std::function<void(int)> job);
    // Returns when every worker has finished the job that Start gave it.
    void Wait();

private:
    void Loop(int index, uint64_t seen);
    void StopAll();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    std::function<void(int)> job_;
    uint64_t round_ = 0;  // counts the jobs started; a worker runs each once
    int busy_ = 0;        // workers still running the current job
    bool quit_ = false;
};

}  // namespace engine
