/*
 * Implements the product element TDmHLVTowar and the helpers that pack its secondary data into
 * semicolon-separated texts. The element reads its row with a statement from UstawSQLOdczytu that
 * joins Towar with Powiazanie and two note rows, caches every field pointer in AfterConstruction,
 * and exposes getters and setters that clamp or default their values. Details load on first use
 * and stay cached until PoWczytaniu or ZwolnijSzczegoly drop them: additional codes, parameter
 * values, the supplier list, notes kept as Notatki rows by Kolejnosc, costs and saved
 * pre-promotion prices. The note-saving methods delete and reinsert their rows only for texts that
 * were read or set; short names go through one TDmHLVNazwySkrocone per element.
 */
#include "backoffice/dictionaries/products/Dhlvtow.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/products/Dhlvmarz.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

void WczytajTowarDoBufora(TDmHLVWDWykazy* wykazy, int towId, TDateTime zmiana) {
  // Does nothing when the lists hold no product buffer.
  if (wykazy->BuforTowarow) wykazy->BuforTowarow->WczytajTowar(towId, zmiana);
}

void WczytajZapisanyTowarDoBufora(TDmHLVWDWykazy* wykazy, int towId) {
  if (!wykazy->BuforTowarow) return;
  // The buffer now holds this transaction's writes, older than its time of
  // update once rolled back: a refresh by change time would keep them.
  THLVBazaDanych* B = wykazy->BazaDanych;
  // The first callable reloads inside the transaction; the guarded one reloads again after a
  // rollback. Both pass change time 0, so the refresh does not depend on the change time.
  WTransakcji(
      B, [&] { WczytajTowarDoBufora(wykazy, towId, 0); },
      wykazy->Zycie.Guard([wykazy, towId, B] {
        // The catch keeps a second error from replacing the transaction's own; it is only logged.
        try {
          WczytajTowarDoBufora(wykazy, towId, 0);
        } catch (...) {
          // Runs while the transaction's own error is on its way.
          LogujBladWycofania(B, std::current_exception());
        }
      }));
}

namespace {

// Kolejnosc numbers in Notatki of the two head-office notes that UstawSQLOdczytu reads as KCStatus
// and KCCenySp.
const int NotatkaKCStatus = 10;
const int NotatkaKCCenySp = 11;
// Largest PLU prefix kept by the PLU getters and setters.
const int MaksPLU = 999999;
// Returned in place of a dictionary name that could not be read.
const char* const BladOdczytu = "<błąd odczytu>";

// Both ask for configuration parameters by number; Wlaczony counts any nonzero integer as on.
TMCfgParam* Parametr(TDmHLVWDWykazy* wykazy, short numer) { return wykazy->ParametrKonfiguracji(numer, true); }
bool Wlaczony(TDmHLVWDWykazy* wykazy, short numer) { return Parametr(wykazy, numer)->GetAsInteger() != 0; }

int Przytnij(int x, int od, int doo) { return x < od ? od : (x > doo ? doo : x); }

// Slowo is the n-th semicolon-separated field, counted from 0, trimmed. Liczba and LiczbaDB
// convert between numbers and the text form TxfTools uses for database fields.
std::string Slowo(const std::string& tekst, int n) { return Trim(TxTools(tekst).SelectWord(n, ";")); }
long double Liczba(const std::string& slowo) { return TxfTools().FromDBField(slowo).Value(); }
std::string LiczbaDB(long double x, int min, int max) { return TxfTools(x).ToDBField(min, max); }

template <class M>
long double Modyfikator(long double x) {
  // The value comes back as the modifier type holds it after SetWartosc.
  M Mod;
  Mod.SetWartosc(x);
  return Mod.GetWartosc();
}

}  // namespace

// Only 1 and 2 pass; every other number, negatives included, becomes 0.
int CenaOtwartaZLiczby(int x) { return x == 1 || x == 2 ? x : 0; }

// ---- packed texts ----

void RozbierzDaneLogistyczne(const std::string& tekst, unsigned char& skladowanie, long double& ileNaPalecie,
                             std::string& kod) {
  // Field 0 is the storage kind clamped to 0..2 (a non-number reads 0), field 1 the quantity per
  // pallet, never negative, field 2 the order code. Example: "1;24;AB" gives 1, 24 and "AB".
  skladowanie = static_cast<unsigned char>(Przytnij(TekstNaInt(Slowo(tekst, 0), 0), 0, 2));
  ileNaPalecie = std::max<long double>(Liczba(Slowo(tekst, 1)), 0);
  kod = Slowo(tekst, 2);
}

void OdczytajDaneLogistyczne(TMField* pole, unsigned char& skladowanie, long double& ileNaPalecie, std::string& kod,
                             bool poprzednia) {
  // With poprzednia the field's previous value is parsed instead of the current one.
  RozbierzDaneLogistyczne(poprzednia ? pole->GetPreviousString() : pole->GetAsString(), skladowanie, ileNaPalecie,
                          kod);
}

std::string ZlozDaneLogistyczne(int skladowanie, const std::string& kod, long double ileNaPalecie) {
  // The text keeps the parse order skladowanie;ileNaPalecie;kod even though the arguments put kod
  // second.
  return IntToStr(skladowanie) + ";" + LiczbaDB(ileNaPalecie, 1, 10) + ";" + Trim(kod);
}

void ZapiszDaneLogistyczne(TMField* pole, int skladowanie, const std::string& kod, long double ileNaPalecie) {
  pole->SetAsString(ZlozDaneLogistyczne(skladowanie, kod, ileNaPalecie));
}

void RozbierzRezerwa2(const std::string& tekst, long double& ubytki, long double& rabatNaKasach,
                      long double& minRabat, long double& maxRabat) {
  // Losses go through the quantity-discount modifier, the other three through the
  // contractor-discount modifier.
  ubytki = Modyfikator<THLVRabatIlosciowy>(Liczba(Slowo(tekst, 0)));
  rabatNaKasach = Modyfikator<THLVRabatKontrahenta>(Liczba(Slowo(tekst, 1)));
  minRabat = Modyfikator<THLVRabatKontrahenta>(Liczba(Slowo(tekst, 2)));
  maxRabat = Modyfikator<THLVRabatKontrahenta>(Liczba(Slowo(tekst, 3)));
}

void OdczytajRezerwa2(TMField* pole, long double& ubytki, long double& rabatNaKasach, long double& minRabat,
                      long double& maxRabat, bool poprzednia) {
  RozbierzRezerwa2(poprzednia ? pole->GetPreviousString() : pole->GetAsString(), ubytki, rabatNaKasach, minRabat,
                   maxRabat);
}

std::string ZlozRezerwa2(long double ubytki, long double rabatNaKasach, long double minRabat, long double maxRabat) {
  // Field order matches RozbierzRezerwa2: losses, till discount, minimum, maximum.
  return LiczbaDB(ubytki, 1, 10) + ";" + LiczbaDB(rabatNaKasach, 1, 10) + ";" + LiczbaDB(minRabat, 1, 10) + ";" +
         LiczbaDB(maxRabat, 1, 10);
}

void ZapiszRezerwa2(TMField* pole, long double ubytki, long double rabatNaKasach, long double minRabat,
                    long double maxRabat) {
  pole->SetAsString(ZlozRezerwa2(ubytki, rabatNaKasach, minRabat, maxRabat));
}

namespace {

std::vector<std::string> PolaNotatki(const std::string& tekst) {
  TStringList L;
  // Fields come from TxTools' ParseLineFields with ';' and are each trimmed.
  TxTools(Trim(tekst)).ParseLineFields(&L, ';');
  std::vector<std::string> W;
  for (int I = 0; I < L.Count(); ++I) W.push_back(Trim(L[I]));
  return W;
}

char Pierwszy(const std::vector<std::string>& pola, size_t i) {
  // '\0' when field i is missing or empty.
  return i < pola.size() && !pola[i].empty() ? pola[i][0] : '\0';
}

bool Znak(const std::vector<std::string>& pola, size_t i, char duza) {
  char Z = Pierwszy(pola, i);
  // duza plus ('a' - 'A') is the lower-case letter in ASCII, so the test ignores case.
  return Z == duza || Z == duza + ('a' - 'A');
}

// Fractions are stored times 100; OdczytajKCCenySp divides by 100 on reading.
std::string Procent(long double x) { return LiczbaDB(x * 100, 1, 2); }

}  // namespace

void OdczytajKCStatus(const std::string& tekst, int& status, TDateTime& data, bool& centralny, bool& zweryfikowany,
                      bool& znacznik4) {
  auto P = PolaNotatki(tekst);
  // 'O' gives 1, 'Z' gives -1, anything else 0.
  status = Znak(P, 0, 'O') ? 1 : (Znak(P, 0, 'Z') ? -1 : 0);
  data = 0;
  if (P.size() > 1 && !P[1].empty()) {
    try {
      data = TdtTools().FromString(P[1], fmtDateTimeCompressed).Date();
    } catch (...) {
      // Only the day is kept from a readable compressed date.
      data = 0;  // an unreadable date is the zero date
    }
  }
  // Fields 2 to 4 are flags tested by their letter, case ignored; a missing field reads false.
  centralny = Znak(P, 2, 'C');
  zweryfikowany = Znak(P, 3, 'T');
  znacznik4 = Znak(P, 4, 'C');
}

std::string ZlozKCStatus(int status, TDateTime data, bool centralny, bool zweryfikowany, bool znacznik4) {
  // 0 is written as "D", which reads back as 0 because it is neither O nor Z; the date keeps its
  // first 8 characters.
  std::string S = status < 0 ? "Z" : (status == 0 ? "D" : "O");
  return S + ";" + TdtTools(data).ToString(fmtDateTimeCompressed).substr(0, 8) + ";" + (centralny ? "C" : "L") +
         ";" + (zweryfikowany ? "T" : "N") + ";" + (znacznik4 ? "C" : "L");
}

