// Display texts of the product list's fields.
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// True only when the option field exists, is not null and holds a non-zero integer. A missing
// field or a null value builds the modifier with false.
bool Od100(TMField* opcja) { return opcja != nullptr && !opcja->GetIsNull() && opcja->GetAsInteger() != 0; }

// A stored fraction in the row's form, shown in the form the system reckons in.
std::string WPostaciSystemu(THLVModyfikatorBase& M, long double wartosc, bool od100Systemu) {
  // The value goes in while M still reckons in the row's form. The reckoning is then switched to
  // the system's form, so the two-place text shows the same fraction in the system's form.
  M.SetWartosc(wartosc);
  M.UstawRachunekOd100(od100Systemu);
  return M.GetTekst2Miejsca();
}

}  // namespace

// A null value leaves the text untouched. Without a profile list the raw number is shown.
void TDmHLVListaTowarow::QueryFieldsObslugaPartiiGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  THLVNazwyProfiliPrtMag* Profile = PobierzProfilePrtMag();
  if (Profile == nullptr) {
    tekst = std::to_string(pole->GetAsInteger());
    return;
  }
  // An empty name list gets "Domyślny" appended to the shared profile object itself, so later rows
  // find it already there.
  if (Profile->Nazwy.empty()) Profile->Nazwy.push_back("Domyślny");
  const int i = pole->GetAsInteger();
  // An out-of-range value falls back to name 0. For example, names {"A","B"} with value 5 show
  // "A".
  tekst = Profile->Nazwy[i >= 0 && i < static_cast<int>(Profile->Nazwy.size()) ? i : 0];
}

std::string TekstStawkiPola(TMField* pole, bool displayText) {
  return pole->GetIsNull() ? std::string() : StawkaVatNaTekst(StawkaVatZPola(pole), displayText);
}

std::string TekstCenyPola(TMField* pole, bool displayText) {
  return pole->GetIsNull() ? std::string() : CenaNaTekst(displayText, pole->GetAsExtended());
}

std::string TekstCenySprzedazyPola(TMField* pole, TMField* stawka, bool cenyBrutto, bool displayText) {
  if (pole->GetIsNull()) return std::string();
  if (!cenyBrutto) return CenaNaTekst(displayText, pole->GetAsExtended());
  // The stored price is net. In gross mode it is shown as gross at the row's rate, or at rate 0
  // when the list has no rate field.
  return CenaNettoNaTekstBrutto(stawka != nullptr ? StawkaVatZPola(stawka) : 0, displayText, CenaZPola(pole));
}

std::string TekstMarzyPola(TMField* pole, TMField* opcja, int rachunekMarzy) {
  if (pole->GetIsNull()) return std::string();
  THLVMarza M(Od100(opcja));
  return WPostaciSystemu(M, pole->GetAsExtended(), rachunekMarzy != 0);
}

void TDmHLVListaTowarow::QueryFieldsStawkaGetText(TMField* pole, std::string& tekst, bool displayText) {
  tekst = TekstStawkiPola(pole, displayText);
}

void TDmHLVListaTowarow::QueryFieldsCenaEwGetText(TMField* pole, std::string& tekst, bool displayText) {
  tekst = TekstCenyPola(pole, displayText);
}

// In list modes 4, 5 and 6 the matching price column (CenaDet, CenaHurt, CenaNoc) is prefixed with
// the old value kept for the row's TowId. For example, mode 4 with an old 10.00 shows "10.00 ->
// 12.00". The old value uses the same rate and gross setting as the new one.
void TDmHLVListaTowarow::QueryFieldsCenaSprzedazyGetText(TMField* pole, std::string& tekst, bool displayText) {
  tekst.clear();
  if (pole->GetIsNull()) return;
  const short Stawka = static_cast<short>(FPoleStawka != nullptr ? FPoleStawka->GetAsInteger() : 0);
  const char Tryb = PobierzTrybListy();
  if ((Tryb == 4 && pole->HasName("CenaDet")) || (Tryb == 5 && pole->HasName("CenaHurt")) ||
      (Tryb == 6 && pole->HasName("CenaNoc"))) {
    long double Stara = 0;
    if (FWarunki.DodWartosci.Znajdz(Query->FieldByName("TowId")->GetAsInteger(), &Stara))
      tekst = (FCenyBrutto ? CenaNettoNaTekstBrutto(Stawka, displayText, Stara) : CenaNaTekst(displayText, Stara)) +
              " -> ";
  }
  tekst += TekstCenySprzedazyPola(pole, FPoleStawka, FCenyBrutto, displayText);
}

