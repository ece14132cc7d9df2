/*
 * Keeps product sets: a named text stored in chunks as Zasob rows, each keyed by table, chunk
 * number (from 1) and name. A set is linked to the products that carry its name in the Opis column
 * chosen by configuration. THLVKomplet loads a set with Wczytaj and saves it with Zapisz, which
 * relinks renamed products and rewrites every chunk in one transaction. The free functions check,
 * relink and delete sets, and THLVKomplety lists the stored sets by their first chunk.
 */
#include "backoffice/dictionaries/products/Uhlvkomp.h"

#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Fhlvkplt.h"
#include "backoffice/dictionaries/products/Fhlvwkpl.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int TabelaKompletow = 1001;
constexpr int DlugoscNazwy = 40;
constexpr int DlugoscCzesci = 255;
constexpr int PrawoZmianTowarow = 11;
constexpr short ParametrKomplety = 49;

// The key of one chunk row: the sets' table, the chunk number and the set name.
std::string Warunek(int id, const std::string& nazwa) {
  return "where Tabela = " + IntToStr(TabelaKompletow) + "\r\nand   Id = " + IntToStr(id) + "\r\nand   Typ = " +
         LiteralSQL(nazwa) + "\r\n";
}

// 1..4: the description column holding the set name; 0: sets are not linked.
int KolumnaKompletu(TDmHLVWDWykazy* wykazy) {
  // Any other value, 0 included, leaves sets unlinked.
  const int N = wykazy->ParametrKonfiguracji(ParametrKomplety, true)->GetAsInteger();
  return N >= 1 && N <= 4 ? N : 0;
}

}  // namespace

// Trimmed again after the cut, because the cut may end in blanks.
std::string NormalizujNazweKompletu(TDmHLVWDWykazy*, const std::string& nazwa) {
  std::string N = Trim(nazwa);
  if (N.size() > DlugoscNazwy) N = Trim(N.substr(0, DlugoscNazwy));
  return N;
}

// Only chunk 1 is sought, because Zapisz writes it for every set, even one with empty text.
bool CzyKompletIstnieje(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  return Z.CzyJestWiersz("select Typ from Zasob\r\nwhere Tabela = " + IntToStr(TabelaKompletow) +
                         "\r\nand   Id = 1\r\nand   Typ = " + LiteralSQL(NormalizujNazweKompletu(wykazy, nazwa)) +
                         "\r\n");
}

void SprawdzNazweKompletu(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  if (CzyKompletIstnieje(wykazy, nazwa)) throw EHLVWDError(2916);
}

// The set is cleared first, so with the link off it returns 0 and stays empty. The name is matched
// exactly as passed.
int ZnajdzTowaryKompletu(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, const std::string& nazwa) {
  towary->Clear();
  const int N = KolumnaKompletu(wykazy);
  if (N == 0) return 0;
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz("select TowId from Towar where Opis" + IntToStr(N) + " = " + LiteralSQL(nazwa)); !Z.Koniec();
       Z.Dalej())
    towary->Add(Z.Pole("TowId")->GetAsInteger());
  return towary->GetCount();
}

void PrzypiszKompletTowarom(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, const std::string& nazwa) {
  const int N = KolumnaKompletu(wykazy);
  // All updates run in one transaction and also set the change times. An empty name unlinks the
  // products.
  if (towary->GetCount() == 0 || N == 0) return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    for (int I = 0; I < towary->GetCount(); ++I)
      B->ExecSQL("update Towar set\r\n Opis" + IntToStr(N) + " = " + LiteralSQL(nazwa) +
                 ",\r\n Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere TowId = " +
                 IntToStr(towary->GetValues(I)));
  });
}