void OdczytajKCCenySp(const std::string& tekst, int& rodzaj, long double& cena, long double& marzaMin,
                      long double& marzaMax, bool& znacznik1, long double& marza, bool& znacznik2) {
  auto P = PolaNotatki(tekst);
  auto Pole = [&](size_t i) { return i < P.size() ? Liczba(P[i]) : 0.0L; };
  // rodzaj keeps only 2 or 3, anything else -1; missing numeric fields read 0; margins stored as
  // percent come back as fractions, so "15" gives 0.15.
  int R = P.empty() ? -1 : TekstNaInt(P[0], -1);
  rodzaj = R == 2 || R == 3 ? R : -1;
  cena = Pole(1);
  marzaMin = Pole(2) / 100;
  marzaMax = Pole(3) / 100;
  znacznik1 = Znak(P, 4, 'T');
  marza = Pole(5) / 100;
  znacznik2 = Znak(P, 6, 'T');
}

std::string ZlozKCCenySp(int rodzaj, long double cena, long double marzaMin, long double marzaMax, bool znacznik1,
                         long double marza, bool znacznik2) {
  // rodzaj is written as given, -1 included.
  return IntToStr(rodzaj) + ";" + LiczbaDB(cena, 1, 4) + ";" + Procent(marzaMin) + ";" + Procent(marzaMax) + ";" +
         (znacznik1 ? "T" : "N") + ";" + Procent(marza) + ";" + (znacznik2 ? "T" : "N");
}

// ---- element ----

TDmHLVTowar::TDmHLVTowar(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy),
      QStany(new TKMQuery(this)),
      QDodKody(new TKMQuery(this)),
      QWartosci(new TKMQuery(this)) {
  // All three detail queries cache their updates, so edits stay in memory until the element
  // applies them.
  for (TKMQuery* Q : {QStany, QDodKody, QWartosci}) {
    Q->SetCachedUpdates(true);
    Q->AutoUndo = true;
    Q->SetDelayLoad(false);
  }
  QStany->SetName("QStany");
  QDodKody->SetName("QDodKody");
  QWartosci->SetName("QWartosci");
  // The handler acts only on deletes; other kinds keep their default action.
  QDodKody->OnUpdateRecord = [this](TKMQuery* S, TMUpdateKind K, TMUpdateResult& R, bool& F) {
    QDodKodyUpdateRecord(S, K, R, F);
  };
  // Read once: decides in PoWczytaniu whether a new product's wholesale and night values are
  // zeroed as margins or as discount and surcharge.
  CenySpOdCenyZak = Wlaczony(wykazy, 4);
}

