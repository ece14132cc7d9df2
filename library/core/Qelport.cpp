#include "library/core/Qelport.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "library/core/Mfierror.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

const uint32_t Rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                          19200, 38400, 56000, 57600, 115200, 128000, 256000};
const char* const RateTexts[] = {"110",   "300",   "600",   "1200",   "2400",
                                 "4800",  "9600",  "14400", "19200",  "38400",
                                 "56000", "57600", "115200", "128000", "256000"};
const char* const ParityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
const char* const StopBitTexts[] = {"1.0", "1.5", "2.0"};
const char* const ByteSizeTexts[] = {"5", "6", "7", "8"};

// The rates a terminal names with a constant; the others go through BOTHER.
struct RateCode {
  uint32_t rate;
  unsigned code;
};
const RateCode RateCodes[] = {{110, B110},     {300, B300},       {600, B600},
                              {1200, B1200},   {2400, B2400},     {4800, B4800},
                              {9600, B9600},   {19200, B19200},   {38400, B38400},
                              {57600, B57600}, {115200, B115200}, {230400, B230400}};

using Clock = std::chrono::steady_clock;

int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left < 0) return 0;
  if (left > 0x7FFFFFFF) return 0x7FFFFFFF;
  return static_cast<int>(left);
}

[[noreturn]] void RaisePort(int code, const std::string& port, const char* api, int err) {
  SetLastError(err);
  errno = err;
  EMPortError::Generate(code, port, api);
  throw EMPortError(code, port, nullptr);  // not reached: Generate raises
}

}  // namespace

TMSerialPort::TMSerialPort(TComponent* AOwner) : TComponent(AOwner) {}

TMSerialPort::~TMSerialPort() {
  try {
    SetActive(false);
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

std::string TMSerialPort::DevicePath(const std::string& APortName) {
  std::string name = Trim(APortName);
  std::string bare = name;
  if (bare.rfind("\\\\.\\", 0) == 0) bare = bare.substr(4);
  if (bare.size() > 3 && UpperCase(bare.substr(0, 3)) == "COM") {
    bool digits = true;
    for (size_t i = 3; i < bare.size(); ++i)
      if (bare[i] < '0' || bare[i] > '9') digits = false;
    if (digits) {
      // The device that stands for a COM name, per user first.
      for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        try {
          TRegistry reg(KEY_READ);
          reg.SetRootKey(root);
          if (reg.OpenKeyReadOnly("\\SOFTWARE\\DRAVIK\\HLVWin\\Porty") &&
              reg.GetDataType(UpperCase(bare)) == rdString) {
            std::string device = Trim(reg.ReadString(UpperCase(bare)));
            if (!device.empty()) return device;
          }
        } catch (const std::exception&) {
          // an unreadable store maps nothing
        }
      }
      int n = atoi(bare.c_str() + 3);
      if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
    }
  }
  return APortName;
}

void TMSerialPort::CheckClosed(const std::string& APortName) {
  if (GetActive()) throw EMPortError(401, APortName, nullptr);
}

void TMSerialPort::SetPortName(const std::string& Value) {
  CheckClosed(Value);
  FPortName = Value;
}

void TMSerialPort::SetBaudRate(TMBaudRate Value) {
  CheckClosed(FPortName);
  FBaudRate = Value;
}

void TMSerialPort::SetParity(TMParity Value) {
  CheckClosed(FPortName);
  FParity = Value;
}

void TMSerialPort::SetStopBits(TMStopBits Value) {
  CheckClosed(FPortName);
  FStopBits = Value;
}

void TMSerialPort::SetByteSize(TMByteSize Value) {
  CheckClosed(FPortName);
  FByteSize = Value;
}

void TMSerialPort::SetBufSize(int AIndex, int Value) {
  CheckClosed(FPortName);
  if (AIndex == 0)
    FInBufSize = Value;
  else
    FOutBufSize = Value;
}

int TMSerialPort::GetTo(int AIndex) const {
  if (AIndex < 0) AIndex = 0;
  return FTo[AIndex > 3 ? 4 : AIndex];
}

void TMSerialPort::SetTo(int AIndex, int Value) {
  CheckClosed(FPortName);
  if (AIndex < 0) AIndex = 0;
  FTo[AIndex > 3 ? 4 : AIndex] = Value;
}

void TMSerialPort::SetActive(bool Value) {
  if (Value == GetActive()) return;
  if (!Value) {
    ioctl(FFd, TCFLSH, TCIOFLUSH);
    close(FFd);
    FFd = -1;
    return;
  }
  std::string path = DevicePath(FPortName);
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaisePort(403, FPortName, "CreateFile", errno);
  // No sharing: a second opening, here or in another program, is refused.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno == EWOULDBLOCK ? EBUSY : errno;
    close(fd);
    RaisePort(403, FPortName, "CreateFile", err);
  }
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) {
    int err = errno;
    close(fd);
    RaisePort(403, FPortName, "CreateFile", err);
  }
  FFd = fd;
  FDtrControl = DTR_CONTROL_ENABLE;
  FRtsControl = RTS_CONTROL_ENABLE;
  UstawDCB();
  UstawTimeouty();
  UstawDlugosciBuforow();
}

