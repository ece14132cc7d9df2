// The save path of the lines module: lot links, stock effects, lot data and
// the line save itself.
#include <cmath>
#include <map>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Dhlvrodo.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

// ------------------------------------------------------------------ lot links

THLVProfilePrtMag* TDmHLVPozycjeDok::GetProfilePrtMag() {
  // Reads the profiles once per object, and every later call returns the same pointer.
  // ProfileZTegoZapisu records that the read happened here. ZapiszPozycje checks that flag before
  // passing FProfile to the settlement run through UzyjProfili.
  if (!FProfileWczytane) {
    FProfile = WczytajProfilePrtMag(Wykazy);
    FProfileWczytane = true;
    ProfileZTegoZapisu = true;
  }
  return FProfile.get();
}

THLVRozbiciaPozycji* TDmHLVPozycjeDok::PobierzRozbiciaPrtMag(bool utworz) {
  // The read-only form returns null for a line without extra data before GetDodatkoweDane is
  // reached. A plain lookup therefore goes through GetDodatkoweDane only on lines that already
  // have extra data.
  if (!utworz && !CzyMaDodatkoweDane()) return nullptr;
  THLVDodatkoweDanePozycji* D = GetDodatkoweDane();
  if (!D) return nullptr;
  // The list is created only on request. It is owned by the line's extra data, so the returned
  // pointer lives as long as that data.
  if (!D->RozbiciaPrtMag && utworz) D->RozbiciaPrtMag = std::make_unique<THLVRozbiciaPozycji>();
  return D->RozbiciaPrtMag.get();
}

void TDmHLVPozycjeDok::WczytajPowiazaniaZPartiami() {
  // Loads the links once per object. Every line's in-memory lot list is emptied first, so lists
  // built before the first call are replaced by what is stored.
  if (!Dokument || PowiazaniaWczytane) return;
  PowiazaniaWczytane = true;
  const bool Kopia = Dokument->CzyKopiaZeSklepu();
  // A copy from a shop counts as stored even when CzyNowy says otherwise, because its links are
  // read from the replica table.
  const bool Nowy = !Kopia && Dokument->CzyNowy();
  // Kolejnosc to (position, product), the first line of a Kolejnosc winning.
  std::map<int32_t, std::pair<int, int32_t>> Linie;
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    if (THLVRozbiciaPozycji* L = PobierzRozbiciaPrtMag(false)) WyczyscRozbiciaPozycji(*L);
    // emplace keeps the first line for a repeated Kolejnosc. A copy keys its lines by the shop's
    // product id, because replica rows store SklepTowId.
    if (!Nowy) Linie.emplace(GetKolejnosc(), std::make_pair(i, Kopia ? GetSklepTowId() : GetTowId()));
  }
  // A new document has nothing stored, so its lists stay empty after the clearing above.
  if (Nowy) return;
  std::string Sql =
      Kopia ? "/* odczyt powiazan pozycji repliki dokumentu z replikami partii towaru */\r\n"
              "select SklepTowId, PMId, Kolejnosc, IloscPrt, Dzien\r\nfrom SklepRozPrtMag\r\nwhere SklepId = " +
                  IntToStr(Dokument->SklepId) + "\r\nand   SklepDokId = " + IntToStr(Dokument->SklepElementId) +
                  "\r\nand   Znaczenie in (0, 2)\r\norder by SklepId, SklepDokId, Kolejnosc, Znaczenie, PMId\r\n"
            : "/* odczyt powiazan pozycji dokumentu z partiami towaru */\r\n"
              "select TowId, PMId, Kolejnosc, IloscPrt, Dzien\r\nfrom RozPrtMag\r\nwhere DokId = " +
                  IntToStr(Dokument->GetId()) +
                  "\r\nand   Znaczenie in (0, 2)\r\norder by DokId, Kolejnosc, Znaczenie, PMId\r\n";
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) {
    auto It = Linie.find(Z.Pole("Kolejnosc")->GetAsInteger());
    const int32_t TowId = Z.Pole(Kopia ? "SklepTowId" : "TowId")->GetAsInteger();
    // A stored link whose Kolejnosc has no line, or whose product differs from the line's current
    // product, is not attached to any line.
    if (It == Linie.end() || It->second.second != TowId) continue;
    PrzejdzDoPozycji(It->second.first);
    THLVRozbiciaPozycji* L = PobierzRozbiciaPrtMag(true);
    const int32_t PMId = Z.Pole("PMId")->GetAsInteger();
    // Both helpers return the index of the entry they added in L. That entry then gets the stored
    // quantity and, when present, the day.
    int N = Kopia ? DodajRozbicieRepliki(*L, Wykazy, Dokument->SklepId, TowId, PMId)
                  : DodajRozbiciePozycji(*L, Wykazy, TowId, PMId);
    THLVRozPrtMagJednejPoz* R = PobierzRozbiciePozycji(*L, N);
    R->IloscPrt = IloscZPola(Z.Pole("IloscPrt"), true);
    TMField* Dz = Z.Pole("Dzien");
    // A null Dzien leaves the day that the add helper gave the entry.
    if (!Dz->GetIsNull()) R->Dzien = Dz->GetAsDateTime();
  }
}

void TDmHLVPozycjeDok::WeryfikujRozbiciaPrtMag(bool aktywny, bool oznaczony, short typDok, int opcja1, int magId) {
  // Klasa 0 means no lot links at all: an inactive or marked document, or a database without
  // upgrade 117, clears every list below. Otherwise the class comes from KlasaRuchuPartii for the
  // type and option.
  const uint8_t Klasa = !aktywny || oznaczony || !Wykazy->CzyUpgrade117()
                            ? 0
                            : static_cast<uint8_t>(KlasaRuchuPartii(typDok, opcja1));
  // Only types 2, 3 and 9 with Tryb119 equal to 2 carry a quantity when their line's TypPoz is 0,
  // as the switch below shows.
  const bool BezStanu = Klasa != 0 && (typDok == 2 || typDok == 3 || typDok == 9) && Dokument &&
                        Dokument->GetTryb119() == 2;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    THLVRozbiciaPozycji* L = PobierzRozbiciaPrtMag(false);
    if (!L) continue;
    if (Klasa == 0) {
      WyczyscRozbiciaPozycji(*L);
      continue;
    }
    const int32_t TowId = GetTowId();
    // j advances only on a kept entry. After UsunRozbiciePozycji removes entry j, the loop reads
    // index j again as the next entry.
    for (int j = 0; j < static_cast<int>(L->size());) {
      const THLVRozPrtMagJednejPoz& R = *(*L)[j];
      // An entry with a negative PMId is a lot still to be created, so no stored lot row exists to
      // check and it always stays.
      bool Zostaje = R.PMId < 0;
      if (!Zostaje && R.TowId == TowId) {
        Z.Otworz("select Status, MagId, Stawka, CenaZak, KontrId\r\nfrom PrtMag\r\nwhere TowId = " +
                 IntToStr(R.TowId) + " and PMId = " + IntToStr(R.PMId));
        // The lot must exist, have a nonzero Status, and lie in magId. A null Status reads as 0
        // and a null MagId as -1, so either one drops the entry.
        Zostaje = !Z.Koniec() && AsIntegerOr(Z.Pole("Status"), 0) != 0 && AsIntegerOr(Z.Pole("MagId"), -1) == magId;
        // Classes other than 1 and 10 also need the lot's VAT rate to equal the line's. Classes 3
        // and 5 further need the lot's purchase price to equal the line's price after discount.
        if (Zostaje && Klasa != 1 && Klasa != 10 && StawkaVatZPola(Z.Pole("Stawka")) != GetStawka()) Zostaje = false;
        if (Zostaje && (Klasa == 3 || Klasa == 5) &&
            PorownajKwoty(CenaZPola(Z.Pole("CenaZak")), GetCenaPoRab()) != 0)
          Zostaje = false;
        Z.Zamknij();
      }
      if (Zostaje)
        ++j;
      else
        UsunRozbiciePozycji(*L, j);
    }
    // Sets the signed quantity the list must cover. TypPoz 1 to 3 is positive, 4 is negated, 7
    // takes minus IloscMinus, 0 counts only without stock, and any other TypPoz, including marked
    // 100 or more, gives 0. For example, TypPoz 4 with Ilosc 5 gives -5.
    long double Ilosc = 0;
    switch (GetTypPoz()) {
      case 1:
      case 2:
      case 3:
        Ilosc = GetIlosc();
        break;
      case 4:
        Ilosc = -GetIlosc();
        break;
      case 7:
        Ilosc = -GetIloscMinus();
        break;
      case 0:
        Ilosc = BezStanu ? GetIlosc() : 0;
        break;
      default:
        break;
    }
    // The surviving entries are then fitted to Ilosc, so the list matches the line's current
    // quantity and class.
    DopasujRozbiciaDoIlosci(*L, Ilosc, true, Klasa);
  }
}

