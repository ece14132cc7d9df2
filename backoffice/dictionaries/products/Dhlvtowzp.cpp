// The product's writes: a new product with all its details.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Table number for the change log, the same as in the deletion code.
constexpr THLVTabela TabelaTowarow = 9;
// Products whose new id exceeds this get no automatic PLU, since the id is used as the PLU.
constexpr int MaksAutomatycznyPLU = 999999;

// The product row's statement; its failure is the save's error 2007.
void ZapiszWierszTowaru(THLVBazaDanych* B, const std::string& Sql) {
  // Any failure of the row's statement becomes error 2007, with the database exception attached
  // when there is one.
  try {
    B->ExecSQL(Sql);
  } catch (const EMException& E) {
    throw EHLVWDError(2007, "", &E);
  } catch (...) {
    throw EHLVWDError(2007);
  }
}

}  // namespace

// Returns the new product's id. Application type 6 skips the checks and instead registers short
// names in the short-name dictionary. The row goes in first, because every detail table below
// needs its id.
int TDmHLVTowar::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  const bool Typ6 = B->GetTypAplikacji() == 6;
  if (!Typ6) SprawdzIPrzygotuj();
  PoprawKodDlaZamowien();

  // SQL literal formatters for integer, text and decimal fields, shared by the insert below.
  auto I = [](TMField* P) { return P->ToIntegerSQL(); };
  auto T = [](TMField* P) { return P->ToStringSQL(-1); };
  auto D = [](TMField* P) { return P->ToExtendedSQL(1, 10); };
  // The column list and the select list must stay in the same order; KodZgrzewki always starts as
  // an empty string.
  const std::string Sql = LinieSQL(
      {"insert into Towar (AsId, ArtId, JMId, KatId, Producent, Nazwa, Skrot, Kod, TypTowaru,",
       "Indeks1, Indeks2, Opis1, Opis2, Opis3, Opis4,",
       "TermWazn, Marza, HurtRabat, NocNarzut, OpcjaMarzy, OpcjaRabatu, OpcjaNarzutu,",
       "CenaEw, CenaDet, CenaHurt, CenaNoc, CenaDod,",
       "CenaOtwarta, PoziomCen, PrefPLU, Stawka, IleWZgrzewce, IleWCalosci, KodZgrzewki, Aktywny,",
       "Waga, Szerokosc, Wysokosc, Glebokosc, CKU,",
       "BlokDostawcow, BlokCenyZak, BlokCenSp, BlokZmian, Rezerwa1, Rezerwa2, SledzPartii, ObslugaPartii, "
       "NrDrukarki, Akcyzowy, Przeznaczenie, UkrycNaKasie, Zmiana, ZmianaIstotna)",
       "select",
       " " + I(FAsId) + ",", " " + I(FArtId) + ",", " " + I(FJMId) + ",", " " + I(FKatId) + ",",
       " " + I(FProducent) + ",", " " + T(FNazwa) + ",", " " + T(FSkrot) + ",", " " + T(FKod) + ",",
       " " + I(FTypTowaru) + ",", " " + T(FIndeks1) + ",", " " + T(FIndeks2) + ",", " " + T(FOpis[0]) + ",",
       " " + T(FOpis[1]) + ",", " " + T(FOpis[2]) + ",", " " + T(FOpis[3]) + ",", " " + I(FTermWazn) + ",",
       " " + D(FMarza) + ",", " " + D(FHurtRabat) + ",", " " + D(FNocNarzut) + ",", " " + I(FOpcjaMarzy) + ",",
       " " + I(FOpcjaRabatu) + ",", " " + I(FOpcjaNarzutu) + ",", " " + D(FCenaEw) + ",", " " + D(FCenaDet) + ",",
       " " + D(FCenaHurt) + ",", " " + D(FCenaNoc) + ",", " " + D(FCenaDod) + ",", " " + I(FCenaOtwarta) + ",",
       " " + I(FPoziomCen) + ",", " " + I(FPrefPLU) + ",", " " + I(FStawka) + ",", " " + D(FIleWZgrzewce) + ",",
       " " + D(FIleWCalosci) + ",", " '',", " " + I(FAktywny) + ",", " " + I(FWaga) + ",",
       " " + I(FSzerokosc) + ",", " " + I(FWysokosc) + ",", " " + I(FGlebokosc) + ",", " " + T(FCKU) + ",",
       " " + I(FBlokDostawcow) + ",", " " + I(FBlokCenyZak) + ",", " " + I(FBlokCenSp) + ",",
       " " + I(FBlokZmian) + ",", " " + T(FRezerwa1) + ",", " " + T(FRezerwa2) + ",", " " + I(FSledzPartii) + ",",
       " " + I(FObslugaPartii) + ",", " " + I(FNrDrukarki) + ",", " " + I(FAkcyzowy) + ",",
       " " + I(FPrzeznaczenie) + ",", " " + I(FUkrycNaKasie) + ",", " getdate(),", " getdate()"});
  ZapiszWierszTowaru(B, Sql);
  // Read straight after the product row's insert, before any other insert, so the id is that
  // row's.
  const int Id = B->PobierzAutoId();
  OznaczJakoProducenta(Wykazy, GetProducent());

  ZapiszWszystkieNotatki(Id, true);

  // Automatic PLU applies only when it is enabled, no PLU was given, and the id fits. For example,
  // id 1200 becomes PrefPLU 1200.
  if (AutomatycznePLU && GetPrefPLU() <= 0 && Id <= MaksAutomatycznyPLU) {
    SetPrefPLU(Id);
    B->ExecSQL("update Towar set PrefPLU = " + FPrefPLU->ToIntegerSQL() + "\r\nwhere TowId = " + IntToStr(Id));
  }
  if (GetOpakId() >= 0) WstawPowiazanie(Id);
  if (Typ6) GetNazwySkrocone()->ZarejestrujSkrot(GetSkrot(), Id, false, GetNazwa(), GetAktywny());

  const int Typ = GetTypTowaru();
  // Only goods and prepaid products keep additional codes; they are numbered 1, 2, … in the grid's
  // order.
  if ((Typ == 0 || Typ == 3) && QDodKody->Active()) {
    TScrollUpdateGuard Przewijanie(QDodKody);
    int N = 1;
    for (QDodKody->First(); !QDodKody->Eof(); QDodKody->Next(), ++N) WstawKodDod(Id, N);
  }

  // The product's stock rows are created first, so that the updates of Istw below find them. Empty
  // prices and limits are set to the purchase price and 0.
  DodajStanyTowaruWMagazynach(Wykazy, Id, GetCenaEw(), 0, 0);
  if (QStany->Active()) {
    TScrollUpdateGuard Przewijanie(QStany);
    for (QStany->First(); !QStany->Eof(); QStany->Next()) {
      auto P = [&](const char* Nazwa) { return QStany->FieldByName(Nazwa); };
      if (P("CenaMag")->GetIsNull()) UstawCeneWPolu(P("CenaMag"), GetCenaEw());
      if (P("StanMin")->GetIsNull()) UstawIloscWPolu(P("StanMin"), 0);
      if (P("StanMax")->GetIsNull()) UstawIloscWPolu(P("StanMax"), 0);
      B->ExecSQL(LinieSQL({"update Istw set", " CenaMag = " + D(P("CenaMag")) + ",",
                           " StanMin = " + D(P("StanMin")) + ",", " StanMax = " + D(P("StanMax")),
                           "where MagId = " + I(P("MagId")), "and   TowId = " + IntToStr(Id)}));
    }
  }
  WstawWartosciParametrow(Id);
  ZapiszDostawcow(Id, true);
  WczytajTowarDoBufora(Wykazy, Id, 0);

  // Logs the new product, plus "not sent to tills" (219) and "inactive" (202) when those apply.
  B->RejestrujZmiane(201, GetSkrot(), TabelaTowarow, Id, -1, "");
  if (!GetWysylacNaKasy()) B->RejestrujZmiane(219, "", TabelaTowarow, Id, -1, "");
  if (!GetAktywny()) B->RejestrujZmiane(202, "", TabelaTowarow, Id, -1, "");
  return Id;
}

