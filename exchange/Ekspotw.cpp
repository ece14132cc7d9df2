// Order confirmations: the shop orders whose status changed since it was
// last sent, with the lines realised, and the sent statuses stored back.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "exchange/Eksport.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Texts of an order by meaning, in the order of the selection's columns.
struct TTekstZamowienia {
  // Znaczenie is the TekstDok.Znaczenie value the subquery selects, and Alias is the name of the
  // column it yields.
  int Znaczenie;
  const char* Alias;
};
// WczytajPotwierdzenia reads entries 2 to 11 (Tekst1 to Tekst10) by position into Teksty[0..9], so
// inserting an entry before them shifts all ten texts.
constexpr TTekstZamowienia TekstyZamowienia[] = {
    {28, "DotyczyDok"}, {17, "Komentarz"}, {71, "Tekst1"},    {72, "Tekst2"},          {73, "Tekst3"},
    {74, "Tekst4"},     {75, "Tekst5"},    {76, "Tekst6"},    {77, "Tekst7"},          {78, "Tekst8"},
    {79, "Tekst9"},     {80, "Tekst10"},   {16, "DokIdObcy"}, {29, "DokIdRealizujacy"}};

// A NULL or absent value reads as empty text, so a missing text never fails the row.
std::string TekstKolumny(TKMQuery& q, const char* pole) {
  return AsStringOr(q.FieldByName(pole), "");
}

// The fallback of -1 marks a missing number, for example an order with no UzId.
int32_t LiczbaKolumny(TKMQuery& q, const char* pole) {
  return AsIntegerOr(q.FieldByName(pole), -1);
}

// The fallback of 0 is the zero TDateTime for a date left empty.
TDateTime DataKolumny(TKMQuery& q, const char* pole) {
  return AsDateTimeOr(q.FieldByName(pole), 0);
}

// Quantities are kept to 4 decimals: the tolerance is meant in decimal, so
// a difference that is 0.001 in decimal but a hair below it in binary does
// not pass.
bool IlosciZgodne(double a, double b) { return std::fabs(a - b) < 0.001 - 1e-10; }

}  // namespace

// Each TekstyZamowienia entry adds a correlated subquery as a column named by its alias. The
// filter Opcja1 <> Opcja3 keeps only orders whose status differs from the one last stored by
// ZapiszWyslaneStatusy, so an order drops out once sent and returns only when Opcja1 changes
// again.
std::string SklIntEksporter::ZapytaniePotwierdzen() const {
  std::string S =
      "/*Wczytanie dokumentow zamowien celem wyslania potwierdzen*/ \r\n"
      "SELECT D.DokId, D.Opcja1, D.Opcja3, D.NrDok, D.Data, D.DataDod, "
      "D.DataPom, D.UzId, D.Zmiana ";
  for (const TTekstZamowienia& T : TekstyZamowienia)
    S += ",(Select Tekst FROM TekstDok WHERE DokId = D.DokId AND Znaczenie = " + IntToStr(T.Znaczenie) + " ) as " +
         T.Alias;
  S += " FROM Dok D ";
  S += " WHERE D.TypDok = " + std::string("49");
  S += " AND D.Opcja1 <> D.Opcja3 AND D.Opcja2 = 1";
  // With RodzWysPotw equal to 1, only statuses 0, 5 and 4 are confirmed; other statuses stay
  // pending and are not stored as sent.
  if (Konfiguracja->RodzWysPotw == 1) S += " AND D.Opcja1 in (0, 5, 4)";
  return S;
}

