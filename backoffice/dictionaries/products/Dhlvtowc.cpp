// The product element's prices and stock: its three stored modifiers, the
// margins its prices give, the recomputation of sale prices through the
// margin tables, and its stock per warehouse (declared in Dhlvtow.h).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvmarz.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

template <class M>
long double Odczytaj(TMField* wartosc, TMField* opcja, bool od100) {
  // The value is loaded while the mode stored in opcja is in force (non-null and nonzero means
  // from-100), and only then is the mode switched to od100. Whatever M does on a mode change
  // therefore applies to the stored number before it is returned. A null value field is passed
  // with 0 as the fallback.
  M Mod(false);
  Mod.UstawRachunekOd100(!opcja->GetIsNull() && opcja->GetAsInteger() != 0);
  Mod.SetWartosc(AsExtendedOr(wartosc, 0));
  Mod.UstawRachunekOd100(od100);
  return Mod.GetWartosc();
}

// An equal value, in whatever form it is stored, is left as it is.
template <class M>
void ZapiszModyfikator(TMField* wartosc, TMField* opcja, bool od100, long double x) {
  // The new value goes through an M in the target mode and is compared, with 4 passed to
  // PorownajLiczby, to the stored value read back in that same mode. A null stored value is always
  // overwritten.
  M Nowy(od100);
  Nowy.SetWartosc(x);
  if (!wartosc->GetIsNull() && PorownajLiczby(4, Odczytaj<M>(wartosc, opcja, od100), Nowy.GetWartosc()) == 0) return;
  wartosc->SetAsExtended(Nowy.GetWartosc());
  // The option is written with the value, so a later read knows which mode the number was stored
  // in.
  opcja->SetAsInteger(od100 ? 1 : 0);
}

template <class M>
long double Efektywny(bool od100, long double p, long double q, bool& ok) {
  ok = true;
  // Both prices are rounded to 2 places, and any price below 0.01 is raised to 0.01 with ok
  // cleared, so ObliczZCen never sees zero. For example, p = 0.004 rounds to 0.00 and becomes
  // 0.01; ok is false, but a result is still computed.
  p = TxfTools(p).Round(2);
  q = TxfTools(q).Round(2);
  if (p < 0.01L) p = 0.01L, ok = false;
  if (q < 0.01L) q = 0.01L, ok = false;
  M Mod(od100);
  long double W = 0;
  // If ObliczZCen fails, W stays 0 and that 0 is still returned through SetWartosc, with ok false.
  if (!Mod.ObliczZCen(&W, p, q)) ok = false;
  Mod.SetWartosc(W);
  return Mod.GetWartosc();
}

}  // namespace

long double OdczytajMarze(TMField* wartosc, TMField* opcja, bool od100) {
  return Odczytaj<THLVMarza>(wartosc, opcja, od100);
}
long double OdczytajRabatHurtowy(TMField* wartosc, TMField* opcja, bool od100) {
  return Odczytaj<THLVRabatHurtowy>(wartosc, opcja, od100);
}
long double OdczytajNarzutNocny(TMField* wartosc, TMField* opcja, bool od100) {
  return Odczytaj<THLVNarzutNocny>(wartosc, opcja, od100);
}