// Every detail save receives the flag telling it whether the product is new.
void TDmHLVTowar::ZapiszWszystkieNotatki(int id, bool nowy) {
  ZapiszAtrybuty(id, nowy);
  ZapiszKoszty(id, nowy);
  ZapiszNotatki(id, nowy);
  ZapiszKCStatusIKCCenySp(id, nowy);
  ZapiszUwagiDoDostaw(id, nowy);
  ZapiszZdjecie(id, nowy);
}

// Tandem is stored as 1 or 0.
void TDmHLVTowar::WstawPowiazanie(int id) {
  BazaDanych()->ExecSQL("insert into Powiazanie (TowId, OpakId, IleWOpak, Tandem)\r\nvalues (" + IntToStr(id) +
                        ", " + IntToStr(GetOpakId()) + ", " + IloscDoSQL(GetIleWOpak()) + ", " +
                        (GetTandem() ? "1" : "0") + ")");
}

// Takes the values from the current row of QDodKody, so the caller must position the grid first.
void TDmHLVTowar::WstawKodDod(int id, int kolejnosc) {
  auto P = [&](const char* Nazwa) { return QDodKody->FieldByName(Nazwa); };
  THLVBazaDanych* B = BazaDanych();
  B->ExecSQL("insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie)\r\nvalues (" +
             IntToStr(id) + ", " + IntToStr(kolejnosc) + ", " + P("Skrot")->ToStringSQL(-1) + ", " +
             P("Kod")->ToStringSQL(-1) + ", " + P("PoziomCen")->ToIntegerSQL() + ", " +
             P("PrefPLU")->ToIntegerSQL() + ", " + P("IleWKodzie")->ToExtendedSQL(1, 10) + ")");
  B->RejestrujZmiane(215, Tekst(P("Kod")), TabelaTowarow, id, -1, "");
  if (B->GetTypAplikacji() == 6)
    GetNazwySkrocone()->ZarejestrujSkrot(Tekst(P("Skrot")), id, true, GetNazwa(), GetAktywny());
}