bool TMSerialPort::GetCommState(TDCB& ADCB) {
  struct termios2 t;
  if (FFd < 0) {
    errno = EBADF;
    return false;
  }
  if (ioctl(FFd, TCGETS2, &t) != 0) return false;
  ADCB = TDCB();
  ADCB.BaudRate = t.c_ospeed;
  switch (t.c_cflag & CSIZE) {
    case CS5: ADCB.ByteSize = 5; break;
    case CS6: ADCB.ByteSize = 6; break;
    case CS7: ADCB.ByteSize = 7; break;
    default: ADCB.ByteSize = 8; break;
  }
  if (!(t.c_cflag & PARENB))
    ADCB.Parity = NOPARITY;
  else if (t.c_cflag & CMSPAR)
    ADCB.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  else
    ADCB.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  ADCB.fParity = (t.c_iflag & INPCK) != 0;
  if (t.c_cflag & CSTOPB)
    ADCB.StopBits = ADCB.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
  else
    ADCB.StopBits = ONESTOPBIT;
  ADCB.fOutxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  ADCB.fOutX = (t.c_iflag & IXON) != 0;
  ADCB.fInX = (t.c_iflag & IXOFF) != 0;
  ADCB.XonChar = static_cast<char>(t.c_cc[VSTART]);
  ADCB.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  ADCB.fDtrControl = FDtrControl;
  ADCB.fRtsControl = (t.c_cflag & CRTSCTS) ? static_cast<uint8_t>(RTS_CONTROL_HANDSHAKE) : FRtsControl;
  return true;
}