long double TDmHLVTowar::GetMarza() { return OdczytajMarze(FMarza, FOpcjaMarzy, RachunekMarzy); }
void TDmHLVTowar::SetMarza(long double x) { ZapiszModyfikator<THLVMarza>(FMarza, FOpcjaMarzy, RachunekMarzy, x); }
// The wholesale and night margins read and write the same fields as the wholesale discount and
// night surcharge, taken as a margin in RachunekMarzy. Which meaning is used follows
// CenySpOdCenyZak, as in PrzeliczCenyWgMarz and UstawMarzeZAsortymentu.
long double TDmHLVTowar::GetMarzaHurt() { return OdczytajMarze(FHurtRabat, FOpcjaRabatu, RachunekMarzy); }
void TDmHLVTowar::SetMarzaHurt(long double x) { ZapiszModyfikator<THLVMarza>(FHurtRabat, FOpcjaRabatu, RachunekMarzy, x); }
long double TDmHLVTowar::GetMarzaNoc() { return OdczytajMarze(FNocNarzut, FOpcjaNarzutu, RachunekMarzy); }
void TDmHLVTowar::SetMarzaNoc(long double x) { ZapiszModyfikator<THLVMarza>(FNocNarzut, FOpcjaNarzutu, RachunekMarzy, x); }
long double TDmHLVTowar::GetHurtRabat() {
  return OdczytajRabatHurtowy(FHurtRabat, FOpcjaRabatu, RachunekRabatuHurtowego);
}
void TDmHLVTowar::SetHurtRabat(long double x) {
  ZapiszModyfikator<THLVRabatHurtowy>(FHurtRabat, FOpcjaRabatu, RachunekRabatuHurtowego, x);
}
long double TDmHLVTowar::GetNocNarzut() {
  return OdczytajNarzutNocny(FNocNarzut, FOpcjaNarzutu, RachunekNarzutuNocnego);
}
void TDmHLVTowar::SetNocNarzut(long double x) {
  ZapiszModyfikator<THLVNarzutNocny>(FNocNarzut, FOpcjaNarzutu, RachunekNarzutuNocnego, x);
}

// Margins are measured from the purchase price to each sale price. The discount and surcharge
// below are measured from the retail price instead.
long double TDmHLVTowar::GetMarzaEfektywna(bool& ok) {
  return Efektywny<THLVMarza>(RachunekMarzy, GetCenaEw(), GetCenaDet(), ok);
}
long double TDmHLVTowar::GetMarzaHurtEfektywna(bool& ok) {
  return Efektywny<THLVMarza>(RachunekMarzy, GetCenaEw(), GetCenaHurt(), ok);
}
long double TDmHLVTowar::GetMarzaNocEfektywna(bool& ok) {
  return Efektywny<THLVMarza>(RachunekMarzy, GetCenaEw(), GetCenaNoc(), ok);
}
long double TDmHLVTowar::GetHurtRabatEfektywny(bool& ok) {
  return Efektywny<THLVRabatHurtowy>(RachunekRabatuHurtowego, GetCenaDet(), GetCenaHurt(), ok);
}
long double TDmHLVTowar::GetNocNarzutEfektywny(bool& ok) {
  return Efektywny<THLVNarzutNocny>(RachunekNarzutuNocnego, GetCenaDet(), GetCenaNoc(), ok);
}

long double TDmHLVTowar::GetCenaZakZKosztami() {
  return GetCenaEw() + GetKosztTransportu() + GetKosztPrzechowywania() + GetKosztyInne();
}

// rodzaj is 1-based and selects slot rodzaj - 1; the calls here use 1 for retail, 2 for wholesale
// and 3 for night. Each table is created on first use and kept for later calls.
TDmHLVMarzownik* TDmHLVTowar::Marzownik(unsigned char rodzaj) {
  auto& M = FMarzownik[rodzaj - 1];
  if (!M) M.reset(UtworzMarzownik(Wykazy, rodzaj));
  return M.get();
}

long double TDmHLVTowar::GetCenaSpZKosztami() {
  THLVMarza M(RachunekMarzy);
  M.SetWartosc(GetMarza());
  long double Baza = GetCenaZakZKosztami();
  return Marzownik(1)->ZaokraglijCene(GetStawka(), M.CenaSprzedazy(Baza), Baza);
}