// Only inserts rows; updating code deletes the old values before calling this.
void TDmHLVTowar::WstawWartosciParametrow(int id) {
  if (!QWartosci->Active()) return;
  TScrollUpdateGuard Przewijanie(QWartosci);
  for (QWartosci->First(); !QWartosci->Eof(); QWartosci->Next())
    BazaDanych()->ExecSQL("insert into TowWartosc (TowId, ParId, Wartosc)\r\nvalues (" + IntToStr(id) + ", " +
                          IntToStr(QWartosci->FieldByName("ParId")->GetAsInteger()) + ", " +
                          IntToStr(QWartosci->FieldByName("Wartosc")->GetAsInteger()) + ")");
}

// The list's suppliers supply the product from now on, made active again
// when deleted; a stored product's other suppliers no longer do.
void TDmHLVTowar::ZapiszDostawcow(int id, bool nowy) {
  // With no supplier list loaded, suppliers stay as they are. For example, stored {5, 7} and list
  // {7, 9}: supplier 9 is added, 5 is removed and 7 is left alone.
  if (!FListaDostawcow) return;
  TDmHLVListaKontrahentow* L = FListaDostawcow.get();
  THLVBazaDanych* B = BazaDanych();
  TQelSetOfIntegers Byli(100);
  if (!nowy) {
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select KontrId from Dostawca where TowId = " + IntToStr(id)); !Z.Koniec(); Z.Dalej())
      Byli.Add(Z.Pole("KontrId")->GetAsInteger());
  }
  TQelSetOfIntegers Towar(1);
  Towar.Add(id);
  {
    TScrollUpdateGuard Przewijanie(L->Query);
    for (int i = 0; i < L->GetLiczbaElementow(); ++i) {
      L->SetPozycja(i);
      // Rows without a supplier id are skipped.
      if (L->CzyBiezaceIdPuste()) continue;
      const int k = L->GetBiezaceId();
      B->ExecSQL("update Kontrahent set Aktywny = 1, Zmiana = getdate()\r\nwhere KontrId = " + IntToStr(k) +
                 " and Aktywny = 0");
      // A supplier that is both stored and listed is removed from Byli, so what remains in Byli
      // afterwards are the suppliers to drop.
      if (Byli.Contains(k))
        Byli.Remove(k);
      else
        DodajTowaryDostawcy(Wykazy, k, &Towar);
    }
  }
  for (int i = 0; i < Byli.GetCount(); ++i) UsunTowaryDostawcy(Wykazy, Byli.GetValues(i), &Towar);
}