void TDmHLVPozycjeDok::PorownajPowiazaniaPrtMag(int dokId, const std::map<int32_t, int>& linie,
                                               TPowiazaniaZapisu& p) {
  const bool Partie = Wykazy->CzyUpgrade117();
  struct TLink {
    int32_t TowId, PMId, Kolejnosc;
    int8_t Znaczenie;
  };
  std::vector<TLink> DoUsuniecia;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz("select * from RozPrtMag\r\nwhere DokId = " + IntToStr(dokId) + "\r\norder by DokId, Kolejnosc");
       !Z.Koniec(); Z.Dalej()) {
    const TLink L{Z.Pole("TowId")->GetAsInteger(), Z.Pole("PMId")->GetAsInteger(), AsIntegerOr(Z.Pole("Kolejnosc"), 0),
                  static_cast<int8_t>(AsIntegerOr(Z.Pole("Znaczenie"), 0))};
    auto Linia = linie.find(L.Kolejnosc);
    bool Zostaje = false;
    // Without upgrade 117, no stored link is kept. All are deleted below, and none is queued for
    // recalculation.
    if (Partie && Linia != linie.end()) {
      PrzejdzDoPozycji(Linia->second);
      if (GetTowId() == L.TowId) {
        // Links of a code other than 0 or 2 are not managed by the in-memory lists. They stay as
        // long as their line still holds the same product.
        if (L.Znaczenie != 0 && L.Znaczenie != 2) {
          Zostaje = true;
        } else if (THLVRozbiciaPozycji* R = PobierzRozbiciaPrtMag(false)) {
          // Only the first in-memory entry with the same product and lot is matched. Equality is
          // checked at 3 decimals, so stored 2.0004 and 2.0 count as unchanged.
          for (int j = 0; j < static_cast<int>(R->size()) && !Zostaje; ++j) {
            const THLVRozPrtMagJednejPoz& W = *(*R)[j];
            if (W.TowId != L.TowId || W.PMId != L.PMId) continue;
            Zostaje = true;
            const bool Rowne = PorownajLiczby(3, IloscZPola(Z.Pole("IloscPrt"), true), W.IloscPrt) == 0;
            (Rowne ? p.Niezmienione : p.Zmienione).emplace(L.Kolejnosc, j);
          }
        }
      }
    }
    if (!Zostaje) DoUsuniecia.push_back(L);
  }
  Z.Zamknij();
  // The deletions run only after the read over the same table is closed. Each deleted lot is then
  // queued so that its quantities are recalculated.
  for (const TLink& L : DoUsuniecia) {
    UsunRozPrtMag(Wykazy, L.TowId, L.PMId, L.Znaczenie, dokId, L.Kolejnosc);
    if (Partie) p.DoPrzeliczenia.emplace(L.TowId, L.PMId);
  }
}

void TDmHLVPozycjeDok::ZapiszRozbiciaPrtMag(int dokId, uint8_t klasa, bool bezStanu, TPowiazaniaZapisu& p) {
  // Code 2 marks links of a document without stock. Every row written in this call uses the one
  // code.
  const int8_t Kod = bezStanu ? 2 : 0;
  const int32_t MagId = Dokument->GetMagId();
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    THLVRozbiciaPozycji* L = PobierzRozbiciaPrtMag(false);
    if (!L) continue;
    const int32_t K = GetKolejnosc();
    for (int j = 0; j < static_cast<int>(L->size()); ++j) {
      THLVRozPrtMagJednejPoz& R = *(*L)[j];
      // A negative PMId asks for a lot that may not exist yet. The lot is found or added in the
      // document's warehouse at its date, then linked, given its stored details, and queued.
      if (R.PMId < 0) {
        long double Cena = R.NowaPartia.CenaZak;
        if (Cena <= 0)
          Cena = klasa != 0 && klasa != 2 && klasa != 10 ? GetCenaPoRab() : GetCenaMag();
        const int32_t PMId = ZnajdzLubDodajPrtMag(Wykazy, R.TowId, MagId, Cena, GetStawka(), Dokument->GetData(),
                                                  Dokument->GetKolejnyWDniu(), R.NowaPartia.NrPartii,
                                                  R.NowaPartia.DataWazn, true, dokId, K, 0);
        DodajRozPrtMag(Wykazy, R.TowId, PMId, Kod, dokId, K, R.IloscPrt, 0);
        if (const THLVListaSzczegolow* S = R.NowaPartia.PobierzSzczegoly(false))
          for (const THLVSzczegPrtMag& T : *S) DodajSzczegPrtMag(Wykazy, R.TowId, PMId, T.TypDanych, T.Tekst);
        p.DoPrzeliczenia.emplace(R.TowId, PMId);
        continue;
      }
      // The (K, j) pairs match those that PorownajPowiazaniaPrtMag stored, so the lists must not
      // change between the two calls. Unchanged links need no write, changed ones get a new
      // quantity, and all others are new rows.
      if (p.Niezmienione.count({K, j})) continue;
      if (p.Zmienione.count({K, j}))
        ZmienIloscRozPrtMag(Wykazy, R.TowId, R.PMId, Kod, dokId, K, R.IloscPrt);
      else
        DodajRozPrtMag(Wykazy, R.TowId, R.PMId, Kod, dokId, K, R.IloscPrt, 0);
      p.DoPrzeliczenia.emplace(R.TowId, R.PMId);
    }
  }
}

// ------------------------------------------------------------- stock effects

namespace {

// Rounds to the given number of decimals through TxfTools.
long double Zaokraglij(long double x, int miejsca) { return TxfTools(x).Round(miejsca); }

// Formats an amount as a database literal. It is used for every quantity and price written in this
// file.
std::string Kwota(long double x) { return TxfTools(x).ToDBField(1, 10); }

// The stock effect of a stored line by its TypPoz; a marked line (100 and
// more) has none.
long double EfektTypuPoz(int32_t typPoz, long double iloscPlus, long double iloscMinus) {
  // For example, iloscPlus 10 and iloscMinus 3 give 7 for TypPoz 1, -7 for 4, -3 for 7 and 0 for
  // 104.
  switch (typPoz) {
    case 1:
    case 2:
    case 3:
      return iloscPlus - iloscMinus;
    case 4:
      return -(iloscPlus - iloscMinus);
    case 7:
      return -iloscMinus;
    default:
      return 0;
  }
}

}  // namespace

void TDmHLVPozycjeDok::PrzygotujZmianyStanow(bool weryfikuj) {
  // Each save starts from empty maps. An earlier verification object is dropped, and a new one
  // exists only when weryfikuj is set.
  ZamknijZmianyStanow();
  ZmianyOtwarte = true;
  if (weryfikuj) Weryfikacja = std::make_unique<THLVWeryfikacjaPozycji>(Wykazy);
}

void TDmHLVPozycjeDok::ZamknijZmianyStanow() {
  // Also empties the queued open-quantity changes, so anything not yet written by
  // ZapiszZmianyPozostalo is lost here.
  Weryfikacja.reset();
  ZmianyStanow.clear();
  ZmianyPozostalo.clear();
  ZmianyOtwarte = false;
}

void TDmHLVPozycjeDok::DodajZmianeStanu(int32_t towId, long double zmiana) {
  // A zero change creates no entry, so a product with no movement never reaches Istw.
  if (zmiana == 0) return;
  auto It = ZmianyStanow.find(towId);
  const bool Jest = It != ZmianyStanow.end();
  // Kept as a quantity field keeps it: a sum at 3 decimals, a first value
  // at 4, both inside the field's range.
  const long double W = Jest ? Zaokraglij(It->second + zmiana, 3) : Zaokraglij(zmiana, 4);
  const long double Limit = 1e11L - 0.0001L;
  // The throw comes before the map is touched, so an overflowing sum leaves the earlier value in
  // place.
  if (W > Limit || W < -Limit) throw EHLVWDError(2006);
  if (Jest)
    It->second = W;
  else
    ZmianyStanow.emplace(towId, W);
}

