// A file opened once and checked as opened: what a reader given its handle's
// path reads is the file that was checked, wherever the path leads later.
#include "platform/rtl/CheckedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/TestEnv.h"

namespace {

void Zapisz(const std::string& Plik, const std::string& Tresc) { std::ofstream(Plik, std::ios::binary) << Tresc; }

std::string Czytaj(const std::string& Plik) {
  std::ifstream F(Plik, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

TEST(CheckedFile, OnlyARegularFileOfOneNameOpenedInsideAFolderIsTaken) {
  hlvtest::TempDir Dir;
  const std::string Wew = Dir.Path() + "/wew", Poza = Dir.Path() + "/poza", Obcy = Poza + "/obcy.txt";
  ASSERT_EQ(::mkdir(Wew.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Poza.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((Wew + "/pod").c_str(), 0755), 0);
  Zapisz(Obcy, "obcy");
  Zapisz(Wew + "/plik.txt", "swoj");
  Zapisz(Wew + "/pod/plik.txt", "glebiej");
  // The folder setting itself may be reached through a link.
  ASSERT_EQ(::symlink(Wew.c_str(), (Dir.Path() + "/skrot").c_str()), 0);
  ASSERT_EQ(::symlink(Obcy.c_str(), (Wew + "/lacze.txt").c_str()), 0);
  ASSERT_EQ(::symlink((Wew + "/plik.txt").c_str(), (Wew + "/lacze_wew.txt").c_str()), 0);
  ASSERT_EQ(::symlink(Poza.c_str(), (Wew + "/lacze_kat").c_str()), 0);
  Zapisz(Poza + "/drugi.txt", "drugi");
  ASSERT_EQ(::link((Poza + "/drugi.txt").c_str(), (Wew + "/twardy.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo((Wew + "/kolejka").c_str(), 0644), 0);
  struct Przypadek {
    const char* Opis;
    std::string Sciezka, Folder;
    int Blad;  // 0: taken
    const char* Tresc;
  };
  const Przypadek Tabela[] = {
      {"a plain file inside", Wew + "/plik.txt", Wew, 0, "swoj"},
      {"one in a subfolder", Wew + "/pod/plik.txt", Wew, 0, "glebiej"},
      {"through a linked folder setting", Wew + "/plik.txt", Dir.Path() + "/skrot", 0, "swoj"},
      {"a link to an outside file", Wew + "/lacze.txt", Wew, ELOOP, nullptr},
      {"a link even to a file inside", Wew + "/lacze_wew.txt", Wew, ELOOP, nullptr},
      {"a folder link on the way out", Wew + "/lacze_kat/obcy.txt", Wew, EACCES, nullptr},
      {"\"..\" on the way out", Wew + "/../poza/obcy.txt", Wew, EACCES, nullptr},
      {"a hard link to an outside file", Wew + "/twardy.txt", Wew, EMLINK, nullptr},
      {"a FIFO, without waiting for a writer", Wew + "/kolejka", Wew, EINVAL, nullptr},
      {"the folder itself", Wew, Wew, EINVAL, nullptr},
      {"a missing file", Wew + "/brak.txt", Wew, ENOENT, nullptr},
      {"an empty folder setting", Wew + "/plik.txt", "", EACCES, nullptr},
  };
  for (const Przypadek& P : Tabela) {
    SCOPED_TRACE(P.Opis);
    TCheckedFile F;
    EXPECT_EQ(F.Open(P.Sciezka, {Poza + "/brak", P.Folder}), P.Blad == 0);
    if (P.Blad != 0) {
      EXPECT_EQ(GetLastError(), P.Blad);
      EXPECT_EQ(F.HandlePath(), "");
      continue;
    }
    EXPECT_EQ(Czytaj(F.HandlePath()), P.Tresc);
  }
}

// A rival moving between the open and its checks: the inside name of a hard
// link to an outside file removed (the open file then has one link, and its
// handle's name "<folder>/x (deleted)" still lies inside), or a name made
// again in its place. Each is refused; a move that leaves the opened file
// the one named inside is not.
TEST(CheckedFile, AHardLinksInsideNameRemovedBetweenTheOpenAndTheChecksIsRefused) {
  hlvtest::TempDir Dir;
  const std::string Wew = Dir.Path() + "/wew", Poza = Dir.Path() + "/poza", Obcy = Poza + "/obcy.txt";
  const std::string Twardy = Wew + "/x", Usuniety = Wew + "/x (deleted)";
  ASSERT_EQ(::mkdir(Wew.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Poza.c_str(), 0755), 0);
  struct Przypadek {
    const char* Opis;
    std::function<void()> Ruch;
    int Blad;  // 0: taken
  };
  const Przypadek Tabela[] = {
      {"the inside name removed", [&] { ::unlink(Twardy.c_str()); }, ENOENT},
      {"removed, and the handle's name made a link to the same file",
       [&] {
         ::unlink(Twardy.c_str());
         ::link(Obcy.c_str(), Usuniety.c_str());
       },
       EMLINK},
      {"removed, and the handle's name made a link, the outside name removed",
       [&] {
         ::unlink(Twardy.c_str());
         ::link(Obcy.c_str(), Usuniety.c_str());
         ::unlink(Obcy.c_str());
       },
       0},
      {"another file renamed over the inside name",
       [&] {
         Zapisz(Wew + "/inny", "inny");
         ::rename((Wew + "/inny").c_str(), Twardy.c_str());
       },
       ENOENT},
      {"the outside name removed", [&] { ::unlink(Obcy.c_str()); }, 0},
  };
  for (const Przypadek& P : Tabela) {
    SCOPED_TRACE(P.Opis);
    for (const std::string& Plik : {Twardy, Usuniety, Obcy, Wew + "/inny"}) ::unlink(Plik.c_str());
    Zapisz(Obcy, "obcy");
    ASSERT_EQ(::link(Obcy.c_str(), Twardy.c_str()), 0);
    TCheckedFile::SetOpenedHook(P.Ruch);
    TCheckedFile F;
    const bool Otwarty = F.Open(Twardy, {Wew});
    const int Blad = GetLastError();
    TCheckedFile::SetOpenedHook(nullptr);
    EXPECT_EQ(Otwarty, P.Blad == 0);
    if (P.Blad != 0) {
      EXPECT_EQ(Blad, P.Blad);
      continue;
    }
    EXPECT_EQ(Czytaj(F.HandlePath()), "obcy");
  }
}

// The path taken by something else after the check: whoever reads by the
// handle's path still reads the file that was checked.
TEST(CheckedFile, AReaderByTheHandlesPathReadsWhatWasCheckedAfterThePathIsSwapped) {
  hlvtest::TempDir Dir;
  const std::string Plik = Dir.Path() + "/plik.txt", Obcy = Dir.Path() + "/obcy.txt";
  Zapisz(Plik, "sprawdzony");
  Zapisz(Obcy, "obcy");
  TCheckedFile F;
  ASSERT_TRUE(F.Open(Plik, {Dir.Path()}));
  ASSERT_EQ(::symlink(Obcy.c_str(), (Dir.Path() + "/nowy").c_str()), 0);
  ASSERT_EQ(::rename((Dir.Path() + "/nowy").c_str(), Plik.c_str()), 0);
  EXPECT_EQ(Czytaj(Plik), "obcy");
  EXPECT_EQ(Czytaj(F.HandlePath()), "sprawdzony");
  F.Close();
  EXPECT_EQ(F.HandlePath(), "");
}

}  // namespace