// True when any till row for the product has FlagaExp other than -1.
bool CzyTowarNaKasach(THLVBazaDanych* baza, int towId) {
  TZapytanieSlownika Z(baza, true);
  return Z.CzyJestWiersz("select KasaId from KasTow\r\nwhere TowId = " + IntToStr(towId) +
                         " and FlagaExp <> " + IntToStr(-1));
}

namespace {

// A move between null and a value counts as a change; two nulls do not. Otherwise the string forms
// are compared.
bool Zmienione(TMField* p) {
  if (p->GetIsNull() != p->GetWasNull()) return true;
  return !p->GetIsNull() && p->GetAsString() != p->GetPreviousString();
}

// A previously null field reads as 0 for amounts and -1 for ids.
long double PoprzedniaWartosc(TMField* p) { return p->GetWasNull() ? 0 : p->GetPreviousExtended(); }
int Poprzednia(TMField* p) { return p->GetWasNull() ? -1 : p->GetPreviousInteger(); }

std::string Liczba4(long double x) { return TxfTools(x).ToString(0, 4); }
std::string ZmianaCeny(long double stara, long double nowa) {
  return "z " + Liczba4(stara) + " na " + Liczba4(nowa) + " netto";
}

// Type names for log texts; an unknown type is shown as its number.
std::string NazwaTypu(int typ) {
  switch (typ) {
    case 0: return "'towar'";
    case 1: return "'opakowanie'";
    case 2: return "'usługa'";
    case 3: return "'prepaid'";
    default: return IntToStr(typ);
  }
}

// Pads on the right to four characters, e.g. "23" becomes "23  "; longer strings are left
// unchanged.
std::string DoCzterech(const std::string& s) { return s.size() < 4 ? s + std::string(4 - s.size(), ' ') : s; }

// Codes are the same when they differ only in blanks around and letter case.
std::string KodPorownania(TMField* p) { return AnsiUpperCase(Trim(AsStringOr(p, ""))); }

}  // namespace

// Sets cen when any of the four sale prices changed (null read as 0), and inne when any field sent
// to the tills changed. OpakId counts only for tandems, and IleWCalosci counts at 3 decimal
// places.
void TDmHLVTowar::SprawdzZmianyDlaKas(bool& cen, bool& inne) {
  cen = false;
  for (TMField* P : {FCenaDet, FCenaHurt, FCenaNoc, FCenaDod})
    if (AsExtendedOr(P, 0) != PoprzedniaWartosc(P)) cen = true;
  inne = false;
  for (TMField* P : {FAsId, FJMId, FCenaOtwarta, FTandem, FSkrot, FStawka, FOpis[0], FOpis[1], FOpis[2], FOpis[3],
                     FNazwa, FTermWazn, FAkcyzowy, FPrzeznaczenie, FUkrycNaKasie})
    if (Zmienione(P)) inne = true;
  if (GetTandem() && Zmienione(FOpakId)) inne = true;
  if (TxfTools(AsExtendedOr(FIleWCalosci, 0) - PoprzedniaWartosc(FIleWCalosci)).Round(3) != 0) inne = true;
  // Once both are set, the reserve values cannot add anything.
  if (cen && inne) return;
  long double Stare[4], Nowe[4];
  OdczytajRezerwa2(FRezerwa2, Stare[0], Stare[1], Stare[2], Stare[3], true);
  OdczytajRezerwa2(FRezerwa2, Nowe[0], Nowe[1], Nowe[2], Nowe[3], false);
  // Reserve values 1 to 3 of Rezerwa2, compared at 4 decimals, mark both kinds of change; value 0
  // is not compared.
  for (int I = 1; I < 4; ++I)
    if (TxfTools(Nowe[I] - Stare[I]).Round(4) != 0) cen = inne = true;
}