TDmHLVTowar::~TDmHLVTowar() {
  try {
    ZwolnijSzczegoly();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

// The read statement for id -1 is set first only so NadajPolaZOpisu can describe the fields; each
// pointer is looked up once by name.
void TDmHLVTowar::AfterConstruction() {
  // The fields come from the read statement's description; taken once here
  // so that no accessor looks a field up by name.
  UstawSQLOdczytu(-1);
  Wykazy->NadajPolaZOpisu(Query);
  auto P = [&](const char* N) { return Query->FieldByName(N); };
  FAsId = P("AsId");
  FArtId = P("ArtId");
  FJMId = P("JMId");
  FKatId = P("KatId");
  FProducent = P("Producent");
  FNazwa = P("Nazwa");
  FSkrot = P("Skrot");
  FKod = P("Kod");
  FTypTowaru = P("TypTowaru");
  FIndeks1 = P("Indeks1");
  FIndeks2 = P("Indeks2");
  FOpis[0] = P("Opis1");
  FOpis[1] = P("Opis2");
  FOpis[2] = P("Opis3");
  FOpis[3] = P("Opis4");
  FTermWazn = P("TermWazn");
  FMarza = P("Marza");
  FHurtRabat = P("HurtRabat");
  FNocNarzut = P("NocNarzut");
  FOpcjaMarzy = P("OpcjaMarzy");
  FOpcjaRabatu = P("OpcjaRabatu");
  FOpcjaNarzutu = P("OpcjaNarzutu");
  FCenaEw = P("CenaEw");
  FCenaDet = P("CenaDet");
  FCenaHurt = P("CenaHurt");
  FCenaNoc = P("CenaNoc");
  FCenaDod = P("CenaDod");
  FCenaOtwarta = P("CenaOtwarta");
  FPoziomCen = P("PoziomCen");
  FPrefPLU = P("PrefPLU");
  FStawka = P("Stawka");
  FIleWZgrzewce = P("IleWZgrzewce");
  FIleWCalosci = P("IleWCalosci");
  FKodZgrzewki = P("KodZgrzewki");
  FAktywny = P("Aktywny");
  FZmiana = P("Zmiana");
  FOpakId = P("OpakId");
  FIleWOpak = P("IleWOpak");
  FTandem = P("Tandem");
  FWaga = P("Waga");
  FSzerokosc = P("Szerokosc");
  FWysokosc = P("Wysokosc");
  FGlebokosc = P("Glebokosc");
  FCKU = P("CKU");
  FBlokDostawcow = P("BlokDostawcow");
  FBlokCenyZak = P("BlokCenyZak");
  FBlokCenSp = P("BlokCenSp");
  FBlokZmian = P("BlokZmian");
  FRezerwa1 = P("Rezerwa1");
  FRezerwa2 = P("Rezerwa2");
  FNrDrukarki = P("NrDrukarki");
  FSledzPartii = P("SledzPartii");
  FObslugaPartii = P("ObslugaPartii");
  FKCStatus = P("KCStatus");
  FKCCenySp = P("KCCenySp");
  FAkcyzowy = P("Akcyzowy");
  FPrzeznaczenie = P("Przeznaczenie");
  FUkrycNaKasie = P("UkrycNaKasie");

  ZapewnijDomyslnyAsortyment(Wykazy);
  DomyslnyAsortyment = Parametr(Wykazy, 31)->GetAsInteger();
  DomyslnaJM = Parametr(Wykazy, 32)->GetAsInteger();
  DomyslnaStawka = Trim(Parametr(Wykazy, 26)->GetAsString());
  DomyslnyRabatNaKasach = Parametr(Wykazy, 27)->GetAsExtended();
  UlamkoweStawkiVat = Wlaczony(Wykazy, 52);
  PrefiksCKU = Trim(Parametr(Wykazy, 234)->GetAsString());
  AutomatycznePLU = Wlaczony(Wykazy, 36);
  BlokadaSkrotu = Wlaczony(Wykazy, 34);
  BlokadaStawki = Wlaczony(Wykazy, 35);
  RachunekMarzy = Wlaczony(Wykazy, 1);
  RachunekRabatuHurtowego = Wlaczony(Wykazy, 2);
  RachunekNarzutuNocnego = Wlaczony(Wykazy, 3);
  DomyslnaCenaOtwarta = CenaOtwartaZLiczby(Parametr(Wykazy, 5)->GetAsInteger());
  int Nr = 0, Ile = 0;
  // Whether this is a shop in a network under type 6 picks which parameter gives the default for
  // sending new products to the tills.
  bool SklepSieci = BazaDanych()->GetTypAplikacji() == 6 && Wykazy->CzySklepWSieci(Nr, Ile, false);
  WysylacNowyNaKasy = Wlaczony(Wykazy, SklepSieci ? 47 : 46);
  // The base runs after every field pointer and default is in place.
  TDmHLVElement::AfterConstruction();
}

TFmHLVFormularzElementu* TDmHLVTowar::UtworzFormularz() {
  return new TFmHLVFormularzTowaru(nullptr, this);
}

bool TDmHLVTowar::CzyZmieniony() {
  // Pending cached edits in the codes, the stock rows or the supplier list count as a change even
  // when the product's own row is untouched.
  if (QStany->Active() && QStany->GetUpdatesPending()) return true;
  if (QDodKody->Active() && QDodKody->GetUpdatesPending()) return true;
  if (FListaDostawcow && FListaDostawcow->Query->GetUpdatesPending()) return true;
  return TDmHLVElement::CzyZmieniony();
}

void TDmHLVTowar::UstawSQLOdczytu(int id) {
  const std::string Id = IntToStr(id);
  std::vector<std::string> L = {"select T.*,",
                                " (select Tekst from Notatki",
                                "  where TowId = " + Id + " and Kolejnosc = " + IntToStr(NotatkaKCStatus) +
                                    ") as KCStatus,",
                                " (select Tekst from Notatki",
                                "  where TowId = " + Id + " and Kolejnosc = " + IntToStr(NotatkaKCCenySp) +
                                    ") as KCCenySp,",
                                " P.OpakId, P.IleWOpak, P.Tandem"};
  THLVRodzajBazyDanych R = BazaDanych()->GetRodzajBazyDanych();
  // The older Sybase dialects get the *= outer join, the others an ANSI left outer join; either
  // way a product without a Powiazanie row still reads, with null packaging fields.
  if (R == rbdSybaseSQLAny5 || R == rbdSybaseASE) {
    L.insert(L.end(), {"from Towar T, Powiazanie P", "where T.TowId *= P.TowId", "and   T.TowId = " + Id});
  } else {
    L.insert(L.end(), {"from Towar T left outer join Powiazanie P on (T.TowId = P.TowId)", "where T.TowId = " + Id});
  }
  std::string S;
  // Lines are joined with CRLF, none after the last.
  for (size_t I = 0; I < L.size(); ++I) S += (I ? "\r\n" : "") + L[I];
  UstawTekstSQL(Query, S);
}

void TDmHLVTowar::ZwolnijSzczegoly() {
  // Drops every detail loaded on demand; the notes are marked unread so each getter queries again.
  FListaDostawcow.reset();
  QDodKody->Close();
  QStany->Close();
  QWartosci->Close();
  UstawNotatki(false);
  ZwolnijStareCeny();
  ZwolnijStaraCeneZak();
}

void TDmHLVTowar::PoWczytaniu(bool nowy, int id) {
  ZmienionyKCStatus = ZmienionyKCCenySp = false;
  FListaDostawcow.reset();
  // Detail queries are closed and bound to the database again, so each reopens for the new id on
  // its next use.
  for (TKMQuery* Q : {QDodKody, QStany, QWartosci}) {
    Q->Close();
    BazaDanych()->PowiazQuery(Q);
  }
  ZwolnijStareCeny();
  ZwolnijStaraCeneZak();
  // A new product has nothing stored: its notes count as read.
  UstawNotatki(nowy);
  // A stored product only refreshes the buffer; the defaults below are for a new one.
  if (!nowy) {
    WczytajTowarDoBufora(Wykazy, id, GetZmiana());
    return;
  }
  // Setters are used rather than raw fields so their clamps, nulls and packed texts apply.
  SetAsId(DomyslnyAsortyment);
  SetArtId(-1);
  SetJMId(DomyslnaJM);
  SetKatId(-1);
  SetProducent(-1);
  try {
    SetStawka(TekstNaStawkeVat(DomyslnaStawka, UlamkoweStawkiVat));
  } catch (const Exception&) {
    // A default that is no rate leaves the rate empty; validation names it.
  }
  SetNazwa("");
  SetSkrot("");
  SetKod("");
  SetTypTowaru(0);
  SetIndeks1("");
  SetIndeks2("");
  for (int I = 0; I < 4; ++I) UstawOpis(I, "");
  SetTermWazn(0);
  SetMarza(0);
  if (CenySpOdCenyZak) {
    SetMarzaHurt(0);
    SetMarzaNoc(0);
  } else {
    SetHurtRabat(0);
    SetNocNarzut(0);
  }
  SetCenaEw(0);
  SetCenaDet(0);
  SetCenaHurt(0);
  SetCenaNoc(0);
  SetCenaDod(0);
  SetCenaOtwarta(DomyslnaCenaOtwarta);
  SetWysylacNaKasy(WysylacNowyNaKasy);
  SetPrefPLU(0);
  SetIleWZgrzewce(0);
  SetIleWCalosci(0);
  SetAktywny(true);
  SetWaga(0);
  SetSzerokosc(0);
  SetWysokosc(0);
  SetGlebokosc(0);
  // These three and the next few setters each read and rewrite the whole packed text of Rezerwa1
  // or Rezerwa2.
  SetSkladowanie(0);
  SetIleNaPalecie(1);
  SetKodDlaZamowien("");
  SetUbytki(0);
  SetRabatNaKasach(DomyslnyRabatNaKasach);
  SetSledzPartii(0);
  SetObslugaPartii(0);
  SetCKU("");
  SetBlokDostawcow(false);
  SetBlokCenyZak(false);
  SetBlokCenSp(false);
  SetBlokZmian(false);
  SetNrDrukarki(0);
  SetAkcyzowy(false);
  SetPrzeznaczenieUE(true);
  SetPrzeznaczeniePozaUE(true);
  SetUkrycNaKasie(false);
}

// ---- field helpers ----

std::string TDmHLVTowar::Tekst(TMField* pole) { return AsStringOr(pole, ""); }

// Null reads as -1.
int TDmHLVTowar::IdZPola(TMField* pole) { return AsIntegerOr(pole, -1); }

// With ujemnyJakoNull a negative id is stored as null; the setters use it for the article,
// category, producer and packaging links, not for the assortment or unit.
void TDmHLVTowar::UstawId(TMField* pole, int id, bool ujemnyJakoNull) {
  if (id < 0 && ujemnyJakoNull)
    pole->SetNull();
  else
    pole->SetAsInteger(id);
}

void TDmHLVTowar::UstawOpis(int i, const std::string& s) { FOpis[i]->SetAsString(PrzytnijTekst(s, 60)); }

// Null and negative both read 0.
int TDmHLVTowar::NieUjemna(TMField* pole) {
  int X = AsIntegerOr(pole, 0);
  return X < 0 ? 0 : X;
}

void TDmHLVTowar::UstawNieUjemna(TMField* pole, int x) { pole->SetAsInteger(x < 0 ? 0 : x); }

void TDmHLVTowar::UstawFlage(TMField* pole, bool b) { pole->SetAsInteger(b ? 1 : 0); }

// Null reads false.
bool TDmHLVTowar::Flaga(TMField* pole) { return !pole->GetIsNull() && pole->GetAsInteger() != 0; }

// Przeznaczenie is a bit set; null has no bits, and the setter counts null as 0 before changing
// one bit.
bool TDmHLVTowar::BitPrzeznaczenia(int bit) {
  return !FPrzeznaczenie->GetIsNull() && (FPrzeznaczenie->GetAsInteger() & bit) != 0;
}

void TDmHLVTowar::UstawBitPrzeznaczenia(int bit, bool b) {
  int X = AsIntegerOr(FPrzeznaczenie, 0);
  FPrzeznaczenie->SetAsInteger(b ? (X | bit) : (X & ~bit));
}

// A field-level block counts only in a network shop and for a product with a CKU code.
bool TDmHLVTowar::BlokadaCentrali(TMField* pole) {
  int Nr = 0, Ile = 0;
  return Wykazy->CzySklepWSieci(Nr, Ile, false) && !GetCKU().empty() && Flaga(pole);
}

// ---- fields ----

int TDmHLVTowar::GetAsId() { return IdZPola(FAsId); }
void TDmHLVTowar::SetAsId(int id) { UstawId(FAsId, id, false); }
int TDmHLVTowar::GetArtId() { return IdZPola(FArtId); }
void TDmHLVTowar::SetArtId(int id) { UstawId(FArtId, id, true); }
int TDmHLVTowar::GetJMId() { return IdZPola(FJMId); }
void TDmHLVTowar::SetJMId(int id) { UstawId(FJMId, id, false); }
int TDmHLVTowar::GetKatId() { return IdZPola(FKatId); }
void TDmHLVTowar::SetKatId(int id) { UstawId(FKatId, id, true); }
int TDmHLVTowar::GetProducent() { return IdZPola(FProducent); }
void TDmHLVTowar::SetProducent(int id) { UstawId(FProducent, id, true); }

TDmHLVListaKontrahentow* TDmHLVTowar::GetListaDostawcow() {
  // Built once per loaded product and dropped by PoWczytaniu.
  if (FListaDostawcow) return FListaDostawcow.get();
  auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, Wykazy);
  L->FiltrAktywnych = 0;
  L->UstawRodzajKontrahentow(1);
  L->TylkoStaleKontakty = false;
  L->FiltrNazwy.clear();
  L->FiltrUlicy.clear();
  L->FiltrMiasta.clear();
  L->PoleSortowania = "Nazwa";
  L->SortowanieRosnace = true;
  // A new product has no id to filter suppliers by, so its list is cleared instead.
  if (CzyNowy()) {
    L->Wyczysc();
  } else {
    L->TowarDostawcy = GetId();
    L->BezDostawcowTowaru = false;
    L->Odswiez();
  }
  FListaDostawcow = std::move(L);
  return FListaDostawcow.get();
}

TDmHLVNazwySkrocone* TDmHLVTowar::GetNazwySkrocone() {
  // Created on first use with the settings read once then; later configuration changes are not
  // seen by this element.
  if (!FNazwySkrocone) {
    auto N = TDmHLVWDBase::Utworz<TDmHLVNazwySkrocone>(Wykazy);
    N->WczytajUstawienia();
    FNazwySkrocone = std::move(N);
  }
  return FNazwySkrocone.get();
}

std::string TDmHLVTowar::GetNazwa() { return Tekst(FNazwa); }

void TDmHLVTowar::SetNazwa(const std::string& nazwa) {
  std::string N = Trim(nazwa);
  // Nowa is computed before the name is written: a short name is generated only when the text
  // changes and the product has none. The product's own id is excluded from the clash check.
  bool Nowa = Trim(GetNazwa()) != N && Trim(GetSkrot()).empty();
  FNazwa->SetAsString(N);
  // A product that has a short name keeps it when renamed.
  if (Nowa) FSkrot->SetAsString(GetNazwySkrocone()->GenerujSkrot(N, this, -1, true, GetId(), nullptr));
}

std::string TDmHLVTowar::GetSkrot() { return Tekst(FSkrot); }

void TDmHLVTowar::SetSkrot(const std::string& skrot) {
  int Typ = BazaDanych()->GetTypAplikacji();
  // Under application types 6 and 2 the typed name is checked against this product's codes and
  // other products; elsewhere it is only normalised.
  bool Sprawdzac = Typ == 6 || Typ == 2;
  std::string S = GetNazwySkrocone()->NormalizujSkrot(skrot, Sprawdzac ? this : nullptr, -1, Sprawdzac,
                                                      Sprawdzac ? GetId() : -1);
  // A blank result is replaced by one generated from the name, always checked against the
  // database.
  if (Trim(S).empty()) S = GetNazwySkrocone()->GenerujSkrot(GetNazwa(), this, -1, true, GetId(), nullptr);
  FSkrot->SetAsString(S);
}
void TDmHLVTowar::WyczyscSkrot() { FSkrot->SetAsString(""); }
std::string TDmHLVTowar::GetKod() { return Tekst(FKod); }
void TDmHLVTowar::SetKod(const std::string& kod) { FKod->SetAsString(Trim(kod)); }

int TDmHLVTowar::GetTypTowaru() {
  int X = AsIntegerOr(FTypTowaru, 0);
  // Types outside 0..3, and null, read as 0.
  return X >= 0 && X <= 3 ? X : 0;
}
void TDmHLVTowar::SetTypTowaru(int typ) { FTypTowaru->SetAsInteger(typ); }

std::string TDmHLVTowar::GetIndeks1() { return Tekst(FIndeks1); }
void TDmHLVTowar::SetIndeks1(const std::string& s) { FIndeks1->SetAsString(Trim(s)); }
std::string TDmHLVTowar::GetIndeks2() { return Tekst(FIndeks2); }
void TDmHLVTowar::SetIndeks2(const std::string& s) {
  std::string T = Trim(s);
  // Commas are stored as dots.
  std::replace(T.begin(), T.end(), ',', '.');
  FIndeks2->SetAsString(T);
}

// Clamped to 0..999 on reading and on writing.
int TDmHLVTowar::GetTermWazn() { return Przytnij(AsIntegerOr(FTermWazn, 0), 0, 999); }
void TDmHLVTowar::SetTermWazn(int dni) { FTermWazn->SetAsInteger(Przytnij(dni, 0, 999)); }

long double TDmHLVTowar::GetCenaEw() { return CenaZPola(FCenaEw); }
void TDmHLVTowar::SetCenaEw(long double x) { UstawCeneWPolu(FCenaEw, x); }
long double TDmHLVTowar::GetCenaDet() { return CenaZPola(FCenaDet); }
void TDmHLVTowar::SetCenaDet(long double x) { UstawCeneWPolu(FCenaDet, x); }
long double TDmHLVTowar::GetCenaHurt() { return CenaZPola(FCenaHurt); }
void TDmHLVTowar::SetCenaHurt(long double x) { UstawCeneWPolu(FCenaHurt, x); }
long double TDmHLVTowar::GetCenaNoc() { return CenaZPola(FCenaNoc); }
void TDmHLVTowar::SetCenaNoc(long double x) { UstawCeneWPolu(FCenaNoc, x); }
long double TDmHLVTowar::GetCenaDod() { return CenaZPola(FCenaDod); }
void TDmHLVTowar::SetCenaDod(long double x) { UstawCeneWPolu(FCenaDod, x); }

int TDmHLVTowar::GetCenaOtwarta() {
  return CenaOtwartaZLiczby(AsIntegerOr(FCenaOtwarta, 0));
}
void TDmHLVTowar::SetCenaOtwarta(int x) { FCenaOtwarta->SetAsInteger(CenaOtwartaZLiczby(x)); }

// Sending to the tills is kept in PoziomCen: 0 sends, 1 does not, null reads as not sending.
bool TDmHLVTowar::GetWysylacNaKasy() { return !FPoziomCen->GetIsNull() && FPoziomCen->GetAsInteger() == 0; }
void TDmHLVTowar::SetWysylacNaKasy(bool b) { FPoziomCen->SetAsInteger(b ? 0 : 1); }

// Clamped to 0..MaksPLU on reading and on writing.
int TDmHLVTowar::GetPrefPLU() { return Przytnij(AsIntegerOr(FPrefPLU, 0), 0, MaksPLU); }
void TDmHLVTowar::SetPrefPLU(int x) { FPrefPLU->SetAsInteger(Przytnij(x, 0, MaksPLU)); }

bool TDmHLVTowar::CzyJestStawka() { return !FStawka->GetIsNull(); }
short TDmHLVTowar::GetStawka() { return StawkaVatZPola(FStawka); }
void TDmHLVTowar::SetStawka(short stawka) { UstawStawkeVatWPolu(FStawka, stawka); }
short TDmHLVTowar::GetPoprzedniaStawka() { return PoprzedniaStawkaVatZPola(FStawka); }

long double TDmHLVTowar::GetIleWZgrzewce() { return IloscZPola(FIleWZgrzewce, false); }
void TDmHLVTowar::SetIleWZgrzewce(long double x) { UstawIloscWPolu(FIleWZgrzewce, x < 0 ? 0 : x); }
long double TDmHLVTowar::GetIleWCalosci() { return IloscZPola(FIleWCalosci, false); }
void TDmHLVTowar::SetIleWCalosci(long double x) { UstawIloscWPolu(FIleWCalosci, x < 0 ? 0 : x); }

bool TDmHLVTowar::GetAktywny() { return Flaga(FAktywny); }
void TDmHLVTowar::SetAktywny(bool b) { UstawFlage(FAktywny, b); }

TDateTime TDmHLVTowar::GetZmiana() {
  // A new product has no stored time and reports the current one; a stored product with null reads
  // 0.
  if (CzyNowy()) return Now();
  return AsDateTimeOr(FZmiana, 0);
}

int TDmHLVTowar::GetOpakId() { return IdZPola(FOpakId); }
void TDmHLVTowar::SetOpakId(int id) {
  UstawId(FOpakId, id, true);
  // Choosing a packaging on a product whose Tandem is null also marks it tandem with one per
  // packaging; an existing Tandem value is left alone.
  if (!FOpakId->GetIsNull() && FTandem->GetIsNull()) {
    SetTandem(true);
    SetIleWOpak(1);
  }
}

long double TDmHLVTowar::GetIleWOpak() {
  // Tandem or null reads 1; otherwise at least 0.001, the same floor the setter applies.
  if (GetTandem() || FIleWOpak->GetIsNull()) return 1;
  return std::max<long double>(IloscZPola(FIleWOpak, false), 0.001L);
}
void TDmHLVTowar::SetIleWOpak(long double x) { UstawIloscWPolu(FIleWOpak, x < 0.001L ? 0.001L : x); }

bool TDmHLVTowar::GetTandem() { return Flaga(FTandem); }
void TDmHLVTowar::SetTandem(bool b) { UstawFlage(FTandem, b); }

std::string TDmHLVTowar::GetCKU() { return Tekst(FCKU); }
void TDmHLVTowar::SetCKU(const std::string& s) { FCKU->SetAsString(Trim(s)); }

bool TDmHLVTowar::GetAkcyzowy() { return Flaga(FAkcyzowy); }
void TDmHLVTowar::SetAkcyzowy(bool b) { UstawFlage(FAkcyzowy, b); }

// The unit and the article are read by id once and kept while the id stays.
std::string TDmHLVTowar::NazwaZSlownika(const char* tabela, const char* kolumnaId, TMField* pole, int& wczytanyId,
                                        std::string& wczytana) {
  if (!Query->Active() || Query->GetIsEmpty() || pole->GetIsNull()) return "";
  int Id = pole->GetAsInteger();
  // Cache hit while the id is unchanged; wczytanyId and wczytana are the caller's members.
  if (Id == wczytanyId) return wczytana;
  try {
    TZapytanieSlownika Z(BazaDanych(), true);
    std::string Sql = std::string("select * from ") + tabela + " where " + kolumnaId + " = " + IntToStr(Id);
    // A missing row raises so the catch below treats it like any read error.
    if (!Z.CzyJestWiersz(Sql)) throw EHLVWDError(2001);
    wczytana = Z.Pole("Nazwa")->GetAsString();
    // Reading the unit also records its precision, clamped to 0..3.
    if (pole == FJMId) FPrecyzjaJednostki = Przytnij(Z.Pole("Precyzja")->GetAsInteger(), 0, 3);
    wczytanyId = Id;
    return wczytana;
  } catch (const Exception&) {
    // A failed read forgets the cached id, so the next call tries again; the unit precision falls
    // back to 3.
    wczytanyId = -1;
    if (pole == FJMId) FPrecyzjaJednostki = 3;
    return BladOdczytu;
  }
}

std::string TDmHLVTowar::GetNazwaJednostki() {
  return NazwaZSlownika("JM", "JMId", FJMId, FJednostkaId, FNazwaJednostki);
}

int TDmHLVTowar::GetPrecyzjaJednostki() {
  // Called for its side effect of loading FPrecyzjaJednostki; 3 when there is no unit or its read
  // failed.
  std::string N = GetNazwaJednostki();
  return FJMId->GetIsNull() || FJednostkaId < 0 ? 3 : FPrecyzjaJednostki;
}

std::string TDmHLVTowar::GetNazwaArtykulu() {
  return NazwaZSlownika("Artykul", "ArtId", FArtId, FArtykulId, FNazwaArtykulu);
}

bool TDmHLVTowar::ObliczCeneZaCalosc(long double& wynik, long double cena) {
  long double Ile = GetIleWCalosci();
  // False, leaving wynik unchanged, when the quantity is not positive. Example: 12.00 for 24 gives
  // 0.50.
  if (Ile <= 0) return false;
  wynik = cena / Ile;
  return true;
}

// ---- logistics, blocks, head-office notes ----

int TDmHLVTowar::GetNrDrukarki() {
  int X = AsIntegerOr(FNrDrukarki, 0);
  // 0 means no printer; the setter stores that as null and caps numbers at 8.
  return X < 1 ? 0 : X;
}
void TDmHLVTowar::SetNrDrukarki(int nr) {
  if (nr < 1)
    FNrDrukarki->SetNull();
  else
    FNrDrukarki->SetAsInteger(nr > 8 ? 8 : nr);
}

int TDmHLVTowar::GetSledzPartii() {
  int X = AsIntegerOr(FSledzPartii, 0);
  // Values outside 0..6 read 0; the setter stores any number.
  return X >= 0 && X <= 6 ? X : 0;
}
void TDmHLVTowar::SetSledzPartii(int x) { FSledzPartii->SetAsInteger(x); }

int TDmHLVTowar::GetObslugaPartii() {
  return Przytnij(AsIntegerOr(FObslugaPartii, 0), 0, 99);
}
void TDmHLVTowar::SetObslugaPartii(int x) {
  // Stored only when CzyUpgrade117 reports true; otherwise the call changes nothing.
  if (Wykazy->CzyUpgrade117()) FObslugaPartii->SetAsInteger(x);
}

bool TDmHLVTowar::GetUkrycNaKasie() { return Flaga(FUkrycNaKasie); }
void TDmHLVTowar::SetUkrycNaKasie(bool b) { UstawFlage(FUkrycNaKasie, b); }

unsigned char TDmHLVTowar::GetSkladowanie() {
  unsigned char S;
  long double I;
  std::string K;
  // Each logistics accessor parses all three fields of Rezerwa1; a setter writes all three back,
  // changing only its own.
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  return S;
}
void TDmHLVTowar::SetSkladowanie(unsigned char x) {
  unsigned char S;
  long double I;
  std::string K;
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  ZapiszDaneLogistyczne(FRezerwa1, x, K, I);
}
long double TDmHLVTowar::GetIleNaPalecie() {
  unsigned char S;
  long double I;
  std::string K;
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  return I;
}
void TDmHLVTowar::SetIleNaPalecie(long double x) {
  unsigned char S;
  long double I;
  std::string K;
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  ZapiszDaneLogistyczne(FRezerwa1, S, K, x);
}
std::string TDmHLVTowar::GetKodDlaZamowien() {
  unsigned char S;
  long double I;
  std::string K;
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  return K;
}
void TDmHLVTowar::SetKodDlaZamowien(const std::string& kod) {
  unsigned char S;
  long double I;
  std::string K;
  OdczytajDaneLogistyczne(FRezerwa1, S, I, K, false);
  ZapiszDaneLogistyczne(FRezerwa1, S, kod, I);
}

void TDmHLVTowar::PoprawKodDlaZamowien() {
  std::string C = GetKodDlaZamowien(), N;
  int Typ = GetTypTowaru();
  // The order code is kept only when an additional code matches it without regard to case, and
  // then takes that code's exact spelling; otherwise, or for types without codes, it becomes
  // empty. Example: "abc" with a code "ABC" becomes "ABC".
  if (Typ == 0 || Typ == 3) {
    for (int I = 0; I < GetIloscKodowDod(); ++I) {
      std::string K = GetKodDod(I);
      if (AnsiCompareText(C, K) == 0) {
        N = K;
        break;
      }
    }
  }
  if (N != C) SetKodDlaZamowien(N);
}

long double TDmHLVTowar::GetUbytki() {
  long double U, R, Mn, Mx;
  OdczytajRezerwa2(FRezerwa2, U, R, Mn, Mx, false);
  return U;
}
long double TDmHLVTowar::GetRabatNaKasach() {
  long double U, R, Mn, Mx;
  OdczytajRezerwa2(FRezerwa2, U, R, Mn, Mx, false);
  return R;
}
long double TDmHLVTowar::GetMinRabatZReki() {
  long double U, R, Mn, Mx;
  OdczytajRezerwa2(FRezerwa2, U, R, Mn, Mx, false);
  return Mn;
}
long double TDmHLVTowar::GetMaxRabatZReki() {
  long double U, R, Mn, Mx;
  OdczytajRezerwa2(FRezerwa2, U, R, Mn, Mx, false);
  return Mx;
}

void TDmHLVTowar::UstawRezerwa2(int pozycja, long double x) {
  long double W[4];
  // Positions: 0 losses, 1 till discount, 2 manual minimum, 3 manual maximum; the value passes
  // through the same modifier as on reading.
  OdczytajRezerwa2(FRezerwa2, W[0], W[1], W[2], W[3], false);
  x = pozycja == 0 ? Modyfikator<THLVRabatIlosciowy>(x) : Modyfikator<THLVRabatKontrahenta>(x);
  W[pozycja] = x;
  // The lowest manual discount never ends above the highest.
  if (pozycja == 2 && x > W[3]) W[3] = x;
  // Example: setting the minimum to 5 while the maximum is 3 raises the maximum to 5.
  if (pozycja == 3 && x < W[2]) W[2] = x;
  ZapiszRezerwa2(FRezerwa2, W[0], W[1], W[2], W[3]);
}

void TDmHLVTowar::SetUbytki(long double x) { UstawRezerwa2(0, x); }
void TDmHLVTowar::SetRabatNaKasach(long double x) { UstawRezerwa2(1, x); }
void TDmHLVTowar::SetMinRabatZReki(long double x) { UstawRezerwa2(2, x); }
void TDmHLVTowar::SetMaxRabatZReki(long double x) { UstawRezerwa2(3, x); }

void TDmHLVTowar::OdczytajKCStatus(int& status, TDateTime& data, bool& centralny, bool& zweryfikowany,
                                   bool& znacznik4) {
  ::OdczytajKCStatus(Tekst(FKCStatus), status, data, centralny, zweryfikowany, znacznik4);
}

void TDmHLVTowar::UstawKCStatus(int status) {
  int S;
  TDateTime D;
  bool C, Z, Z4;
  OdczytajKCStatus(S, D, C, Z, Z4);
  // A status the head office set is not changed here.
  if (C) return;
  // The date becomes today's; the three flags are kept as read. ZmienionyKCStatus makes
  // ZapiszKCStatusIKCCenySp write the note.
  FKCStatus->SetAsString(ZlozKCStatus(status, TdtTools(Now()).Date(), C, Z, Z4));
  ZmienionyKCStatus = true;
}

bool TDmHLVTowar::OdczytajKCCenySp(bool& rodzaj2, long double& marzaMin, long double& marzaMax, bool& znacznik1,
                                   long double& marza, bool& bezZnacznika2) {
  int R;
  long double Cena;
  bool Z2;
  ::OdczytajKCCenySp(Tekst(FKCCenySp), R, Cena, marzaMin, marzaMax, znacznik1, marza, Z2);
  // Returns whether the note names kind 2 or 3; rodzaj2 tells which, and bezZnacznika2 is the
  // stored flag inverted.
  rodzaj2 = R == 2;
  bezZnacznika2 = !Z2;
  return R == 2 || R == 3;
}

void TDmHLVTowar::ZapiszKCCenySp(long double marzaMin, long double marzaMax, long double marza) {
  int R;
  long double Cena, Mn, Mx, M;
  bool Z1, Z2;
  ::OdczytajKCCenySp(Tekst(FKCCenySp), R, Cena, Mn, Mx, Z1, M, Z2);
  // Only the three margins change; kind, price and both flags are kept as read.
  FKCCenySp->SetAsString(ZlozKCCenySp(R, Cena, marzaMin, marzaMax, Z1, marza, Z2));
  ZmienionyKCCenySp = true;
}

// Sort callbacks for ZnajdzWolnyKodCKU: trimmed CKU compared without regard to case. PoleCKU is
// set only during that call.
void TDmHLVTowar::QCKUCacheCurrentValue(TMCustomDataSet*) { BiezacyCKU = Trim(PoleCKU->GetAsString()); }

void TDmHLVTowar::QCKUCompareCurrentValue(TMCustomDataSet*, TMDSCompareResult& wynik) {
  int R = AnsiCompareText(Trim(PoleCKU->GetAsString()), BiezacyCKU);
  wynik = R < 0 ? mdscrLess : (R == 0 ? mdscrEqual : mdscrGreater);
}

// Finds the lowest unused 6-digit number after PrefiksCKU. Codes are re-sorted in memory with the
// case-blind compare; those without the prefix or without six digits after it are skipped. The
// first gap gives the result, else one above the highest. Example: prefix "P", codes P000001,
// P000002, P000004 give "P000003".
std::string TDmHLVTowar::ZnajdzWolnyKodCKU() {
  TZapytanieSlownika Z(BazaDanych(), false);
  Z.Q.SetCachedUpdates(true);
  Z.Q.SetDelayLoad(false);
  struct TKoniec {
    TDmHLVTowar* T;
    // Clears PoleCKU on every exit so the callbacks never use a field of a closed query.
    ~TKoniec() { T->PoleCKU = nullptr; }
  } Koniec{this};
  Z.Otworz(LinieSQL({"/* Wyszukiwanie wolnego kodu CKU */", "select CKU from Towar where CKU <> '' order by CKU"}));
  Z.Q.FetchAll();
  PoleCKU = Z.Pole("CKU");
  BiezacyCKU.clear();
  Z.Q.OnCacheCurrentValue = [this](TMCustomDataSet* D) { QCKUCacheCurrentValue(D); };
  Z.Q.OnCompareCurrentValue = [this](TMCustomDataSet* D, TMDSCompareResult& W) { QCKUCompareCurrentValue(D, W); };
  Z.Q.QuickSort();
  const std::string& P = PrefiksCKU;
  int Ostatni = 0, Wolny = -1;
  for (Z.Q.First(); !Z.Koniec(); Z.Dalej()) {
    std::string S = Trim(PoleCKU->GetAsString());
    if (!P.empty() && AnsiCompareText(S.substr(0, P.size()), P) != 0) continue;
    if (S.size() < P.size() + 6) continue;
    std::string Cyfry = S.substr(P.size(), 6);
    if (!std::all_of(Cyfry.begin(), Cyfry.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    int V = std::stoi(Cyfry);
    // A duplicate number equals Ostatni and opens no gap.
    if (Ostatni + 1 < V) {
      Wolny = Ostatni + 1;
      break;
    }
    Ostatni = V;
  }
  if (Wolny < 0) {
    // Empty when the next number would reach 999999.
    if (Ostatni + 1 >= 999999) return "";
    Wolny = Ostatni + 1;
  }
  return Trim(P + TxTools(IntToStr(Wolny)).PadLeft('0', 6, 6));
}

// ---- additional codes ----

bool TDmHLVTowar::CzyMaKodyDodatkowe() {
  // Only types 0 and 3 carry additional codes; every code accessor returns its default for the
  // others.
  int Typ = GetTypTowaru();
  return Typ == 0 || Typ == 3;
}

void TDmHLVTowar::OtworzKodyDodatkowe() {
  if (QDodKody->Active()) return;
  // Opened once per loaded product; PoWczytaniu closes it. The Wyslany column counts till rows
  // carrying this code whose FlagaExp is not -1.
  BazaDanych()->PowiazQuery(QDodKody);
  // A new product's query opens empty, described by the same statement.
  UstawTekstSQL(QDodKody, LinieSQL({"select Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie,",
                                    " (select count(*) from KasTow", "  where KodWyslany = KodDod.Kod",
                                    "  and   FlagaExp <> " + IntToStr(-1) + ") as Wyslany", "from KodDod",
                                    "where TowId = " + IntToStr(GetId()), "order by Kolejnosc asc"}));
  Wykazy->NadajPolaZOpisu(QDodKody);
  QDodKody->SetOpenEmpty(CzyNowy());
  QDodKody->Open();
}

int TDmHLVTowar::GetIloscKodowDod() {
  if (!CzyMaKodyDodatkowe()) return 0;
  OtworzKodyDodatkowe();
  return QDodKody->GetCount();
}

template <class F>
auto TDmHLVTowar::NaWierszuKodu(int i, F czytaj, decltype(czytaj()) domyslna) -> decltype(czytaj()) {
  // Moves to row i and runs czytaj there, else returns domyslna.
  if (i < 0 || !CzyMaKodyDodatkowe()) return domyslna;
  OtworzKodyDodatkowe();
  TScrollUpdateGuard Przewijanie(QDodKody);
  QDodKody->SetPosition(i);
  // The position is checked again because SetPosition may stop short of i.
  if (QDodKody->GetPosition() != i || i >= QDodKody->GetCount()) return domyslna;
  return czytaj();
}

std::string TDmHLVTowar::GetKodDod(int i) {
  return NaWierszuKodu(i, [&] { return Trim(Tekst(QDodKody->FieldByName("Kod"))); }, std::string());
}

std::string TDmHLVTowar::GetSkrotKoduDod(int i) {
  return NaWierszuKodu(i, [&] { return Trim(Tekst(QDodKody->FieldByName("Skrot"))); }, std::string());
}

int TDmHLVTowar::GetPrefPLUKoduDod(int i) {
  return NaWierszuKodu(
      i, [&] { return Przytnij(NieUjemna(QDodKody->FieldByName("PrefPLU")), 0, MaksPLU); }, 0);
}

unsigned char TDmHLVTowar::GetPoziomCenKoduDod(int i) {
  return NaWierszuKodu(
      i,
      [&]() -> unsigned char {
        TMField* P = QDodKody->FieldByName("PoziomCen");
        // Levels 2 to 4 read as stored; null and anything else read 1.
        int X = AsIntegerOr(P, 1);
        return static_cast<unsigned char>(X >= 2 && X <= 4 ? X : 1);
      },
      static_cast<unsigned char>(1));
}

long double TDmHLVTowar::GetIleWKodzie(int i) {
  return NaWierszuKodu(
      i,
      [&]() -> long double {
        long double X = IloscZPola(QDodKody->FieldByName("IleWKodzie"), false);
        // Non-positive or null quantities read 1.
        return X > 0 ? X : 1;
      },
      1.0L);
}

bool TDmHLVTowar::CzyKodDodZapisany(int i) {
  if (i < 0 || !CzyMaKodyDodatkowe()) return false;
  OtworzKodyDodatkowe();
  TUpdateGuard Aktualizacja(QDodKody);
  QDodKody->SetPosition(i);
  // A row appended in this session reports GetIsRecordInserted and does not count as saved.
  return QDodKody->GetPosition() == i && i < QDodKody->GetCount() && !QDodKody->GetIsRecordInserted();
}

bool TDmHLVTowar::CzyKodDodWyslany(int i) {
  // Only a saved code can have been sent; Wyslany is the count taken when the query opened.
  if (!CzyKodDodZapisany(i)) return false;
  TMField* W = QDodKody->FieldByName("Wyslany");
  return !W->GetIsNull() && W->GetAsInteger() > 0;
}

int TDmHLVTowar::DodajKodDod(const std::string& kod, const std::string& skrot) {
  std::string K = Trim(kod);
  if (K.empty() || !CzyMaKodyDodatkowe()) return -1;
  OtworzKodyDodatkowe();
  std::string Duzy = AnsiUpperCase(K);
  {
    TScrollUpdateGuard Przewijanie(QDodKody);
    int I = 0;
    for (QDodKody->First(); !QDodKody->Eof(); QDodKody->Next(), ++I)
      if (AnsiUpperCase(Trim(Tekst(QDodKody->FieldByName("Kod")))) == Duzy) return I;
  }
  TUpdateGuard Aktualizacja(QDodKody);
  int Indeks = QDodKody->GetCount();
  // SkrotKodu runs before Append, so its checks read only the existing rows, with Indeks as the
  // new code's position.
  std::string S = SkrotKodu(skrot, Indeks);
  QDodKody->Append();
  QDodKody->FieldByName("Kod")->SetAsString(K);
  QDodKody->FieldByName("Skrot")->SetAsString(S);
  QDodKody->FieldByName("PoziomCen")->SetAsInteger(1);
  QDodKody->FieldByName("PrefPLU")->SetAsInteger(0);
  // A new code starts with price level 1, PLU prefix 0 and quantity 1.
  QDodKody->FieldByName("IleWKodzie")->SetAsExtended(1);
  return Indeks;
}

void TDmHLVTowar::ZmienKodDod(int i, bool straz, const std::function<void()>& zmiana) {
  if (i < 0 || !CzyMaKodyDodatkowe()) return;
  OtworzKodyDodatkowe();
  TUpdateGuard Aktualizacja(QDodKody);
  QDodKody->SetPosition(i);
  // With straz, a stored product under central management is checked first; SprawdzKodDodZCentrali
  // raises for a code the head office owns, so zmiana never runs for it.
  if (straz && !CzyNowy() && HLVCzyZarzadzaCentrala(Wykazy, THLVZarzadzanieCentralne::Towary))
    SprawdzKodDodZCentrali();
  if (QDodKody->GetPosition() == i && i < QDodKody->GetCount()) zmiana();
}

// The code's short name brought to the rules, or made from the product's name.
std::string TDmHLVTowar::SkrotKodu(const std::string& skrot, int pozycja) {
  int Typ = BazaDanych()->GetTypAplikacji();
  // Same type 6 and 2 rule as SetSkrot, with pozycja passed so the code's own row is skipped in
  // SprawdzKodyTowaru.
  bool Sprawdzac = Typ == 6 || Typ == 2;
  std::string S = GetNazwySkrocone()->NormalizujSkrot(skrot, Sprawdzac ? this : nullptr, Sprawdzac ? pozycja : -1,
                                                      Sprawdzac, Sprawdzac ? GetId() : -1);
  if (Trim(S).empty()) S = GetNazwySkrocone()->GenerujSkrot(GetNazwa(), this, pozycja, true, GetId(), nullptr);
  return S;
}

void TDmHLVTowar::SetSkrotKoduDod(int i, const std::string& skrot, bool straz) {
  if (i < 0 || !CzyMaKodyDodatkowe()) return;
  // The short name is worked out before ZmienKodDod moves the query, since its checks scroll
  // through the codes.
  std::string S = SkrotKodu(skrot, i);
  ZmienKodDod(i, straz, [&] { QDodKody->FieldByName("Skrot")->SetAsString(S); });
}

void TDmHLVTowar::SetPrefPLUKoduDod(int i, int plu, bool straz) {
  int P = Przytnij(plu, 0, MaksPLU);
  ZmienKodDod(i, straz, [&] { QDodKody->FieldByName("PrefPLU")->SetAsInteger(P); });
}

void TDmHLVTowar::SetPoziomCenKoduDod(int i, unsigned char poziom, bool straz) {
  // Levels outside 1..4 are stored as 1.
  int P = poziom >= 1 && poziom <= 4 ? poziom : 1;
  ZmienKodDod(i, straz, [&] { QDodKody->FieldByName("PoziomCen")->SetAsInteger(P); });
}

void TDmHLVTowar::SetIleWKodzie(int i, long double x, bool straz) {
  ZmienKodDod(i, straz, [&] { UstawIloscWPolu(QDodKody->FieldByName("IleWKodzie"), x > 0 ? x : 1); });
}

void TDmHLVTowar::UsunKodDod(int i, bool straz) {
  if (i < 0 || !CzyMaKodyDodatkowe()) return;
  OtworzKodyDodatkowe();
  TUpdateGuard Aktualizacja(QDodKody);
  QDodKody->SetPosition(i);
  if (QDodKody->GetPosition() != i || i >= QDodKody->GetCount()) return;
  if (straz && !CzyNowy() && HLVCzyZarzadzaCentrala(Wykazy, THLVZarzadzanieCentralne::Towary))
    SprawdzKodDodZCentrali();
  // The delete stays cached until the updates are applied, when QDodKodyUpdateRecord handles it.
  QDodKody->Delete();
}

void TDmHLVTowar::SprawdzKodDodZCentrali() {
  TMField* Kod = QDodKody->FieldByName("Kod");
  TZapytanieSlownika Z(BazaDanych(), true);
  // Uses the current QDodKody row; raises error 2933 with the code when the stored row has TypKodu
  // -1.
  if (Z.CzyJestWiersz("select TypKodu from KodDod\r\nwhere TowId = " + IntToStr(GetId()) + "\r\nand   Kod = " +
                      Kod->ToStringSQL(-1) + "\r\n") &&
      !Z.Pole("TypKodu")->GetIsNull() && Z.Pole("TypKodu")->GetAsInteger() == -1)
    throw EHLVWDError(2933, Trim(Kod->GetAsString()));
}

void TDmHLVTowar::QDodKodyUpdateRecord(TKMQuery* sender, TMUpdateKind rodzaj, TMUpdateResult& akcja, bool&) {
  // Only deletes are handled; other kinds keep the action they arrived with.
  if (rodzaj != mukDelete) return;
  // Previous values identify the stored row being deleted.
  std::string Kod = Trim(sender->FieldByName("Kod")->GetPreviousString());
  int Kolejnosc = sender->FieldByName("Kolejnosc")->GetPreviousInteger();
  TZapytanieSlownika Z(BazaDanych(), true);
  Z.Otworz(LinieSQL({"select count(*) as Wyslany from KasTow", "where KodWyslany = " + TxTools(Kod).ToDBField(),
                     "and   FlagaExp <> " + IntToStr(-1)}));
  if (Z.Pole("Wyslany")->GetAsInteger() != 0) {
    // A code a till has stays; its deletion waits for the next load.
    akcja = murSkip;
    return;
  }
  // By its code too: the place may since hold a code this save added.
  const std::string Klucz = "where TowId = " + IntToStr(GetId()) + " and Kolejnosc = " + IntToStr(Kolejnosc) +
                            " and Kod = " + TxTools(sender->FieldByName("Kod")->GetPreviousString()).ToDBField();
  TZapytanieSlownika Zapisany(BazaDanych(), true);
  Zapisany.Otworz("select count(*) as Jest from KodDod " + Klucz);
  if (Zapisany.Pole("Jest")->GetAsInteger() != 0) {
    BazaDanych()->ExecSQL("delete from KodDod " + Klucz);
    // The change is logged only when a row was really deleted.
    BazaDanych()->RejestrujZmiane(217, Kod, 9, GetId(), -1, "");
  }
  // Kept as deleted until the product is read again: a save run again after
  // its transaction was lost deletes and logs the code once more.
  akcja = murSkip;
}

// ---- parameter values ----

void TDmHLVTowar::OtworzWartosciParametrow() {
  if (QWartosci->Active()) return;
  // Opened once per loaded product, empty for a new one.
  BazaDanych()->PowiazQuery(QWartosci);
  UstawTekstSQL(QWartosci, LinieSQL({"select ParId, Wartosc", "from TowWartosc",
                                     "where TowId = " + IntToStr(GetId()), "order by ParId asc"}));
  Wykazy->NadajPolaZOpisu(QWartosci);
  QWartosci->SetOpenEmpty(CzyNowy());
  QWartosci->Open();
}

bool TDmHLVTowar::ZnajdzWartoscParametru(int parId, int& wartosc) {
  // A linear search; wartosc is 0 when the parameter has no row. The query is left on the row
  // found, which SetWartoscParametru relies on.
  wartosc = 0;
  OtworzWartosciParametrow();
  for (QWartosci->First(); !QWartosci->Eof(); QWartosci->Next())
    if (QWartosci->FieldByName("ParId")->GetAsInteger() == parId) {
      wartosc = QWartosci->FieldByName("Wartosc")->GetAsInteger();
      return true;
    }
  return false;
}

int TDmHLVTowar::GetWartoscParametru(int parId) {
  int W;
  ZnajdzWartoscParametru(parId, W);
  return W;
}

void TDmHLVTowar::SetWartoscParametru(int parId, int wartosc) {
  int Stara;
  // A missing parameter gets a new row; either way the current row then takes the value.
  if (!ZnajdzWartoscParametru(parId, Stara)) {
    QWartosci->Append();
    QWartosci->FieldByName("ParId")->SetAsInteger(parId);
  }
  QWartosci->FieldByName("Wartosc")->SetAsInteger(wartosc);
}

void TDmHLVTowar::SpiszParametryZWartoscia(TQelSetOfIntegers* zbior) {
  zbior->Clear();
  OtworzWartosciParametrow();
  for (QWartosci->First(); !QWartosci->Eof(); QWartosci->Next())
    zbior->Add(QWartosci->FieldByName("ParId")->GetAsInteger());
}

void TDmHLVTowar::UsunWartosciSpozaZbioru(TQelSetOfIntegers* zbior) {
  OtworzWartosciParametrow();
  for (int I = 0; I < QWartosci->GetCount();) {
    QWartosci->SetPosition(I);
    if (zbior->Contains(QWartosci->FieldByName("ParId")->GetAsInteger()))
      ++I;
    else
      QWartosci->Delete();
  }
}

// ---- notes and other note rows ----

namespace {

// Kolejnosc numbers of the note rows: the general note spans rows 0 and 22, attributes 12 to 21,
// costs 24 to 26.
const int NotatkaPierwsza = 0, NotatkaDruga = 22, NotatkaUwagi = 1, NotatkaZdjecie = 3;
const int AtrybutyOd = 12, AtrybutyDo = 21;
const int KosztTransportuNr = 24, KosztPrzechowywaniaNr = 25, KosztyInneNr = 26;
// Long texts are cut into pieces of this many characters, one Notatki row each.
const size_t DlugoscWiersza = 255;

std::string Przytnij(const std::string& s, size_t limit) {
  std::string T = Trim(s);
  // Trimmed again after the cut so no blank is left at its end.
  return T.size() > limit ? Trim(T.substr(0, limit)) : T;
}

}  // namespace

void TDmHLVTowar::UstawNotatki(bool wczytane) {
  // true marks every note and the costs as read and empty, as for a new product; false makes each
  // getter query its rows again.
  for (TNotatka* N : {&FNotatki, &FUwagi, &FZdjecie, &FAtrybuty}) {
    N->Tekst.clear();
    N->Wczytana = wczytane;
  }
  KosztTransportu = KosztPrzechowywania = KosztyInne = 0;
  FKosztyWczytane = wczytane;
}

void TDmHLVTowar::UsunNotatki(int id, const std::string& warunek) {
  // warunek is added as more lines of the where clause, so it starts with "and".
  BazaDanych()->ExecSQL("delete from Notatki\r\nwhere TowId = " + IntToStr(id) + "\r\n" + warunek + "\r\n");
}

void TDmHLVTowar::WstawNotatke(int id, int kolejnosc, const std::string& wartosc) {
  // wartosc must already be an SQL literal; callers pass the output of ToDBField or ToStringSQL.
  BazaDanych()->ExecSQL("insert into Notatki (TowId, Kolejnosc, Tekst, KoniecLinii)\r\nvalues (" + IntToStr(id) +
                        ", " + IntToStr(kolejnosc) + ", " + wartosc + ", 0)");
}

std::string TDmHLVTowar::GetNotatki() {
  if (CzyNowy()) FNotatki.Wczytana = true;
  if (!FNotatki.Wczytana) {
    FNotatki.Tekst.clear();
    TZapytanieSlownika Z(BazaDanych(), true);
    std::string T;
    // Rows 0 and 22 are joined in that order without a separator, matching how ZapiszNotatki cuts
    // them.
    for (Z.Otworz(LinieSQL({"select Tekst from Notatki", "where TowId = " + IntToStr(GetId()),
                            "and   Kolejnosc in (" + IntToStr(NotatkaPierwsza) + "," + IntToStr(NotatkaDruga) + ")",
                            "order by Kolejnosc asc"}));
         !Z.Koniec(); Z.Dalej())
      T += Tekst(Z.Pole("Tekst"));
    FNotatki.Tekst = Trim(T);
    FNotatki.Wczytana = true;
  }
  return FNotatki.Tekst;
}

void TDmHLVTowar::SetNotatki(const std::string& s) {
  // Limited to the two rows the note can fill.
  FNotatki.Tekst = Przytnij(s, 2 * DlugoscWiersza);
  FNotatki.Wczytana = true;
}

void TDmHLVTowar::ZapiszNotatki(int id, bool nowy) {
  // An unread note is left untouched in the database. Otherwise the old rows are deleted, except
  // for a new product, which has none, and a blank text leaves no rows.
  if (!FNotatki.Wczytana) return;
  if (!nowy) UsunNotatki(id, "and   Kolejnosc in (" + IntToStr(NotatkaPierwsza) + ", " + IntToStr(NotatkaDruga) + ")");
  const std::string& T = FNotatki.Tekst;
  if (Trim(T).empty()) return;
  // Both rows exactly as cut: blanks at the seam stay, so the rows join back.
  WstawNotatke(id, NotatkaPierwsza, TxTools(T.substr(0, DlugoscWiersza)).ToDBField());
  if (T.size() > DlugoscWiersza) WstawNotatke(id, NotatkaDruga, TxTools(T.substr(DlugoscWiersza)).ToDBField());
}

std::string TDmHLVTowar::CzytajNotatke(TNotatka& n, int kolejnosc) {
  // Notes kept in one row are read once; a new product reads empty.
  if (CzyNowy()) n.Wczytana = true;
  if (!n.Wczytana) {
    n.Tekst.clear();
    TZapytanieSlownika Z(BazaDanych(), true);
    if (Z.CzyJestWiersz("select Tekst from Notatki\r\nwhere TowId = " + IntToStr(GetId()) +
                        "\r\nand   Kolejnosc = " + IntToStr(kolejnosc) + "\r\n"))
      n.Tekst = Trim(Tekst(Z.Pole("Tekst")));
    n.Wczytana = true;
  }
  return n.Tekst;
}

void TDmHLVTowar::UstawNotatke(TNotatka& n, const std::string& s) {
  // One row's worth, trimmed.
  n.Tekst = Przytnij(s, DlugoscWiersza);
  n.Wczytana = true;
}

void TDmHLVTowar::ZapiszNotatke(TNotatka& n, int kolejnosc, int id, bool nowy) {
  // Same pattern as ZapiszNotatki for a single row.
  if (!n.Wczytana) return;
  if (!nowy) UsunNotatki(id, "and   Kolejnosc = " + IntToStr(kolejnosc));
  std::string T = Trim(n.Tekst);
  if (!T.empty()) WstawNotatke(id, kolejnosc, TxTools(T).ToDBField());
}

std::string TDmHLVTowar::GetUwagiDoDostaw() { return CzytajNotatke(FUwagi, NotatkaUwagi); }
void TDmHLVTowar::SetUwagiDoDostaw(const std::string& s) { UstawNotatke(FUwagi, s); }
void TDmHLVTowar::ZapiszUwagiDoDostaw(int id, bool nowy) { ZapiszNotatke(FUwagi, NotatkaUwagi, id, nowy); }
std::string TDmHLVTowar::GetZdjecie() { return CzytajNotatke(FZdjecie, NotatkaZdjecie); }
void TDmHLVTowar::SetZdjecie(const std::string& s) { UstawNotatke(FZdjecie, s); }
void TDmHLVTowar::ZapiszZdjecie(int id, bool nowy) { ZapiszNotatke(FZdjecie, NotatkaZdjecie, id, nowy); }

std::string TDmHLVTowar::GetAtrybuty() {
  if (CzyNowy()) FAtrybuty.Wczytana = true;
  if (!FAtrybuty.Wczytana) {
    FAtrybuty.Tekst.clear();
    TZapytanieSlownika Z(BazaDanych(), true);
    std::string T;
    // Rows 12 to 21 are joined in order untrimmed, so blanks at the seams survive.
    for (Z.Otworz(LinieSQL({"select Tekst, Kolejnosc from Notatki", "where TowId = " + IntToStr(GetId()),
                            "and   Kolejnosc >= " + IntToStr(AtrybutyOd), "and   Kolejnosc <= " + IntToStr(AtrybutyDo),
                            "order by Kolejnosc"}));
         !Z.Koniec(); Z.Dalej())
      T += Tekst(Z.Pole("Tekst"));
    FAtrybuty.Tekst = T;
    FAtrybuty.Wczytana = true;
  }
  return FAtrybuty.Tekst;
}

void TDmHLVTowar::SetAtrybuty(const std::string& s) {
  // Ten rows of 255 characters: 2550 at most.
  const size_t Limit = (AtrybutyDo - AtrybutyOd + 1) * DlugoscWiersza;
  FAtrybuty.Tekst = s.size() > Limit ? Trim(s.substr(0, Limit)) : s;
}

void TDmHLVTowar::ZapiszAtrybuty(int id, bool nowy) {
  if (!FAtrybuty.Wczytana) return;
  if (!nowy)
    UsunNotatki(id, "and   Kolejnosc >= " + IntToStr(AtrybutyOd) + "\r\nand   Kolejnosc <= " + IntToStr(AtrybutyDo));
  const std::string& T = FAtrybuty.Tekst;
  // One row per piece, numbered from 12; an empty text leaves no rows. Example: 600 characters
  // give rows 12, 13 and 14 holding 255, 255 and 90.
  for (size_t I = 0, N = 0; I < T.size(); I += DlugoscWiersza, ++N)
    WstawNotatke(id, AtrybutyOd + static_cast<int>(N), TxTools(T.substr(I, DlugoscWiersza)).ToDBField());
}

void TDmHLVTowar::WczytajKoszty() {
  // Loaded once; a missing or empty row leaves its cost 0.
  if (CzyNowy()) FKosztyWczytane = true;
  if (FKosztyWczytane) return;
  KosztTransportu = KosztPrzechowywania = KosztyInne = 0;
  TZapytanieSlownika Z(BazaDanych(), true);
  for (Z.Otworz(LinieSQL({"select Tekst, Kolejnosc from Notatki", "where TowId = " + IntToStr(GetId()),
                          "and   Kolejnosc in (" + IntToStr(KosztTransportuNr) + "," + IntToStr(KosztPrzechowywaniaNr) +
                              ", " + IntToStr(KosztyInneNr) + ")",
                          "order by Kolejnosc"}));
       !Z.Koniec(); Z.Dalej()) {
    std::string T = Tekst(Z.Pole("Tekst"));
    if (T.empty()) continue;
    long double X = Liczba(T);
    switch (Z.Pole("Kolejnosc")->GetAsInteger()) {
      case KosztTransportuNr:
        KosztTransportu = X;
        break;
      case KosztPrzechowywaniaNr:
        KosztPrzechowywania = X;
        break;
      case KosztyInneNr:
        KosztyInne = X;
        break;
    }
  }
  FKosztyWczytane = true;
}

long double TDmHLVTowar::GetKosztTransportu() {
  WczytajKoszty();
  return KosztTransportu;
}
long double TDmHLVTowar::GetKosztPrzechowywania() {
  WczytajKoszty();
  return KosztPrzechowywania;
}
long double TDmHLVTowar::GetKosztyInne() {
  WczytajKoszty();
  return KosztyInne;
}

void TDmHLVTowar::ZapiszKoszty(int id, bool nowy) {
  if (!FKosztyWczytane) return;
  if (!nowy)
    UsunNotatki(id, "and   Kolejnosc in (" + IntToStr(KosztTransportuNr) + "," + IntToStr(KosztPrzechowywaniaNr) +
                        ", " + IntToStr(KosztyInneNr) + ")");
  for (auto [Nr, X] : {std::pair{KosztTransportuNr, KosztTransportu}, std::pair{KosztPrzechowywaniaNr, KosztPrzechowywania},
                       std::pair{KosztyInneNr, KosztyInne}}) {
    // Costs under 0.0001 in absolute value are not written; reading them back gives 0 anyway.
    if ((X < 0 ? -X : X) < 0.0001L) continue;
    // Written as a text literal of the number: the column is text, and an
    // engine without numeric-to-text conversion would refuse the bare number.
    WstawNotatke(id, Nr, TxTools(LiczbaDB(X, 0, 4)).ToDBField());
  }
}

void TDmHLVTowar::ZapiszKCStatusIKCCenySp(int id, bool nowy) {
  // Only notes marked changed by UstawKCStatus or ZapiszKCCenySp are rewritten, from the computed
  // field as an SQL literal.
  for (auto [Zmieniony, Nr, Pole] : {std::tuple{ZmienionyKCStatus, NotatkaKCStatus, FKCStatus},
                                     std::tuple{ZmienionyKCCenySp, NotatkaKCCenySp, FKCCenySp}}) {
    if (!Zmieniony) continue;
    if (!nowy) UsunNotatki(id, "and   Kolejnosc = " + IntToStr(Nr));
    WstawNotatke(id, Nr, Pole->ToStringSQL(-1));
  }
}

// ---- saved pre-promotion prices ----

namespace {

// Note rows of the saved sale prices and of the saved purchase price.
const int NotatkaStareCeny = 2, NotatkaStaraCenaZak = 4;

std::string Cena(long double x) { return LiczbaDB(x, 0, 4); }

// Fields of the text; -1 as the id when there are none or it is no number.
std::vector<std::string> PolaCen(const std::string& tekst, int& id) {
  id = -1;
  std::string T = Trim(tekst);
  if (T.empty()) return {};
  TStringList L;
  TxTools(T).ParseLineFields(&L, ';');
  std::vector<std::string> W;
  for (int I = 0; I < L.Count(); ++I) W.push_back(Trim(L[I]));
  if (!W.empty()) id = TekstNaInt(W[0], -1);
  return W;
}

long double CenaZTekstu(const std::vector<std::string>& pola, size_t i) {
  // Missing or empty fields and negative numbers read 0.
  if (i >= pola.size() || pola[i].empty()) return 0;
  return std::max<long double>(Liczba(pola[i]), 0);
}

bool WczytajWierszCen(TDmHLVWDWykazy* wykazy, int towId, int kolejnosc, std::string& tekst) {
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  if (!Z.CzyJestWiersz("select Tekst from Notatki\r\nwhere TowId = " + IntToStr(towId) + "\r\nand   Kolejnosc = " +
                       IntToStr(kolejnosc) + "\r\n"))
    return false;
  // False for no row or a blank text.
  tekst = Trim(AsStringOr(Z.Pole("Tekst"), ""));
  return !tekst.empty();
}

void ZapiszWierszCen(TDmHLVWDWykazy* wykazy, int towId, int kolejnosc, bool jest, const std::string& tekst,
                     bool znacznik) {
  // A negative id stores nothing.
  if (towId < 0) return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  const std::string Id = IntToStr(towId);
  // Delete and insert run in one transaction. With znacznik the product's change times take the
  // server time from getdate(), and in a network head office the shop flags' price change time
  // too.
  WTransakcji(B, [&] {
    B->ExecSQL("delete from Notatki\r\nwhere TowId = " + Id + "\r\nand   Kolejnosc = " + IntToStr(kolejnosc) + "\r\n");
    if (jest)
      B->ExecSQL("insert into Notatki (TowId, Kolejnosc, Tekst, KoniecLinii)\r\nvalues (" + Id + ", " +
                 IntToStr(kolejnosc) + ", " + TxTools(Trim(tekst)).ToDBField() + ", 0)");
    if (!znacznik) return;
    if (kolejnosc == NotatkaStareCeny)
      B->ExecSQL("update Towar set Zmiana = getdate(), ZmianaTylkoCen = getdate()\r\nwhere TowId = " + Id);
    else
      B->ExecSQL("update Towar set\r\n Zmiana = getdate(), ZmianaTylkoCen = getdate()\r\nwhere TowId = " + Id);
    int Ile = 0;
    if (wykazy->CzyCentralaSieci(Ile, false))
      B->ExecSQL("update SklepFlagi set ZmianaTylkoCen = getdate()\r\nwhere TowId = " + Id);
  });
}

}  // namespace

void THLVTowStareCeny::Wyczysc() {
  Id = -1;
  FlagaC = false;
  CenaDet = CenaHurt = CenaDod = CenaNoc = 0;
}

bool THLVTowStareCeny::Koduj(std::string& tekst) const {
  tekst.clear();
  // An id below 0 means nothing saved: the text stays empty and Zapisz deletes the row. Layout:
  // id;C or S;CenaDet;CenaHurt;CenaDod;CenaNoc.
  if (Id < 0) return false;
  tekst = IntToStr(Id) + ";" + (FlagaC ? "C" : "S") + ";" + Cena(CenaDet) + ";" + Cena(CenaHurt) + ";" +
          Cena(CenaDod) + ";" + Cena(CenaNoc);
  return true;
}

bool THLVTowStareCeny::Dekoduj(const std::string& tekst) {
  Wyczysc();
  auto P = PolaCen(tekst, Id);
  // A text without a numeric first field leaves the object cleared.
  if (Id < 0) return false;
  FlagaC = P.size() > 1 && !P[1].empty() && (P[1][0] == 'C' || P[1][0] == 'c');
  CenaDet = CenaZTekstu(P, 2);
  CenaHurt = CenaZTekstu(P, 3);
  CenaDod = CenaZTekstu(P, 4);
  CenaNoc = CenaZTekstu(P, 5);
  return CzyUstawione();
}

bool THLVTowStareCeny::Wczytaj(TDmHLVWDWykazy* wykazy, int towId) {
  // Cleared first so a missing row leaves nothing from an earlier read.
  Wyczysc();
  std::string T;
  return WczytajWierszCen(wykazy, towId, NotatkaStareCeny, T) && Dekoduj(T);
}

void THLVTowStareCeny::Zapisz(TDmHLVWDWykazy* wykazy, int towId, bool znacznik) {
  std::string T;
  bool Jest = Koduj(T);
  ZapiszWierszCen(wykazy, towId, NotatkaStareCeny, Jest, T, znacznik);
}

void THLVTowStaraCenaZak::Wyczysc() {
  Id = -1;
  FlagaC = false;
  CenaZak = 0;
}

bool THLVTowStaraCenaZak::Koduj(std::string& tekst) const {
  tekst.clear();
  if (Id < 0) return false;
  // Same layout with one price: id;C or S;CenaZak.
  tekst = IntToStr(Id) + ";" + (FlagaC ? "C" : "S") + ";" + Cena(CenaZak);
  return true;
}

bool THLVTowStaraCenaZak::Dekoduj(const std::string& tekst) {
  Wyczysc();
  auto P = PolaCen(tekst, Id);
  if (Id < 0) return false;
  FlagaC = P.size() > 1 && !P[1].empty() && (P[1][0] == 'C' || P[1][0] == 'c');
  CenaZak = CenaZTekstu(P, 2);
  return CzyUstawione();
}

bool THLVTowStaraCenaZak::Wczytaj(TDmHLVWDWykazy* wykazy, int towId) {
  Wyczysc();
  std::string T;
  return WczytajWierszCen(wykazy, towId, NotatkaStaraCenaZak, T) && Dekoduj(T);
}

void THLVTowStaraCenaZak::Zapisz(TDmHLVWDWykazy* wykazy, int towId, bool znacznik) {
  std::string T;
  bool Jest = Koduj(T);
  ZapiszWierszCen(wykazy, towId, NotatkaStaraCenaZak, Jest, T, znacznik);
}

THLVTowStareCeny* TDmHLVTowar::GetStareCeny() {
  if (!FStareCeny) {
    // Created once per loaded product; a new product or a copy from a shop starts cleared instead
    // of reading the stored row. ZwolnijStareCeny drops it so the next call reads again.
    FStareCeny = std::make_unique<THLVTowStareCeny>();
    if (!CzyNowy() && !CzyKopiaZeSklepu()) FStareCeny->Wczytaj(Wykazy, GetId());
  }
  return FStareCeny.get();
}

THLVTowStaraCenaZak* TDmHLVTowar::GetStaraCenaZak() {
  if (!FStaraCenaZak) {
    FStaraCenaZak = std::make_unique<THLVTowStaraCenaZak>();
    if (!CzyNowy() && !CzyKopiaZeSklepu()) FStaraCenaZak->Wczytaj(Wykazy, GetId());
  }
  return FStaraCenaZak.get();
}

void TDmHLVTowar::ZwolnijStareCeny() { FStareCeny.reset(); }
void TDmHLVTowar::ZwolnijStaraCeneZak() { FStaraCenaZak.reset(); }
