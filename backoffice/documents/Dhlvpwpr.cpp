/*
 * Finds other active price schedules, of purchase type 3 or sale type 1, whose validity overlaps
 * the edited purchase or sale entry and that share its products, and turns them into comparison
 * rows. ZapytaniePowtorzonychPromocji builds the SQL from the search settings.
 * SzukajPowtorzonychPromocji runs that query, drops rows lacking prices or shops in common, fills
 * the price pairs and sorts the rows by product position, then start date. The remaining helpers
 * mark, count and collect selected products and compare prices to the cent, treating values at or
 * below -0.9 as absent.
 */
#include "backoffice/documents/Dhlvpwpr.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Up to this many products go into the statement as an id list.
constexpr int LimitListyTowarow = 255;
// HarmTyp codes; the single-window branch writes the same values as literals "1" and "3", so both
// places must change together.
constexpr int TypPromocjiSprzedazy = 1;
constexpr int TypPromocjiZakupu = 3;

std::string DataSQL(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDateTime); }

// The purchase entry's period wins when purchase is searched, so a search over both types with the
// same period uses the purchase dates.
TDmHLVHarmWpis* WpisOkresu(const THLVSzukaniePromocji& s) { return s.WZakupie ? s.Zakupu : s.Sprzedazy; }

// -1 marks a NULL price; later checks treat anything at or below -0.9 as missing.
long double CenaZPolaLubBrak(TMField* pole) { return pole->GetIsNull() ? -1 : CenaZPola(pole); }

}  // namespace

std::string ZapytaniePowtorzonychPromocji(const THLVSzukaniePromocji& s) {
  std::string Sql = LinieSQL({"select W.HarmId, W.HarmTyp, W.Nazwa, W.WaznyOd, W.WaznyDo, W.Opcje, C.TowId, "
                              "C.CenaDet, C.CenaHurt, C.CenaDod, C.CenaNoc",
                              ", T.Nazwa as NazwaTowaru, T.Kod as KodTowaru, T.Stawka",
                              "from HarmWpis W, HarmCeny C, Towar T",
                              "where T.TowId = C.TowId and W.HarmId = C.HarmId and W.Aktywny <> 0"});
  auto Dodaj = [&Sql](const std::string& Linia) { Sql += "\r\n" + Linia; };
  // Separate date windows per type are needed only when both types are searched, the periods are
  // not declared equal, and the dates actually differ. Each window is an overlap test: a schedule
  // running 5th–20th matches an entry running 10th–30th because 5th <= 30th and 20th >= 10th.
  if (s.WZakupie && s.WSprzedazy && !s.TakiSamOkresSp &&
      (s.Zakupu->GetWaznyOd() != s.Sprzedazy->GetWaznyOd() || s.Zakupu->GetWaznyDo() != s.Sprzedazy->GetWaznyDo())) {
    Dodaj(" and ((");
    Dodaj("   W.HarmTyp = " + IntToStr(TypPromocjiZakupu));
    Dodaj("   and W.WaznyOd <= " + DataSQL(s.Zakupu->GetWaznyDo()));
    Dodaj("   and W.WaznyDo >= " + DataSQL(s.Zakupu->GetWaznyOd()));
    Dodaj(" ) or ( ");
    Dodaj("   W.HarmTyp = " + IntToStr(TypPromocjiSprzedazy));
    Dodaj("   and W.WaznyOd <= " + DataSQL(s.Sprzedazy->GetWaznyDo()));
    Dodaj("   and W.WaznyDo >= " + DataSQL(s.Sprzedazy->GetWaznyOd()));
    Dodaj(" )) ");
  } else {
    // With both flags set this yields "in (3, 1)"; with only purchase, "in (3)".
    Dodaj(std::string(" and W.HarmTyp in (") + (s.WZakupie ? "3" : "") + (s.WZakupie && s.WSprzedazy ? ", " : "") +
          (s.WSprzedazy ? "1" : "") + ")");
    Dodaj(" and W.WaznyOd <= " + DataSQL(WpisOkresu(s)->GetWaznyDo()));
    Dodaj(" and W.WaznyDo >= " + DataSQL(WpisOkresu(s)->GetWaznyOd()));
  }
  // Saved entries are excluded so they do not match themselves; new ones have no row yet.
  if (s.WZakupie && !s.Zakupu->CzyNowy()) Dodaj(" and W.HarmId <> " + IntToStr(s.Zakupu->GetId()));
  if (s.WSprzedazy && !s.Sprzedazy->CzyNowy()) Dodaj(" and W.HarmId <> " + IntToStr(s.Sprzedazy->GetId()));
  THLVKolejnoscTowarow& K = *s.Kolejnosc;
  // From 255 products up, the id list is omitted and rows outside the sequence are dropped in
  // SzukajPowtorzonychPromocji by their negative position.
  if (K.GetLiczbaTowarow() < LimitListyTowarow) {
    std::string Lista;
    for (int I = 0; I < K.GetLiczbaTowarow(); ++I) Lista += (I ? ", " : "") + IntToStr(K.GetTowId(I));
    Dodaj(" and C.TowId in (" + Lista + ") ");
  }
  return Sql;
}

