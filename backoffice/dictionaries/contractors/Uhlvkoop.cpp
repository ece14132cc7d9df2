/*
 * Database operations on contractors and their ties to products. It looks up shops by number and
 * contractors by card code, compares tax numbers, lists and changes the products a supplier
 * delivers or a producer makes, and imposes suppliers on a shop's products. Listings fill a
 * TQelSetOfIntegers from the first column of a query. Changes run inside WTransakcji and skip
 * products already in the wanted state. They stamp each touched product as changed, and stamp the
 * contractor's change time only when something changed. Setting a supplier or a producer on
 * products can also raise the contractor's own flag.
 */
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Table number passed with each change registered for a contractor.
const int TabelaKontrahentow = 4;

std::string Id(int x) { return IntToStr(x); }

// Clears the set, then adds each non-null value from the first column; the result is the set's own
// count.
int CzytajIdy(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* zbior, const std::string& sql) {
  zbior->Clear();
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(sql); !Z.Koniec(); Z.Dalej()) {
    TMField* P = Z.Q.Fields()->GetFields(0);
    if (!P->GetIsNull()) zbior->Add(P->GetAsInteger());
  }
  return zbior->GetCount();
}

void OznaczTowar(THLVBazaDanych* b, int towId) {
  // Stamps both change times of the product.
  b->ExecSQL("update Towar set Zmiana = getdate(), ZmianaIstotna = getdate() where TowId = " + Id(towId));
}

bool CzyCentrala(TDmHLVWDWykazy* wykazy) {
  // Ile is required by the call and is not used here.
  int Ile;
  return wykazy->CzyCentralaSieci(Ile, false);
}

// The contractor's flag column, or -1 without a row.
int Flaga(THLVBazaDanych* b, const char* kolumna, int kontrId) {
  TZapytanieSlownika Z(b, true);
  if (!Z.CzyJestWiersz(std::string("select ") + kolumna + " from Kontrahent where KontrId = " + Id(kontrId)))
    return -1;
  return Z.Pole(kolumna)->GetAsInteger();
}

}  // namespace

bool CzyFlagaKontroliCentralnej(TDmHLVWDWykazy* wykazy, const std::string& flaga) {
  // Only these five flag names are known; any other name throws EHLVWDError carrying the name.
  static const std::pair<const char*, THLVZarzadzanieCentralne> Flagi[] = {
      {"ZarzDostK", THLVZarzadzanieCentralne::Dostawcy},
      {"ZarzOdbK", THLVZarzadzanieCentralne::Odbiorcy},
      {"ZarzTowK", THLVZarzadzanieCentralne::Towary},
      {"ZarzUzytK", THLVZarzadzanieCentralne::Uzytkownicy},
      {"ZarzZrDostK", THLVZarzadzanieCentralne::ZrodlaDostaw}};
  for (const auto& [Nazwa, Co] : Flagi)
    if (flaga == Nazwa) return HLVCzyZarzadzaCentrala(wykazy, Co);
  throw EHLVWDError(2029, flaga);
}

bool ZnajdzSklepONumerze(TDmHLVWDWykazy* wykazy, int nrSklepu, int pomijanySklepId, int& sklepId,
                         std::string& nazwa, std::string& nrObcySklepu, bool tylkoAktywni) {
  sklepId = -1;
  nazwa.clear();
  nrObcySklepu.clear();
  // The shop's contractor row plus the text of its description 92; Top 1 keeps the subquery to one
  // text.
  std::string Sql = "select S.SklepId, K.Nazwa,\r\n"
                    "(select Top 1 KO.Tekst from KontrOpis KO where KO.KontrId = K.KontrId and KO.Znaczenie = 92) "
                    "as NrObcySklepu\r\n"
                    "from Sklep S, Kontrahent K\r\n"
                    "where S.SklepId = K.KontrId and S.NrSklepu = " +
                    Id(nrSklepu) + "\r\n";
  if (pomijanySklepId >= 0) Sql += "and   S.SklepId <> " + Id(pomijanySklepId) + "\r\n";
  if (tylkoAktywni) Sql += "and K.Aktywny <> 0 \r\n";
  Sql += "order by S.SklepId";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // Ordered by SklepId, so of several shops with the number the lowest id is returned. With no
  // row, sklepId stays -1 and the result is false.
  if (!Z.CzyJestWiersz(Sql)) return false;
  sklepId = Z.Pole("SklepId")->GetAsInteger();
  nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
  nrObcySklepu = Trim(Z.Pole("NrObcySklepu")->GetAsString());
  return true;
}