void TDmHLVListaTowarow::QueryFieldsMarzaGetText(TMField* pole, std::string& tekst, bool) {
  tekst = TekstMarzyPola(pole, FPoleOpcjaMarzy, FRachunekMarzy);
}

void TDmHLVListaTowarow::QueryFieldsHurtRabatGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  // When every price is reckoned from purchase, the column holds a margin over purchase, with the
  // margin's option and reckoning. Otherwise it is a wholesale discount with its own option and
  // reckoning.
  if (FWszystkieCenyOdZakupu) {
    THLVMarza M(Od100(FPoleOpcjaMarzy));
    tekst = WPostaciSystemu(M, pole->GetAsExtended(), FRachunekMarzy != 0);
  } else {
    THLVRabatHurtowy R(Od100(FPoleOpcjaRabatu));
    tekst = WPostaciSystemu(R, pole->GetAsExtended(), FRachunekRabatu != 0);
  }
}

void TDmHLVListaTowarow::QueryFieldsNocNarzutGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  // Same choice as the wholesale column: a margin over purchase, or a night surcharge with its own
  // option and reckoning.
  if (FWszystkieCenyOdZakupu) {
    THLVMarza M(Od100(FPoleOpcjaMarzy));
    tekst = WPostaciSystemu(M, pole->GetAsExtended(), FRachunekMarzy != 0);
  } else {
    THLVNarzutNocny N(Od100(FPoleOpcjaNarzutu));
    tekst = WPostaciSystemu(N, pole->GetAsExtended(), FRachunekNarzutu != 0);
  }
}

namespace {

// The effective modifier of two prices; empty when a price is missing or
// below 0.01, or when the result falls outside the modifier's range.
template <class TModyfikator>
std::string Efektywny(TModyfikator M, TMField* p, TMField* q) {
  if (p == nullptr || q == nullptr || p->GetIsNull() || q->GetIsNull()) return std::string();
  const long double P = CenaZPola(p), Q = CenaZPola(q);
  if (P < 0.01L || Q < 0.01L) return std::string();
  long double W = 0;
  // A false result from ObliczZCen, for a modifier outside its range, yields empty text rather
  // than a clipped value.
  if (!M.ObliczZCen(&W, P, Q)) return std::string();
  M.Wartosc = W;
  return M.GetTekst2Miejsca();
}

}  // namespace

std::string TekstMarzyEfektywnej(TMField* cenaEw, TMField* cenaDet, int rachunekMarzy) {
  return Efektywny(THLVMarza(rachunekMarzy != 0), cenaEw, cenaDet);
}

void TDmHLVListaTowarow::QueryFieldsMarzaEfGetText(TMField*, std::string& tekst, bool) {
  tekst = TekstMarzyEfektywnej(FPoleCenaEw, FPoleCenaDet, FRachunekMarzy);
}

void TDmHLVListaTowarow::QueryFieldsHurtRabatEfGetText(TMField*, std::string& tekst, bool) {
  // With all prices from purchase, the effective value is the margin from purchase to wholesale.
  // Otherwise it is the wholesale discount from retail to wholesale.
  tekst = FWszystkieCenyOdZakupu ? Efektywny(THLVMarza(FRachunekMarzy != 0), FPoleCenaEw, FPoleCenaHurt)
                                 : Efektywny(THLVRabatHurtowy(FRachunekRabatu != 0), FPoleCenaDet, FPoleCenaHurt);
}

void TDmHLVListaTowarow::QueryFieldsNocNarzutEfGetText(TMField*, std::string& tekst, bool) {
  tekst = FWszystkieCenyOdZakupu ? Efektywny(THLVMarza(FRachunekMarzy != 0), FPoleCenaEw, FPoleCenaNoc)
                                 : Efektywny(THLVNarzutNocny(FRachunekNarzutu != 0), FPoleCenaDet, FPoleCenaNoc);
}