// Logs the edit (204) first, then builds one update in which some columns are written always and
// others only when changed, each logged with its own action. Detail tables follow the row.
void TDmHLVTowar::AktualizujWBazie(int id) {
  THLVBazaDanych* B = BazaDanych();
  const bool Typ6 = B->GetTypAplikacji() == 6;
  if (!Typ6) SprawdzIPrzygotuj();
  PoprawKodDlaZamowien();
  bool Cen = false, Inne = false;
  SprawdzZmianyDlaKas(Cen, Inne);
  const bool NaKasach = CzyTowarNaKasach(B, id);
  auto Loguj = [&](int akcja, const std::string& tekst, const std::string& komentarz = "") {
    B->RejestrujZmiane(akcja, tekst, TabelaTowarow, id, -1, komentarz);
  };
  Loguj(204, "");

  auto I = [](TMField* P) { return P->ToIntegerSQL(); };
  auto T = [](TMField* P) { return P->ToStringSQL(-1); };
  auto D = [](TMField* P) { return P->ToExtendedSQL(1, 10); };
  std::string Sql = "update Towar set\r\n";
  auto Kolumna = [&](const char* nazwa, const std::string& wartosc) {
    Sql += std::string("    ") + nazwa + " = " + wartosc + ",\r\n";
  };
  // A change throws 2820 only for a product on the tills, when its block applies, and outside
  // application type 6. The code and the type are always blocked; the short name and the rate
  // follow their flags.
  auto Odmowa = [&](bool blokada) {
    if (NaKasach && blokada && !Typ6) throw EHLVWDError(2820);
  };
  // Writes the id column and logs "z old na new" only on change; null shows as -1.
  auto ZmianaId = [&](const char* nazwa, TMField* P, int akcja) {
    if (!Zmienione(P)) return;
    Kolumna(nazwa, I(P));
    Loguj(akcja, "z " + IntToStr(Poprzednia(P)) + " na " + IntToStr(AsIntegerOr(P, -1)));
  };

  // ArtId and Producent are written on every save, with no log entry.
  Kolumna("ArtId", I(FArtId));
  ZmianaId("AsId", FAsId, 208);
  ZmianaId("JMId", FJMId, 209);
  ZmianaId("KatId", FKatId, 210);
  Kolumna("Producent", I(FProducent));
  if (Zmienione(FNazwa)) {
    Kolumna("Nazwa", T(FNazwa));
    Loguj(206, "");
  }
  if (Zmienione(FAktywny)) {
    Kolumna("Aktywny", I(FAktywny));
    Loguj(GetAktywny() ? 203 : 202, "");
  }
  if (Zmienione(FKod)) {
    Odmowa(true);
    Kolumna("Kod", T(FKod));
    Loguj(214, "z '" + FKod->GetPreviousString() + "' na '" + GetKod() + "'");
  }
  if (Zmienione(FTypTowaru)) {
    Odmowa(true);
    Kolumna("TypTowaru", I(FTypTowaru));
    Loguj(205, "z " + NazwaTypu(Poprzednia(FTypTowaru)) + " na " + NazwaTypu(AsIntegerOr(FTypTowaru, -1)));
  }
  if (Zmienione(FSkrot)) {
    Odmowa(BlokadaSkrotu);
    Kolumna("Skrot", T(FSkrot));
    Loguj(207, GetSkrot());
  }
  if (Zmienione(FStawka)) {
    Odmowa(BlokadaStawki);
    Kolumna("Stawka", I(FStawka));
    // The group's parameters are named by rates ("2300", "-1"), names the
    // configuration object refuses, so its rows are read as they stand.
    std::map<std::string, std::string> Kody;
    {
      TZapytanieSlownika Z(B, true);
      Z.Otworz("select ParNazwa, ParWartosc from Konfig where ParGrupa = 'WymianaDanychStawkiVAT'");
      // Keys are trimmed and looked up by the rate's decimal text; a rate missing from the group
      // gives an empty code.
      for (; !Z.Koniec(); Z.Dalej()) Kody[Trim(Z.Pole("ParNazwa")->GetAsString())] = Z.Pole("ParWartosc")->GetAsString();
    }
    auto Kod = [&](short stawka) {
      auto K = Kody.find(IntToStr(stawka));
      return K == Kody.end() ? std::string() : K->second;
    };
    const short Stara = PoprzedniaStawkaVatZPola(FStawka), Nowa = StawkaVatZPola(FStawka);
    // For example, the rate going from 23 to 8 gives the comment "23  ;8   ;Z;R".
    Loguj(102, "Z;" + GetIndeks1() + ";" + Kod(Stara) + ";" + Kod(Nowa),
          DoCzterech(IntToStr(Stara)) + ";" + DoCzterech(IntToStr(Nowa)) + ";Z;R");
  }
  {
    // The purchase price is only logged here when it differs at 4 decimals; its column is written
    // further down on every save.
    const long double Stara = PoprzedniaKwotaZPola(FCenaEw, 2), Nowa = KwotaZPola(FCenaEw, 2);
    if (PorownajZDokladnoscia(4, Stara, Nowa) != 0) Loguj(211, ZmianaCeny(Stara, Nowa));
  }
  auto Cena = [&](TMField* P, int akcja) {
    const long double Stara = PoprzedniaWartosc(P), Nowa = AsExtendedOr(P, 0);
    if (PorownajZDokladnoscia(4, Stara, Nowa) != 0) Loguj(akcja, ZmianaCeny(Stara, Nowa));
  };
  Cena(FCenaDet, 213);
  // Wholesale and night prices are logged only when sale prices follow the purchase price.
  if (CenySpOdCenyZak) {
    Cena(FCenaHurt, 223);
    Cena(FCenaNoc, 224);
  }
  Cena(FCenaDod, 225);

  Kolumna("Indeks1", T(FIndeks1));
  Kolumna("Indeks2", T(FIndeks2));
  Kolumna("Opis1", T(FOpis[0]));
  Kolumna("Opis2", T(FOpis[1]));
  Kolumna("Opis3", T(FOpis[2]));
  Kolumna("Opis4", T(FOpis[3]));
  Kolumna("TermWazn", I(FTermWazn));
  Kolumna("Marza", D(FMarza));
  Kolumna("HurtRabat", D(FHurtRabat));
  Kolumna("NocNarzut", D(FNocNarzut));
  Kolumna("OpcjaMarzy", I(FOpcjaMarzy));
  Kolumna("OpcjaRabatu", I(FOpcjaRabatu));
  Kolumna("OpcjaNarzutu", I(FOpcjaNarzutu));
  Kolumna("CenaEw", D(FCenaEw));
  Kolumna("CenaDet", D(FCenaDet));
  Kolumna("CenaHurt", D(FCenaHurt));
  Kolumna("CenaNoc", D(FCenaNoc));
  Kolumna("CenaDod", D(FCenaDod));
  Kolumna("CenaOtwarta", I(FCenaOtwarta));
  if (Zmienione(FPoziomCen)) {
    Kolumna("PoziomCen", I(FPoziomCen));
    // The new price level logs 218 when the product is sent to tills, and 219 when it is not.
    Loguj(GetWysylacNaKasy() ? 218 : 219, "");
  }
  Kolumna("PrefPlu", I(FPrefPLU));
  Kolumna("IleWZgrzewce", D(FIleWZgrzewce));
  Kolumna("IleWCalosci", D(FIleWCalosci));
  Kolumna("Waga", I(FWaga));
  Kolumna("Szerokosc", I(FSzerokosc));
  Kolumna("Wysokosc", I(FWysokosc));
  Kolumna("Glebokosc", I(FGlebokosc));
  Kolumna("CKU", T(FCKU));
  Kolumna("BlokDostawcow", I(FBlokDostawcow));
  Kolumna("BlokCenyZak", I(FBlokCenyZak));
  Kolumna("BlokCenSp", I(FBlokCenSp));
  Kolumna("BlokZmian", I(FBlokZmian));
  Kolumna("Rezerwa1", T(FRezerwa1));
  Kolumna("Rezerwa2", T(FRezerwa2));
  Kolumna("SledzPartii", I(FSledzPartii));
  Kolumna("ObslugaPartii", I(FObslugaPartii));
  Kolumna("NrDrukarki", I(FNrDrukarki));
  Kolumna("Akcyzowy", I(FAkcyzowy));
  Kolumna("Przeznaczenie", I(FPrzeznaczenie));
  Kolumna("UkrycNaKasie", I(FUkrycNaKasie));
  // Kolumna leaves a trailing comma, so the two timestamps close the list before the where clause.
  Sql += "    Zmiana = getdate(),\r\n    ZmianaIstotna = getdate()\r\nwhere TowId = " + IntToStr(id);
  ZapiszWierszTowaru(B, Sql);
  OznaczJakoProducenta(Wykazy, GetProducent());
  ZapiszWszystkieNotatki(id, false);
  // The packaging link is replaced: it is deleted and then inserted again if one is set.
  B->ExecSQL("delete from Powiazanie where TowId = " + IntToStr(id));
  if (GetOpakId() >= 0) WstawPowiazanie(id);
  if (Typ6) GetNazwySkrocone()->ZarejestrujSkrot(GetSkrot(), id, false, GetNazwa(), GetAktywny());

  // Must run before the till flags are set below, since saving additional codes can raise Cen and
  // Inne.
  if (QDodKody->Active()) ZapiszKodyDodatkowe(id, NaKasach, Cen, Inne);
  DodajStanyTowaruWMagazynach(Wykazy, id, GetCenaEw(), 0, 0);
  // Warehouse rows are saved only when the grid holds pending edits.
  if (QStany->Active() && QStany->GetUpdatesPending()) ZapiszStany(id);
  // Only the till flags that match the change kinds are raised.
  if (Cen || Inne)
    B->ExecSQL(std::string("update KasTow set ") +
               (Cen && Inne ? "ZmianyCen = 1, ZmianyInne = 1" : Inne ? "ZmianyInne = 1" : "ZmianyCen = 1") +
               "\r\nwhere TowId = " + IntToStr(id));
  // Parameter values are replaced wholesale whenever their grid is open.
  if (QWartosci->Active()) {
    B->ExecSQL("delete from TowWartosc where TowId = " + IntToStr(id));
    WstawWartosciParametrow(id);
  }
  ZapiszDostawcow(id, false);
  int Sklepow = 0;
  if (Wykazy->CzyCentralaSieci(Sklepow, false))
    B->ExecSQL("update SklepFlagi set ZmianaIstotna = getdate()\r\nwhere TowId = " + IntToStr(id));
  WczytajZapisanyTowarDoBufora(Wykazy, id);
}

