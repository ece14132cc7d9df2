#pragma once
// Held by an object that hands out work to be run after it may be gone (a
// take-back kept until the server tells a commit's outcome): work it guards
// does nothing once the object is destroyed. One thread only, as the objects
// that hold it.

#include <functional>
#include <memory>
#include <utility>

class TLifeGuard {
 public:
  TLifeGuard() = default;
  TLifeGuard(const TLifeGuard&) = delete;
  TLifeGuard& operator=(const TLifeGuard&) = delete;

  std::function<void()> Guard(std::function<void()> Action) const {
    return [Life = std::weak_ptr<const bool>(FLife), Action = std::move(Action)] {
      if (!Life.expired()) Action();
    };
  }

 private:
  std::shared_ptr<const bool> FLife = std::make_shared<const bool>(true);
};