void UsunKomplet(TDmHLVWDWykazy* wykazy, const std::string& nazwa, int* ileTowarow) {
  const std::string Nazwa = NormalizujNazweKompletu(wykazy, nazwa);
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // With ileTowarow, the products are unlinked before the rows are deleted, and their number is
    // returned there.
    if (ileTowarow) {
      TQelSetOfIntegers Towary(100);
      ZnajdzTowaryKompletu(wykazy, &Towary, Nazwa);
      PrzypiszKompletTowarom(wykazy, &Towary, "");
      *ileTowarow = Towary.GetCount();
    }
    // Chunks are deleted from 1 up to the first missing number; each query ends before its delete
    // runs.
    for (int J = 1;; ++J) {
      {
        TZapytanieSlownika Z(B, true);
        if (!Z.CzyJestWiersz("select Id from Zasob\r\n" + Warunek(J, Nazwa))) break;
      }
      B->ExecSQL("delete from Zasob\r\n" + Warunek(J, Nazwa));
    }
  });
}

bool CzyMoznaZmieniacKomplety(TDmHLVWDWykazy* wykazy) {
  return wykazy->BazaDanych->GetUprawnienia().test(PrawoZmianTowarow);
}

// Makes a copy: the stored set is loaded (raising 2001 if missing), then NazwaWBazie is cleared so
// Zapisz treats it as new.
bool EdytujKomplet(TDmHLVWDWykazy* wykazy, bool jakoNowy, const std::string& nazwa) {
  THLVKomplet K(wykazy);
  if (jakoNowy && Trim(nazwa).empty()) {
    K.Wyczysc();
  } else {
    K.Wczytaj(nazwa, false);
    if (jakoNowy) K.NazwaWBazie.clear();
  }
  return PokazFormularzKompletu(&K);
}

bool WybierzKomplet(TDmHLVWDWykazy* wykazy, std::string& nazwa) {
  return WybierzKompletZWykazu(wykazy, nazwa);
}

// ---- one set ----

THLVKomplet::THLVKomplet(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy) {}
THLVKomplet::~THLVKomplet() = default;

void THLVKomplet::Wyczysc() {
  NazwaWBazie.clear();
  Nazwa.clear();
  Tekst.Clear();
}

void THLVKomplet::SetNazwa(const std::string& nazwa) { Nazwa = NormalizujNazweKompletu(Wykazy, nazwa); }

bool THLVKomplet::CzyNowy() const { return Trim(NazwaWBazie).empty(); }

// The comparison ignores case: "zestaw" against a stored "Zestaw" is not a different name. A new
// set never counts as renamed.
bool THLVKomplet::CzyInnaNazwa(const std::string& nazwa) const {
  return !CzyNowy() && AnsiCompareText(NormalizujNazweKompletu(Wykazy, nazwa), NazwaWBazie) != 0;
}

bool THLVKomplet::CzyZmienionaNazwa() const { return CzyInnaNazwa(Nazwa); }

// Chunks are read from 1 up to the first missing number and joined into Tekst; NazwaWBazie takes
// the spelling stored in the database. With cicho, a blank name or a missing set returns false
// instead of raising 2001.
bool THLVKomplet::Wczytaj(const std::string& nazwa, bool cicho) {
  Wyczysc();
  SetNazwa(nazwa);
  if (cicho && Nazwa.empty()) return false;
  bool Jest = false;
  std::string Caly;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (int I = 1; Z.CzyJestWiersz("select Typ, Sciezka from Zasob\r\n" + Warunek(I, Nazwa)); ++I) {
    const std::string Czesc = AsStringOr(Z.Pole("Sciezka"), "");
    if (I == 1) {
      Jest = true;
      NazwaWBazie = Trim(Z.Pole("Typ")->GetAsString());
      Caly = Czesc;
    } else {
      Caly = Tekst.Text() + Czesc;
    }
    Tekst.SetText(Caly);
  }
  if (!Jest && !cicho) throw EHLVWDError(2001);
  return Jest;
}

