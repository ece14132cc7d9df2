/*
 * Writes a product's retail price change, for every warehouse, into that warehouse's frozen
 * price-change document of the current user dated today. For each warehouse, one transaction reads
 * the stock and finds or creates the document header. It then revises the line that made the
 * previous change, deletes that line when the price returns to its earlier value, or adds a new
 * line. A configuration mode decides whether nothing is written, only warehouses with stock, or
 * all warehouses.
 */
#include "backoffice/dictionaries/products/Uhlvprzz.h"

#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int TypPrzecenyZamrozonej = 19;
constexpr short ParametrCenBrutto = 0;
constexpr short ParametrPrzecenyZKarty = 24;

struct TPozycja {
  int Kolejnosc;
  int TowId, Stawka, TypTowaru;
  long double IloscPlus, IloscMinus, CenaPrzedRab, CenaPoRab, CenaDet;
};

}  // namespace

// Written on the document tables as they stand: the header gets no number
// and no totals, which the document element gives when it saves.
int DopiszZmianeCenyDoDokumentu(TDmHLVWDWykazy* wykazy, TDmHLVTowar* towar, long double staraCenaDet) {
  const int TowId = towar->GetId();
  const bool Brutto = wykazy->ParametrKonfiguracji(ParametrCenBrutto, true)->GetAsInteger() != 0;
  const int Tryb = wykazy->ParametrKonfiguracji(ParametrPrzecenyZKarty, true)->GetAsInteger();
  // Mode 0 writes nothing. Mode 1 skips warehouses without positive stock (checked below); any
  // other mode writes for every warehouse.
  if (Tryb == 0) return -1;
  THLVBazaDanych* B = wykazy->BazaDanych;
  const short Stawka = towar->GetStawka();
  const int Typ = towar->GetTypTowaru();
  const long double CenaEw = towar->GetCenaEw(), NowaCena = towar->GetCenaDet();
  // In gross mode, amounts are compared using the product's Stawka.
  auto RowneKwoty = [&](long double a, long double b) {
    return (Brutto ? PorownajKwotyBrutto(Stawka, a, b) : PorownajKwoty(a, b)) == 0;
  };
  // Today's date with the time removed, as a SQL literal.
  const std::string Dzis = TdtTools(TdtTools(Now()).Date()).ToDBField(fmtSQLAnyDate);

  int Wynik = -1;
  auto Lista = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, wykazy);
  Lista->Odswiez();
  for (int I = 0; I < Lista->GetLiczbaElementow(); ++I) {
    Lista->SetPozycja(I);
    const int MagId = Lista->GetBiezaceId();
    const std::string Mag = IntToStr(MagId);
    int Dokument = -1;
    WTransakcji(B, [&] {
      // Reset because the transaction may run again.
      Dokument = -1;
      // The stock written into the line is read by the transaction that
      // writes it, also when it runs again after losing to another.
      long double Stan = 0;
      {
        TZapytanieSlownika Z(B, true);
        if (Z.CzyJestWiersz("select StanMag\r\nfrom Istw\r\nwhere TowId = " + IntToStr(TowId) +
                            "\r\nand   MagId = " + Mag + "\r\n"))
          Stan = IloscZPola(Z.Pole("StanMag"), true);
      }
      if (Tryb == 1 && Stan <= 0) return;
      int DokId = -1;
      {
        TZapytanieSlownika Z(B, false);
        Z.Otworz("select DokId\r\nfrom Dok\r\nwhere Data = " + Dzis + "\r\nand   TypDok = " +
                 IntToStr(TypPrzecenyZamrozonej) + "\r\nand   MagId = " + Mag + "\r\nand   UzId = " + IntToStr(B->GetUzId()) +
                 "\r\nand   Aktywny <> 0\r\nand   Opcja2 <> 0\r\norder by Data, KolejnyWDniu");
        // When several active headers match, the last one by its number within the day wins.
        for (; !Z.Koniec(); Z.Dalej()) DokId = Z.Pole("DokId")->GetAsInteger();
      }
      if (DokId < 0) {
        B->ExecSQL("insert into Dok (TypDok, Data, MagId, UzId, PoziomCen, Opcja1, Opcja2, Opcja3)\r\nvalues (" +
                   IntToStr(TypPrzecenyZamrozonej) + ", " + Dzis + ", " + Mag + ", " + IntToStr(B->GetUzId()) +
                   ", 1, 0, 1, 1)");
        // The id of the new header comes from the insert's auto-increment.
        DokId = B->PobierzAutoId();
      }
      const std::string Dok = IntToStr(DokId);

      // The latest line that recorded the change leading to the old price.
      TPozycja Znaleziona{-1, 0, 0, 0, 0, 0, 0, 0, 0};
      int Ostatnia = 0;
      {
        TZapytanieSlownika Z(B, false);
        Z.Otworz("select Kolejnosc, TowId, Stawka, TypTowaru, IloscPlus, IloscMinus, CenaPrzedRab, CenaPoRab, "
                 "CenaDet\r\nfrom PozDok\r\nwhere DokId = " + Dok + "\r\norder by Kolejnosc");
        for (; !Z.Koniec(); Z.Dalej()) {
          auto P = [&](const char* N) { return Z.Pole(N); };
          TPozycja L{P("Kolejnosc")->GetAsInteger(), AsIntegerOr(P("TowId"), -1),
                     P("Stawka")->GetAsInteger(), P("TypTowaru")->GetAsInteger(), IloscZPola(P("IloscPlus"), true),
                     IloscZPola(P("IloscMinus"), true), CenaZPola(P("CenaPrzedRab")), CenaZPola(P("CenaPoRab")),
                     CenaZPola(P("CenaDet"))};
          Ostatnia = L.Kolejnosc;
          // A line matches when it has the same product, Stawka and type, no minus quantity, the
          // same purchase price to 2 places, a plus quantity equal to the current stock, and a
          // price after the change equal to the old price. The last matching line wins, and
          // Ostatnia ends as the highest Kolejnosc.
          if (L.TowId == TowId && L.Stawka == Stawka && L.TypTowaru == Typ &&
              PorownajLiczby(3, L.IloscMinus, 0) == 0 && PorownajZDokladnoscia(2, L.CenaPrzedRab, CenaEw) == 0 &&
              PorownajLiczby(3, L.IloscPlus, Stan) == 0 && RowneKwoty(L.CenaPoRab, staraCenaDet))
            Znaleziona = L;
        }
      }
      const char* const Kolumny[] = {"CenaPrzedRab", "IloscPlus", "IloscMinus", "CenaPoRab",
                                     "Metoda",       "RabatProc", "Wartosc"};
      const std::string Wartosci[] = {CenaDoSQL(CenaEw), IloscDoSQL(Stan), "0", CenaDoSQL(NowaCena), "6", "0",
                                      KwotaDoSQL(Iloczyn(NowaCena, Stan))};
      if (Znaleziona.Kolejnosc >= 0) {
        const std::string Warunek =
            "\r\nwhere DokId = " + Dok + "\r\nand   Kolejnosc = " + IntToStr(Znaleziona.Kolejnosc);
        // Example: a line took the price from 10.00 (CenaDet) to 12.00. Changing 12.00 back to
        // 10.00 deletes the line; changing to 11.00 rewrites it with CenaPoRab 11.00 and Wartosc
        // 11.00 × stock.
        if (RowneKwoty(Znaleziona.CenaDet, NowaCena)) {
          // Back at the price before the day's first change.
          B->ExecSQL("delete from PozDok" + Warunek);
        } else {
          std::string Sql = "update PozDok set ";
          // Builds "CenaPrzedRab = …, IloscPlus = …" over the seven pairs, with Metoda set to 6.
          for (int K = 0; K < 7; ++K) Sql += std::string(K ? ", " : "") + Kolumny[K] + " = " + Wartosci[K];
          B->ExecSQL(Sql + Warunek);
        }
      } else {
        std::string Nazwy, Dane;
        for (int K = 0; K < 7; ++K) {
          Nazwy += std::string(", ") + Kolumny[K];
          Dane += ", " + Wartosci[K];
        }
        // The new line goes after the last one. CenaDet keeps the price before the change and
        // CenaDomyslna the new price.
        B->ExecSQL("insert into PozDok (DokId, Kolejnosc, TowId, Stawka, TypTowaru, CenaMag, CenaDet, PoziomCen, "
                   "CenaDomyslna, TypPoz" + Nazwy + ")\r\nvalues (" + Dok + ", " + IntToStr(Ostatnia + 1) + ", " +
                   IntToStr(TowId) + ", " + IntToStr(Stawka) + ", " + IntToStr(Typ) + ", " +
                   CenaDoSQL(towar->GetCenaMag(MagId)) + ", " + CenaDoSQL(staraCenaDet) + ", 1, " +
                   CenaDoSQL(NowaCena) + ", 0" + Dane + ")");
      }
      Dokument = DokId;
    });
    // Wynik ends as the document of the last warehouse that received a line; skipped warehouses
    // leave it unchanged.
    if (Dokument >= 0) Wynik = Dokument;
  }
  return Wynik;
}
