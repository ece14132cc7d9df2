/*
 * Checks the SQL texts that the product buffer builds against expected files, byte for byte.
 * Ksztalt expands one compact case row into the shape the text builders read, and Oczekiwany reads
 * the expected file in binary so line ends are compared exactly. Each test passes such shapes
 * through TekstSQLTowarow or TekstSQLKodow. The last test cuts the warehouse list out of a
 * full-load text to check how it is capped and wrapped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "platform/rtl/DateTime.h"

namespace {

using B = THLVBuforTowarow;

// Reads the whole fixture in binary mode so CR LF pairs reach the comparison unchanged; a missing
// file throws, which fails the test rather than comparing against an empty text.
std::string Oczekiwany(const std::string& Plik) {
  std::ifstream In(std::string(HLV_FIXTURES_DIR) + "/backoffice/dictionaries/bufor/" + Plik, std::ios::binary);
  if (!In) throw std::runtime_error(Plik + " missing");
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// One row of the case table: the flags and counts are expanded by Ksztalt, while Etap and TowId go
// to the text builder as they stand.
struct TPrzypadek {
  const char* Plik;
  THLVRodzajBazyDanych Rodzaj;
  bool Okrojony, Partie, Ukryj;
  int Magazynow;  // 1: warehouse 5; n > 1: warehouses 1..n
  bool Parametry;  // positions 0 and 3 keep parameters 11 and 14
  bool Czas;       // a previous load at 2026-03-04 05:06:07
  B::TJakiTekstSQLTowarow Etap;
  int TowId;
};

THLVKsztaltSQLBufora Ksztalt(const TPrzypadek& P) {
  THLVKsztaltSQLBufora K;
  K.Rodzaj = P.Rodzaj;
  K.Okrojony = P.Okrojony;
  K.Partie = P.Partie;
  K.UkrycNaKasie = P.Ukryj;
  if (P.Magazynow == 1) K.MagazynySumowane = {5};
  // Runs only for counts above one, so 20 gives warehouses 1 to 20 and 0 leaves the list empty.
  for (int i = 1; P.Magazynow > 1 && i <= P.Magazynow; ++i) K.MagazynySumowane.push_back(i);
  if (P.Parametry) {
    K.Parametry[0] = 11;
    K.Parametry[3] = 14;
  }
  // Rows with Czas false keep whatever previous time a fresh shape holds; the ASE changed-products
  // row depends on that to match its own file.
  if (P.Czas) K.PoprzedniCzasAktualizacji = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  return K;
}

TEST(BuforTowarowSQL, ProductTextsMatchTheExpectedFilesByteForByte) {
  // Several files serve two rows: the trimmed ASA file is expected both for the active stage with
  // 20 warehouses and parameters and for the inactive-keys stage with none, so those inputs must
  // leave that trimmed text unchanged.
  const TPrzypadek Przypadki[] = {
      {"pelny_pg_wszystkie.sql", rbdPostgreSQL, false, false, false, 0, false, false, B::jtsWszystkie, 0},
      {"pelny_mssql_aktywne_partie_ukryj_mag1_param03.sql", rbdMSSQLServer, false, true, true, 1, true, false,
       B::jtsAktywne, 0},
      {"pelny_asa_zmienione_mag20.sql", rbdSybaseASAny, false, false, false, 20, false, true, B::jtsZmienione, 0},
      {"pelny_ase_zmienione_bez_czasu.sql", rbdSybaseASE, false, false, false, 0, false, false, B::jtsZmienione, 0},
      {"pelny_sqlany5_jeden.sql", rbdSybaseSQLAny5, false, false, false, 0, false, true, B::jtsJedenTowar, 42},
      // the merge stage has no text of its own: it ends like a full load
      {"pelny_pg_wszystkie.sql", rbdPostgreSQL, false, false, false, 0, false, true, B::jtsScalanieZmian, 0},
      {"klucze_mssql_partie_ukryj.sql", rbdMSSQLServer, false, true, true, 20, true, false, B::jtsKluczeNieaktywnych,
       0},
      {"klucze_pg.sql", rbdPostgreSQL, false, false, false, 0, false, false, B::jtsKluczeNieaktywnych, 0},
      {"okrojony_asa_partie_ukryj_aktywne.sql", rbdSybaseASAny, true, true, true, 20, true, false, B::jtsAktywne, 0},
      {"okrojony_asa_partie_ukryj_aktywne.sql", rbdSybaseASAny, true, true, true, 0, false, false,
       B::jtsKluczeNieaktywnych, 0},
      {"okrojony_pg_zmienione.sql", rbdPostgreSQL, true, false, false, 0, false, true, B::jtsZmienione, 0},
      {"okrojony_ase_jeden.sql", rbdSybaseASE, true, false, false, 0, false, false, B::jtsJedenTowar, 7},
  };
  for (const auto& P : Przypadki) {
    // The trace names file and stage, since some rows share a file.
    SCOPED_TRACE(std::string(P.Plik) + " stage " + std::to_string(P.Etap));
    EXPECT_EQ(B::TekstSQLTowarow(Ksztalt(P), P.Etap, P.TowId), Oczekiwany(P.Plik));
  }
}

TEST(BuforTowarowSQL, CodeTextsMatchTheExpectedFilesByteForByte) {
  THLVKsztaltSQLBufora K;
  K.PoprzedniCzasAktualizacji = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  // These four server kinds must give identical code texts, so one file per variant covers all of
  // them; ASE has its own changed-codes file.
  for (auto R : {rbdSybaseSQLAny5, rbdMSSQLServer, rbdSybaseASAny, rbdPostgreSQL}) {
    K.Rodzaj = R;
    EXPECT_EQ(B::TekstSQLKodow(K, true, -1), Oczekiwany("kody_wszystkie.sql"));
    EXPECT_EQ(B::TekstSQLKodow(K, false, -1), Oczekiwany("kody_zmienione_pg.sql"));
    EXPECT_EQ(B::TekstSQLKodow(K, false, 42), Oczekiwany("kody_jeden.sql"));
  }
  K.Rodzaj = rbdSybaseASE;
  EXPECT_EQ(B::TekstSQLKodow(K, false, -1), Oczekiwany("kody_zmienione_ase.sql"));
  std::string Zero = Oczekiwany("kody_jeden.sql");
  // The text for id 0 is the one for 42 with its last two characters replaced by 0, so the fixture
  // must end right after the id.
  Zero.replace(Zero.size() - 2, 2, "0");
  EXPECT_EQ(B::TekstSQLKodow(K, false, 0), Zero);
}

// 255 ids at most; 16 to a line, the 17th of each run after a line end and
// 18 blanks; 16 ids fit one line, 17 need two.
TEST(BuforTowarowSQL, WarehouseListCapsAt255IdsSixteenToALine) {
  THLVKsztaltSQLBufora K;
  K.Rodzaj = rbdPostgreSQL;
  auto Lista = [&](int Ile) {
    K.MagazynySumowane.clear();
    for (int i = 1; i <= Ile; ++i) K.MagazynySumowane.push_back(i);
    const std::string S = B::TekstSQLTowarow(K, B::jtsWszystkie, 0);
    // 10 is the length of "MagId in (", so Od points at the first id; the list runs to the next
    // closing parenthesis.
    const size_t Od = S.find("MagId in (") + 10;
    return S.substr(Od, S.find(')', Od) - Od);
  };
  // The break that the builder puts between lines of ids.
  const std::string Przerwa = ",\r\n" + std::string(18, ' ');
  EXPECT_EQ(Lista(16), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16");
  EXPECT_EQ(Lista(17), "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16" + Przerwa + "17");
  const std::string Pelna = Lista(300);
  // 300 requested ids: only the first 255 are kept, so the list ends with "254, 255".
  EXPECT_EQ(Pelna.substr(Pelna.size() - 8), "254, 255");
  size_t Przerw = 0;
  for (size_t p = Pelna.find(Przerwa); p != std::string::npos; p = Pelna.find(Przerwa, p + 1)) ++Przerw;
  EXPECT_EQ(Przerw, 15u);  // 255 ids: 16 lines
  // 256 ids give the same list as 300: whatever lies past 255 is dropped.
  EXPECT_EQ(Lista(256), Pelna);
}

}  // namespace
