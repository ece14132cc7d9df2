/*
 * Stores shop groups in the configuration table under ParGrupa 'GrupySklepow'. One SCOUNT<name>
 * row holds the entry count, and one S<position><name> row per shop holds S or H followed by the
 * shop id, for shown or hidden. A group object is filled by WczytajSklepy first; WczytajGrupe or
 * WczytajGrupeZRejestru then reorders and flags its rows, and ZapiszGrupe writes them back in row
 * order. PobierzNazwyGrup lists the table's groups and moves each group still kept in the per-user
 * registry into the table, deleting its registry key.
 */
#include "backoffice/shops/Fhlvpzcw.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Root of the per-user registry keys. Klucz appends the connection name and then the group name,
// so each database connection has its own groups.
const char* const KluczRejestru = "SOFTWARE\\DRAVIK\\HLVWin\\GrupySklepow\\";

std::string Klucz(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  return KluczRejestru + wykazy->BazaDanych->GetNazwaPolaczenia() + "\\" + nazwa;
}

// Positions are padded with zeros to five characters, which is what the five single-character
// wildcards in UsunGrupe match.
std::string Pozycja(int p) { return TxTools(IntToStr(p)).PadLeft('0', 5, 5); }

std::string ZapytanieKonfig(const std::string& parNazwa) {
  return "select ParWartosc from Konfig where ParGrupa = 'GrupySklepow' and ParNazwa = " + LiteralSQL(parNazwa);
}

}  // namespace

// Example: "Grupa Północ-1" folds to "Grupa Polnoc-1" and keeps "GrupaPolnoc1". A name made only
// of spaces and punctuation ends up empty and gives false.
bool NormalizujNazweGrupy(std::string& nazwa) {
  std::string W;
  for (char C : TxTools(nazwa).NoPl())
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_') W += C;
  W = Trim(W);
  if (W.size() > 32) W = Trim(W.substr(0, 32));
  nazwa = W;
  return !nazwa.empty();
}

// The rows live only in this data set. The five fields are defined before Open, so the set starts
// open and empty.
THLVGrupaSklepow::THLVGrupaSklepow(TDmHLVWDWykazy* wykazy) : Wykazy(wykazy), Sklepy(new TMDataSet(nullptr)) {
  for (auto [Nazwa, Typ] : {std::pair{"SklepId", mftInteger}, {"NrSklepu", mftInteger}, {"Nazwa", mftString},
                            {"Skrot", mftString}, {"Wyswietlany", mftInteger}}) {
    TMField* F = Sklepy->Fields()->Add();
    F->SetName(Nazwa);
    F->SetType(Typ);
  }
  Sklepy->Open();
}

THLVGrupaSklepow::~THLVGrupaSklepow() = default;

int THLVGrupaSklepow::IloscSklepow() { return Sklepy->GetCount(); }

int THLVGrupaSklepow::IloscWyswietlanych() {
  int N = 0;
  for (int I = 0; I < IloscSklepow(); ++I) {
    Sklepy->SetPosition(I);
    if (Sklepy->FieldByName("Wyswietlany")->GetAsInteger() != 0) ++N;
  }
  return N;
}

// n counts down only on shown rows, because && stops before n-- on hidden ones. With rows hidden,
// shown, shown and n = 1, the id of the third row is returned.
int THLVGrupaSklepow::SklepIdWyswietlanego(int n) {
  if (n < 0) return -1;
  for (int I = 0; I < IloscSklepow(); ++I) {
    Sklepy->SetPosition(I);
    if (Sklepy->FieldByName("Wyswietlany")->GetAsInteger() != 0 && n-- == 0)
      return Sklepy->FieldByName("SklepId")->GetAsInteger();
  }
  return -1;
}