void TDmHLVListaTowarow::QueryFieldsZmianaGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  // The date only, with a four-digit year; the time of day is not shown.
  tekst = TdtTools(pole->GetAsDateTime()).ToString(fmt4YDate);
}

void TDmHLVListaTowarow::QueryFieldsIloscGetText(TMField* pole, std::string& tekst, bool displayText) {
  // Quantity is shown only for product types 0 and 1. Other types, or a list without the type
  // field, leave the text untouched.
  if (pole->GetIsNull() || FPoleTypTowaru == nullptr) return;
  const int Typ = FPoleTypTowaru->GetAsInteger();
  if (Typ != 0 && Typ != 1) return;
  tekst = IloscNaTekst(3, displayText, IloscZPola(pole, true));
}

std::string TekstJMPola(TMField* pole, TMField* precyzja) {
  if (pole->GetIsNull()) return std::string();
  const int Precyzja = precyzja != nullptr ? precyzja->GetAsInteger() : 0;
  // Precision 1 to 3 picks the smallest step; anything else shows "1.000 ". For example, precision
  // 2 and unit "kg" give "0.010 kg".
  return std::string(Precyzja == 1 ? "0.100 " : Precyzja == 2 ? "0.010 " : Precyzja == 3 ? "0.001 " : "1.000 ") +
         pole->GetAsString();
}

void TDmHLVListaTowarow::QueryFieldsJMGetText(TMField* pole, std::string& tekst, bool) {
  tekst = TekstJMPola(pole, FPolePrecyzja);
}

void TDmHLVListaTowarow::QueryFieldsPoziomCenGetText(TMField* pole, std::string& tekst, bool) {
  if (pole->GetIsNull()) return;
  // PoziomCen 0 is the state UstawWysylanieNaKasy writes when products are sent, so 0 shows "TAK".
  tekst = pole->GetAsInteger() == 0 ? "TAK" : "NIE";
}

void TDmHLVListaTowarow::QueryFieldsUkrycNaKasieGetText(TMField* pole, std::string& tekst, bool) {
  // Null counts as not hidden.
  tekst = !pole->GetIsNull() && pole->GetAsInteger() != 0 ? "TAK" : "NIE";
}

void TDmHLVListaTowarow::QueryFieldsRabatZRekiGetText(TMField* pole, std::string& tekst, bool) {
  THLVRabatKontrahenta R;
  // A null value is shown as a zero discount.
  R.SetWartosc(AsExtendedOr(pole, 0));
  tekst = R.GetTekstFormat(1, false, true);
}

void TDmHLVListaTowarow::QueryFieldsDodRabatNaKasachGetText(TMField* pole, std::string& tekst, bool) {
  THLVRabatKontrahenta R;
  R.SetWartosc(AsExtendedOr(pole, 0));
  tekst = R.GetTekstFormat(2, false, true);
}

void TDmHLVListaTowarow::QueryFieldsWartParamGetText(TMField* pole, std::string& tekst, bool) {
  tekst.clear();
  if (pole->GetIsNull()) return;
  int i = -1;
  // WartParam1 to WartParam5 map to parameter columns 0 to 4. Any other field name leaves the text
  // empty.
  for (int n = 0; n < 5; ++n)
    if (pole->HasName("WartParam" + std::to_string(n + 1))) i = n;
  if (i < 0) return;
  TDmHLVParametr* P = PobierzParametrKolumny(i);
  if (P == nullptr) return;
  const int Kod = pole->GetAsInteger();
  // For this parameter type the code itself is shown. Otherwise a found, non-blank value name
  // replaces it, and the code is the fallback.
  if (P->GetTypPar()) {
    tekst = std::to_string(Kod);
    return;
  }
  std::string Tekst;
  tekst = P->SzukajWartosci(Tekst, Kod) >= 0 && !Trim(Tekst).empty() ? Trim(Tekst) : std::to_string(Kod);
}