void TDmHLVTowar::PrzeliczCenyWgMarz(unsigned char tryb) {
  // W tells whether tryb is in a list. Modes 1 and 2 run every step, 3 retail and the prices
  // derived from it, 4 only wholesale, 5 only night, and 6 only wholesale and night from retail.
  auto W = [tryb](std::initializer_list<int> tryby) {
    for (int T : tryby)
      if (T == tryb) return true;
    return false;
  };
  // Products with type 0 and GetSledzPartii() 5 skip the three purchase-based steps, but not the
  // two retail-based ones.
  const bool Zestaw = GetTypTowaru() == 0 && GetSledzPartii() == 5;
  auto ZZakupu = [&](unsigned char rodzaj, long double marza, void (TDmHLVTowar::*ustaw)(long double)) {
    THLVMarza M(RachunekMarzy);
    M.SetWartosc(marza);
    long double Ew = GetCenaEw();
    (this->*ustaw)(Marzownik(rodzaj)->ZaokraglijCene(GetStawka(), M.CenaSprzedazy(Ew), Ew));
  };
  // Retail is set first because the steps at the end read GetCenaDet(). With tryb 3 and
  // CenySpOdCenyZak false, retail comes from the purchase price, then wholesale and night come
  // from the new retail price.
  if (W({1, 2, 3}) && GetCenaEw() > 0 && !Zestaw) ZZakupu(1, GetMarza(), &TDmHLVTowar::SetCenaDet);
  // When CenySpOdCenyZak is set, wholesale and night come from the purchase price with their own
  // margins and tables 2 and 3, and the retail-based steps are skipped.
  if (W({1, 2, 4}) && CenySpOdCenyZak && GetCenaEw() > 0 && !Zestaw)
    ZZakupu(2, GetMarzaHurt(), &TDmHLVTowar::SetCenaHurt);
  if (W({1, 2, 5}) && CenySpOdCenyZak && GetCenaEw() > 0 && !Zestaw)
    ZZakupu(3, GetMarzaNoc(), &TDmHLVTowar::SetCenaNoc);
  // A retail price of 0 leaves wholesale and night unchanged. The purchase price is passed as the
  // rounding's third argument.
  if (W({1, 2, 3, 4, 6}) && GetCenaDet() > 0 && !CenySpOdCenyZak) {
    THLVRabatHurtowy R(RachunekRabatuHurtowego);
    R.SetWartosc(GetHurtRabat());
    SetCenaHurt(Marzownik(2)->ZaokraglijCene(GetStawka(), R.CenaHurtowa(GetCenaDet()), GetCenaEw()));
  }
  if (W({1, 2, 3, 5, 6}) && GetCenaDet() > 0 && !CenySpOdCenyZak) {
    THLVNarzutNocny N(RachunekNarzutuNocnego);
    N.SetWartosc(GetNocNarzut());
    SetCenaNoc(Marzownik(3)->ZaokraglijCene(GetStawka(), N.CenaNocna(GetCenaDet()), GetCenaEw()));
  }
}

void TDmHLVTowar::UstawMarzeZAsortymentu() {
  // A negative assortment id means none. Only positive modifiers are copied, so a zero in the
  // assortment keeps the product's own value.
  if (GetAsId() < 0) return;
  auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(Wykazy);
  try {
    A->Wczytaj(GetAsId());
  } catch (const Exception&) {
    return;  // an assortment that cannot be read leaves the product as it is
  }
  if (A->GetMarza() > 0) SetMarza(A->GetMarza());
  if (CenySpOdCenyZak) {
    if (A->GetHurtRabatJakoMarza() > 0) SetMarzaHurt(A->GetHurtRabatJakoMarza());
    if (A->GetNocNarzutJakoMarza() > 0) SetMarzaNoc(A->GetNocNarzutJakoMarza());
  } else {
    if (A->GetHurtRabat() > 0) SetHurtRabat(A->GetHurtRabat());
    if (A->GetNocNarzut() > 0) SetNocNarzut(A->GetNocNarzut());
  }
  PrzeliczCenyWgMarz(3);
}

// ---- stock per warehouse ----