long double TDmHLVPozycjeDok::ZmianaStanuPozycji() {
  // Only TypTowaru 0 and 1 move stock. TypPoz is read from the field, so a line marked by
  // OznaczTypPoz (100 or more) gives 0.
  const int8_t Typ = GetTypTowaru();
  if (Typ != 0 && Typ != 1) return 0;
  return EfektTypuPoz(AsIntegerOr(Pole("TypPoz"), 0), GetIloscPlus(), GetIloscMinus());
}

void TDmHLVPozycjeDok::DodajZmianyZapisanychPozycji(int dokId, bool odwroc) {
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  // The filter keeps exactly the stored lines whose EfektTypuPoz would be nonzero. A marked row
  // (TypPoz 100 or more) matches none of the listed types.
  for (Z.Otworz("select TowId, TypPoz, IloscPlus - IloscMinus as Ilosc, IloscMinus\r\nfrom PozDok\r\nwhere DokId = " +
                IntToStr(dokId) +
                "\r\nand   ((TypPoz in (1, 2, 3, 4)\r\n        and IloscPlus <> IloscMinus) or\r\n"
                "       (TypPoz = 7 and IloscMinus <> 0))\r\nand   TypTowaru in (0, 1)\r\n"
                "order by DokId, Kolejnosc\r\n");
       !Z.Koniec(); Z.Dalej()) {
    const int32_t Typ = Z.Pole("TypPoz")->GetAsInteger();
    const long double Ilosc = IloscZPola(Z.Pole("Ilosc"), true);
    // Uses the same signs as EfektTypuPoz. With odwroc, each stored effect is taken back, for
    // example +10 becomes -10.
    long double E = Typ == 7 ? -IloscZPola(Z.Pole("IloscMinus"), true) : (Typ == 4 ? -Ilosc : Ilosc);
    DodajZmianeStanu(Z.Pole("TowId")->GetAsInteger(), odwroc ? -E : E);
  }
}

void TDmHLVPozycjeDok::ZapiszZmianyStanow(int magId, std::set<int32_t>& zmienione) {
  // A change that rounds to 0 at 3 decimals is neither written nor reported in zmienione.
  if (ZmianyStanow.empty()) return;
  TQelSetOfIntegers Towary(64);
  for (const auto& [TowId, Zmiana] : ZmianyStanow)
    if (Zaokraglij(Zmiana, 3) != 0) Towary.Add(TowId);
  // A product without its stock row in the warehouse gets one, so the
  // movement is not lost; the rows there are found in one read.
  std::set<int32_t> ZWierszem;
  if (!Towary.GetIsEmpty()) {
    TZapytanieSlownika Z(Wykazy->BazaDanych, true);
    // Above 255 products the IN list is left out, and every Istw row of the warehouse is read
    // instead.
    for (Z.Otworz("select TowId from Istw\r\nwhere MagId = " + IntToStr(magId) +
                  (Towary.GetCount() <= 255 ? "\r\nand   TowId in (\r\n" + ListaLiczbNaTekst(&Towary, 1, 16) + ")"
                                            : std::string()));
         !Z.Koniec(); Z.Dalej())
      ZWierszem.insert(Z.Pole("TowId")->GetAsInteger());
  }
  std::vector<std::string> Zmiany;
  for (const auto& [TowId, Zmiana] : ZmianyStanow) {
    if (Zaokraglij(Zmiana, 3) == 0) continue;
    zmienione.insert(TowId);
    if (ZWierszem.count(TowId))
      Zmiany.push_back("update Istw set\r\n StanMag = StanMag + " + Kwota(Zmiana) + "\r\nwhere MagId = " +
                       IntToStr(magId) + " and TowId = " + IntToStr(TowId));
    else
      Zmiany.push_back("insert into Istw (MagId, TowId, StanMag) values (" + IntToStr(magId) + ", " +
                       IntToStr(TowId) + ", " + Kwota(Zmiana) + ")");
  }
  // Updates and inserts go out together through WykonajRazem, with one statement per product.
  WykonajRazem(Wykazy->BazaDanych, Zmiany);
  // Clearing lets ZapiszPozycje write the map twice, once for the old warehouse and once for the
  // new, without applying a change again.
  ZmianyStanow.clear();
}

void TDmHLVPozycjeDok::OznaczZmianeTowarow(const std::set<int32_t>& zmienione) {
  std::vector<std::string> Zmiany;
  // Each product gets its own update of Towar.Zmiana, and an empty set passes an empty list.
  for (int32_t T : zmienione) Zmiany.push_back("update Towar set Zmiana = getdate() where TowId = " + IntToStr(T));
  WykonajRazem(Wykazy->BazaDanych, Zmiany);
}

void TDmHLVPozycjeDok::OznaczTypPoz(bool oznacz) {
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    TMField* P = Pole("TypPoz");
    const int32_t V = AsIntegerOr(P, 0);
    // A line read back from a marked document is marked already.
    if (oznacz) {
      if (V < 100) P->SetAsInteger(V + 100);
    } else if (V >= 100) {
      P->SetAsInteger(V - 100);
    }
  }
}

void TDmHLVPozycjeDok::AktualizujCenyTowaru(int magId, bool aktualizujCeneEw, bool pomijajRozchody,
                                            bool centralaSieci) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const int32_t TowId = GetTowId();
  const std::string Tow = IntToStr(TowId), Mag = IntToStr(magId);
  long double CenaEw = 0, Stan = 0, CenaMag = 0;
  {
    TZapytanieSlownika Z(B, true);
    // Database kinds 0 and 4 use the *= outer join form, others use the left outer join. Both
    // return the product even when the warehouse has no stock row.
    const bool StaryZlacz = B->GetRodzajBazyDanych() == 0 || B->GetRodzajBazyDanych() == 4;
    Z.Otworz("select T.CenaEw, I.StanMag, I.CenaMag\r\n" +
             (StaryZlacz ? "from Towar T, Istw I\r\nwhere T.TowId = " + Tow + "\r\nand   T.TowId *= I.TowId\r\n"
                           "and   I.MagId = " + Mag + "\r\n"
                         : "from Towar T left outer join Istw I on (T.TowId = I.TowId and I.MagId = " + Mag +
                               ")\r\nwhere T.TowId = " + Tow + "\r\n"));
    if (!Z.Koniec()) {
      CenaEw = CenaZPola(Z.Pole("CenaEw"));
      // A null StanMag means no stock row, so Stan and CenaMag stay 0 and the first receipt sets
      // the price.
      if (!Z.Pole("StanMag")->GetIsNull()) {
        Stan = IloscZPola(Z.Pole("StanMag"), true);
        CenaMag = CenaZPola(Z.Pole("CenaMag"));
      }
    }
  }
  const long double StaraEw = CenaEw, StaraMag = CenaMag;
  const int Biezaca = GetNumerBiezacejPozycji();
  {
    // Puts the cursor back on the starting line when the block ends, including on an exception.
    auto Sprzatanie = ScopeExit([&] { PrzejdzDoPozycji(Biezaca); });
    for (int i = Biezaca; i < GetIloscPozycji(); ++i) {
      PrzejdzDoPozycji(i);
      if (GetTowId() != TowId) continue;
      const long double Q = ZmianaStanuPozycji();
      if (Q == 0 || (Q < 0 && pomijajRozchody)) continue;
      const long double C = GetCenaPoRab();
      // The last receipt's price becomes the new CenaEw.
      if (Q > 0) CenaEw = C;
      const long double Nowy = Zaokraglij(Stan + Q, 3);
      // Weighted average, for example 10 at 5 plus 5 at 8 gives 90 / 15 = 6. An outflow
      // contributes no value, so 10 at 5 less 4 gives 50 / 6. With no stock before or after, the
      // line's price is taken as it is.
      if (Stan > 0 && Nowy > 0) {
        long double A = Stan * CenaMag, Bq = C * Q;
        if (A < 0) A = 0;
        if (Bq < 0) Bq = 0;
        CenaMag = (A + Bq) / Nowy;
      } else {
        CenaMag = C;
      }
      Stan = Nowy;
    }
  }
  // Prices count as changed only when they differ at 4 decimals. CenaEw counts only when
  // aktualizujCeneEw is set.
  const bool ZmianaMag = Zaokraglij(CenaMag - StaraMag, 4) != 0;
  const bool ZmianaEw = aktualizujCeneEw && Zaokraglij(CenaEw - StaraEw, 4) != 0;
  auto Cena = [](long double x) { return TxfTools(x).ToString(0, 4); };
  if (ZmianaMag) {
    B->RejestrujZmiane(212, "MagId = " + Mag + ", z " + Cena(StaraMag) + " na " + Cena(CenaMag) + " netto", 9, TowId,
                       -1, "");
    B->ExecSQL("update ISTW set CenaMag = " + CenaDoSQL(CenaMag) + "\r\nwhere MagId = " + Mag + " and TowId = " + Tow);
  }
  if (ZmianaEw) B->RejestrujZmiane(211, "z " + Cena(StaraEw) + " na " + Cena(CenaEw) + " netto", 9, TowId, -1, "");
  // Towar.Zmiana is stamped for either change. ZmianaTylkoCen and CenaEw are set only when the
  // purchase price changed.
  if (ZmianaMag || ZmianaEw)
    B->ExecSQL("update Towar set\r\n" + (ZmianaEw ? " CenaEw = " + CenaDoSQL(CenaEw) + ",\r\n" : std::string()) +
               " Zmiana = getdate()" + (ZmianaEw ? ", ZmianaTylkoCen = getdate()" : "") + "\r\nwhere TowId = " + Tow);
  if (centralaSieci && ZmianaEw)
    B->ExecSQL("update SklepFlagi set ZmianaTylkoCen = getdate()\r\nwhere TowId = " + Tow);
}