// Fills the map keyed by DokId from one query, then reads order lines in a second pass. It returns
// false and leaves Formater untouched when nothing is found; otherwise it hands the map to
// Formater, which is set only during a cycle. Any error is logged and rethrown to the caller.
bool SklIntEksporter::WczytajPotwierdzenia(MapaPotwierdzen& potwierdzenia) {
  potwierdzenia.clear();
  Loguj("Sprawdzanie potwierdzeń zamówień");
  try {
    // Z is closed before the second pass, because each WczytajPozycjeDokumentu call opens its own
    // query.
    TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
    Z.Otworz(ZapytaniePotwierdzen());
    for (; !Z.Koniec(); Z.Dalej()) {
      DanePotwierdzenia P;
      P.DokId = Z.Pole("DokId")->GetAsInteger();
      P.IdZamowienia = TekstKolumny(Z.Q, "DokIdObcy");
      P.Status = Z.Pole("Opcja1")->GetAsInteger();
      P.StatusWyslany = Z.Pole("Opcja3")->GetAsInteger();
      P.UzId = LiczbaKolumny(Z.Q, "UzId");
      TMField* Realizujacy = Z.Pole("DokIdRealizujacy");
      if (!Realizujacy->GetIsNull()) {
        const std::string Tekst = Realizujacy->GetAsString();
        // One unreadable text must not stop every later confirmation.
        if (!TryStrToInt(Trim(Tekst), P.DokIdRealizujacy)) {
          // With -1 the order is still confirmed, but the status 4/5 branch requires an id of at
          // least 0, so it gets no lines and Zgodnosc stays true. For example, the text "12a" is
          // logged and becomes -1.
          P.DokIdRealizujacy = -1;
          Loguj("UWAGA: zamówienie o id " + IntToStr(P.DokId) +
                " ma nieprawidłowy identyfikator dokumentu realizującego: \"" + Tekst + "\"");
        }
      }
      P.TekstStatusu = TekstStatusuZamowienia(static_cast<uint8_t>(P.Status));
      P.NrDok = Z.Pole("NrDok")->GetAsString();
      P.DokRealizujacy = TekstKolumny(Z.Q, "DotyczyDok");
      P.Data = DataKolumny(Z.Q, "Data");
      P.DataRealizacji = DataKolumny(Z.Q, "DataPom");
      P.DataZadana = DataKolumny(Z.Q, "DataDod");
      P.Komentarz = TekstKolumny(Z.Q, "Komentarz");
      P.DotyczyDok = TekstKolumny(Z.Q, "DotyczyDok");
      // Entries 2 to 11 of TekstyZamowienia are Tekst1 to Tekst10.
      for (int i = 0; i < 10; ++i) P.Teksty[i] = TekstKolumny(Z.Q, TekstyZamowienia[2 + i].Alias);
      // Zgodnosc starts true and only the quantity comparison below can clear it.
      P.Zgodnosc = true;
      P.Zmiana = DataKolumny(Z.Q, "Zmiana");
      potwierdzenia[P.DokId] = P;
    }
    Z.Zamknij();

    for (auto& [DokId, P] : potwierdzenia) {
      std::map<int32_t, double> Ilosci;
      // Status 0 sends the order's own lines. Status 4 or 5 with a realising document sends that
      // document's lines and reads the order's lines only to compare them. Any other status sends
      // no lines.
      if (P.Status == 0) {
        WczytajPozycjeDokumentu(DokId, P.Pozycje, Ilosci);
      } else if ((P.Status == 4 || P.Status == 5) && P.DokIdRealizujacy >= 0) {
        std::vector<DanePotwierdzenia::TPozycja> PozycjeZamowienia;
        std::map<int32_t, double> IlosciRealizacji;
        WczytajPozycjeDokumentu(DokId, PozycjeZamowienia, Ilosci);
        WczytajPozycjeDokumentu(P.DokIdRealizujacy, P.Pozycje, IlosciRealizacji);
        // Products that only the realising document has do not matter.
        for (const auto& [TowId, Ilosc] : Ilosci) {
          const auto R = IlosciRealizacji.find(TowId);
          if (R == IlosciRealizacji.end() || !IlosciZgodne(Ilosc, R->second)) {
            P.Zgodnosc = false;
            break;
          }
        }
      }
    }
  } catch (const std::exception& b) {
    Loguj(std::string("Błąd podczas wyciągania i zapisywania zamówień: ") + b.what());
    throw;
  } catch (...) {
    Loguj("Błąd podczas wyciągania i zapisywania zamówień.");
    throw;
  }

  // Returns false when the map is empty, and Formater is not touched.
  if (potwierdzenia.empty()) return false;
  Loguj("Znaleziono " + IntToStr(static_cast<int>(potwierdzenia.size())) +
        " potwierdzeń do wysłania. Rozpoczynam ich zapis.");
  Formater->DodajPotwierdzenia(potwierdzenia);
  return true;
}

// Both outputs are cleared first. pozycje keeps every line, while ilosci sums per product, so
// lines of 2 and 3 for one TowId give 5.
void SklIntEksporter::WczytajPozycjeDokumentu(int32_t dokId, std::vector<DanePotwierdzenia::TPozycja>& pozycje,
                                              std::map<int32_t, double>& ilosci) {
  pozycje.clear();
  ilosci.clear();
  try {
    TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
    Z.Otworz(
        "/*Wczytanie pozycji dokumentu*/ \r\n"
        "SELECT TowId, IloscPlus - IloscMinus as Ilosc, IleWZgrzewce FROM "
        "PozDok where DokId = " +
        IntToStr(dokId));
    for (; !Z.Koniec(); Z.Dalej()) {
      DanePotwierdzenia::TPozycja P;
      P.TowId = Z.Pole("TowId")->GetAsInteger();
      P.Ilosc = Z.Pole("Ilosc")->GetAsFloat();
      const double WZgrzewce = Z.Pole("IleWZgrzewce")->GetAsFloat();
      // A zero pack size gives 0 instead of dividing by zero. For example, an Ilosc of 24 with 6
      // per pack gives 4.
      P.IloscZbiorczych = WZgrzewce != 0 ? P.Ilosc / WZgrzewce : 0;
      pozycje.push_back(P);
      ilosci[P.TowId] += P.Ilosc;
    }
    Z.Zamknij();
  } catch (const std::exception& b) {
    Loguj("Błąd podczas wyciągania pozycji dokumentu o id " + IntToStr(dokId) + " : " + b.what());
    throw;
  } catch (...) {
    Loguj("Błąd podczas wyciągania pozycji dokumentu o id: " + IntToStr(dokId));
    throw;
  }
}

// Setting Opcja3 to the sent status makes the order fail ZapytaniePotwierdzen's Opcja1 <> Opcja3
// filter until its status changes. Each order gets its own statement, and an empty map neither
// logs nor runs any statement.
void SklIntEksporter::ZapiszWyslaneStatusy(const MapaPotwierdzen& potwierdzenia) {
  if (!potwierdzenia.empty()) Loguj("Zapisuję wysłane statusy potwierdzeń zamówień");
  for (const auto& [DokId, P] : potwierdzenia)
    ModulWykazow->BazaDanych->ExecSQL("Update Dok SET Opcja3 = " + IntToStr(P.Status) +
                                      " WHERE DokId = " + IntToStr(DokId));
}