int ZnajdzKontrahentaPoKodzieKarty(TDmHLVWDWykazy* wykazy, const std::string& kod, std::string& nazwa,
                                   bool& aktywny, bool& kartaAktywna, TDateTime& termWaznKarty, int& poziomRabatu,
                                   std::string& nrAnalityki, int pomijanyKontrId, bool tylkoAktywni) {
  nazwa.clear();
  // Defaults left when no contractor matches: active, card active, no expiry, level 0.
  aktywny = kartaAktywna = true;
  termWaznKarty = 0;
  poziomRabatu = 0;
  nrAnalityki.clear();
  // A code of zeros only normalises to nothing, and every contractor without
  // a card would match it.
  const std::string Kod = NormalizujKodKarty(kod);
  if (Kod.empty()) return -1;
  std::string Sql = "select KontrId, Nazwa, Aktywny, KartaAktywna, TermWaznKarty, PoziomRabatu, NrAnalityki\r\n"
                    "from Kontrahent\r\n"
                    "where KodKarty = " +
                    LiteralSQL(Kod) + "\r\n";
  // Leaves the given contractor out of the search.
  if (pomijanyKontrId >= 0) Sql += "and   Kontrid <> " + Id(pomijanyKontrId) + "\r\n";
  if (tylkoAktywni) Sql += "and   Aktywny <> 0\r\n";
  // Ordered by Aktywny and then by id, so when inactive contractors are included, a holder with
  // Aktywny 0 is found first.
  Sql += "order by Aktywny, KontrId";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  if (!Z.CzyJestWiersz(Sql)) return -1;
  nazwa = Trim(Z.Pole("Nazwa")->GetAsString());
  aktywny = Z.Pole("Aktywny")->GetAsInteger() != 0;
  kartaAktywna = Z.Pole("KartaAktywna")->GetAsInteger() != 0;
  termWaznKarty = AsDateTimeOr(Z.Pole("TermWaznKarty"), 0);
  poziomRabatu = Z.Pole("PoziomRabatu")->GetAsInteger();
  // Clamped to 0..9; e.g. 12 gives 9 and -3 gives 0.
  poziomRabatu = poziomRabatu < 0 ? 0 : poziomRabatu > 9 ? 9 : poziomRabatu;
  nrAnalityki = Trim(Z.Pole("NrAnalityki")->GetAsString());
  return Z.Pole("KontrId")->GetAsInteger();
}

int PorownajNIP(const std::string& a, const std::string& b) {
  // Only digits are compared, so "123-45-67" equals "1234567". The result is below, at or above 0,
  // like the underlying comparison.
  return AnsiCompareText(TxTools(a).DelAnyOtherChar("0123456789"), TxTools(b).DelAnyOtherChar("0123456789"));
}

int SpiszTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  return CzytajIdy(wykazy, zbior, "select TowId from Dostawca where KontrId = " + Id(kontrId));
}

int SpiszTowaryDostepneUDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  zbior->Clear();
  int Nr, Ile;
  // Nr and Ile are required by the call and are not used.
  bool Sklep = wykazy->CzySklepWSieci(Nr, Ile, false);
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(LinieSQL({"select TowId, CKU, BlokDostawcow,",
                          " (select KontrId from Dostawca where TowId = Towar.TowId and KontrId = " + Id(kontrId) +
                              ") as JestTowaremDostawcy",
                          "from Towar", "order by TowId"}));
       !Z.Koniec(); Z.Dalej()) {
    // The head office fixed the suppliers of this central product.
    if (Sklep && !Trim(Z.Pole("CKU")->GetAsString()).empty() && Z.Pole("BlokDostawcow")->GetAsInteger() != 0 &&
        Z.Pole("JestTowaremDostawcy")->GetIsNull())
      continue;
    // Every other product counts, including a central product whose supplier block is off.
    zbior->Add(Z.Pole("TowId")->GetAsInteger());
  }
  return zbior->GetCount();
}

void DodajTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // The current products are read first, so products this contractor already supplies get no
    // second row.
    TQelSetOfIntegers Jest(100);
    SpiszTowaryDostawcy(wykazy, kontrId, &Jest);
    bool Dodano = false;
    for (int I = 0; I < zbior->GetCount(); ++I) {
      int T = zbior->GetValues(I);
      if (Jest.Contains(T)) continue;
      // The new supplier row takes the product's CenaEw as its purchase price, with no discount.
      B->ExecSQL("insert into Dostawca (KontrId, TowId, CenaZak, RabatOdWart)\r\nselect " + Id(kontrId) + ", " +
                 Id(T) + ", CenaEw, 0.0\r\nfrom Towar where TowId = " + Id(T));
      OznaczTowar(B, T);
      Dodano = true;
    }
    // The contractor becomes a supplier only when the set is not empty, supplier management is not
    // central and its flag is 0. A missing row gives -1 and is left alone. Otherwise only the
    // change time is stamped, and only if rows were added.
    if (!zbior->GetIsEmpty() && !CzyFlagaKontroliCentralnej(wykazy, "ZarzDostK") &&
        Flaga(B, "Dostawca", kontrId) == 0) {
      B->ExecSQL("update Kontrahent set Dostawca = 1, Zmiana = getdate() where KontrId = " + Id(kontrId));
      // The change is registered only when the flag is raised here.
      B->RejestrujZmiane(305, "+D", TabelaKontrahentow, kontrId, -1, "");
    } else if (Dodano) {
      B->ExecSQL("update Kontrahent set Zmiana = getdate() where KontrId = " + Id(kontrId));
    }
  });
}

void UsunTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    TQelSetOfIntegers Jest(100);
    SpiszTowaryDostawcy(wykazy, kontrId, &Jest);
    bool Usunieto = false;
    for (int I = 0; I < zbior->GetCount(); ++I) {
      int T = zbior->GetValues(I);
      // Products this contractor doesn't supply are skipped, so the delete always hits a row.
      if (!Jest.Contains(T)) continue;
      B->ExecSQL("delete from Dostawca where KontrId = " + Id(kontrId) + " and TowId = " + Id(T));
      OznaczTowar(B, T);
      Usunieto = true;
    }
    // The contractor's change time is stamped only when a row was deleted.
    if (Usunieto) B->ExecSQL("update Kontrahent set Zmiana = getdate() where KontrId = " + Id(kontrId));
  });
}

int SpiszTowaryZBlokadaDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* wynik, TQelSetOfIntegers* zbior) {
  wynik->Clear();
  int Nr, Ile;
  // Outside a shop in a network the result stays empty.
  if (!wykazy->CzySklepWSieci(Nr, Ile, false)) return 0;
  // An empty set means nothing to check, while nullptr checks all products.
  if (zbior && zbior->GetIsEmpty()) return 0;
  std::string Sql =
      "/* Wyszukiwanie towarow z blokadami dostawcow */\r\n"
      "select TowId from Towar\r\n"
      "where CKU <> '' and BlokDostawcow <> 0\r\n";
  // A set of under 256 ids is also narrowed in SQL; a larger set is filtered only by the check in
  // the loop.
  if (zbior && zbior->GetCount() < 256) Sql += "and   TowId in (\r\n" + ListaLiczbNaTekst(zbior, 1, 16) + ")\r\n";
  Sql += "order by TowId";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) {
    int T = Z.Pole("TowId")->GetAsInteger();
    if (!zbior || zbior->Contains(T)) wynik->Add(T);
  }
  return wynik->GetCount();
}

int SpiszTowaryNarzuconegoDostawcy(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  // Products of the shop that have the supplier block on and this contractor among their imposed
  // suppliers.
  return CzytajIdy(wykazy, zbior,
                   LinieSQL({"select SND.TowId from SklepNarzDost SND, SklepFlagi SF",
                             "where SND.SklepId = SF.SklepId and SF.SklepId = " + Id(sklepId),
                             "and   SND.TowId = SF.TowId", "and   SF.BlokDostawcow <> 0",
                             "and   SND.KontrId = " + Id(kontrId)}));
}