void SzukajPowtorzonychPromocji(const THLVSzukaniePromocji& s, THLVPromocjeTowarow* zakupu,
                                THLVPromocjeTowarow* sprzedazy) {
  // The shop filter comes from the sale entry whenever sale is searched.
  TDmHLVHarmWpis* Wzor = s.WSprzedazy ? s.Sprzedazy : s.Zakupu;
  TQelSetOfIntegers Sklepy(100), InneSklepy(100), Odlozone(100);
  Wzor->PobierzSklepy(Sklepy);
  TDmHLVWDWykazy* Wykazy = Wzor->Wykazy;
  const bool Brutto = Wykazy->ParametrKonfiguracji(0, true)->GetAsInteger() != 0;
  const bool ZListaTowarow = s.Kolejnosc->GetLiczbaTowarow() < LimitListyTowarow;

  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(ZapytaniePowtorzonychPromocji(s)); !Z.Koniec(); Z.Dalej()) {
    int HarmId = Z.Pole("HarmId")->GetAsInteger();
    // Odlozone remembers schedules already found to share no shop, so their further rows skip the
    // shop lookup.
    if (Odlozone.Contains(HarmId)) continue;
    int TowId = Z.Pole("TowId")->GetAsInteger();
    int Lp = s.Kolejnosc->PozycjaTowaru(TowId);
    if (Lp < 0 && !ZListaTowarow) continue;
    int Typ = Z.Pole("HarmTyp")->GetAsInteger();
    long double C;
    // A purchase row counts only if the edited purchase entry prices the product at level 1.
    bool Zakup = Typ == TypPromocjiZakupu && s.WZakupie && s.Zakupu->PobierzCene(TowId, 1, C);
    bool Sprzedaz = Typ == TypPromocjiSprzedazy && s.WSprzedazy;
    if (Sprzedaz) {
      Sprzedaz = false;
      // A sale row counts if the edited entry has a price at any of the four levels; the || stops
      // at the first hit.
      for (int Poziom : {1, 4, 3, 2}) Sprzedaz = Sprzedaz || s.Sprzedazy->PobierzCene(TowId, Poziom, C);
    }
    if (!Zakup && !Sprzedaz) continue;
    // An empty shop set on the edited entry disables shop filtering; a schedule with no shops
    // counts as shared.
    if (!Sklepy.GetIsEmpty()) {
      TDmHLVHarmWpis::WczytajSklepy(Wykazy, HarmId, InneSklepy, false);
      bool Wspolny = InneSklepy.GetIsEmpty();
      for (int I = 0; !Wspolny && I < InneSklepy.GetCount(); ++I) Wspolny = Sklepy.Contains(InneSklepy.GetValues(I));
      if (!Wspolny) {
        Odlozone.Add(HarmId);
        continue;
      }
    }
    THLVPromocjaTowaru P;
    P.Lp = Lp;
    P.TowId = TowId;
    P.Towar = Z.Pole("NazwaTowaru")->GetAsString();
    P.Kod = Z.Pole("KodTowaru")->GetAsString();
    P.HarmId = HarmId;
    P.WaznyOd = Z.Pole("WaznyOd")->GetAsDateTime();
    P.WaznyDo = Z.Pole("WaznyDo")->GetAsDateTime();
    P.HarmNazwa = Z.Pole("Nazwa")->GetAsString();
    if (Zakup) {
      s.Zakupu->PobierzCene(TowId, 1, P.Cena);
      // For purchase rows a NULL stored price becomes 0, not the -1 used for sale levels.
      P.InnaCena = Z.Pole("CenaDet")->GetIsNull() ? 0 : CenaZPola(Z.Pole("CenaDet"));
      if (zakupu) zakupu->push_back(P);
      continue;
    }
    struct {
      int Poziom;
      long double* Cena;
      const char* Pole;
      long double* Inna;
    } Poziomy[] = {{1, &P.Cena, "CenaDet", &P.InnaCena},
                   {4, &P.CenaDod, "CenaDod", &P.InnaCenaDod},
                   {3, &P.CenaNoc, "CenaNoc", &P.InnaCenaNoc},
                   {2, &P.CenaHurt, "CenaHurt", &P.InnaCenaHurt}};
    short Stawka = static_cast<short>(Z.Pole("Stawka")->GetAsInteger());
    // Converts net to gross rounded to two places when configuration parameter 0 is nonzero,
    // leaving -1 markers unchanged.
    auto NaPokaz = [&](long double Cena) {
      return Brutto && Cena > -0.9 ? TxfTools(NettoNaBrutto(Stawka, Cena)).Round(2) : Cena;
    };
    for (auto& X : Poziomy) {
      if (s.Sprzedazy->PobierzCene(TowId, X.Poziom, C)) *X.Cena = NaPokaz(C);
      *X.Inna = NaPokaz(CenaZPolaLubBrak(Z.Pole(X.Pole)));
    }
    if (sprzedazy) sprzedazy->push_back(P);
  }
  // stable_sort keeps query order among rows with equal position and start date.
  auto Sortuj = [](THLVPromocjeTowarow* L) {
    if (!L) return;
    std::stable_sort(L->begin(), L->end(), [](const THLVPromocjaTowaru& A, const THLVPromocjaTowaru& B) {
      return A.Lp != B.Lp ? A.Lp < B.Lp : A.WaznyOd < B.WaznyOd;
    });
  };
  Sortuj(zakupu);
  Sortuj(sprzedazy);
}