// Rebuilds the rows from the shop contractors, ascending by shop number, with names and codes
// trimmed. Any earlier order or flags are lost, so loading a group must come after this.
void THLVGrupaSklepow::WczytajSklepy() {
  Sklepy->Close();
  Sklepy->Open();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
  L->UstawRodzajKontrahentow(5);
  L->SetPoleSortowania("NrSklepu");
  L->SetSortowanieRosnace(true);
  L->Odswiez();
  for (int I = 0; I < L->GetLiczbaElementow(); ++I) {
    L->SetPozycja(I);
    Sklepy->Append();
    Sklepy->FieldByName("SklepId")->SetAsInteger(L->GetBiezaceId());
    Sklepy->FieldByName("NrSklepu")->SetAsInteger(L->Query->FieldByName("NrSklepu")->GetAsInteger());
    Sklepy->FieldByName("Nazwa")->SetAsString(Trim(L->Query->FieldByName("Nazwa")->GetAsString()));
    Sklepy->FieldByName("Skrot")->SetAsString(Trim(L->Query->FieldByName("Skrot")->GetAsString()));
    Sklepy->FieldByName("Wyswietlany")->SetAsInteger(1);
  }
}

// Only rows from i on are searched, so rows already placed keep their places. A shop id that
// repeats in the stored list therefore finds nothing the second time, and i stays where it was.
bool THLVGrupaSklepow::Zastosuj(int& i, int sklepId, bool wyswietlany) {
  for (int J = i; J < IloscSklepow(); ++J) {
    Sklepy->SetPosition(J);
    if (Sklepy->FieldByName("SklepId")->GetAsInteger() != sklepId) continue;
    Sklepy->FieldByName("Wyswietlany")->SetAsInteger(wyswietlany ? 1 : 0);
    if (J != i) Sklepy->Exchange(i);
    ++i;
    return true;
  }
  return false;
}

bool THLVGrupaSklepow::WczytajGrupe(const std::string& nazwa) {
  const std::string N = Trim(nazwa);
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  Z.Otworz(ZapytanieKonfig("SCOUNT" + N));
  // A count that is not a number raises the conversion error.
  const int Ile = Z.Koniec() ? 0 : std::clamp(StrToInt(Trim(Z.Pole("ParWartosc")->GetAsString())), 0, 99999);
  int I = 0, J = 0;
  for (; J < Ile && I < IloscSklepow(); ++J) {
    Z.Otworz(ZapytanieKonfig("S" + Pozycja(J) + N));
    if (Z.Koniec()) break;
    const std::string W = Trim(Z.Pole("ParWartosc")->GetAsString());
    if (W.size() < 2) break;
    const char Znak = W[0];
    if (Znak != 'S' && Znak != 's' && Znak != 'H' && Znak != 'h') break;
    const int Id = TekstNaInt(W.substr(1), -1);
    if (Id < 0) break;
    Zastosuj(I, Id, Znak == 'S' || Znak == 's');
  }
  // True when at least one entry passed all the checks, even if its shop is no longer listed. A
  // zero count or an empty shop list gives false.
  return J > 0;
}

void THLVGrupaSklepow::ZapiszGrupe(const std::string& nazwa) {
  const std::string N = Trim(nazwa);
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const std::string Insert = "insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nvalues ('GrupySklepow', ";
  // The old rows are deleted inside the same transaction as the inserts, so a new list that is
  // shorter leaves no stale position rows.
  WTransakcji(B, [&] {
    UsunGrupe(Wykazy, N);
    // The count is the number of rows, shown and hidden alike, and one position entry follows per
    // row in the current order.
    B->ExecSQL(Insert + LiteralSQL("SCOUNT" + N) + ", " + LiteralSQL(IntToStr(IloscSklepow())) + ")");
    for (int P = 0; P < IloscSklepow(); ++P) {
      Sklepy->SetPosition(P);
      const bool Pokazany = Sklepy->FieldByName("Wyswietlany")->GetAsInteger() != 0;
      B->ExecSQL(Insert + LiteralSQL("S" + Pozycja(P) + N) + ", " +
                 LiteralSQL((Pokazany ? "S" : "H") + IntToStr(Sklepy->FieldByName("SklepId")->GetAsInteger())) + ")");
    }
  });
}

// Removes the count row and every position row of the group in one statement. Example: the name
// "A_B" gives the pattern S_____A!_B.
void THLVGrupaSklepow::UsunGrupe(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  // Five single-character wildcards take both "COUNT" and a position; the
  // name's own underscores stand for themselves through the escape clause
  // (names never hold '!').
  const std::string Wzorzec = "S_____" + TxTools(Trim(nazwa)).Str2Str("_", "!_", false);
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    B->ExecSQL("delete from Konfig\r\nwhere ParGrupa = 'GrupySklepow'\r\nand   ParNazwa like " + LiteralSQL(Wzorzec) +
               " escape '!'");
  });
}