void THLVKomplet::Zapisz(int* ileTowarow) {
  if (Nazwa.empty()) throw EHLVWDError(2915);
  THLVBazaDanych* B = Wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // Only a new name is checked, so keeping the set's own name does not raise 2916.
    if (CzyNowy() || CzyZmienionaNazwa()) SprawdzNazweKompletu(Wykazy, Nazwa);
    if (ileTowarow) {
      TQelSetOfIntegers Towary(100);
      // The products hold the name as it is stored, letter case included: a
      // change of case alone must reach them too, or they lose their set.
      if (!CzyNowy() && Nazwa != NazwaWBazie) ZnajdzTowaryKompletu(Wykazy, &Towary, NazwaWBazie);
      // For a new set or an unchanged name nothing is found, so no product is updated and 0 is
      // returned.
      PrzypiszKompletTowarom(Wykazy, &Towary, Nazwa);
      *ileTowarow = Towary.GetCount();
    }
    // The old rows are deleted under the stored name, which may differ from Nazwa.
    if (!CzyNowy()) UsunKomplet(Wykazy, NazwaWBazie, nullptr);
    int Linia = 0;
    // A chunk takes lines while the text, counting two characters per line break, stays under 256;
    // the first line of a chunk is cut to 255. Three lines of 100 characters give chunks of 202
    // and 100. Chunk 1 is written even for empty text; a later chunk that takes no lines ends the
    // loop.
    for (int J = 1;; ++J) {
      // Removes any leftover row with this number before the insert.
      B->ExecSQL("delete from Zasob\r\n" + Warunek(J, Nazwa));
      // Counted in lines: an empty line may open a chunk.
      int Wziete = 0;
      std::string Czesc;
      while (Linia < Tekst.Count()) {
        std::string L = Tekst[Linia];
        if (Wziete == 0) {
          Czesc = L.substr(0, DlugoscCzesci);
        } else if (Czesc.size() + L.size() + 2 < 256) {
          Czesc += "\r\n" + L;
        } else {
          break;
        }
        ++Wziete;
        ++Linia;
      }
      if (Wziete == 0 && J > 1) break;
      B->ExecSQL("insert into Zasob (Tabela, Id, Typ, Sciezka)\r\nvalues (" + IntToStr(TabelaKompletow) + ", " +
                 IntToStr(J) + ", " + LiteralSQL(Nazwa) + ", " + LiteralSQL(Czesc) + ")");
    }
  });
}

// ---- the list of sets ----

namespace {

const char* const SqlListy =
    "select Z.Typ as Nazwa, Z.Sciezka as Poczatek\r\nfrom Zasob Z\r\nwhere Z.Tabela = 1001\r\nand   Z.Id = 1\r\n"
    "order by Z.Tabela, Z.Id, Z.Typ";

}  // namespace

THLVKomplety::THLVKomplety(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy), Query(std::make_unique<TKMQuery>(nullptr)) {
  wykazy->BazaDanych->PowiazQuery(Query.get());
  UstawTekstSQL(Query.get(), SqlListy);
  wykazy->NadajPolaZOpisu(Query.get());
  Nazwa = Query->FieldByName("Nazwa");
  Poczatek = Query->FieldByName("Poczatek");
  Poczatek->OnGetText = [this](TMField* F, std::string& T, bool) { PoczatekGetText(F, T); };
}

THLVKomplety::~THLVKomplety() = default;

void THLVKomplety::Odswiez() {
  Query->Close();
  UstawTekstSQL(Query.get(), SqlListy);
  Query->Open();
  Query->Last();
  Query->First();
}

// Returns -1 when the list is closed or empty.
int THLVKomplety::GetIndeks() {
  if (!Query->Active() || Query->GetIsEmpty()) return -1;
  return Query->GetPosition();
}

std::string THLVKomplety::GetNazwa() {
  if (!Query->Active() || Query->GetIsEmpty()) return "";
  return Trim(Nazwa->GetAsString());
}

// A blank text stays blank. Any other text is cut at its first CR or LF and gets "...", even a
// single line: "Kabel\r\nWtyk" shows as "Kabel...".
void THLVKomplety::PoczatekGetText(TMField* pole, std::string& tekst) {
  tekst = AsStringOr(pole, "");
  if (Trim(tekst).empty()) return;
  const size_t Koniec = tekst.find_first_of("\r\n");
  if (Koniec != std::string::npos) tekst.resize(Koniec);
  tekst += "...";
}