void NarzucDostawceTowarom(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    TQelSetOfIntegers Flagi(100), Narzucone(100);
    // A product with a flag row in this shop has the block set there; any other product gets a new
    // row with only the supplier block on.
    CzytajIdy(wykazy, &Flagi, "select TowId from SklepFlagi where SklepId = " + Id(sklepId) + " order by SklepId, TowId");
    SpiszTowaryNarzuconegoDostawcy(sklepId, wykazy, kontrId, &Narzucone);
    for (int I = 0; I < zbior->GetCount(); ++I) {
      int T = zbior->GetValues(I);
      // Products already imposed are skipped, so a repeated call adds no second SklepNarzDost row.
      if (Narzucone.Contains(T)) continue;
      if (Flagi.Contains(T))
        B->ExecSQL("update SklepFlagi set BlokDostawcow = 1, Zmiana = getdate(), ZmianaIstotna = getdate()\r\n"
                   "where SklepId = " + Id(sklepId) + " and TowId = " + Id(T));
      else
        B->ExecSQL("insert into SklepFlagi (SklepId, TowId, BlokDostawcow, BlokCenyZak, BlokCenSp, BlokZmian, Zmiana, "
                   "ZmianaIstotna, ZmianaTylkoCen)\r\nvalues (" +
                   Id(sklepId) + ", " + Id(T) + ", 1, 0, 0, 0, getdate(), getdate(), getdate())");
      // Records this contractor as imposed on the product in that shop.
      B->ExecSQL("insert into SklepNarzDost (SklepId, TowId, KontrId)\r\nvalues (" + Id(sklepId) + ", " + Id(T) +
                 ", " + Id(kontrId) + ")");
      OznaczTowar(B, T);
    }
  });
}

void UsunNarzuconegoDostawce(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior,
                             bool zdejmijBlokade) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    TQelSetOfIntegers Narzucone(100);
    SpiszTowaryNarzuconegoDostawcy(sklepId, wykazy, kontrId, &Narzucone);
    for (int I = 0; I < zbior->GetCount(); ++I) {
      int T = zbior->GetValues(I);
      // Products without this contractor imposed are skipped and not stamped.
      if (!Narzucone.Contains(T)) continue;
      B->ExecSQL(LinieSQL({"delete from SklepNarzDost", "where SklepId = " + Id(sklepId), "and   TowId = " + Id(T),
                           "and   KontrId = " + Id(kontrId)}));
      // The block is lifted only when no imposed supplier is left for the product, so other
      // imposed suppliers keep it on. It runs after the delete, so this contractor no longer
      // counts.
      if (zdejmijBlokade)
        B->ExecSQL(LinieSQL({"update SklepFlagi set BlokDostawcow = 0", "where SklepId = " + Id(sklepId),
                             "and   TowId = " + Id(T), "and   not exists", "(select KontrId from SklepNarzDost",
                             " where SklepId = " + Id(sklepId), " and   TowId = " + Id(T) + ")"}));
      // The shop's flag row is stamped even when the block stays on.
      B->ExecSQL("update SklepFlagi set Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere SklepId = " +
                 Id(sklepId) + " and TowId = " + Id(T));
      OznaczTowar(B, T);
    }
  });
}

int SpiszTowaryDostawcyWSklepie(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  // Products of the shop whose supply row points to the shop's contractor mapped to kontrId.
  return CzytajIdy(wykazy, zbior,
                   LinieSQL({"select ST.TowId from SklepTowar ST, SklepDost SD, SklepKontr SK",
                             "where ST.SklepId = " + Id(sklepId), "and   SD.SklepId = " + Id(sklepId),
                             "and   SK.SklepId = " + Id(sklepId), "and   ST.SklepTowId = SD.SklepTowId",
                             "and   SD.SklepKontrId = SK.SklepKontrId", "and   SK.KontrId = " + Id(kontrId)}));
}

