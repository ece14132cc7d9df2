#pragma once
// Clean-up that must run however a scope is left. On the way out after an
// error the clean-up cannot raise (a second exception while unwinding ends the
// program), so the error already on its way wins and the clean-up's own is
// dropped; on the normal way out the clean-up's error is raised as usual.

#include <exception>
#include <utility>

// Runs Action as a scope ends: unwinding is true when the scope is left by an
// exception thrown after ExceptionsAtStart was taken.
template <class F>
void RunAtScopeEnd(int ExceptionsAtStart, F&& Action) {
  if (std::uncaught_exceptions() > ExceptionsAtStart) {
    try {
      Action();
    } catch (...) {
      // See above: the exception unwinding the scope is the one reported.
    }
  } else {
    Action();
  }
}

// Runs an action when the scope ends; ScopeFail only when it ends by an
// exception (the clean-up of a step that is kept when it succeeds).
template <class F>
class TScopeExit {
 public:
  TScopeExit(F Action, bool OnlyOnFailure) : FAction(std::move(Action)), FOnlyOnFailure(OnlyOnFailure) {}
  ~TScopeExit() noexcept(false) {
    if (!FActive) return;
    if (FOnlyOnFailure && std::uncaught_exceptions() <= FExceptions) return;
    RunAtScopeEnd(FExceptions, FAction);
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;
  // The clean-up is no longer needed.
  void Dismiss() { FActive = false; }

 private:
  F FAction;
  bool FOnlyOnFailure;
  bool FActive = true;
  int FExceptions = std::uncaught_exceptions();
};

template <class F>
[[nodiscard]] TScopeExit<F> ScopeExit(F Action) {
  return TScopeExit<F>(std::move(Action), false);
}

template <class F>
[[nodiscard]] TScopeExit<F> ScopeFail(F Action) {
  return TScopeExit<F>(std::move(Action), true);
}

// BeginUpdate now, EndUpdate when the scope ends, for any object with the pair
// (string lists, collections, datasets, grids); a null object is skipped.
template <class T>
class TUpdateGuard {
 public:
  explicit TUpdateGuard(T* Target) : FTarget(Target) {
    if (FTarget) FTarget->BeginUpdate();
  }
  ~TUpdateGuard() noexcept(false) {
    if (FTarget) RunAtScopeEnd(FExceptions, [this] { FTarget->EndUpdate(); });
  }
  TUpdateGuard(const TUpdateGuard&) = delete;
  TUpdateGuard& operator=(const TUpdateGuard&) = delete;

 private:
  T* FTarget;
  int FExceptions = std::uncaught_exceptions();
};

// BeginScrollUpdate now, EndScrollUpdate when the scope ends: a dataset walked
// row by row keeps its place and its controls still; a null object is skipped.
template <class T>
class TScrollUpdateGuard {
 public:
  explicit TScrollUpdateGuard(T* Target) : FTarget(Target) {
    if (FTarget) FTarget->BeginScrollUpdate();
  }
  ~TScrollUpdateGuard() noexcept(false) {
    if (FTarget) RunAtScopeEnd(FExceptions, [this] { FTarget->EndScrollUpdate(); });
  }
  TScrollUpdateGuard(const TScrollUpdateGuard&) = delete;
  TScrollUpdateGuard& operator=(const TScrollUpdateGuard&) = delete;

 private:
  T* FTarget;
  int FExceptions = std::uncaught_exceptions();
};