void TDmHLVTowar::OtworzStany() {
  if (QStany->Active()) return;
  TQelSetOfIntegers Magazyny(100);
  // If the user's warehouses cannot be fetched, the list is emptied; this drops the filter, so
  // every warehouse is listed. Entries beyond 255 are removed from the end.
  if (!Wykazy->PobierzMagazynyUzytkownika(&Magazyny)) Magazyny.Clear();
  while (Magazyny.GetCount() > 255) Magazyny.Delete(Magazyny.GetCount() - 1);
  std::string Filtr;
  if (Magazyny.GetCount() > 0) Filtr = "M.MagId in (\r\n" + ListaLiczbNaTekst(&Magazyny, 1, 16) + ")\r\n";
  BazaDanych()->PowiazQuery(QStany);
  QStany->SetOpenEmpty(false);
  const std::string Id = IntToStr(GetId());
  std::string S = "select M.MagId, M.Nazwa, I.StanMag, I.BlokadaMag, I.CenaMag, I.StanMin, I.StanMax\r\n";
  THLVRodzajBazyDanych R = BazaDanych()->GetRodzajBazyDanych();
  if (R == rbdMSSQLServer || R == rbdSybaseASAny || R == rbdPostgreSQL) {
    // The product's condition belongs to the join: in the WHERE clause it
    // would drop the warehouses without a stock row, which "*=" keeps.
    S += "from Magazyn M left outer join Istw I on (M.MagId = I.MagId and I.TowId = " + Id + ")\r\n";
    if (!Filtr.empty()) S += "where " + Filtr;
  } else {
    S += "from Magazyn M, Istw I\r\nwhere M.MagId *= I.MagId\r\nand I.TowId = " + Id + "\r\n";
    if (!Filtr.empty()) S += "and   " + Filtr;
  }
  if (CzyNowy()) {
    // A new product lists the warehouses only; the stock fields, described
    // by the stored product's statement, stay null.
    UstawTekstSQL(QStany, S + "order by M.Nazwa asc");
    Wykazy->NadajPolaZOpisu(QStany);
    S = "select M.MagId, M.Nazwa\r\nfrom Magazyn M\r\n";
    if (!Filtr.empty()) S += "where " + Filtr;
  }
  S += "order by M.Nazwa asc";
  UstawTekstSQL(QStany, S);
  Wykazy->NadajPolaZOpisu(QStany);
  using namespace std::placeholders;
  // All four quantity fields are displayed through handlers, but only StanMin, StanMax and CenaMag
  // accept typed text. A field absent from the statement gets no handler.
  for (const char* Nazwa : {"StanMag", "BlokadaMag", "StanMin", "StanMax"})
    if (TMField* P = QStany->FindField(Nazwa))
      P->OnGetText = std::bind(&TDmHLVTowar::QStanyFieldsIloscGetText, this, _1, _2, _3);
  for (const char* Nazwa : {"StanMin", "StanMax"})
    if (TMField* P = QStany->FindField(Nazwa))
      P->OnSetText = [this](TMField* F, const std::string& T, int) { QStanyFieldsIloscSetText(F, T); };
  if (TMField* P = QStany->FindField("CenaMag")) {
    P->OnGetText = std::bind(&TDmHLVTowar::QStanyFieldsCenaMagGetText, this, _1, _2, _3);
    P->OnSetText = [this](TMField* F, const std::string& T, int) { QStanyFieldsCenaMagSetText(F, T); };
  }
  QStany->Open();
}

namespace {

// These are bit positions tested by Prawo in the database user's rights.
constexpr int PrawoStanow = 26;
constexpr int PrawoCenZakupu = 13;

bool Prawo(TDmHLVTowar* t, int nr) { return t->BazaDanych()->GetUprawnienia().test(nr); }
bool CzyLimit(TMField* pole) { return AnsiSameText(pole->FieldName(), "StanMin") || AnsiSameText(pole->FieldName(), "StanMax"); }

}  // namespace

