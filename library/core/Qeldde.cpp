#include "library/core/Qeldde.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "library/core/Mfierror.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"

// The conversation protocol: frames of a 32-bit length, then a type, a
// sequence number, one integer and three texts (each a 32-bit length and its
// bytes). A client's transaction is answered by a reply with its sequence
// number; advise data flows from the server unasked and is acknowledged.
namespace {

enum MsgType : uint8_t {
  mtConnect = 1,
  mtRequest = 2,
  mtExecute = 3,
  mtPoke = 4,
  mtAdvStart = 5,
  mtAdvStop = 6,
  mtReply = 7,
  mtAdvData = 8,
  mtAdvAck = 9,
};

constexpr uint32_t MaxFrame = 64u << 20;
constexpr int32_t XTYPF_NODATA = 4;
constexpr int32_t XTYPF_ACKREQ = 8;

struct Msg {
  uint8_t type = 0;
  uint32_t seq = 0;
  int32_t arg = 0;
  std::string s1, s2, s3;
};

void Put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint32_t Get32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

bool SendAll(int fd, const std::string& b) {
  size_t done = 0;
  while (done < b.size()) {
    ssize_t n = send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool RecvAll(int fd, char* p, size_t size) {
  while (size > 0) {
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendMsg(int fd, const Msg& m) {
  std::string body;
  body += static_cast<char>(m.type);
  Put32(body, m.seq);
  Put32(body, static_cast<uint32_t>(m.arg));
  for (const std::string* s : {&m.s1, &m.s2, &m.s3}) {
    Put32(body, static_cast<uint32_t>(s->size()));
    body += *s;
  }
  std::string frame;
  Put32(frame, static_cast<uint32_t>(body.size()));
  return SendAll(fd, frame + body);
}

bool RecvMsg(int fd, Msg& m) {
  char head[4];
  if (!RecvAll(fd, head, 4)) return false;
  uint32_t len = Get32(head);
  if (len < 9 + 12 || len > MaxFrame) return false;
  std::string body(len, '\0');
  if (!RecvAll(fd, body.data(), len)) return false;
  m.type = static_cast<uint8_t>(body[0]);
  m.seq = Get32(&body[1]);
  m.arg = static_cast<int32_t>(Get32(&body[5]));
  size_t pos = 9;
  for (std::string* s : {&m.s1, &m.s2, &m.s3}) {
    if (pos + 4 > len) return false;
    uint32_t n = Get32(&body[pos]);
    pos += 4;
    if (n > len - pos) return false;
    s->assign(body, pos, n);
    pos += n;
  }
  return true;
}

std::string UpperTrim(const std::string& s) { return AnsiUpperCase(Trim(s)); }

std::string UpToNul(const std::string& s) {
  size_t nul = s.find('\0');
  return nul == std::string::npos ? s : s.substr(0, nul);
}

// The folder of the service sockets: the user's runtime folder, else a
// private folder in the temporary folder. Anyone can create that name in the
// temporary folder before us, to read our conversations or plant a server of
// their own, so the folder is used only when it is a folder of this user that
// no one else may enter (lstat: a symbolic link is refused, not followed).
std::string SocketFolder() {
  const char* xdg = getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (xdg && *xdg && DirectoryExists(xdg))
    dir = IncludeTrailingPathDelimiter(xdg) + "hlvdde";
  else
    dir = GetTempPath() + "hlvdde-" + std::to_string(getuid());
  // The umask may have taken bits we need from the new folder.
  if (mkdir(dir.c_str(), 0700) == 0) chmod(dir.c_str(), 0700);
  struct stat st;
  std::string problem;
  if (lstat(dir.c_str(), &st) != 0)
    problem = strerror(errno);
  else if (!S_ISDIR(st.st_mode))
    problem = "nie jest folderem";
  else if (st.st_uid != geteuid())
    problem = "należy do innego użytkownika";
  else if ((st.st_mode & 07777) != 0700)
    problem = "ma prawa inne niż 0700";
  if (!problem.empty()) throw Exception("Folder gniazd DDE \"" + dir + "\" odrzucony: " + problem);
  return dir;
}

// Service names are compared upper-cased; the socket's name spells the
// upper-cased name in hex so that any character is safe in a file name.
std::string SocketPath(const std::string& service) {
  std::string name = UpperTrim(service);
  std::string hex;
  static const char digits[] = "0123456789abcdef";
  for (unsigned char c : name) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return SocketFolder() + "/" + hex + ".sock";
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool IsSerious(uint32_t e) {
  return e == DMLERR_DLL_NOT_INITIALIZED || e == DMLERR_NO_CONV_ESTABLISHED ||
         e == DMLERR_POSTMSG_FAILED || e == DMLERR_SERVER_DIED || e == DMLERR_SYS_ERROR ||
         e == DMLERR_UNFOUND_QUEUE_ID;
}

// Every connected client, found by its conversation.
std::recursive_mutex ClientsLock;
std::vector<TMDDEClient*>* Clients = nullptr;

std::mutex ServerLock;
TMDDEServer* TheActiveServer = nullptr;

}  // namespace

// ------------------------------------------------------------------ client

struct TMDDEConversation {
  TMDDEClient* Owner = nullptr;
  int Fd = -1;
  std::thread Reader;
  std::mutex M;
  std::condition_variable Cv;
  std::mutex SendLock;
  std::set<uint32_t> Waiting;
  std::map<uint32_t, Msg> Replies;
  uint32_t NextSeq = 1;
  bool Lost = false;
  bool Closing = false;

  bool Send(const Msg& m) {
    std::lock_guard<std::mutex> g(SendLock);
    return SendMsg(Fd, m);
  }

  static void ReaderLoop(std::shared_ptr<TMDDEConversation> self);
};

void TMDDEConversation::ReaderLoop(std::shared_ptr<TMDDEConversation> self) {
  Msg m;
  while (RecvMsg(self->Fd, m)) {
    if (m.type == mtReply) {
      std::lock_guard<std::mutex> g(self->M);
      if (self->Waiting.count(m.seq)) {
        self->Replies[m.seq] = m;
        self->Cv.notify_all();
      }
    } else if (m.type == mtAdvData) {
      TMDDEClient* client = nullptr;
      {
        std::lock_guard<std::recursive_mutex> g(ClientsLock);
        if (!self->Closing) client = self->Owner;
      }
      EMDDEResult result = ddrNotProcessed;
      if (client) {
        std::string topic = UpperTrim(m.s1);
        std::string own = client->GetTopicName();
        if (own.empty() || AnsiUpperCase(own) == topic) {
          if (client->OnAdvise) {
            result = ddrAck;
            client->OnAdvise(client, result, Trim(m.s2), UpToNul(m.s3), m.arg != 0);
          }
        }
      }
      Msg ack;
      ack.type = mtAdvAck;
      ack.seq = m.seq;
      ack.arg = result == ddrAck ? 0 : result == ddrBusy ? 1 : 2;
      self->Send(ack);
    }
  }
  // The server ended the conversation: the client hears of it as a
  // disconnect, unless the client is closing it itself.
  TMDDEClient* owner = nullptr;
  {
    std::lock_guard<std::recursive_mutex> g(ClientsLock);
    std::lock_guard<std::mutex> gm(self->M);
    self->Lost = true;
    self->Cv.notify_all();
    if (!self->Closing) {
      self->Closing = true;
      owner = self->Owner;
      if (owner && owner->FConv == self) {
        owner->FConv.reset();
        if (Clients) {
          Clients->erase(std::remove(Clients->begin(), Clients->end(), owner), Clients->end());
          if (Clients->empty()) {
            delete Clients;
            Clients = nullptr;
          }
        }
      }
      self->Reader.detach();
    }
  }
  if (owner) {
    close(self->Fd);
    self->Fd = -1;
    if (owner->OnAfterConnectChange) owner->OnAfterConnectChange(owner);
  }
}

TMDDEClient::TMDDEClient(TComponent* AOwner) : TComponent(AOwner) {}

TMDDEClient::~TMDDEClient() {
  if (FInitResult == 0) {
    try {
      SetConnected(false);
    } catch (...) {
      // A destructor must not raise: the object goes either way.
    }
  }
}

void TMDDEClient::CheckInitialized() {
  if (FInitResult != 0) throw EMDDEError(false, 301, FInitResult, nullptr);
}

bool TMDDEClient::GetConnected() const {
  std::lock_guard<std::recursive_mutex> g(ClientsLock);
  return FConv != nullptr;
}

std::string TMDDEClient::GetServiceName() const { return Trim(FServiceName); }
std::string TMDDEClient::GetTopicName() const { return Trim(FTopicName); }

void TMDDEClient::SetServiceName(const std::string& Value) {
  if (GetConnected()) throw EMDDEError(false, 303, 0, nullptr);
  FServiceName = Value;
}

void TMDDEClient::SetTopicName(const std::string& Value) {
  if (GetConnected()) throw EMDDEError(false, 303, 0, nullptr);
  FTopicName = Value;
}

int TMDDEClient::GetTimeout() const { return std::clamp(Timeout, 100, 60000); }

TMDDEClient* TMDDEClient::Handle2Client(HCONV AConv) {
  std::lock_guard<std::recursive_mutex> g(ClientsLock);
  if (!Clients || AConv == 0) return nullptr;
  for (TMDDEClient* c : *Clients)
    if (reinterpret_cast<HCONV>(c->FConv.get()) == AConv) return c;
  return nullptr;
}

void TMDDEClient::SetHandle(HCONV AConv) {
  std::lock_guard<std::recursive_mutex> g(ClientsLock);
  if (AConv) {
    if (!Clients) Clients = new std::vector<TMDDEClient*>();
    if (std::find(Clients->begin(), Clients->end(), this) == Clients->end())
      Clients->push_back(this);
  } else if (Clients) {
    Clients->erase(std::remove(Clients->begin(), Clients->end(), this), Clients->end());
    if (Clients->empty()) {
      delete Clients;
      Clients = nullptr;
    }
  }
}

void TMDDEClient::SetConnected(bool Value) {
  if (Value == GetConnected()) return;
  if (Value) {
    CheckInitialized();
    std::string path;
    try {
      path = SocketPath(GetServiceName());
    } catch (const Exception& e) {
      throw EMDDEError(false, 302, DMLERR_NO_CONV_ESTABLISHED, &e);
    }
    sockaddr_un addr;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = fd >= 0 && MakeAddress(path, addr) &&
              connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (ok) {
      Msg m;
      m.type = mtConnect;
      m.s1 = GetServiceName();
      m.s2 = GetTopicName();
      ok = SendMsg(fd, m);
      pollfd p{fd, POLLIN, 0};
      ok = ok && poll(&p, 1, GetTimeout()) == 1;
      Msg reply;
      ok = ok && RecvMsg(fd, reply) && reply.type == mtReply && reply.arg != 0;
    }
    if (!ok) {
      if (fd >= 0) close(fd);
      throw EMDDEError(false, 302, DMLERR_NO_CONV_ESTABLISHED, nullptr);
    }
    auto conv = std::make_shared<TMDDEConversation>();
    conv->Owner = this;
    conv->Fd = fd;
    {
      std::lock_guard<std::recursive_mutex> g(ClientsLock);
      FConv = conv;
      SetHandle(reinterpret_cast<HCONV>(conv.get()));
      conv->Reader = std::thread(&TMDDEConversation::ReaderLoop, conv);
    }
  } else {
    std::shared_ptr<TMDDEConversation> conv;
    {
      std::lock_guard<std::recursive_mutex> g(ClientsLock);
      conv = FConv;
      if (!conv) return;
      {
        std::lock_guard<std::mutex> gm(conv->M);
        conv->Closing = true;
      }
      FConv.reset();
      SetHandle(0);
    }
    shutdown(conv->Fd, SHUT_RDWR);
    if (conv->Reader.joinable()) {
      if (conv->Reader.get_id() == std::this_thread::get_id())
        conv->Reader.detach();
      else
        conv->Reader.join();
    }
    close(conv->Fd);
    conv->Fd = -1;
  }
  if (OnAfterConnectChange) OnAfterConnectChange(this);
}

void TMDDEClient::DisconnectIfSerious(uint32_t AError) {
  if (IsSerious(AError)) SetConnected(false);
}

std::string TMDDEClient::Transaction(int AType, int ACode, uint32_t ATimeoutError, int32_t AArg,
                                     const std::string& A1, const std::string& A2) {
  std::shared_ptr<TMDDEConversation> conv;
  {
    std::lock_guard<std::recursive_mutex> g(ClientsLock);
    conv = FConv;
  }
  if (!conv) throw EMDDEError(false, 304, 0, nullptr);
  Msg m;
  m.type = static_cast<uint8_t>(AType);
  m.arg = AArg;
  m.s1 = A1;
  m.s2 = A2;
  {
    std::lock_guard<std::mutex> g(conv->M);
    m.seq = conv->NextSeq++;
    conv->Waiting.insert(m.seq);
  }
  uint32_t error = DMLERR_NO_ERROR;
  Msg reply;
  if (!conv->Send(m)) {
    error = DMLERR_POSTMSG_FAILED;
  } else {
    std::unique_lock<std::mutex> lk(conv->M);
    bool got = conv->Cv.wait_for(lk, std::chrono::milliseconds(GetTimeout()), [&] {
      return conv->Replies.count(m.seq) > 0 || conv->Lost;
    });
    if (conv->Replies.count(m.seq)) {
      reply = conv->Replies[m.seq];
      conv->Replies.erase(m.seq);
    } else {
      error = got ? DMLERR_SERVER_DIED : ATimeoutError;
    }
  }
  {
    std::lock_guard<std::mutex> g(conv->M);
    conv->Waiting.erase(m.seq);
    conv->Replies.erase(m.seq);
  }
  if (error == DMLERR_NO_ERROR) {
    switch (AType) {
      case mtExecute:
      case mtPoke:
        if (reply.arg == 1)
          error = DMLERR_BUSY;
        else if (reply.arg != 0)
          error = DMLERR_NOTPROCESSED;
        break;
      default:
        if (reply.arg == 0) error = DMLERR_NOTPROCESSED;
        break;
    }
  }
  if (error != DMLERR_NO_ERROR) {
    DisconnectIfSerious(error);
    throw EMDDEError(false, ACode, error, nullptr);
  }
  return reply.s1;
}

std::string TMDDEClient::Request(const std::string& AItem) {
  return UpToNul(Transaction(mtRequest, 305, DMLERR_DATAACKTIMEOUT, 0, Trim(AItem), ""));
}

void TMDDEClient::Execute(const std::string& ACommand) {
  Transaction(mtExecute, 306, DMLERR_EXECACKTIMEOUT, 0, UpToNul(ACommand), "");
}

void TMDDEClient::Poke(const std::string& AData, const std::string& AItem) {
  Transaction(mtPoke, 307, DMLERR_POKEACKTIMEOUT, 0, Trim(AItem), UpToNul(AData));
}

void TMDDEClient::StartAdviseLoop(const std::string& AItem, bool AAckEach, bool AWithData) {
  int32_t flags = 0;
  if (AAckEach) flags |= XTYPF_ACKREQ;
  if (!AWithData) flags |= XTYPF_NODATA;
  Transaction(mtAdvStart, 308, DMLERR_ADVACKTIMEOUT, flags, Trim(AItem), "");
}

void TMDDEClient::StopAdviseLoop(const std::string& AItem) {
  Transaction(mtAdvStop, 309, DMLERR_UNADVACKTIMEOUT, 0, Trim(AItem), "");
}

void TMDDEClient::RunServer(const std::string& ACommandLine) {
  TChildProcess process;
  process.Start(ACommandLine, std::string(), false);
}

// ------------------------------------------------------------------ server

struct TMDDEServerState {
  struct Link {
    std::string Item;  // upper-cased
    int32_t Flags;
    // With XTYPF_ACKREQ the next update waits for the client's
    // acknowledgement of the last one; changes meanwhile send one update.
    bool Waiting = false;
    bool Pending = false;
    uint32_t LastSeq = 0;
    std::string Name;  // as the client gave it
  };
  struct Conn {
    int Fd = -1;
    bool Connected = false;
    std::string Topic;
    std::vector<Link> Links;
    std::mutex SendLock;
  };

  TMDDEServer* Owner = nullptr;
  std::string Path;
  int ListenFd = -1;
  int LockFd = -1;
  int Wake[2] = {-1, -1};
  std::thread Thread;
  std::recursive_mutex M;  // connections, links and the events
  std::vector<std::unique_ptr<Conn>> Conns;
  uint32_t AdviseSeq = 1;

  void Run();
  void Handle(Conn& c, const Msg& m);
  void SendAdvise(Conn& c, Link& link, const std::string& item);
  static void Reply(Conn& c, uint32_t seq, int32_t arg, const std::string& data = std::string()) {
    Msg r;
    r.type = mtReply;
    r.seq = seq;
    r.arg = arg;
    r.s1 = data;
    std::lock_guard<std::mutex> g(c.SendLock);
    SendMsg(c.Fd, r);
  }
  void Stop();
};

void TMDDEServerState::Run() {
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({Wake[0], POLLIN, 0});
    fds.push_back({ListenFd, POLLIN, 0});
    {
      std::lock_guard<std::recursive_mutex> g(M);
      for (auto& c : Conns) fds.push_back({c->Fd, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[1].revents & POLLIN) {
      int fd = accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        std::lock_guard<std::recursive_mutex> g(M);
        auto c = std::make_unique<Conn>();
        c->Fd = fd;
        Conns.push_back(std::move(c));
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      std::lock_guard<std::recursive_mutex> g(M);
      auto it = std::find_if(Conns.begin(), Conns.end(),
                             [&](const std::unique_ptr<Conn>& c) { return c->Fd == fds[i].fd; });
      if (it == Conns.end()) continue;
      Msg m;
      bool keep = (fds[i].revents & POLLIN) && RecvMsg((*it)->Fd, m);
      if (keep) {
        Handle(**it, m);
        keep = (*it)->Fd >= 0;
      }
      if (!keep) {
        if ((*it)->Fd >= 0) close((*it)->Fd);
        Conns.erase(it);
      }
    }
  }
}

void TMDDEServerState::Handle(Conn& c, const Msg& m) {
  TMDDEServer* s = Owner;
  std::string item = Trim(m.s1);
  try {
    if (m.type == mtConnect) {
      bool result = false;
      if (UpperTrim(m.s1) == AnsiUpperCase(s->GetServiceName()) && s->OnConnect)
        s->OnConnect(s, result, Trim(m.s2));
      Reply(c, m.seq, result ? 1 : 0);
      if (result) {
        c.Connected = true;
        c.Topic = Trim(m.s2);
      } else {
        close(c.Fd);
        c.Fd = -1;
      }
      return;
    }
    if (!c.Connected) {
      close(c.Fd);
      c.Fd = -1;
      return;
    }
    switch (m.type) {
      case mtRequest: {
        bool result = false;
        std::string data;
        if (s->OnRequest) s->OnRequest(s, result, data, c.Topic, item);
        Reply(c, m.seq, result ? 1 : 0, data);
        break;
      }
      case mtExecute: {
        EMDDEResult result = ddrNotProcessed;
        if (s->OnExecute) s->OnExecute(s, result, c.Topic, m.s1);
        Reply(c, m.seq, result);
        break;
      }
      case mtPoke: {
        EMDDEResult result = ddrNotProcessed;
        if (s->OnPoke) s->OnPoke(s, result, c.Topic, item, m.s2);
        Reply(c, m.seq, result);
        break;
      }
      case mtAdvStart: {
        bool result = false;
        if (s->OnAdvLoopStart) s->OnAdvLoopStart(s, result, c.Topic, item);
        if (result) {
          std::string key = AnsiUpperCase(item);
          auto it = std::find_if(c.Links.begin(), c.Links.end(),
                                 [&](const Link& l) { return l.Item == key; });
          if (it == c.Links.end())
            c.Links.push_back({key, m.arg, false, false, 0, item});
          else
            it->Flags = m.arg;
        }
        Reply(c, m.seq, result ? 1 : 0);
        break;
      }
      case mtAdvStop: {
        bool result = false;
        if (s->OnAdvLoopStop) s->OnAdvLoopStop(s, result, c.Topic, item);
        std::string key = AnsiUpperCase(item);
        c.Links.erase(std::remove_if(c.Links.begin(), c.Links.end(),
                                     [&](const Link& l) { return l.Item == key; }),
                      c.Links.end());
        Reply(c, m.seq, result ? 1 : 0);
        break;
      }
      case mtAdvAck:
        for (Link& link : c.Links)
          if (link.Waiting && link.LastSeq == m.seq) {
            link.Waiting = false;
            if (link.Pending) {
              link.Pending = false;
              SendAdvise(c, link, link.Name);
            }
          }
        break;
      default:
        break;
    }
  } catch (...) {
    // A failing event is the server's answer "not processed".
    if (m.type != mtAdvAck && c.Fd >= 0) Reply(c, m.seq, m.type == mtExecute || m.type == mtPoke ? 2 : 0);
  }
}

void TMDDEServerState::Stop() {
  if (Wake[1] >= 0) {
    char b = 'q';
    ssize_t ignored = write(Wake[1], &b, 1);
    (void)ignored;
  }
  if (Thread.joinable()) Thread.join();
  for (auto& c : Conns)
    if (c->Fd >= 0) close(c->Fd);
  Conns.clear();
  if (ListenFd >= 0) {
    close(ListenFd);
    unlink(Path.c_str());
  }
  if (LockFd >= 0) close(LockFd);
  for (int fd : Wake)
    if (fd >= 0) close(fd);
  ListenFd = LockFd = Wake[0] = Wake[1] = -1;
}

TMDDEServer::TMDDEServer(TComponent* AOwner) : TComponent(AOwner) {}

TMDDEServer::~TMDDEServer() {
  if (FInitResult == 0) {
    try {
      SetRegistered(false);
    } catch (...) {
      // A destructor must not raise: the object goes either way.
    }
  }
}

void TMDDEServer::CheckInitialized() {
  if (FInitResult != 0) throw EMDDEError(true, 301, FInitResult, nullptr);
}

TMDDEServer* TMDDEServer::ActiveServer() {
  std::lock_guard<std::mutex> g(ServerLock);
  return TheActiveServer;
}

bool TMDDEServer::GetRegistered() const { return ActiveServer() == this; }

std::string TMDDEServer::GetServiceName() const { return Trim(FServiceName); }

void TMDDEServer::SetServiceName(const std::string& Value) {
  if (GetRegistered()) throw EMDDEError(true, 323, 0, nullptr);
  FServiceName = Value;
}

void TMDDEServer::SetRegistered(bool Value) {
  if (Value == GetRegistered()) return;
  if (Value) {
    CheckInitialized();
    {
      std::lock_guard<std::mutex> g(ServerLock);
      if (TheActiveServer) throw EMDDEError(true, 321, 0, nullptr);
    }
    auto state = std::make_unique<TMDDEServerState>();
    state->Owner = this;
    try {
      state->Path = SocketPath(GetServiceName());
    } catch (const Exception& e) {
      throw EMDDEError(true, 322, DMLERR_SYS_ERROR, &e);
    }
    uint32_t error = DMLERR_NO_ERROR;
    sockaddr_un addr;
    if (GetServiceName().empty() || !MakeAddress(state->Path, addr)) {
      error = DMLERR_INVALIDPARAMETER;
    } else {
      // One server per service name on the machine: the lock beside the
      // socket is held while it is registered, and a socket left by a
      // program that died is replaced.
      state->LockFd = open((state->Path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (state->LockFd < 0)
        error = DMLERR_SYS_ERROR;
      else if (flock(state->LockFd, LOCK_EX | LOCK_NB) != 0)
        error = DMLERR_DLL_USAGE;
      else {
        unlink(state->Path.c_str());
        state->ListenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (state->ListenFd < 0 ||
            bind(state->ListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(state->ListenFd, 16) != 0 || pipe2(state->Wake, O_CLOEXEC) != 0)
          error = DMLERR_SYS_ERROR;
      }
    }
    if (error != DMLERR_NO_ERROR) {
      state->Stop();
      throw EMDDEError(true, 322, error, nullptr);
    }
    FState = state.release();
    {
      std::lock_guard<std::mutex> g(ServerLock);
      TheActiveServer = this;
    }
    FState->Thread = std::thread(&TMDDEServerState::Run, FState);
  } else {
    {
      std::lock_guard<std::mutex> g(ServerLock);
      if (TheActiveServer == this) TheActiveServer = nullptr;
    }
    if (FState) {
      FState->Stop();
      delete FState;
      FState = nullptr;
    }
  }
}

void TMDDEServer::PostAdvise(const std::string& ATopic, const std::string& AItem) {
  if (!GetRegistered()) throw EMDDEError(true, 324, 0, nullptr);
  if (!FState || FState->ListenFd < 0) throw EMDDEError(true, 325, DMLERR_SYS_ERROR, nullptr);
  std::string topic = Trim(ATopic);
  std::string item = Trim(AItem);
  std::lock_guard<std::recursive_mutex> g(FState->M);
  for (auto& c : FState->Conns) {
    if (!c->Connected || c->Fd < 0) continue;
    if (AnsiUpperCase(c->Topic) != AnsiUpperCase(topic)) continue;
    for (auto& link : c->Links) {
      if (link.Item != AnsiUpperCase(item)) continue;
      if (link.Waiting)
        link.Pending = true;
      else
        FState->SendAdvise(*c, link, item);
    }
  }
}

void TMDDEServerState::SendAdvise(Conn& c, Link& link, const std::string& item) {
  Msg m;
  m.type = mtAdvData;
  m.seq = AdviseSeq++;
  m.s1 = c.Topic;
  m.s2 = item;
  if (!(link.Flags & XTYPF_NODATA)) {
    bool result = false;
    std::string data;
    if (Owner->OnRequest) Owner->OnRequest(Owner, result, data, c.Topic, item);
    if (!result) return;
    m.arg = 1;
    m.s3 = data;
  }
  if (link.Flags & XTYPF_ACKREQ) {
    link.Waiting = true;
    link.LastSeq = m.seq;
  }
  std::lock_guard<std::mutex> g(c.SendLock);
  SendMsg(c.Fd, m);
}