// Deleted grid rows are applied first, so the stored codes read next are those that remain.
void TDmHLVTowar::ZapiszKodyDodatkowe(int id, bool naKasach, bool& cen, bool& inne) {
  THLVBazaDanych* B = BazaDanych();
  QDodKody->ApplyUpdates(mumDeleted);
  struct TZapisany {
    int Kolejnosc;
    std::string Kod;
    bool Wyslany;
  };
  std::vector<TZapisany> Zapisane;
  std::set<int> Zajete;
  {
    TZapytanieSlownika Z(B, true);
    // Wyslany counts the till rows whose sent code equals this additional code and whose FlagaExp
    // is not -1.
    Z.Otworz(LinieSQL({"select Kolejnosc, Kod,", " (select count(*) from KasTow", "  where KodWyslany = KodDod.Kod",
                       "  and   FlagaExp <> " + IntToStr(-1) + ") as Wyslany", "from KodDod",
                       "where TowId = " + IntToStr(id), ""}));
    for (; !Z.Koniec(); Z.Dalej()) {
      Zapisane.push_back({Z.Pole("Kolejnosc")->GetAsInteger(), KodPorownania(Z.Pole("Kod")),
                          Z.Pole("Wyslany")->GetAsInteger() > 0});
      Zajete.insert(Zapisane.back().Kolejnosc);
    }
  }
  auto P = [&](const char* Nazwa) { return QDodKody->FieldByName(Nazwa); };
  const bool Typ6 = B->GetTypAplikacji() == 6;
  int N = 1;
  TScrollUpdateGuard Przewijanie(QDodKody);
  for (QDodKody->First(); !QDodKody->Eof(); QDodKody->Next()) {
    const std::string Kod = KodPorownania(P("Kod"));
    // An edited row always rewrites PrefPLU. Its short name is kept when the code has reached a
    // till and short names are blocked. IleWKodzie is written only for codes not yet sent,
    // compared at 3 places.
    if (QDodKody->GetIsRecordModified()) {
      bool Wyslany = false;
      if (naKasach)
        for (const TZapisany& Z : Zapisane)
          if (Z.Kod == Kod && Z.Wyslany) {
            Wyslany = true;
            break;
          }
      std::string Sql = "update KodDod set\r\n PrefPLU = " + P("PrefPLU")->ToIntegerSQL();
      // Short names are compared with blanks trimmed on both sides.
      if (!(Wyslany && BlokadaSkrotu) && Trim(Tekst(P("Skrot"))) != Trim(P("Skrot")->GetPreviousString())) {
        Sql += ",\r\n Skrot = " + P("Skrot")->ToStringSQL(-1);
        inne = true;
        if (Typ6) GetNazwySkrocone()->ZarejestrujSkrot(Tekst(P("Skrot")), id, true, GetNazwa(), GetAktywny());
      }
      if (Zmienione(P("PoziomCen"))) {
        Sql += ",\r\n PoziomCen = " + P("PoziomCen")->ToIntegerSQL();
        cen = inne = true;
      }
      if (!Wyslany && PorownajLiczby(3, AsExtendedOr(P("IleWKodzie"), 0), PoprzedniaWartosc(P("IleWKodzie"))) != 0) {
        Sql += ",\r\n IleWKodzie = " + P("IleWKodzie")->ToExtendedSQL(1, 10);
        inne = true;
      }
      Sql += "\r\nwhere TowId = " + IntToStr(id) + "\r\nand   Kolejnosc = " + P("Kolejnosc")->ToIntegerSQL() + "\r\n";
      B->ExecSQL(Sql);
      B->RejestrujZmiane(216, Tekst(P("Kod")), TabelaTowarow, id, -1, "");
    } else if (QDodKody->GetIsRecordInserted()) {
      bool Jest = false;
      for (const TZapisany& Z : Zapisane)
        if (Z.Kod == Kod) Jest = true;
      if (Jest) continue;
      while (Zajete.count(N)) ++N;
      Zajete.insert(N);
      WstawKodDod(id, N);
    }
  }
}

