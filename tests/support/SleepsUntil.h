#pragma once
// A moment the program waits (a look at a job before its window shows, a
// poll of a worker) lasts as long as the test needs, whatever the machine's
// speed: while the object lives, a sleep of the thread that made it waits
// for Condition (up to WaitBound; past it the test fails) and then passes at
// once. Sleeps of other threads are real.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/rtl/DateTime.h"
#include "tests/support/TestEnv.h"

namespace hlvtest {

class SleepsUntil {
public:
  explicit SleepsUntil(std::function<bool()> Condition) {
    auto Failed = std::make_shared<std::atomic<bool>>(false);
    SetSleepFunction([Own = std::this_thread::get_id(), Condition = std::move(Condition), Failed](uint32_t Ms) {
      if (std::this_thread::get_id() != Own) {
        std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
        return;
      }
      // Failed once, the rest pass at once: the test ends with its failure.
      if (!*Failed && !WaitUntil(Condition)) {
        *Failed = true;
        ADD_FAILURE() << "a sleep waited in vain for its condition";
      }
    });
  }
  ~SleepsUntil() { SetSleepFunction(nullptr); }
  SleepsUntil(const SleepsUntil &) = delete;
  SleepsUntil &operator=(const SleepsUntil &) = delete;
};

}  // namespace hlvtest
