#include "library/core/Qelport.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "library/core/Mfierror.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestEnv.h"

extern "C" {
int posix_openpt(int flags);
int grantpt(int fd);
int unlockpt(int fd);
char* ptsname(int fd);
}

namespace {

using namespace std::chrono;

// What a read that returns at once or after a short time-out may take: far
// past any machine's delay, far short of a time-out taken in seconds or a
// read that waits for ever.
constexpr auto Prompt = seconds(20);

// A pseudo-terminal pair: the port opens the device end, the test plays the
// other device on the master end.
class Pty : public ::testing::Test {
protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(0, grantpt(master));
    ASSERT_EQ(0, unlockpt(master));
    device = ptsname(master);
    port.SetPortName(device);
  }
  void TearDown() override {
    port.SetActive(false);
    close(master);
  }

  void Feed(const std::string& bytes) {
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(master, bytes.data(), bytes.size()));
  }

  std::string Drain(size_t count) {
    std::string got;
    auto end = steady_clock::now() + hlvtest::WaitBound;
    while (got.size() < count && steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) == 1) {
        char buf[256];
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
      }
    }
    return got;
  }

  // The settings the device end really has.
  termios2 DeviceSettings() {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios2 t{};
    EXPECT_EQ(0, ioctl(fd, TCGETS2, &t));
    close(fd);
    return t;
  }

  static std::string CodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EMException& e) {
      return e.GetCode();
    }
    return "(none)";
  }

  int master = -1;
  std::string device;
  TMSerialPort port{nullptr};
};

TEST_F(Pty, OpensAt9600With8N1AndTheDefaults) {
  TMSerialPort fresh(nullptr);
  EXPECT_EQ(br__1200, fresh.GetBaudRate());
  EXPECT_EQ(parNone, fresh.GetParity());
  EXPECT_EQ(sb1_0, fresh.GetStopBits());
  EXPECT_EQ(bs8, fresh.GetByteSize());
  EXPECT_EQ(1200, fresh.GetBufSize(0));
  EXPECT_EQ(1200, fresh.GetBufSize(1));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, fresh.GetTo(i));
  EXPECT_FALSE(fresh.GetActive());

  TDCB seen;
  port.OnCOMPortDCBChange = [&](TMSerialPort*, TDCB& dcb) { seen = dcb; };
  port.SetBaudRate(br__9600);
  port.SetActive(true);
  EXPECT_TRUE(port.GetActive());
  EXPECT_EQ(9600u, seen.BaudRate);
  EXPECT_EQ(8, seen.ByteSize);
  EXPECT_EQ(NOPARITY, seen.Parity);
  EXPECT_EQ(ONESTOPBIT, seen.StopBits);
  EXPECT_FALSE(seen.fOutxCtsFlow);
  termios2 t = DeviceSettings();
  EXPECT_EQ(9600u, t.c_ospeed);
  EXPECT_EQ(static_cast<unsigned>(CS8), t.c_cflag & CSIZE);
  EXPECT_EQ(0u, t.c_cflag & (PARENB | CSTOPB));
  EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO));  // raw bytes

  std::string data;
  for (int i = 0; i < 100; ++i) data += static_cast<char>(i * 7);
  port.Transmit(data.data(), 100, false);
  EXPECT_EQ(100, port.GetBytesWritten());
  EXPECT_EQ(data, Drain(100));
}

TEST_F(Pty, ReadWithAllTimeOutsZeroWaitsForEveryByte) {
  port.SetActive(true);
  // Timed from before the sender starts: a busy machine may run it well ahead of the read.
  auto start = steady_clock::now();
  std::thread sender([&] {
    Feed("ab");
    std::this_thread::sleep_for(milliseconds(150));
    Feed("cde");
  });
  char buf[5];
  port.Receive(buf, 5);
  auto took = steady_clock::now() - start;
  sender.join();
  EXPECT_EQ(5, port.GetBytesRead());
  EXPECT_EQ("abcde", std::string(buf, 5));
  EXPECT_GE(took, milliseconds(140));
}

TEST_F(Pty, IntervalTimeOutEndsTheReadAfterAGap) {
  port.SetTo(0, 50);
  port.SetActive(true);
  Feed("xyz");
  char buf[10];
  auto start = steady_clock::now();
  port.Receive(buf, 10);
  auto took = steady_clock::now() - start;
  EXPECT_EQ(3, port.GetBytesRead());
  EXPECT_EQ("xyz", std::string(buf, 3));
  EXPECT_GE(took, milliseconds(45));
  EXPECT_LT(took, Prompt);
}