int TDmHLVPozycjeDok::PobierzTowaryZBlokadaCenZakupu(std::set<int32_t>& wynik, bool sprawdzMargines) {
  // Returns the number of products on the document that carry a purchase price block. The result
  // is 0 with an empty set when no line has a product or the shop is not in a network.
  wynik.clear();
  TQelSetOfIntegers Towary(64);
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    if (GetTowId() >= 0) Towary.Add(GetTowId());
  }
  int NrSklepu = 0, IleSklepow = 0;
  if (Towary.GetIsEmpty() || !Wykazy->CzySklepWSieci(NrSklepu, IleSklepow, false)) return 0;
  THLVMarginesZmianyCen Margines;
  if (sprawdzMargines) {
    THLVPoleceniaCentraliDlaSklepu Polecenia(Wykazy);
    Polecenia.Wczytaj();
    Margines.SetWartosc(Polecenia.MarginesProcBlokCenyZak);
    const long double Kwota = Polecenia.MarginesPLNBlokCenyZak;
    // A negative amount margin counts as 0, and the margin is rounded to 2 decimals.
    Margines.UstawMarginesKwotowy(Zaokraglij(Kwota < 0 ? 0 : Kwota, 2));
  }
  std::string Sql = "/* Wyszukiwanie na dokumencie towarow z blokadami cen zakupu */\r\nselect TowId, CenaEw from "
                    "Towar\r\nwhere CKU <> '' and BlokCenyZak <> 0\r\n";
  // Up to 255 products are named in the query. Beyond that, every blocked product is read and the
  // map lookup below filters them.
  if (Towary.GetCount() <= 255) Sql += "and   TowId in (\r\n" + ListaLiczbNaTekst(&Towary, 1, 16) + ")\r\n";
  // Sorted by TowId, so each line finds its product by halving.
  std::map<int32_t, long double> Zablokowane;
  {
    TZapytanieSlownika Z(Wykazy->BazaDanych, true);
    for (Z.Otworz(Sql + "order by TowId"); !Z.Koniec(); Z.Dalej())
      Zablokowane.emplace(Z.Pole("TowId")->GetAsInteger(), CenaZPola(Z.Pole("CenaEw")));
  }
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    auto It = Zablokowane.find(GetTowId());
    if (It == Zablokowane.end()) continue;
    // With the margin check, a line whose price after discount stays within the margin of the
    // product's CenaEw is not reported.
    if (sprawdzMargines &&
        Margines.CzyCenaWMarginesie(false, true, It->second, GetCenaPoRab(), GetStawka(), CzyCenyZakBrutto()))
      continue;
    wynik.insert(It->first);
  }
  return static_cast<int>(wynik.size());
}

int TDmHLVPozycjeDok::PobierzTowaryPozycji(TQelSetOfIntegers& wynik, bool tylkoNowe) {
  wynik.Clear();
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    // A line without a product adds -1. PobierzTowaryZBlokadaDostawcow removes it again.
    if (!tylkoNowe || CzyNowaPozycja()) wynik.Add(GetTowId());
  }
  return wynik.GetCount();
}

int TDmHLVPozycjeDok::PobierzTowaryZBlokadaDostawcow(TQelSetOfIntegers& wynik, int kontrId) {
  wynik.Clear();
  TQelSetOfIntegers Towary(64);
  PobierzTowaryPozycji(Towary, false);
  Towary.Remove(-1);
  if (Towary.GetIsEmpty()) return 0;
  SpiszTowaryZBlokadaDostawcow(Wykazy, &wynik, &Towary);
  // With a supplier given, products that this supplier delivers are not reported. kontrId -1 skips
  // that step.
  if (kontrId >= 0 && !wynik.GetIsEmpty()) {
    TQelSetOfIntegers Dostarczane(64);
    SpiszTowaryDostawcy(Wykazy, kontrId, &Dostarczane);
    wynik.RemoveSet(Dostarczane);
  }
  return wynik.GetCount();
}

void TDmHLVPozycjeDok::DopiszTowaryDostawcy() {
  if (!Dokument || Dokument->GetKontrId() < 0) return;
  TQelSetOfIntegers Zablokowane(64), Towary(64);
  PobierzTowaryZBlokadaDostawcow(Zablokowane, -1);
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    const int32_t T = GetTowId();
    const int8_t Typ = GetTypTowaru();
    // Only products of TypTowaru 0 or 1 are added. Products blocked for suppliers are never added.
    if ((Typ == 0 || Typ == 1) && !Towary.Contains(T) && !Zablokowane.Contains(T)) Towary.Add(T);
  }
  DodajTowaryDostawcy(Wykazy, Dokument->GetKontrId(), &Towary);
}

void TDmHLVPozycjeDok::PrzygotujStanyPoczatkowe() {
  // Created once and kept, so initial stocks read earlier survive later calls.
  if (!StanyPoczatkowe) StanyPoczatkowe = std::make_unique<std::map<int32_t, std::optional<long double>>>();
}

bool TDmHLVPozycjeDok::PobierzStanPoczatkowy(int towId, long double& stan, int magId) {
  // Returns true only for a product whose stock was remembered before. The first call with magId 0
  // or more reads Istw, remembers the value (0 without a row) and returns false. A second call
  // returns the rounded value and true.
  stan = 0;
  if (!StanyPoczatkowe) {
    // A negative magId neither creates the map nor adds entries. It only reports what is already
    // remembered.
    if (magId < 0) return false;
    PrzygotujStanyPoczatkowe();
  }
  auto It = StanyPoczatkowe->find(towId);
  if (It == StanyPoczatkowe->end()) {
    if (magId < 0) return false;
    It = StanyPoczatkowe->emplace(towId, std::nullopt).first;
  }
  if (It->second) {
    stan = Zaokraglij(*It->second, 3);
    return true;
  }
  if (magId >= 0) {
    TZapytanieSlownika Z(Wykazy->BazaDanych, true);
    Z.Otworz("select StanMag from Istw where TowId = " + IntToStr(towId) + " and MagId = " + IntToStr(magId));
    if (!Z.Koniec()) stan = IloscZPola(Z.Pole("StanMag"), true);
  }
  It->second = stan;
  return false;
}

// ------------------------------------------------------------------ lot data

void TDmHLVPozycjeDok::WczytajPartie() {
  // Every line with extra data loses its lot data first, with TypPartii -1 meaning none. Stored
  // rows are then attached to lines by Kolejnosc. A new document only gets the reset.
  if (!Dokument) return;
  std::map<int32_t, int> Linie;
  for (int i = 0; i < GetIloscPozycji(); ++i) {
    PrzejdzDoPozycji(i);
    Linie.emplace(GetKolejnosc(), i);
    if (CzyMaDodatkoweDane()) {
      THLVDodatkoweDanePozycji* D = GetDodatkoweDane();
      D->TypPartii = -1;
      D->Cecha1.clear();
      D->Cecha2.clear();
      D->DataWazn = 0;
    }
  }
  std::string Sql;
  if (Dokument->CzyKopiaZeSklepu())
    Sql = "select * from SklepPartia\r\nwhere SklepId = " + IntToStr(Dokument->SklepId) +
          "\r\nand   SklepDokId = " + IntToStr(Dokument->SklepElementId) +
          "\r\norder by SklepId, SklepDokId, Kolejnosc\r\n";
  else if (!Dokument->CzyNowy())
    Sql = "select * from Partia where DokId = " + IntToStr(Dokument->GetId()) + " order by DokId, Kolejnosc";
  else
    return;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) {
    auto It = Linie.find(Z.Pole("Kolejnosc")->GetAsInteger());
    const int32_t Typ = AsIntegerOr(Z.Pole("TypPartii"), -1);
    // Rows with no matching line, or with TypPartii outside 0 to 5, are skipped.
    if (It == Linie.end() || Typ < 0 || Typ > 5) continue;
    PrzejdzDoPozycji(It->second);
    THLVDodatkoweDanePozycji* D = GetDodatkoweDane();
    D->TypPartii = static_cast<int8_t>(Typ);
    D->Cecha1 = Trim(Z.Pole("Cecha1")->GetAsString());
    D->Cecha2 = Trim(Z.Pole("Cecha2")->GetAsString());
    TMField* DW = Z.Pole("DataWazn");
    // The time of day is dropped, so only the date is compared and written later.
    D->DataWazn = DW->GetIsNull() ? 0 : std::floor(DW->GetAsDateTime());
  }
}

