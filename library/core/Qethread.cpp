#include "library/core/Qethread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

#include "library/core/Mfierror.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Messages.h"

namespace {

void Sleep100() { Sleep(100); }

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

// Windows thread priorities and the nice values that stand for them.
struct PriorityNice {
  int priority;
  int nice;
};
constexpr PriorityNice PriorityTable[] = {
    {-15, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {15, -20}};

bool NiceOfPriority(int priority, int& nice) {
  for (const auto& p : PriorityTable)
    if (p.priority == priority) {
      nice = p.nice;
      return true;
    }
  return false;
}

// Priorities are relative to the process, as a Windows priority is relative
// to its process's class: the base is the main thread's nice value.
int BaseNice() {
  errno = 0;
  int n = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  return errno == 0 ? n : 0;
}

int PriorityOfNice(int nice) {
  int best = 0, bestDist = 1000;
  for (const auto& p : PriorityTable) {
    int d = p.nice > nice ? p.nice - nice : nice - p.nice;
    if (d < bestDist) {
      bestDist = d;
      best = p.priority;
    }
  }
  return best;
}

// Hands the new worker's id to its creator before the worker goes on.
struct StartHandshake {
  std::mutex m;
  std::condition_variable cv;
  uint32_t id = 0;
  bool ready = false;
};

struct WorkerStart {
  TMThread* thread;
  std::shared_ptr<StartHandshake> handshake;
};

}  // namespace

TMThread::TMThread(TComponent* AOwner) : TComponent(AOwner) {}

TMThread::~TMThread() {
  try {
    StopAndWait(100);
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
  try {
    CloseThreadHandle();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
  delete FExitError;
}

void TMThread::StopAndWait(int PauseMs) {
  SetAlive(false);
  for (;;) {
    {
      std::lock_guard<std::recursive_mutex> g(FLock);
      if (!FAlive || FId == CurrentThreadId()) return;
    }
    SleepHandlingWorkerCalls(static_cast<unsigned>(PauseMs));
  }
}

bool TMThread::GetAlive() {
  Sleep100();
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FAlive;
}

bool TMThread::GetShouldEnd() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FShouldEnd;
}

uint32_t TMThread::GetId() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FAlive ? FId : 0;
}

void TMThread::SetPriority(int Value) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (Value == FPriority) return;
  if (FAlive) {
    int nice;
    if (!NiceOfPriority(Value, nice)) return;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(FId), BaseNice() + nice) != 0) return;
  }
  FPriority = Value;
}

int TMThread::GetPriority() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (FAlive) {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(FId));
    if (errno == 0) return PriorityOfNice(nice - BaseNice());
  }
  return FPriority;
}

bool TMThread::GetUse_beginthreadex() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FUse_beginthreadex;
}

void TMThread::SetUse_beginthreadex(bool Value) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (!FAlive) FUse_beginthreadex = Value;
}

void TMThread::SetAlive(bool Value) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (FId != 0 && FId == CurrentThreadId()) return;
  if (FAlive) {
    if (!Value) FShouldEnd = true;
    return;
  }
  if (!Value) return;
  FShouldEnd = false;
  CloseThreadHandle();

  auto handshake = std::make_shared<StartHandshake>();
  auto* start = new WorkerStart{this, handshake};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  size_t defaultSize = 0;
  pthread_attr_getstacksize(&attr, &defaultSize);
  if (StackSize > defaultSize) pthread_attr_setstacksize(&attr, StackSize);
  FExited = false;
  int rc = pthread_create(&FHandle, &attr, &TMThread::WorkerRoutine, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    FExited = true;
    FId = 0;
    errno = rc;
    EMThreadError::Generate(502, "CreateThread");
  }
  FHasHandle = true;
  {
    std::unique_lock<std::mutex> lk(handshake->m);
    handshake->cv.wait(lk, [&] { return handshake->ready; });
    FId = handshake->id;
  }
  FAlive = true;
}

void* TMThread::WorkerRoutine(void* AArg) {
  std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(AArg));
  TMThread* self = start->thread;
  {
    std::lock_guard<std::mutex> lk(start->handshake->m);
    start->handshake->id = CurrentThreadId();
    start->handshake->ready = true;
  }
  start->handshake->cv.notify_all();
  start.reset();
  self->RunWorker();
  return nullptr;
}

void TMThread::RunWorker() {
  EMThreadError* failure = nullptr;
  try {
    if (OnProcedure) OnProcedure(this);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    try {
      failure = new EMThreadError(501, &e);
    } catch (...) {
      failure = nullptr;
    }
  } catch (...) {
    try {
      failure = new EMThreadError(501, nullptr);
    } catch (...) {
      failure = nullptr;
    }
  }
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    delete FExitError;
    FExitError = failure;
    FAlive = false;
  }
  FExited = true;
}

void TMThread::CloseThreadHandle() {
  if (!FHasHandle) return;
  FHasHandle = false;
  for (int i = 0; i < 10 && !FExited; ++i) Sleep100();
  // The worker has left its handler when no run is alive, so joining waits
  // only for its last few instructions.
  pthread_join(FHandle, nullptr);
}

bool TMThread::ShowExitError(bool AWrapper) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (FAlive || !FExitError) return false;
  std::unique_ptr<EMThreadError> kept(FExitError);
  FExitError = nullptr;
  if (AWrapper)
    EMException::ShowExceptionNow(kept.get());
  else
    EMException::ShowExceptionNow(kept->GetTopics(1));
  return true;
}

void TMThread::ThrowExitError() {
  std::unique_lock<std::recursive_mutex> g(FLock);
  if (FAlive || !FExitError) return;
  std::unique_ptr<EMThreadError> kept(FExitError);
  FExitError = nullptr;
  EMThreadError error(501, kept->GetTopics(1));
  kept.reset();
  g.unlock();
  throw error;
}

TMQueue::TMQueue(TComponent* AOwner) : TComponent(AOwner) {}

TMQueue::~TMQueue() {
  try {
    ClearAll();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

void TMQueue::Put(void* AData, int AReceiverId) {
  if (!AData) return;
  std::lock_guard<std::recursive_mutex> g(FLock);
  FList.push_back({AReceiverId, AData});
}

void* TMQueue::Get(int AReceiverId) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (it->ReceiverId == AReceiverId) {
      void* data = it->Data;
      FList.erase(it);
      return data;
    }
  return nullptr;
}

void* TMQueue::GetAny() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  if (FList.empty()) return nullptr;
  void* data = FList.front().Data;
  FList.pop_front();
  return data;
}

int TMQueue::Count(int AReceiverId) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  int n = 0;
  for (const auto& node : FList)
    if (node.ReceiverId == AReceiverId) ++n;
  return n;
}

int TMQueue::CountAll() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return static_cast<int>(FList.size());
}

void TMQueue::Clear(int AReceiverId) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  for (auto it = FList.begin(); it != FList.end();) {
    if (it->ReceiverId != AReceiverId) {
      ++it;
      continue;
    }
    TMQueueNode node = *it;
    if (OnDeleteData) OnDeleteData(this, node.Data, node.ReceiverId);
    it = FList.erase(it);
  }
}

void TMQueue::ClearAll() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  while (!FList.empty()) {
    TMQueueNode node = FList.front();
    if (OnDeleteData) OnDeleteData(this, node.Data, node.ReceiverId);
    FList.pop_front();
  }
}
