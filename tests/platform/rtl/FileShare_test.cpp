#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/rtl/SysUtils.h"
#include "tests/support/TestEnv.h"

namespace {

// Opening denying others write access waits out a writer that holds the
// file locked, and keeps a writer from locking it while open.
TEST(FileShare, DenyWriteFailsWhileAWriterHoldsTheFileAndHoldsWritersOff) {
  hlvtest::TempDir Dir;
  const std::string Plik = Dir.Path() + "/a.pdf";
  const int Pisarz = ::open(Plik.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(Pisarz, 0);
  ASSERT_EQ(::flock(Pisarz, LOCK_EX), 0);
  EXPECT_EQ(FileOpen(Plik, fmOpenRead | fmShareDenyWrite), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), EWOULDBLOCK);
  // Without the share mode the file opens as before.
  const THandle Zwykly = FileOpen(Plik, fmOpenRead);
  EXPECT_NE(Zwykly, INVALID_HANDLE_VALUE);
  FileClose(Zwykly);
  ASSERT_EQ(::flock(Pisarz, LOCK_UN), 0);
  const THandle H = FileOpen(Plik, fmOpenRead | fmShareDenyWrite);
  ASSERT_NE(H, INVALID_HANDLE_VALUE);
  EXPECT_NE(::flock(Pisarz, LOCK_EX | LOCK_NB), 0);
  FileClose(H);
  EXPECT_EQ(::flock(Pisarz, LOCK_EX | LOCK_NB), 0);
  ::close(Pisarz);
  EXPECT_EQ(FileOpen(Dir.Path() + "/brak.pdf", fmOpenRead | fmShareDenyWrite), INVALID_HANDLE_VALUE);
}

}  // namespace