// A std::set counts each product once even if marked in both lists.
int LiczbaZaznaczonychTowarow(const THLVPromocjeTowarow* zakupu, const THLVPromocjeTowarow* sprzedazy) {
  std::set<int> Towary;
  for (const auto* L : {zakupu, sprzedazy})
    if (L)
      for (const auto& P : *L)
        if (P.Zaznaczony) Towary.insert(P.TowId);
  return static_cast<int>(Towary.size());
}

void ZaznaczTowar(THLVPromocjeTowarow& lista, int towId, bool zaznaczony) {
  for (auto& P : lista)
    if (P.TowId == towId) P.Zaznaczony = zaznaczony;
}

void SpiszZaznaczone(const THLVPromocjeTowarow* lista, TQelSetOfIntegers& towary) {
  if (!lista) return;
  for (const auto& P : *lista)
    if (P.Zaznaczony) towary.Add(P.TowId);
}

// Relies on rows of one product being adjacent, as the sort by Lp leaves them; wiersz must be a
// valid index.
bool PierwszyWierszGrupy(const THLVPromocjeTowarow& lista, int wiersz) {
  return wiersz == 0 || lista[wiersz - 1].TowId != lista[wiersz].TowId;
}

bool RoznaCenaPromocji(const THLVPromocjaTowaru& p, bool sprzedaz) {
  auto Rozna = [](long double A, long double B) {
    // Absent values become -1 first, so -1 versus -5 is equal, while 2.00 versus 2.01 differs
    // because the gap reaches one cent within the tolerance.
    return std::fabs((A > -0.9 ? A : -1) - (B > -0.9 ? B : -1)) >= 0.01L - 1e-10L;
  };
  if (!sprzedaz) return Rozna(p.Cena, p.InnaCena);
  return Rozna(p.Cena, p.InnaCena) || Rozna(p.CenaHurt, p.InnaCenaHurt) || Rozna(p.CenaDod, p.InnaCenaDod) ||
         Rozna(p.CenaNoc, p.InnaCenaNoc);
}
