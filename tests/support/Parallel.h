// Independent work of a test (reading many images, making them) spread over a few threads. The
// results come back in index order, so a test checks them on its own thread exactly as it would
// have checked a serial loop's: the same assertions, in the same order, with the same messages.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace Kodrin::Testing {

// Threads a test uses for its own parallel work. ctest runs eight programs at a time on a machine
// that has about that many cores, so a test gains from more than one thread mainly when it is
// among the last still running; a few are enough for that.
inline unsigned testThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

// work(i) for every i in [0, count), on up to testThreads() threads taking the next index as they
// finish one (the items' costs differ a lot). Returns the results in index order. The first
// exception thrown by work is rethrown here once every thread has stopped.
template <class Work>
auto parallelMap(std::size_t count, Work&& work) -> std::vector<std::invoke_result_t<Work&, std::size_t>> {
  using Result = std::invoke_result_t<Work&, std::size_t>;
  std::vector<std::optional<Result>> slots(count);
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&] {
    for (std::size_t i; (i = next++) < count;) {
      try {
        slots[i].emplace(work(i));
      } catch (...) {
        std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
        next = count;  // stop handing out work
      }
    }
  };
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(testThreads(), count));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
  run();
  for (auto& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
  std::vector<Result> results;
  results.reserve(count);
  for (auto& slot : slots) results.push_back(std::move(*slot));
  return results;
}

}  // namespace Kodrin::Testing