// An empty name gives false. If the key cannot be opened, the rows stay as they are and the result
// tells whether any row is shown. Otherwise IleSklepow entries, clamped to 0..10000, are applied
// in order, stopping at the first entry whose id or flag value is missing.
bool THLVGrupaSklepow::WczytajGrupeZRejestru(const std::string& nazwa) {
  const std::string N = Trim(nazwa);
  if (N.empty()) return false;
  TRegistry R(KEY_READ);
  R.SetRootKey(HKEY_CURRENT_USER);
  if (!R.OpenKeyReadOnly(Klucz(Wykazy, N))) return IloscWyswietlanych() > 0;
  int Ile = 0;
  if (!R.TryReadInteger("IleSklepow", Ile)) Ile = 0;
  Ile = std::clamp(Ile, 0, 10000);
  int I = 0;
  for (int J = 0; J < Ile && I < IloscSklepow(); ++J) {
    int Id, Pokazac;
    if (!R.TryReadInteger("Sklep_" + IntToStr(J) + "_id", Id) ||
        !R.TryReadInteger("Sklep_" + IntToStr(J) + "_pokazac", Pokazac))
      break;
    Zastosuj(I, Id, Pokazac != 0);
  }
  R.CloseKey();
  return IloscWyswietlanych() > 0;
}

// Opening without creating only checks that the key exists. The key is closed before DeleteKey
// removes it by its full path.
void THLVGrupaSklepow::UsunGrupeZRejestru(TDmHLVWDWykazy* wykazy, const std::string& nazwa) {
  const std::string N = Trim(nazwa);
  if (N.empty()) return;
  TRegistry R;
  R.SetRootKey(HKEY_CURRENT_USER);
  const std::string K = Klucz(wykazy, N);
  if (!R.OpenKey(K, false)) return;
  R.CloseKey();
  R.DeleteKey(K);
}

int THLVGrupaSklepow::PobierzNazwyGrup(TDmHLVWDWykazy* wykazy, TStrings* lista) {
  lista->Clear();
  {
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    for (Z.Otworz("select ParNazwa from Konfig where ParGrupa = 'GrupySklepow' and ParNazwa like 'SCOUNT%'");
         !Z.Koniec(); Z.Dalej()) {
      const std::string W = Trim(Z.Pole("ParNazwa")->GetAsString());
      // The prefix is checked again, case-insensitively, before it is cut off. Names that
      // normalize to nothing are skipped.
      if (W.size() < 6 || AnsiCompareText(W.substr(0, 6), "SCOUNT") != 0) continue;
      std::string Nazwa = Trim(W.substr(6));
      if (NormalizujNazweGrupy(Nazwa)) lista->Add(Nazwa);
    }
  }
  TStringList Klucze;
  {
    TRegistry R(KEY_READ);
    R.SetRootKey(HKEY_CURRENT_USER);
    // The subkey names under this connection's key are the registry groups. When there is no key,
    // there is nothing to move.
    if (R.OpenKeyReadOnly(KluczRejestru + wykazy->BazaDanych->GetNazwaPolaczenia())) R.GetKeyNames(&Klucze);
  }
  if (Klucze.Count() > 0) {
    THLVGrupaSklepow Grupa(wykazy);
    for (int I = 0; I < Klucze.Count(); ++I) {
      const std::string R = Trim(Klucze[I]);
      std::string M = R;
      // A registry group is copied only when its normalized name is not listed yet. It is loaded
      // onto a fresh list of all shops and saved under the normalized name.
      if (NormalizujNazweGrupy(M) && lista->IndexOf(M) < 0) {
        Grupa.WczytajSklepy();
        if (Grupa.WczytajGrupeZRejestru(R)) {
          Grupa.ZapiszGrupe(M);
          lista->Add(M);
        }
      }
      // The registry key is deleted whether or not it was copied. Each key is therefore moved at
      // most once, and a group whose name clashes with a listed one is dropped.
      UsunGrupeZRejestru(wykazy, R);
    }
  }
  // The count of names listed, the table's names first and the moved ones after them.
  return lista->Count();
}
