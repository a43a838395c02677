// Runs test bodies on threads of their own that start together, with a
// deadline: calls that wait on each other for ever fail the test instead of
// hanging it. Threads that wait for ever cannot be joined, so a run past its
// deadline reports on standard error and ends the program at once (the
// test then fails with exit status 1).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace on_threads {

// Each body on its own thread; returns when all have ended.
inline void run(const std::vector<std::function<void()>>& bodies, std::chrono::seconds deadline) {
  std::mutex m;
  std::condition_variable cv;
  std::size_t finished = 0;
  std::atomic<std::size_t> waiting{bodies.size()};
  std::vector<std::thread> threads;
  for (const auto& body : bodies) {
    threads.emplace_back([&] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      body();
      std::lock_guard<std::mutex> lk(m);
      ++finished;
      cv.notify_all();
    });
  }
  std::unique_lock<std::mutex> lk(m);
  if (!cv.wait_for(lk, deadline, [&] { return finished == bodies.size(); })) {
    std::fprintf(stderr, "FAILED: %zu of %zu threads still running after %lld s: the calls wait on each other\n",
                 bodies.size() - finished, bodies.size(), static_cast<long long>(deadline.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  lk.unlock();
  for (auto& th : threads) th.join();
}

// body(t) for t = 0 .. n - 1, each on its own thread.
inline void run(int n, const std::function<void(int)>& body, std::chrono::seconds deadline) {
  std::vector<std::function<void()>> bodies;
  for (int t = 0; t < n; ++t) bodies.emplace_back([&body, t] { body(t); });
  run(bodies, deadline);
}

}  // namespace on_threads