void TDmHLVPozycjeDok::DodajZmianePozostalo(int prtDokId, int prtKolejnosc, long double zmiana) {
  if (zmiana == 0) return;
  auto Klucz = std::make_pair(prtDokId, prtKolejnosc);
  // operator[] starts a new key at 0. A sum that cancels removes the key, so +2.5 then -2.5 leaves
  // no update.
  const long double Suma = Zaokraglij(ZmianyPozostalo[Klucz] + zmiana, 4);
  if (Suma == 0)
    ZmianyPozostalo.erase(Klucz);
  else
    ZmianyPozostalo[Klucz] = Suma;
}

std::set<int32_t> TDmHLVPozycjeDok::CofnijRozliczeniaPartii(int dokId, const std::set<int32_t>* linie) {
  // For each stored settlement of dokId on the chosen lines, or on all lines when linie is null,
  // the settled amount is queued as a negative change of the source lot's open quantity. The rows
  // themselves stay, so the caller deletes the returned lines' settlements.
  std::set<int32_t> Cofniete;
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz("select * from RozliczeniePartii where RozDokId = " + IntToStr(dokId) +
                " order by RozDokId, RozKolejnosc, PrtDokId, PrtKolejnosc");
       !Z.Koniec(); Z.Dalej()) {
    const int32_t K = Z.Pole("RozKolejnosc")->GetAsInteger();
    if (linie && !linie->count(K)) continue;
    Cofniete.insert(K);
    DodajZmianePozostalo(Z.Pole("PrtDokId")->GetAsInteger(), Z.Pole("PrtKolejnosc")->GetAsInteger(),
                         -Zaokraglij(IloscZPola(Z.Pole("Rozliczenie"), true), 4));
  }
  return Cofniete;
}

void TDmHLVPozycjeDok::ZapiszZmianyPozostalo(std::set<int32_t>& dokumenty) {
  for (const auto& [Klucz, Zmiana] : ZmianyPozostalo) {
    if (Zmiana == 0) continue;
    // Each touched source document is collected for OznaczZmianeDokumentow.
    dokumenty.insert(Klucz.first);
    Wykazy->BazaDanych->ExecSQL("update Partia set Pozostalo = Pozostalo + " + Kwota(Zmiana) +
                                "\r\nwhere DokId = " + IntToStr(Klucz.first) +
                                " and Kolejnosc = " + IntToStr(Klucz.second));
  }
  ZmianyPozostalo.clear();
}

void TDmHLVPozycjeDok::OznaczZmianeDokumentow(const std::set<int32_t>& dokumenty) {
  for (int32_t D : dokumenty)
    Wykazy->BazaDanych->ExecSQL("update Dok set Zmiana = getdate() where DokId = " + IntToStr(D));
}

// ------------------------------------------------------------------ line save

namespace {

// Amounts count as equal at 4 decimals, so 1.00004 and 1.0 are the same.
bool RozneKwoty(long double a, long double b) { return Zaokraglij(a - b, 4) != 0; }

// Writes the date part only.
std::string Data(TDateTime d) { return TdtTools(std::floor(d)).ToDBField(fmtSQLAnyDate); }

std::string Tekst(const std::string& t, int maks = -1) { return TxTools(t).ToDBField(maks); }

// Rows for one table: on PostgreSQL up to 100 rows go in one statement,
// elsewhere each row is its own statement.
class TWstawianieWierszy {
 public:
  // Rows are grouped only on PostgreSQL. Every other database sends each row as it is added.
  TWstawianieWierszy(THLVBazaDanych* b, std::string naglowek)
      : B(b), Naglowek(std::move(naglowek)), Razem(b->GetRodzajBazyDanych() == rbdPostgreSQL) {}
  void Dodaj(const std::string& wartosci) {
    Wiersze.push_back(wartosci);
    if (!Razem || Wiersze.size() >= 100) Wyslij();
  }
  // Must be called once more after the last Dodaj, or up to 99 grouped rows are never written. The
  // buffer is emptied before the statements run.
  void Wyslij() {
    if (Wiersze.empty()) return;
    const std::vector<std::string> Instrukcje = InstrukcjeWstawienia(B->GetRodzajBazyDanych(), Naglowek, Wiersze);
    Wiersze.clear();
    for (const std::string& S : Instrukcje) B->ExecSQL(S);
  }

 private:
  THLVBazaDanych* B;
  std::string Naglowek;
  bool Razem;
  std::vector<std::string> Wiersze;
};

struct TZapisanaLinia {
  // One stored PozDok row, joined with its Partia row and its settlement aggregates. Wiersz is the
  // row's position in read order, which is also its index in Zapisane2.
  int Wiersz;
  int32_t Kolejnosc, NrPozycji, TowId, TypPoz, PoziomCen, Metoda, TypTowaru;
  short Stawka;
  long double IloscPlus, IloscMinus, CenaDomyslna, CenaPrzedRab, RabatProc, CenaPoRab, Wartosc, CenaDet, CenaMag,
      IleWZgrzewce;
  // True only when a Partia row exists, judged by a non-null TypPartii.
  bool MaPartie;
  int32_t TypPartii, TowIdWPartii;
  long double Pozostalo;
  std::string Cecha1, Cecha2;
  TDateTime DataWazn;  // 0 when null
  bool MaDateWazn;
  int32_t SaRozliczenia;  // -1 when null
  // Sum of Rozliczenie over all documents settling this line. It is subtracted from the quantity
  // to get the open quantity.
  long double SumaRozliczen;
};

}  // namespace