// A warehouse row is written only when its price changed at 4 decimals or a limit changed at 3
// places. Only the changed columns go into the update, and a price change is logged with its
// MagId.
void TDmHLVTowar::ZapiszStany(int id) {
  THLVBazaDanych* B = BazaDanych();
  TScrollUpdateGuard Przewijanie(QStany);
  auto P = [&](const char* Nazwa) { return QStany->FieldByName(Nazwa); };
  for (QStany->First(); !QStany->Eof(); QStany->Next()) {
    const long double Stara = PoprzedniaWartosc(P("CenaMag")), Nowa = AsExtendedOr(P("CenaMag"), 0);
    const bool ZmianaCenyMag = PorownajZDokladnoscia(4, Stara, Nowa) != 0;
    const bool ZmianaStanow =
        PorownajLiczby(3, AsExtendedOr(P("StanMin"), 0), PoprzedniaWartosc(P("StanMin"))) != 0 ||
        PorownajLiczby(3, AsExtendedOr(P("StanMax"), 0), PoprzedniaWartosc(P("StanMax"))) != 0;
    if (!ZmianaCenyMag && !ZmianaStanow) continue;
    if (ZmianaCenyMag)
      B->RejestrujZmiane(212, "MagId = " + P("MagId")->ToIntegerSQL() + ", " + ZmianaCeny(Stara, Nowa),
                         TabelaTowarow, id, -1, "");
    std::string Sql = "update Istw set\r\n";
    // The comma is added only when the limits follow in the same statement.
    if (ZmianaCenyMag) Sql += " CenaMag = " + P("CenaMag")->ToExtendedSQL(1, 10) + (ZmianaStanow ? ",\r\n" : "\r\n");
    if (ZmianaStanow)
      Sql += " StanMin = " + P("StanMin")->ToExtendedSQL(1, 10) + ",\r\n StanMax = " +
             P("StanMax")->ToExtendedSQL(1, 10) + "\r\n";
    B->ExecSQL(Sql + "where MagId = " + P("MagId")->ToIntegerSQL() + "\r\nand   TowId = " + IntToStr(id));
  }
}
