// Worker thread with a stop protocol and a kept failure, and the locked queue
// through which a worker and its owner exchange data.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

#include "platform/rtl/Classes.h"

class EMThreadError;
class TMThread;

using TMThreadProcedure = std::function<void(TMThread* Sender)>;

class TMThread : public TComponent {
public:
  explicit TMThread(TComponent* AOwner);
  ~TMThread() override;

  bool GetAlive();
  void SetAlive(bool Value);
  bool GetShouldEnd();
  uint32_t GetId();
  int GetPriority();
  void SetPriority(int Value);
  bool GetUse_beginthreadex();
  void SetUse_beginthreadex(bool Value);

  // Reports the failure with which the last run ended: the thread error itself
  // (AWrapper true) or its cause. True when there was one.
  bool ShowExitError(bool AWrapper);
  void ThrowExitError();

  // Asks the worker to end and waits until it has, looking every PauseMs.
  // A window thread that waits runs meanwhile the window calls the worker
  // makes (SendMessage, SetTimer, ...), which wait for that thread. Called
  // by the worker itself it returns at once.
  void StopAndWait(int PauseMs);

  // Stack given to the worker: never less than the system's default, as on
  // Windows, where this size is only the stack's first commitment.
  uint32_t StackSize = 4096;
  TMThreadProcedure OnProcedure;

protected:
  void CloseThreadHandle();

private:
  static void* WorkerRoutine(void* AArg);
  void RunWorker();

  std::recursive_mutex FLock;
  EMThreadError* FExitError = nullptr;
  pthread_t FHandle{};
  bool FHasHandle = false;
  std::atomic<bool> FExited{true};
  uint32_t FId = 0;
  bool FShouldEnd = false;
  int FPriority = 0;
  bool FAlive = false;
  bool FUse_beginthreadex = false;
};

using TMQueueDeleteDataEvent = std::function<void(class TMQueue* Sender, void* Data, int ReceiverId)>;

struct TMQueueNode {
  int ReceiverId;
  void* Data;
};

class TMQueue : public TComponent {
public:
  explicit TMQueue(TComponent* AOwner);
  ~TMQueue() override;

  void Put(void* AData, int AReceiverId);
  void* Get(int AReceiverId);
  void* GetAny();
  int Count(int AReceiverId);
  int CountAll();
  void Clear(int AReceiverId);
  void ClearAll();

  TMQueueDeleteDataEvent OnDeleteData;

private:
  std::recursive_mutex FLock;
  std::list<TMQueueNode> FList;
};