void TDmHLVPozycjeDok::ZapiszPozycje(int dokId, bool bylAktywny, int poprzedniMagId) {
  if (!Dokument) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const std::string Id = IntToStr(dokId);
  const int32_t MagId = Dokument->GetMagId();
  int16_t Typ = 999;
  // GetTypDokIOznaczenie fills Typ and returns whether the document is marked.
  const bool Oznaczony = Dokument->GetTypDokIOznaczenie(Typ);
  const bool Aktywny = Dokument->GetAktywny();
  const uint8_t Tryb = Dokument->TrybZapisu;

  const bool Partie = Wykazy->CzyUpgrade117();
  // A document being inserted has no stored rows of any kind to read.
  const bool Nowy = Dokument->CzyNowy() && !Dokument->CzyKopiaZeSklepu();
  // A marked document gets class 0, so ZapiszRozbiciaPrtMag falls back to CenaMag for new lots.
  const uint8_t Klasa = Oznaczony ? 0 : static_cast<uint8_t>(KlasaRuchuPartii(Typ, Dokument->GetOpcja1()));
  // A receipt without stock (text 119 "0") keeps its quantity links under
  // code 2, which the lot's open quantity does not count.
  const bool BezStanu = (Typ == 2 || Typ == 3 || Typ == 9) && Dokument->GetTryb119() == 2;

  // With WeryfikacjaPozycji, a verification object snapshots before the save and compares after
  // it.
  PrzygotujZmianyStanow(Wykazy->WeryfikacjaPozycji);
  TPowiazaniaZapisu Powiazania;
  std::set<std::pair<int32_t, int32_t>>& DoPrzeliczenia = Powiazania.DoPrzeliczenia;
  // When the stock mode of a stored document has changed, its links under the old code move to the
  // new one. An old row whose key already exists under the new code is deleted instead. Every lot
  // touched is queued for recalculation.
  if ((Typ == 2 || Typ == 3 || Typ == 9) && !Nowy) {
    const std::string Stary = BezStanu ? "0" : "2", NowyKod = BezStanu ? "2" : "0";
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select distinct TowId, PMId from RozPrtMag\r\nwhere DokId = " + Id + "\r\nand   Znaczenie = " +
                  Stary);
         !Z.Koniec(); Z.Dalej())
      DoPrzeliczenia.emplace(Z.Pole("TowId")->GetAsInteger(), Z.Pole("PMId")->GetAsInteger());
    if (!DoPrzeliczenia.empty()) {
      // The self-alias form of this update is T-SQL only; this one runs on every engine.
      B->ExecSQL("update RozPrtMag set Znaczenie = " + NowyKod + "\r\nwhere DokId = " + Id + "\r\nand   Znaczenie = " +
                 Stary + "\r\nand   not exists (select * from RozPrtMag RPM2\r\n"
                 "                  where RPM2.TowId = RozPrtMag.TowId\r\n"
                 "                  and   RPM2.PMId = RozPrtMag.PMId\r\n"
                 "                  and   RPM2.Znaczenie = " + NowyKod + "\r\n"
                 "                  and   RPM2.DokId = RozPrtMag.DokId\r\n"
                 "                  and   RPM2.Kolejnosc = RozPrtMag.Kolejnosc)");
      B->ExecSQL("delete from RozPrtMag\r\nwhere DokId = " + Id + "\r\nand   Znaczenie = " + Stary);
    }
  }
  if (Partie) {
    // Modes 1 and 5 keep the loaded lists as they are. The same modes skip the settlement run
    // below.
    WczytajPowiazaniaZPartiami();
    if (Tryb != 1 && Tryb != 5) WeryfikujRozbiciaPrtMag(Aktywny, Oznaczony, Typ, Dokument->GetOpcja1(), MagId);
  }

  std::map<int32_t, int> Linie;  // Kolejnosc to the first line that carries it
  const int N = GetIloscPozycji();
  for (int i = 0; i < N; ++i) {
    PrzejdzDoPozycji(i);
    Linie.emplace(GetKolejnosc(), i);
  }
  // Must come before ZapiszRozbiciaPrtMag, which reads the sets filled here. Stale stored links
  // are deleted at this point.
  if (!Nowy) PorownajPowiazaniaPrtMag(dokId, Linie, Powiazania);
  THLVListaTekstowPoz Zapisane;
  bool Oznaczone = false;
  // On every exit, including an exception, the lines lose their marks and the stock maps are
  // emptied.
  auto Sprzatanie = ScopeExit([&] {
    if (Oznaczone) OznaczTypPoz(false);
    ZamknijZmianyStanow();
  });
  if (Oznaczony) {
    // Marked lines are stored with TypPoz 100 or more, and ZmianaStanuPozycji gives 0 for them.
    OznaczTypPoz(true);
    Oznaczone = true;
  }
  if (Weryfikacja)
    Weryfikacja->ZapamietajPrzedZapisem(this, bylAktywny ? dokId : -1, poprzedniMagId, MagId, Aktywny);
  // Texts of lines that are gone or emptied.
  if (!Nowy) WczytajTekstyPozycji(Zapisane, Wykazy, -1, dokId, true);
  // A kept line loses each stored text that is blank in memory. A gone line loses all its texts in
  // one delete, at its first text, which relies on one line's texts being adjacent in Zapisane.
  for (size_t t = 0; t < Zapisane.size(); ++t) {
    const THLVTekstPoz& T = Zapisane[t];
    if (Linie.count(T.Kolejnosc)) {
      if (TekstyPozycji && Trim(PobierzTekstPozycji(*TekstyPozycji, T.Kolejnosc, T.Znaczenie)).empty())
        B->ExecSQL("delete from TekstPoz\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " +
                   IntToStr(T.Kolejnosc) + "\r\nand   Znaczenie = " + IntToStr(T.Znaczenie) + "\r\n");
    } else if (t == 0 || Zapisane[t - 1].Kolejnosc != T.Kolejnosc) {
      B->ExecSQL("delete from TekstPoz\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " + IntToStr(T.Kolejnosc) +
                 "\r\n");
    }
  }
  // The stored version's stock comes back first.
  std::set<int32_t> Zmienione;
  if (bylAktywny && poprzedniMagId >= 0 && !Oznaczony) DodajZmianyZapisanychPozycji(dokId, true);
  // The reversal goes to the old warehouse at once when the document is inactive or moved.
  // Otherwise it stays in the map and nets with the new effects, so a line going from +10 to +12
  // writes only +2.
  if (!Aktywny || (MagId != poprzedniMagId && !Oznaczony)) ZapiszZmianyStanow(poprzedniMagId, Zmienione);

  // The stored rows, read once.
  std::vector<TZapisanaLinia> Zapisane2;
  std::map<int32_t, size_t> IdxZapisanych;
  if (!Nowy) {
    TZapytanieSlownika Z(B, true);
    const bool StaryZlacz = B->GetRodzajBazyDanych() == 0 || B->GetRodzajBazyDanych() == 4;
    Z.Otworz(
        "select PD.*,\r\n"
        " P.TypPartii, P.TowId as TowIdWPartii, P.Pozostalo, P.Cecha1, P.Cecha2, P.DataWazn,\r\n"
        " (select min(RozDokId) from RozliczeniePartii where PrtDokId = PD.DokId and PrtKolejnosc = PD.Kolejnosc)"
        " as SaRozliczenia,\r\n"
        " (select sum(Rozliczenie) from RozliczeniePartii where PrtDokId = PD.DokId and PrtKolejnosc ="
        " PD.Kolejnosc) as SumaRozliczen\r\n" +
        (StaryZlacz ? "from PozDok PD, Partia P\r\nwhere PD.DokId *= P.DokId and PD.Kolejnosc *= P.Kolejnosc\r\n"
                      "and   PD.DokId = " + Id + "\r\n"
                    : "from PozDok PD left outer join Partia P on (PD.DokId = P.DokId and PD.Kolejnosc = "
                      "P.Kolejnosc)\r\nwhere PD.DokId = " + Id + "\r\n") +
        "order by PD.DokId, PD.Kolejnosc");
    // IdxZapisanych keeps the first row for a repeated Kolejnosc. Every row still enters
    // Zapisane2, so unmatched duplicates are deleted below.
    for (int w = 0; !Z.Koniec(); Z.Dalej(), ++w) {
      TZapisanaLinia L{};
      L.Wiersz = w;
      L.Kolejnosc = AsIntegerOr(Z.Pole("Kolejnosc"), 0);
      L.NrPozycji = AsIntegerOr(Z.Pole("NrPozycji"), 0);
      L.TowId = AsIntegerOr(Z.Pole("TowId"), -1);
      L.TypPoz = AsIntegerOr(Z.Pole("TypPoz"), 0);
      L.PoziomCen = AsIntegerOr(Z.Pole("PoziomCen"), 0);
      L.Metoda = AsIntegerOr(Z.Pole("Metoda"), 0);
      L.TypTowaru = AsIntegerOr(Z.Pole("TypTowaru"), 0);
      L.Stawka = StawkaVatZPola(Z.Pole("Stawka"));
      auto K = [&](const char* n) { return AsExtendedOr(Z.Pole(n), 0.0L); };
      L.IloscPlus = K("IloscPlus");
      L.IloscMinus = K("IloscMinus");
      L.CenaDomyslna = K("CenaDomyslna");
      L.CenaPrzedRab = K("CenaPrzedRab");
      L.RabatProc = K("RabatProc");
      L.CenaPoRab = K("CenaPoRab");
      L.Wartosc = K("Wartosc");
      L.CenaDet = K("CenaDet");
      L.CenaMag = K("CenaMag");
      L.IleWZgrzewce = K("IleWZgrzewce");
      L.MaPartie = !Z.Pole("TypPartii")->GetIsNull();
      L.TypPartii = AsIntegerOr(Z.Pole("TypPartii"), -1);
      L.TowIdWPartii = AsIntegerOr(Z.Pole("TowIdWPartii"), -1);
      L.Pozostalo = K("Pozostalo");
      L.Cecha1 = Trim(Z.Pole("Cecha1")->GetAsString());
      L.Cecha2 = Trim(Z.Pole("Cecha2")->GetAsString());
      L.MaDateWazn = !Z.Pole("DataWazn")->GetIsNull();
      L.DataWazn = L.MaDateWazn ? Z.Pole("DataWazn")->GetAsDateTime() : 0;
      L.SaRozliczenia = AsIntegerOr(Z.Pole("SaRozliczenia"), -1);
      L.SumaRozliczen = K("SumaRozliczen");
      IdxZapisanych.emplace(L.Kolejnosc, Zapisane2.size());
      Zapisane2.push_back(std::move(L));
    }
  }
  // Dopasowane holds the stored rows that a line matched. ZPartia holds the stored rows whose line
  // still has lot data.
  std::set<size_t> Dopasowane, ZPartia;

  // Lines: only what differs is written, new rows first.
  TWstawianieWierszy InsLinie(B,
                              "insert into PozDok (DokId, Kolejnosc, NrPozycji, TowId, TypPoz,\r\n"
                              " IloscPlus, IloscMinus, PoziomCen, Metoda, CenaDomyslna,\r\n"
                              " CenaPrzedRab, RabatProc, CenaPoRab, Wartosc,\r\n"
                              " CenaDet, CenaMag, Stawka, TypTowaru, IleWZgrzewce)\r\n");
  std::vector<std::string> UpdLinie;
  // The lot-based net and VAT go with a changed line, for the settlement
  // below to write them again; a save that settles nothing (the price rewrite
  // saving what it has just valued) keeps them.
  const std::string NettoPodatek = Tryb != 1 && Tryb != 5 ? ",\r\n Netto = null,\r\n Podatek = null" : "";
  for (int i = 0; i < N; ++i) {
    PrzejdzDoPozycji(i);
    const int32_t TowId = GetTowId();
    // A line without a product is not written. If it was stored, its row stays unmatched and is
    // deleted below.
    if (TowId < 0) continue;
    const int32_t K = GetKolejnosc();
    const int32_t TypPoz = AsIntegerOr(Pole("TypPoz"), 0);
    auto It = IdxZapisanych.find(K);
    bool Wstaw = It == IdxZapisanych.end(), Zmien = false;
    if (!Wstaw) {
      const TZapisanaLinia& S = Zapisane2[It->second];
      Dopasowane.insert(It->second);
      // NrPozycji is renumbered from the line order, so a line moved from second to first differs
      // (2 against 1) and is updated.
      Zmien = S.TowId != TowId || S.NrPozycji != i + 1 || S.TypPoz != TypPoz ||
              RozneKwoty(S.IloscPlus, GetIloscPlus()) || RozneKwoty(S.IloscMinus, GetIloscMinus()) ||
              S.PoziomCen != GetPoziomCen() || S.Metoda != GetMetoda() ||
              RozneKwoty(S.CenaDomyslna, GetCenaDomyslna()) || RozneKwoty(S.CenaPrzedRab, GetCenaPrzedRab()) ||
              RozneKwoty(S.RabatProc, GetRabatProc()) || RozneKwoty(S.CenaPoRab, GetCenaPoRab()) ||
              RozneKwoty(S.Wartosc, GetWartosc()) || RozneKwoty(S.CenaDet, GetCenaDet()) ||
              RozneKwoty(S.CenaMag, GetCenaMag()) || S.Stawka != GetStawka() ||
              S.TypTowaru != GetTypTowaru() || RozneKwoty(S.IleWZgrzewce, GetIleWZgrzewce());
    }
    if (Wstaw)
      InsLinie.Dodaj(Id + ", " + IntToStr(K) + ", " + IntToStr(i + 1) + ", " + IntToStr(TowId) + ", " +
                     IntToStr(TypPoz) + ",\r\n " + Kwota(GetIloscPlus()) + ", " + Kwota(GetIloscMinus()) + ", " +
                     IntToStr(GetPoziomCen()) + ", " + IntToStr(GetMetoda()) + ", " + Kwota(GetCenaDomyslna()) +
                     ",\r\n " + Kwota(GetCenaPrzedRab()) + ", " + Kwota(GetRabatProc()) + ", " +
                     Kwota(GetCenaPoRab()) + ", " + Kwota(GetWartosc()) + ",\r\n " + Kwota(GetCenaDet()) + ", " +
                     Kwota(GetCenaMag()) + ", " + IntToStr(GetStawka()) + ", " + IntToStr(GetTypTowaru()) + ", " +
                     Kwota(GetIleWZgrzewce()));
    else if (Zmien)
      UpdLinie.push_back("update PozDok set\r\n NrPozycji = " + IntToStr(i + 1) + ",\r\n TowId = " + IntToStr(TowId) +
                         ",\r\n TypPoz = " + IntToStr(TypPoz) + ",\r\n IloscPlus = " + Kwota(GetIloscPlus()) +
                         ",\r\n IloscMinus = " + Kwota(GetIloscMinus()) + ",\r\n PoziomCen = " +
                         IntToStr(GetPoziomCen()) + ",\r\n Metoda = " + IntToStr(GetMetoda()) +
                         ",\r\n CenaDomyslna = " + Kwota(GetCenaDomyslna()) + ",\r\n CenaPrzedRab = " +
                         Kwota(GetCenaPrzedRab()) + ",\r\n RabatProc = " + Kwota(GetRabatProc()) +
                         ",\r\n CenaPoRab = " + Kwota(GetCenaPoRab()) + ",\r\n Wartosc = " + Kwota(GetWartosc()) +
                         ",\r\n CenaDet = " + Kwota(GetCenaDet()) + ",\r\n CenaMag = " + Kwota(GetCenaMag()) +
                         NettoPodatek + ",\r\n Stawka = " + IntToStr(GetStawka()) +
                         ",\r\n TypTowaru = " + IntToStr(GetTypTowaru()) + ",\r\n IleWZgrzewce = " +
                         Kwota(GetIleWZgrzewce()) + "\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " + IntToStr(K));
    const int8_t TT = GetTypTowaru();
    // The new effect is queued only for an active, unmarked document with a warehouse, and only
    // for products of TypTowaru 0 or 1.
    if (Aktywny && MagId >= 0 && !Oznaczony && (TT == 0 || TT == 1)) DodajZmianeStanu(TowId, ZmianaStanuPozycji());
  }
  // Remaining inserts are sent before any update.
  InsLinie.Wyslij();
  for (const std::string& U : UpdLinie) B->ExecSQL(U);

  // Lot data of the lines.
  TWstawianieWierszy InsPartia(B,
                               "insert into Partia (DokId, Kolejnosc, TypPartii, TowId,\r\n"
                               " Pozostalo, Cecha1, Cecha2, DataWazn)\r\n");
  std::vector<std::string> UpdPartia;
  for (int i = 0; i < N; ++i) {
    PrzejdzDoPozycji(i);
    const int32_t TowId = GetTowId();
    if (TowId < 0 || !CzyMaDodatkoweDane()) continue;
    THLVDodatkoweDanePozycji* D = GetDodatkoweDane();
    // A line with TypPartii -1 writes no lot data and does not enter ZPartia, so its stored Partia
    // row is deleted below.
    if (D->TypPartii == -1) continue;
    const int32_t K = GetKolejnosc();
    long double Q = GetIlosc();
    auto It = IdxZapisanych.find(K);
    // A stored line without a Partia row gets an insert, not an update.
    bool Wstaw = It == IdxZapisanych.end() || !Zapisane2[It->second].MaPartie, Zmien = false;
    if (It != IdxZapisanych.end()) ZPartia.insert(It->second);
    if (!Wstaw) {
      const TZapisanaLinia& S = Zapisane2[It->second];
      // The open quantity excludes what others already settled, for example 10 less 3 settled
      // gives 7. A new Partia row starts at the full quantity.
      if (S.SaRozliczenia >= 0) Q = Zaokraglij(Q - S.SumaRozliczen, 4);
      // A date below 0.1 counts as no date and is written as null.
      const bool MaData = D->DataWazn >= 0.1;
      Zmien = S.TypPartii != D->TypPartii || S.TowIdWPartii != TowId || RozneKwoty(S.Pozostalo, Q) ||
              S.Cecha1 != Trim(D->Cecha1) || S.Cecha2 != Trim(D->Cecha2) || S.MaDateWazn != MaData ||
              (MaData && TdtTools(S.DataWazn).DateCompare(D->DataWazn) != 0);
    }
    if (!Wstaw && !Zmien) continue;
    const std::string DW = D->DataWazn < 0.1 ? "null" : Data(D->DataWazn);
    if (Wstaw)
      InsPartia.Dodaj(Id + ", " + IntToStr(K) + ", " + IntToStr(D->TypPartii) + ", " + IntToStr(TowId) + ",\r\n " +
                      Kwota(Q) + ", " + Tekst(Trim(D->Cecha1)) + ", " + Tekst(Trim(D->Cecha2)) + ", " + DW);
    else
      UpdPartia.push_back("update Partia set\r\n TypPartii = " + IntToStr(D->TypPartii) + ",\r\n TowId = " +
                          IntToStr(TowId) + ",\r\n Pozostalo = " + Kwota(Q) + ",\r\n Cecha1 = " + Tekst(Trim(D->Cecha1)) +
                          ",\r\n Cecha2 = " + Tekst(Trim(D->Cecha2)) + ",\r\n DataWazn = " + DW + "\r\nwhere DokId = " +
                          Id + "\r\nand   Kolejnosc = " + IntToStr(K));
  }
  InsPartia.Wyslij();
  for (const std::string& U : UpdPartia) B->ExecSQL(U);

  // Settlements of lot lines. Only a line that holds its settlements in
  // memory writes them again, and a line that is gone loses its own; the
  // stored ones of any other line stay, as nothing here could restore them.
  if (!Zapisane2.empty()) {
    // Lines holding settlements in memory, plus stored lines no line matched, lose their stored
    // settlements. Their amounts go back to the source lots.
    std::set<int32_t> Rozliczane;
    for (int i = 0; i < N; ++i) {
      PrzejdzDoPozycji(i);
      if (GetTowId() >= 0 && CzyMaDodatkoweDane() && GetDodatkoweDane()->Rozliczenia)
        Rozliczane.insert(GetKolejnosc());
    }
    for (size_t w = 0; w < Zapisane2.size(); ++w)
      if (!Dopasowane.count(w)) Rozliczane.insert(Zapisane2[w].Kolejnosc);
    for (int32_t K : CofnijRozliczeniaPartii(dokId, &Rozliczane))
      B->ExecSQL("delete from RozliczeniePartii where RozDokId = " + Id + " and RozKolejnosc = " + IntToStr(K));
  }
  // Each in-memory settlement is inserted. Its amount is queued as a positive change of the source
  // lot's open quantity, netting with the reversal above.
  for (int i = 0; i < N; ++i) {
    PrzejdzDoPozycji(i);
    if (GetTowId() < 0 || !CzyMaDodatkoweDane()) continue;
    THLVDodatkoweDanePozycji* D = GetDodatkoweDane();
    for (int r = 0; r < D->IloscRozliczen(); ++r) {
      const long double R = Zaokraglij(D->GetRozliczenie(r), 4);
      DodajZmianePozostalo(D->GetPrtDokId(r), D->GetPrtKolejnosc(r), R);
      B->ExecSQL("insert into RozliczeniePartii (RozDokId, RozKolejnosc,\r\n PrtDokId, PrtKolejnosc, Rozliczenie)"
                 "\r\nvalues (" + Id + ", " + IntToStr(GetKolejnosc()) + ",\r\n " + IntToStr(D->GetPrtDokId(r)) +
                 ", " + IntToStr(D->GetPrtKolejnosc(r)) + ", " + Kwota(R) + ")");
    }
  }
  {
    std::set<int32_t> Dokumenty;
    // Writes the net open-quantity changes and stamps every source document they touched.
    ZapiszZmianyPozostalo(Dokumenty);
    OznaczZmianeDokumentow(Dokumenty);
  }

  // Stored rows no line kept.
  for (size_t w = 0; w < Zapisane2.size(); ++w) {
    const TZapisanaLinia& S = Zapisane2[w];
    if (ZPartia.count(w) || !S.MaPartie) continue;
    // A stored lot that other documents settle against cannot lose its row. The save throws with
    // the settling document's id and the product.
    if (S.SaRozliczenia >= 0)
      throw EHLVWDError(2045, "id dokumentu rozliczającego: " + IntToStr(S.SaRozliczenia) +
                                  ", id towaru: " + IntToStr(S.TowIdWPartii));
    B->ExecSQL("delete from Partia\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " + IntToStr(S.Kolejnosc));
  }
  // A gone line's rule rows are deleted before its PozDok row.
  for (size_t w = 0; w < Zapisane2.size(); ++w)
    if (!Dopasowane.count(w))
      B->ExecSQL("delete from RegulaPozDok\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " +
                 IntToStr(Zapisane2[w].Kolejnosc));
  for (size_t w = 0; w < Zapisane2.size(); ++w)
    if (!Dopasowane.count(w))
      B->ExecSQL("delete from PozDok\r\nwhere DokId = " + Id + "\r\nand   Kolejnosc = " +
                 IntToStr(Zapisane2[w].Kolejnosc));

  // Texts of kept lines.
  if (TekstyPozycji)
    for (const THLVTekstPoz& T : *TekstyPozycji) {
      if (!Linie.count(T.Kolejnosc)) continue;
      bool Jest = false;
      const std::string Stary = PobierzTekstPozycji(Zapisane, T.Kolejnosc, T.Znaczenie, &Jest);
      // A text with no stored row is inserted, and a stored one that differs after trimming is
      // updated. Both are written with a limit of 255.
      if (!Jest)
        B->ExecSQL("insert into TekstPoz (DokId, Kolejnosc, Znaczenie, Tekst)\r\nvalues (" + Id + ", " +
                   IntToStr(T.Kolejnosc) + ", " + IntToStr(T.Znaczenie) + ", " + Tekst(T.Tekst, 255) + ")");
      else if (Trim(Stary) != T.Tekst)
        B->ExecSQL("update TekstPoz set Tekst = " + Tekst(T.Tekst, 255) + "\r\nwhere DokId = " + Id +
                   "\r\nand   Kolejnosc = " + IntToStr(T.Kolejnosc) + "\r\nand   Znaczenie = " +
                   IntToStr(T.Znaczenie));
    }

  if (Partie) {
    // Links are written after the lines, and then every queued lot is recalculated once.
    ZapiszRozbiciaPrtMag(dokId, Klasa, BezStanu, Powiazania);
    for (const auto& [TowId, PMId] : DoPrzeliczenia) PrzeliczPrtMag(Wykazy, TowId, PMId, true, true, true, 0);
  }
  // A marked document writes no stock, but products changed by the earlier reversal are still
  // stamped.
  if (!Oznaczony) ZapiszZmianyStanow(MagId, Zmienione);
  OznaczZmianeTowarow(Zmienione);

  // The document's lots, first in first out, by the kind as the header
  // gives it (999 when marked). A new document has no allocations for a
  // run of class 0 to release.
  const int16_t TypRozliczenia = Dokument->GetTypDok();
  const bool BezRozliczenia =
      Nowy && (!Aktywny || !Partie || KlasaRuchuPartii(TypRozliczenia, Dokument->GetOpcja1()) == 0);
  if (Tryb != 1 && Tryb != 5 && !BezRozliczenia) {
    auto R = TDmHLVWDBase::Utworz<TDmHLVRozliczanieDokumentu>(Wykazy, static_cast<uint8_t>(3));
    R->WyczyscZmiany();
    // Only profiles read during this object's lifetime are handed over.
    if (ProfileZTegoZapisu) R->UzyjProfili(FProfile.get());
    R->CzasZapisu = true;
    // As the insert of the header stored it moments ago.
    if (Nowy)
      R->ZapisanyNaglowek = {dokId, ZlozTypDok(Oznaczony ? 1 : 0, Typ), Dokument->GetOpcja1(), Aktywny,
                             Dokument->GetPoziomCenZapisu()};
    // A new document's links come only from its lines' lot choices.
    R->BezZapisanychRozliczen = Nowy && DoPrzeliczenia.empty();
    R->RozliczDokument(dokId, MagId, TypRozliczenia, Dokument->GetOpcja1(), Dokument->GetKontrId(), Aktywny,
                       Dokument->GetData(), Dokument->GetKolejnyWDniu());
    // The run values the lines and the totals through an element of its
    // own; without taking them over, saving this object again would store
    // its stale ones. The lines come from that element when it was loaded
    // after its lines were written, and from the database otherwise.
    bool LinieWziete = false;
    R->PrzeliczCenyZPartii(false, nullptr, Now(), [&](TDmHLVDokument* D) {
      if (D->GetId() != dokId) return;
      Dokument->PrzejmijWartosciLinii(D);
      LinieWziete = true;
    });
    R->OznaczZmienioneDokumenty();
    // With the lines taken over from the run's element, only the rest is read from the database.
    // Without them, the lines are read too.
    Dokument->PrzejmijWartosciZBazy(dokId, !LinieWziete);
  }
  // Compares after the save, before the scope exit drops the verification object.
  if (Weryfikacja) Weryfikacja->PorownajPoZapisie(dokId);
}