TEST_F(Pty, TotalTimeOutsAndImmediateReads) {
  port.SetTo(2, 100);  // constant read time-out
  port.SetTo(1, 10);   // per byte asked for
  port.SetActive(true);
  auto start = steady_clock::now();
  EXPECT_EQ(0, port.Get());
  EXPECT_EQ(0, port.GetBytesRead());
  EXPECT_GE(steady_clock::now() - start, milliseconds(100));

  TMSerialPort quick(nullptr);
  port.SetActive(false);
  quick.SetPortName(device);
  quick.SetTo(0, -1);  // MAXDWORD: only what has arrived
  quick.SetActive(true);
  Feed("q");
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return quick.GetBytesInInBuf() == 1; }));
  char buf[8];
  start = steady_clock::now();
  quick.Receive(buf, 8);
  EXPECT_EQ(1, quick.GetBytesRead());
  quick.Receive(buf, 8);
  EXPECT_EQ(0, quick.GetBytesRead());
  EXPECT_LT(steady_clock::now() - start, Prompt);
}

TEST_F(Pty, SettingsAreFrozenWhileOpen) {
  port.SetBaudRate(br__4800);
  port.SetActive(true);
  EXPECT_EQ("COM/401", CodeOf([&] { port.SetBaudRate(br__9600); }));
  EXPECT_EQ(br__4800, port.GetBaudRate());
  try {
    port.SetPortName("COM7");
  } catch (const EMPortError& e) {
    EXPECT_EQ("Port: COM7\r\nPort jest otwarty - operacja zabroniona", e.GetDescription());
  }
  EXPECT_EQ(device, port.GetPortName());
  for (auto f : std::initializer_list<std::function<void()>>{
           [&] { port.SetParity(parOdd); }, [&] { port.SetStopBits(sb2_0); },
           [&] { port.SetByteSize(bs7); }, [&] { port.SetBufSize(1, 10); },
           [&] { port.SetTo(4, 10); }})
    EXPECT_EQ("COM/401", CodeOf(f));
  EXPECT_EQ(4800u, DeviceSettings().c_ospeed);
  port.SetActive(false);
  port.SetBaudRate(br__9600);  // takes effect at the next opening
  port.SetActive(true);
  EXPECT_EQ(9600u, DeviceSettings().c_ospeed);
}

TEST_F(Pty, MissingDeviceRaisesOpeningErrorWithTheSystemError) {
  TMSerialPort missing(nullptr);
  missing.SetPortName("/dev/nie-ma-takiego-portu");
  try {
    missing.SetActive(true);
    FAIL() << "opened";
  } catch (const EMPortError& e) {
    EXPECT_EQ("COM/403", e.GetCode());
    ASSERT_EQ(2, e.GetTopicCount());
    EXPECT_EQ("L/2", e.GetTopics(1)->GetCode());
    EXPECT_NE(std::string::npos, e.GetTopics(1)->GetDescription().find("CreateFile"));
  }
  EXPECT_FALSE(missing.GetActive());

  // The device is not shared: a second opening is refused while the first holds it.
  port.SetActive(true);
  TMSerialPort second(nullptr);
  second.SetPortName(device);
  EXPECT_EQ("COM/403", CodeOf([&] { second.SetActive(true); }));
  EXPECT_FALSE(second.GetActive());
}

TEST_F(Pty, RatesAndFramesTheTerminalLacksOrCannotDo) {
  // Rates without a terminal constant are set as a plain number.
  for (TMBaudRate r : {br_14400, br_56000, br128000, br256000}) {
    port.SetBaudRate(r);
    port.SetActive(true);
    EXPECT_EQ(std::stoul(TMSerialPort::BaudRate2String(r)), DeviceSettings().c_ospeed);
    port.SetActive(false);
  }
  port.SetBaudRate(br__9600);
  port.SetStopBits(sb2_0);
  port.SetActive(true);
  EXPECT_EQ(static_cast<unsigned>(CS8 | CSTOPB), DeviceSettings().c_cflag & (CSIZE | CSTOPB));
  port.SetActive(false);

  // 1.5 stop bits exist only with 5 data bits; a pseudo-terminal carries
  // neither parity nor words other than 8 bits. What the device cannot do is
  // refused, naming the call, never sent with other framing. The port stays
  // open with what was applied, as after any failed setting.
  struct Case {
    TMParity parity;
    TMStopBits stop;
    TMByteSize size;
  };
  for (Case c : {Case{parNone, sb1_5, bs8}, Case{parNone, sb1_5, bs5}, Case{parMark, sb1_0, bs8},
                 Case{parSpace, sb1_0, bs8}, Case{parEven, sb1_0, bs7}}) {
    port.SetActive(false);
    port.SetParity(c.parity);
    port.SetStopBits(c.stop);
    port.SetByteSize(c.size);
    try {
      port.SetActive(true);
      ADD_FAILURE() << "accepted " << int(c.parity) << "/" << int(c.stop) << "/" << int(c.size);
    } catch (const EMPortError& e) {
      EXPECT_EQ("COM/405", e.GetCode());
      ASSERT_EQ(2, e.GetTopicCount());
      EXPECT_EQ("L/22", e.GetTopics(1)->GetCode());
      EXPECT_NE(std::string::npos, e.GetTopics(1)->GetDescription().find("SetCommState"));
    }
    EXPECT_EQ(static_cast<unsigned>(CS8), DeviceSettings().c_cflag & (CSIZE | PARENB));
  }
}

