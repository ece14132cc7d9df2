// A test that starts a primary server and its standby of its own, as the
// tests of a program on a standby do, and then runs until it is ended: the
// test a time-out ends with its servers running. Once both run it writes
// their folder and process numbers and the test program's own folder to the
// file named, then says "servers started" on its output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/backoffice/db/SerwerZapasowyTestUtil.h"

namespace {

std::string Powiedziane;

std::string PierwszaLinia(const std::string& Plik) {
  std::ifstream F(Plik);
  std::string L;
  std::getline(F, L);
  return L;
}

TEST(PrzebiegZSerwerami, TrwaDoKonca) {
  hlvtest::ZZapasowa S("/dev/null");
  ASSERT_FALSE(HasFatalFailure());
  S.UruchomZapasowa();
  ASSERT_FALSE(HasFatalFailure());
  const std::string K = std::filesystem::path(S.KatalogGlownego()).parent_path().string();
  // The program's private folders (linked in, as every test program's).
  const char* Wlasny = std::getenv("HLV_TEST_FOLDERS");
  ASSERT_NE(Wlasny, nullptr);
  std::ofstream(Powiedziane) << K << "\n"
                             << PierwszaLinia(K + "/g/postmaster.pid") << " " << PierwszaLinia(K + "/z/postmaster.pid")
                             << "\n"
                             << Wlasny << "\n";
  std::printf("servers started\n");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s file\n", argv[0]);
    return 2;
  }
  Powiedziane = argv[1];
  return RUN_ALL_TESTS();
}