void TDmHLVTowar::QStanyFieldsIloscGetText(TMField* pole, std::string& tekst, bool wyswietlany) {
  tekst.clear();
  // BlokadaMag is always shown. The other quantities show as empty text without the stock right;
  // IloscZPola gets false only for the two limits.
  if (!AnsiSameText(pole->FieldName(), "BlokadaMag") && !Prawo(this, PrawoStanow)) return;
  tekst = IloscNaTekst(GetPrecyzjaJednostki(), wyswietlany, IloscZPola(pole, !CzyLimit(pole)));
}

void TDmHLVTowar::QStanyFieldsCenaMagGetText(TMField* pole, std::string& tekst, bool wyswietlany) {
  tekst = Prawo(this, PrawoCenZakupu) ? CenaNaTekst(wyswietlany, CenaZPola(pole)) : std::string();
}

void TDmHLVTowar::QStanyFieldsIloscSetText(TMField* pole, const std::string& tekst) {
  if (!Prawo(this, PrawoStanow)) return;
  long double X = TekstNaIlosc(tekst, GetPrecyzjaJednostki(), false);
  // Editing a limit needs the stock right and is otherwise ignored. A negative entry such as -5 is
  // stored as 0.
  UstawIloscWPolu(pole, X < 0 ? 0 : X);
}

void TDmHLVTowar::QStanyFieldsCenaMagSetText(TMField* pole, const std::string& tekst) {
  UstawCeneWPolu(pole, TekstNaCene(tekst));
}

// Opens the stock set if needed and calls wiersz once per row from the first, leaving the cursor
// past the last row.
void TDmHLVTowar::ZaStanami(const std::function<void()>& wiersz) {
  OtworzStany();
  TScrollUpdateGuard Przewijanie(QStany);
  for (QStany->First(); !QStany->Eof(); QStany->Next()) wiersz();
}

long double TDmHLVTowar::GetStanRazem() {
  long double Suma = 0;
  // Only warehouses listed for the user are summed, so a user limited to some warehouses gets
  // their total.
  ZaStanami([&] { Suma += IloscZPola(QStany->FieldByName("StanMag"), true); });
  return Suma;
}

long double TDmHLVTowar::GetBlokadaRazem() {
  long double Suma = 0;
  ZaStanami([&] { Suma += IloscZPola(QStany->FieldByName("BlokadaMag"), true); });
  return Suma;
}

long double TDmHLVTowar::GetStanMag(int magId, bool zBlokada) {
  // A negative id, or a warehouse not listed, gives 0. Only the first row with a non-null matching
  // MagId counts.
  if (magId < 0) return 0;
  long double Wynik = 0;
  bool Jest = false;
  ZaStanami([&] {
    TMField* Mag = QStany->FieldByName("MagId");
    if (Jest || Mag->GetIsNull() || Mag->GetAsInteger() != magId) return;
    Jest = true;
    Wynik = IloscZPola(QStany->FieldByName("StanMag"), true);
    if (zBlokada) Wynik += IloscZPola(QStany->FieldByName("BlokadaMag"), false);
    // The blockade is added before rounding to 3 places; for example, quantities 10.0004 and 2
    // give 12.
    Wynik = TxfTools(Wynik).Round(3);
  });
  return Wynik;
}

// Uses the same first-match lookup as GetStanMag, but without the negative-id check; an absent
// warehouse gives 0.
long double TDmHLVTowar::GetCenaMag(int magId) {
  long double Wynik = 0;
  bool Jest = false;
  ZaStanami([&] {
    TMField* Mag = QStany->FieldByName("MagId");
    if (Jest || Mag->GetIsNull() || Mag->GetAsInteger() != magId) return;
    Jest = true;
    Wynik = CenaZPola(QStany->FieldByName("CenaMag"));
  });
  return Wynik;
}

long double TDmHLVTowar::GetMaxCenaMag() {
  long double Max = 0;
  ZaStanami([&] { Max = std::max(Max, CenaZPola(QStany->FieldByName("CenaMag"))); });
  // Starts at 0 and includes the purchase price. For example, warehouse prices 4.50 and 5.20 with
  // a purchase price of 6.00 give 6.00, and the result is never negative.
  return std::max(Max, GetCenaEw());
}