TEST_F(Pty, QueuesPurgeAndModemLines) {
  port.SetActive(true);
  Feed("1234567");
  EXPECT_TRUE(hlvtest::WaitUntil([&] { return port.GetBytesInInBuf() == 7; })) << port.GetBytesInInBuf();
  uint32_t errors = 1;
  TComStat stat;
  EXPECT_TRUE(port.ClearError(errors, stat));
  EXPECT_EQ(0u, errors);
  EXPECT_EQ(7u, stat.cbInQue);
  port.PurgeInputBuffer();
  EXPECT_EQ(0, port.GetBytesInInBuf());
  Feed("stare");
  ASSERT_TRUE(hlvtest::WaitUntil([&] { return port.GetBytesInInBuf() == 5; }));
  port.Put('!', true);  // purges what waited
  EXPECT_EQ(0, port.GetBytesInInBuf());
  EXPECT_EQ("!", Drain(1));
  EXPECT_EQ(0, port.GetBytesInOutBuf());
  // A pseudo-terminal has no modem lines: the line calls fail with their own
  // codes, with the system error chained.
  EXPECT_EQ("COM/411", CodeOf([&] { port.IsCTSHigh(); }));
  EXPECT_EQ("COM/411", CodeOf([&] { port.IsDCDHigh(); }));
  EXPECT_EQ("COM/405", CodeOf([&] { port.SetRTSLow(); }));
  EXPECT_NO_THROW(port.SetDTRHigh());  // already high: nothing to change
  port.SetActive(false);
  EXPECT_FALSE(port.ClearError(errors, stat));
  EXPECT_EQ("COM/408", CodeOf([&] { port.Get(); }));
  EXPECT_EQ("COM/404", CodeOf([&] { port.GetBytesInInBuf(); }));
  EXPECT_EQ("COM/410", CodeOf([&] { port.PurgeInputBuffer(); }));
}

TEST(TMSerialPort, ComNamesMapThroughTheRegistry) {
  hlvtest::TempDir dir;
  std::string user = dir.Path() + "/user";
  setenv("HLV_REGISTRY_USER", user.c_str(), 1);
  setenv("HLV_REGISTRY_MACHINE", (dir.Path() + "/machine").c_str(), 1);
  EXPECT_EQ("/dev/ttyS2", TMSerialPort::DevicePath("COM3"));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\DRAVIK\\HLVWin\\Porty", true));
    reg.WriteString("COM3", "/dev/ttyUSB0");
  }
  EXPECT_EQ("/dev/ttyUSB0", TMSerialPort::DevicePath("com3"));
  EXPECT_EQ("/dev/ttyS9", TMSerialPort::DevicePath("\\\\.\\COM10"));
  EXPECT_EQ("/dev/pts/4", TMSerialPort::DevicePath("/dev/pts/4"));
  unsetenv("HLV_REGISTRY_USER");
  unsetenv("HLV_REGISTRY_MACHINE");
}

TEST(TMSerialPort, SettingTexts) {
  EXPECT_EQ(br__9600, TMSerialPort::String2BaudRate("  9600 ", br__1200));
  EXPECT_EQ(br__1200, TMSerialPort::String2BaudRate("9601", br__1200));
  EXPECT_EQ("256000", TMSerialPort::BaudRate2String(br256000));
  EXPECT_EQ("1200", TMSerialPort::BaudRate2String(static_cast<TMBaudRate>(40)));
  EXPECT_EQ(parEven, TMSerialPort::String2Parity("eVEN", parNone));
  EXPECT_EQ(parOdd, TMSerialPort::String2Parity("", parOdd));
  EXPECT_EQ(parSpace, TMSerialPort::String2Parity(" s", parNone));
  EXPECT_EQ("Mark", TMSerialPort::Parity2String(parMark));
  EXPECT_EQ(sb1_5, TMSerialPort::String2StopBits("1,5", sb2_0));
  EXPECT_EQ(sb1_0, TMSerialPort::String2StopBits("1", sb2_0));
  EXPECT_EQ(sb2_0, TMSerialPort::String2StopBits("2.0", sb1_0));
  EXPECT_EQ(sb1_0, TMSerialPort::String2StopBits("3", sb1_0));
  EXPECT_EQ("1.5", TMSerialPort::StopBits2String(sb1_5));
  EXPECT_EQ(bs7, TMSerialPort::String2ByteSize(" 7 bitów", bs8));
  EXPECT_EQ(bs8, TMSerialPort::String2ByteSize("9", bs8));
  EXPECT_EQ("5", TMSerialPort::ByteSize2String(bs5));
  TStringList list;
  list.Add("stare");
  TMSerialPort::BaudRateStrings(&list);
  ASSERT_EQ(15, list.Count());
  EXPECT_EQ("110", list[0]);
  EXPECT_EQ("256000", list[14]);
  TMSerialPort::ParityStrings(&list);
  EXPECT_EQ(5, list.Count());
  TMSerialPort::StopBitStrings(&list);
  EXPECT_EQ("2.0", list[2]);
  TMSerialPort::ByteSizeStrings(&list);
  EXPECT_EQ(4, list.Count());
}

}  // namespace