int SpiszTowaryDostawcyWSklepach(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  // The same join as above, over every shop.
  return CzytajIdy(wykazy, zbior,
                   LinieSQL({"select ST.TowId from SklepTowar ST, SklepDost SD, SklepKontr SK",
                             "where ST.SklepId = SD.SklepId and ST.SklepTowId = SD.SklepTowId",
                             "and   SD.SklepId = SK.SklepId and SD.SklepKontrId = SK.SklepKontrId",
                             "and   SK.KontrId = " + Id(kontrId)}));
}

void OznaczJakoProducenta(TDmHLVWDWykazy* wykazy, int kontrId) {
  // A negative id does nothing.
  if (kontrId < 0) return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // A contractor already a producer, or one without a row, is neither written nor registered.
    if (Flaga(B, "Producent", kontrId) != 0) return;
    B->ExecSQL("update Kontrahent set Producent = 1, Zmiana = getdate() where KontrId = " + Id(kontrId));
    B->RejestrujZmiane(305, "+P", TabelaKontrahentow, kontrId, -1, "");
  });
}

int SpiszTowaryProducenta(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior, bool* jestProducentem) {
  // A negative id gives an empty set, 0, and false in the flag.
  if (jestProducentem) *jestProducentem = false;
  if (kontrId < 0) {
    zbior->Clear();
    return 0;
  }
  int Ile = CzytajIdy(wykazy, zbior, "select TowId from Towar where Producent = " + Id(kontrId));
  // Only a flag above 0 counts; a missing row gives -1 and so false.
  if (jestProducentem) *jestProducentem = Flaga(wykazy->BazaDanych, "Producent", kontrId) > 0;
  return Ile;
}

namespace {

// Sets or clears the producer of the set's products; true when any changed.
bool ZmienProducenta(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior, bool ustaw) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  bool Centrala = CzyCentrala(wykazy);
  TQelSetOfIntegers Ma(100);
  SpiszTowaryProducenta(wykazy, kontrId, &Ma, nullptr);
  bool Zmiana = false;
  for (int I = 0; I < zbior->GetCount(); ++I) {
    int T = zbior->GetValues(I);
    // Skips products already in the wanted state. When setting, these are the products of this
    // producer; when clearing, the products not of it, so other producers are never cleared.
    if (Ma.Contains(T) == ustaw) continue;
    B->ExecSQL("update Towar set Producent = " + (ustaw ? Id(kontrId) : std::string("null")) +
               ", Zmiana = getdate(), ZmianaIstotna = getdate() where TowId = " + Id(T));
    // Every shop receives the product again.
    if (Centrala)
      B->ExecSQL("update SklepFlagi set Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere TowId = " + Id(T));
    Zmiana = true;
  }
  return Zmiana;
}

}  // namespace

void UstawProducentaTowarom(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // Zmiana becomes true when a product changed, or when the contractor's flag is 0 and must be
    // raised.
    bool Zmiana = ZmienProducenta(wykazy, kontrId, zbior, true);
    bool Byl = true;
    if (!zbior->GetIsEmpty()) {
      int F = Flaga(B, "Producent", kontrId);
      if (F == 0) {
        Byl = false;
        Zmiana = true;
      }
    }
    if (!Zmiana) return;
    // The flag is written even when it was already set, so that the change time is stamped.
    B->ExecSQL("update Kontrahent set Producent = 1, Zmiana = getdate() where KontrId = " + Id(kontrId));
    // Only a flag raised from 0 is registered.
    if (!Byl) B->RejestrujZmiane(305, "+P", TabelaKontrahentow, kontrId, -1, "");
  });
}

void UsunProducentaTowarom(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    // Clearing products never clears the contractor's producer flag.
    if (ZmienProducenta(wykazy, kontrId, zbior, false))
      B->ExecSQL("update Kontrahent set Zmiana = getdate() where KontrId = " + Id(kontrId));
  });
}

bool CzySaRegulyLPS(TDmHLVWDWykazy* wykazy) {
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // True when any configuration row's group begins with the LPS rules prefix.
  return Z.CzyJestWiersz("SELECT TOP 1 ParNazwa FROM Konfig WHERE ParGrupa LIKE 'LPS_RulesConfiguration%'");
}