bool TMSerialPort::SetCommState(const TDCB& ADCB) {
  if (FFd < 0) {
    errno = EBADF;
    return false;
  }
  // What a terminal cannot carry is refused, as a driver refuses a block it
  // cannot apply: 1.5 stop bits exist only with 5 data bits.
  if (ADCB.ByteSize < 5 || ADCB.ByteSize > 8 || ADCB.Parity > SPACEPARITY ||
      ADCB.StopBits > TWOSTOPBITS || (ADCB.StopBits == ONE5STOPBITS && ADCB.ByteSize != 5) ||
      (ADCB.StopBits == TWOSTOPBITS && ADCB.ByteSize == 5) || ADCB.BaudRate == 0) {
    errno = EINVAL;
    return false;
  }
  struct termios2 t;
  if (ioctl(FFd, TCGETS2, &t) != 0) return false;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                 IXANY | INPCK);
  if (ADCB.fParity) t.c_iflag |= INPCK;
  if (ADCB.fOutX) t.c_iflag |= IXON;
  if (ADCB.fInX) t.c_iflag |= IXOFF;
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= CLOCAL | CREAD;
  static const unsigned sizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag |= sizes[ADCB.ByteSize - 5];
  switch (ADCB.Parity) {
    case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: t.c_cflag |= PARENB; break;
    case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (ADCB.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  if (ADCB.fOutxCtsFlow || ADCB.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_cc[VSTART] = static_cast<cc_t>(ADCB.XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(ADCB.XoffChar);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  unsigned code = BOTHER;
  for (const RateCode& rc : RateCodes)
    if (rc.rate == ADCB.BaudRate) code = rc.code;
  t.c_cflag |= code;
  t.c_ospeed = ADCB.BaudRate;
  t.c_ispeed = ADCB.BaudRate;
  if (ioctl(FFd, TCSETS2, &t) != 0) return false;
  // A driver that silently drops mark/space parity or cannot make the rate
  // would send wrong frames: read the settings back and refuse.
  struct termios2 back;
  if (ioctl(FFd, TCGETS2, &back) != 0) return false;
  uint32_t got = back.c_ospeed;
  uint32_t want = ADCB.BaudRate;
  if ((back.c_cflag & (PARENB | PARODD | CMSPAR | CSIZE | CSTOPB)) !=
          (t.c_cflag & (PARENB | PARODD | CMSPAR | CSIZE | CSTOPB)) ||
      (got > want ? got - want : want - got) * 100 > want * 3) {
    errno = EINVAL;
    return false;
  }
  uint8_t dtr = ADCB.fDtrControl == DTR_CONTROL_DISABLE ? DTR_CONTROL_DISABLE : DTR_CONTROL_ENABLE;
  if (dtr != FDtrControl) {
    int bit = TIOCM_DTR;
    if (ioctl(FFd, dtr == DTR_CONTROL_ENABLE ? TIOCMBIS : TIOCMBIC, &bit) != 0) return false;
    FDtrControl = dtr;
  }
  uint8_t rts = ADCB.fRtsControl;
  if (rts != RTS_CONTROL_HANDSHAKE && rts != FRtsControl) {
    int bit = TIOCM_RTS;
    if (ioctl(FFd, rts == RTS_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &bit) != 0) return false;
    FRtsControl = rts == RTS_CONTROL_DISABLE ? RTS_CONTROL_DISABLE : RTS_CONTROL_ENABLE;
  }
  return true;
}

void TMSerialPort::UstawDCB() {
  TDCB dcb;
  if (!GetCommState(dcb)) RaisePort(405, FPortName, "GetCommState", errno);
  dcb.BaudRate = Rates[FBaudRate <= br256000 ? FBaudRate : br__1200];
  static const uint8_t parities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
  dcb.Parity = parities[FParity <= parSpace ? FParity : parNone];
  static const uint8_t stops[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
  dcb.StopBits = stops[FStopBits <= sb2_0 ? FStopBits : sb1_0];
  dcb.ByteSize = static_cast<uint8_t>(5 + (FByteSize <= bs8 ? FByteSize : bs8));
  dcb.fOutxCtsFlow = false;
  dcb.fOutxDsrFlow = false;
  if (OnCOMPortDCBChange) OnCOMPortDCBChange(this, dcb);
  if (!SetCommState(dcb)) RaisePort(405, FPortName, "SetCommState", errno);
}

void TMSerialPort::UstawTimeouty() {
  // The time-outs are carried out by Receive and Transmit themselves.
  if (FFd < 0) RaisePort(406, FPortName, "SetCommTimeouts", EBADF);
}

void TMSerialPort::UstawDlugosciBuforow() {
  // A terminal keeps its own queues; sizes are only checked, as the driver
  // treats them as a recommendation.
  if (FFd < 0) RaisePort(407, FPortName, "SetupComm", EBADF);
  if (FInBufSize < 0 || FOutBufSize < 0) RaisePort(407, FPortName, "SetupComm", EINVAL);
}

void TMSerialPort::Receive(void* ABuffer, int ACount) {
  FBytesRead = 0;
  if (FFd < 0) RaisePort(408, FPortName, "ReadFile", EBADF);
  if (ACount <= 0) return;
  auto* buf = static_cast<char*>(ABuffer);
  const uint32_t interval = static_cast<uint32_t>(FTo[0]);
  const uint32_t multiplier = static_cast<uint32_t>(FTo[1]);
  const uint32_t constant = static_cast<uint32_t>(FTo[2]);
  auto readSome = [&]() -> bool {
    ssize_t n = read(FFd, buf + FBytesRead, static_cast<size_t>(ACount - FBytesRead));
    if (n > 0) {
      FBytesRead += static_cast<int>(n);
      return true;
    }
    // Nothing waiting reads as 0 bytes in raw mode; a lost device as an error.
    if (n == 0 || errno == EAGAIN || errno == EINTR) return false;
    RaisePort(408, FPortName, "ReadFile", errno);
  };
  if (interval == MAXDWORD && multiplier == 0 && constant == 0) {
    readSome();  // only what has arrived already
    return;
  }
  bool firstByteOnly = interval == MAXDWORD && multiplier == MAXDWORD && constant > 0 &&
                       constant < MAXDWORD;
  bool hasTotal = !firstByteOnly && (multiplier != 0 || constant != 0);
  Clock::time_point start = Clock::now();
  Clock::time_point deadline =
      firstByteOnly ? start + std::chrono::milliseconds(constant)
                    : start + std::chrono::milliseconds(static_cast<uint64_t>(multiplier) *
                                                            static_cast<uint64_t>(ACount) +
                                                        constant);
  Clock::time_point lastByte = start;
  while (FBytesRead < ACount) {
    int wait = -1;
    if (hasTotal || (firstByteOnly && FBytesRead == 0)) wait = MsUntil(deadline);
    bool byInterval = false;
    if (FBytesRead > 0 && interval != 0 && interval != MAXDWORD) {
      int w = MsUntil(lastByte + std::chrono::milliseconds(interval));
      if (wait < 0 || w < wait) {
        wait = w;
        byInterval = true;
      }
    }
    if (firstByteOnly && FBytesRead > 0) return;
    pollfd p{FFd, POLLIN, 0};
    int r = poll(&p, 1, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      RaisePort(408, FPortName, "ReadFile", errno);
    }
    if (r == 0) {
      (void)byInterval;
      return;  // a time-out ends the read with what came
    }
    if (readSome()) lastByte = Clock::now();
  }
}

void TMSerialPort::Transmit(const void* AData, int ACount, bool APurgeInputFirst) {
  FBytesWritten = 0;
  if (APurgeInputFirst && ioctl(FFd, TCFLSH, TCIFLUSH) != 0)
    RaisePort(409, FPortName, "PurgeComm", errno);
  if (FFd < 0) RaisePort(409, FPortName, "WriteFile", EBADF);
  if (ACount <= 0) return;
  const char* data = static_cast<const char*>(AData);
  const uint64_t total =
      static_cast<uint64_t>(static_cast<uint32_t>(FTo[3])) * static_cast<uint64_t>(ACount) +
      static_cast<uint32_t>(FTo[4]);
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(total);
  while (FBytesWritten < ACount) {
    ssize_t n = write(FFd, data + FBytesWritten, static_cast<size_t>(ACount - FBytesWritten));
    if (n > 0) {
      FBytesWritten += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) RaisePort(409, FPortName, "WriteFile", errno);
    pollfd p{FFd, POLLOUT, 0};
    int r = poll(&p, 1, total ? MsUntil(deadline) : -1);
    if (r == 0) return;
    if (r < 0 && errno != EINTR) RaisePort(409, FPortName, "WriteFile", errno);
  }
}

void TMSerialPort::Put(uint8_t AByte, bool APurgeInputFirst) { Transmit(&AByte, 1, APurgeInputFirst); }

uint8_t TMSerialPort::Get() {
  uint8_t b = 0;
  Receive(&b, 1);
  return FBytesRead > 0 ? b : 0;
}

void TMSerialPort::PurgeInputBuffer() {
  if (ioctl(FFd, TCFLSH, TCIFLUSH) != 0) RaisePort(410, FPortName, "PurgeComm", errno);
}

int TMSerialPort::GetBytesInInBuf() {
  int n = 0;
  if (ioctl(FFd, TIOCINQ, &n) != 0) RaisePort(404, FPortName, "ClearCommError", errno);
  return n;
}

int TMSerialPort::GetBytesInOutBuf() {
  int n = 0;
  if (ioctl(FFd, TIOCOUTQ, &n) != 0) RaisePort(412, FPortName, "ClearCommError", errno);
  return n;
}

bool TMSerialPort::ClearError(uint32_t& AErrors, TComStat& AStat) {
  AErrors = 0;
  AStat = TComStat();
  int in = 0, out = 0;
  if (FFd < 0 || ioctl(FFd, TIOCINQ, &in) != 0 || ioctl(FFd, TIOCOUTQ, &out) != 0) return false;
  AStat.cbInQue = static_cast<uint32_t>(in);
  AStat.cbOutQue = static_cast<uint32_t>(out);
  return true;
}

void TMSerialPort::SetRTS(bool AHigh) {
  TDCB dcb;
  if (!GetCommState(dcb)) RaisePort(405, FPortName, "GetCommState", errno);
  dcb.fRtsControl = AHigh ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  if (!SetCommState(dcb)) RaisePort(405, FPortName, "SetCommState", errno);
}

void TMSerialPort::SetDTR(bool AHigh) {
  TDCB dcb;
  if (!GetCommState(dcb)) RaisePort(405, FPortName, "GetCommState", errno);
  dcb.fDtrControl = AHigh ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  if (!SetCommState(dcb)) RaisePort(405, FPortName, "SetCommState", errno);
}

bool TMSerialPort::ModemStatus(int& AStatus) {
  AStatus = 0;
  return FFd >= 0 ? ioctl(FFd, TIOCMGET, &AStatus) == 0 : (errno = EBADF, false);
}

bool TMSerialPort::IsCTSHigh() {
  int s;
  if (!ModemStatus(s)) RaisePort(411, FPortName, "GetCommModemStatus", errno);
  return (s & TIOCM_CTS) != 0;
}

bool TMSerialPort::IsDSRHigh() {
  int s;
  if (!ModemStatus(s)) RaisePort(411, FPortName, "GetCommModemStatus", errno);
  return (s & TIOCM_DSR) != 0;
}

bool TMSerialPort::IsDCDHigh() {
  int s;
  if (!ModemStatus(s)) RaisePort(411, FPortName, "GetCommModemStatus", errno);
  return (s & TIOCM_CD) != 0;
}

// ------------------------------------------------------------ conversions

std::string TMSerialPort::BaudRate2String(TMBaudRate AValue) {
  return AValue <= br256000 ? RateTexts[AValue] : "1200";
}

TMBaudRate TMSerialPort::String2BaudRate(const std::string& AText, TMBaudRate ADefault) {
  std::string t = AnsiUpperCase(Trim(AText));
  for (int i = 0; i <= br256000; ++i)
    if (t == RateTexts[i]) return static_cast<TMBaudRate>(i);
  return ADefault;
}

void TMSerialPort::BaudRateStrings(TStrings* AList) {
  AList->Clear();
  for (const char* s : RateTexts) AList->Add(s);
}

std::string TMSerialPort::Parity2String(TMParity AValue) {
  return AValue <= parSpace ? ParityTexts[AValue] : "None";
}

TMParity TMSerialPort::String2Parity(const std::string& AText, TMParity ADefault) {
  std::string t = AnsiUpperCase(Trim(AText));
  if (t.empty()) return ADefault;
  switch (t[0]) {
    case 'N': return parNone;
    case 'O': return parOdd;
    case 'E': return parEven;
    case 'M': return parMark;
    case 'S': return parSpace;
    default: return ADefault;
  }
}

void TMSerialPort::ParityStrings(TStrings* AList) {
  AList->Clear();
  for (const char* s : ParityTexts) AList->Add(s);
}

std::string TMSerialPort::StopBits2String(TMStopBits AValue) {
  return AValue <= sb2_0 ? StopBitTexts[AValue] : "1.0";
}

TMStopBits TMSerialPort::String2StopBits(const std::string& AText, TMStopBits ADefault) {
  std::string t = Trim(AText);
  if (t.size() > 2 && t[0] == '1' && t[2] == '5') return sb1_5;
  if (!t.empty() && t[0] == '1') return sb1_0;
  if (!t.empty() && t[0] == '2') return sb2_0;
  return ADefault;
}

void TMSerialPort::StopBitStrings(TStrings* AList) {
  AList->Clear();
  for (const char* s : StopBitTexts) AList->Add(s);
}

std::string TMSerialPort::ByteSize2String(TMByteSize AValue) {
  return AValue <= bs8 ? ByteSizeTexts[AValue] : "8";
}

TMByteSize TMSerialPort::String2ByteSize(const std::string& AText, TMByteSize ADefault) {
  std::string t = Trim(AText);
  if (!t.empty() && t[0] >= '5' && t[0] <= '8') return static_cast<TMByteSize>(t[0] - '5');
  return ADefault;
}

void TMSerialPort::ByteSizeStrings(TStrings* AList) {
  AList->Clear();
  for (const char* s : ByteSizeTexts) AList->Add(s);
}
