/*
 * Implements TYqPLDatabase, the loyalty engine's adapter over the shops' copies of documents and
 * till receipts. readCustomers hands a customer query to the base's WczytajKlientow. Customers
 * passed to Dopisany are indexed in FCardIndex, which both card lookups search and clearCustomers
 * empties along with the base's list. readSales gathers document headers into a map, then walks
 * the ordered item rows to build one source receipt per document, then reads till receipts with
 * one item query each. Sale ids built by IdSprzedazy are split back by PodzielIdSprzedazy to
 * produce the point insert and delete statements.
 */
#include "loyalty/Sysyqdb.h"

#include <cmath>
#include <map>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Uhlvpowp.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelfield.h"
#include "loyalty/Errors.h"
#include "loyalty/Kutil.h"
#include "loyalty/Srcrecpt.h"
#include "loyalty/Tarrecpt.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Separators placed between concatenated SQL fragments, so that adjacent words from two fragments
// cannot run together.
const char* const LF_CR = "\n\r";
const char* const CR_LF = "\r\n";

// Concatenates kind, shop and key, so IdSprzedazy("DOK_", 3, 15) gives "DOK_3_15";
// WstawieniePunktow and UsuniecieSprzedazy split such ids back with PodzielIdSprzedazy.
std::string IdSprzedazy(const char* rodzaj, int sklep, int klucz) {
  return std::string(rodzaj) + std::to_string(sklep) + "_" + std::to_string(klucz);
}

}  // namespace

// ---------------------------------------------------------------- customers

void TYqPLDatabase::readCustomers() {
  // For each active contractor the query returns id, card code and Rezerwa1. It also returns the
  // KontrOpis texts with Znaczenie 6 and 8 as KartaMatka and PunktyPocz, and a count of KontrOpis
  // rows with Znaczenie 10000 to 19999 as IloscZmianWKartach.
  WczytajKlientow(std::string("select K.KontrId, K.KodKarty, K.Rezerwa1, (select Tekst from KontrOpis KO where "
                              "KO.KontrId = K.KontrId and Znaczenie = 6) as KartaMatka") +
                  LF_CR + ", (select Tekst from KontrOpis KO Where KO.KontrId = K.KontrId and Znaczenie = 8) as PunktyPocz" +
                  LF_CR +
                  ", (select count(*) from KontrOpis KO where KO.KontrId = K.KontrId and Znaczenie >= 10000 and "
                  "Znaczenie <= 19999) as IloscZmianWKartach" +
                  CR_LF + "from Kontrahent K where Aktywny <> 0");
}

// Each customer is indexed under two keys; when two customers share a key, the one added later
// replaces the earlier.
void TYqPLDatabase::Dopisany(THlvCustomerRec* customer) {
  FCardIndex[customer->KodKarty] = customer;
  // A stored 000123 is found by the 123 the sales carry.
  FCardIndex[UsunZeraWiodace(customer->KodKarty)] = customer;
}

// The index holds raw pointers to customer records, so it is emptied together with the base's
// customers rather than left pointing at them.
void TYqPLDatabase::clearCustomers() {
  FCardIndex.clear();
  THlvPLDatabaseBase::clearCustomers();
}

// The lookup needs an exact key, either the stored code or the code without leading zeros. On a
// miss it throws when raise is set, or returns -1 and leaves cardDate untouched.
int TYqPLDatabase::readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) {
  auto K = FCardIndex.find(code);
  if (K == FCardIndex.end()) {
    if (raise)
      throw ELPSItemNotFound("Nie znaleziono klienta o kodzie karty " + code, "TYqPLDatabase::readKontrIdByCardNo()");
    return -1;
  }
  cardDate = K->second->DataOstZmKarty;
  return K->second->KontrId;
}

// The result is -1 if the code is unknown, if its customer has no KartaMatka, or if that mother
// code is not in the index. cardDate is taken from the mother card's customer and is set only on
// success.
int TYqPLDatabase::readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) {
  auto K = FCardIndex.find(code);
  if (K == FCardIndex.end() || K->second->KartaMatka.empty()) return -1;
  auto M = FCardIndex.find(K->second->KartaMatka);
  if (M == FCardIndex.end()) return -1;
  cardDate = M->second->DataOstZmKarty;
  return M->second->KontrId;
}

// ---------------------------------------------------------------- sales

void TYqPLDatabase::readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) {
  const TDateTime Init = readInitDate();
  // An init date with a zero day part counts as unset. Reads start after Init only when it is set
  // and later than from, e.g. Init 45000.5 and from 44990 give SD.Data > 45000.5.
  const bool OdInit = std::trunc(Init) > 0 && Init > from;
  // Both the header query and the item query use these conditions, so they cover the same
  // documents. The NOT EXISTS skips documents that already have a SklepDokPunkty row for the same
  // shop.
  const std::string Warunki = std::string("and ((SD.TypDok = 21 and SD.Opcja3 <> 1)") + CR_LF +
                              " or (SD.TypDok = 8 and SD.Opcja1 <> 4))" + LF_CR + "and STD.Znaczenie=33" + LF_CR +
                              (OdInit ? " AND SD.Data > " + DataSQL9(Init) : " AND SD.Data >= " + DataSQL9(from)) +
                              " and Not exists (select SklepDokId from SklepDokPunkty SDP where SDP.SklepId = "
                              "SD.SklepId and SDP.SklepDokId = SD.SklepDokId)" +
                              CR_LF;
  UstawProgressTekst1(progress, "Wczytywanie paragonów VavaRare/TORSK");
  // Headers are keyed by (shop, document id) so that each item row can find its document.
  std::map<THlvLoyalTwoInt, THlvLoyalDok> Naglowki;
  TZapytanie Q(Baza(), std::string("/*Wczytanie naglowkow par. VavaRare*/") + LF_CR +
                           "select SD.Param3, SD.SklepId, SD.SklepDokId, SD.TypDok, SD.Data, STD.Tekst, (SD.Netto + "
                           "SD.Podatek) as Brutto, SD.Kwota1 - SD.Kwota2 as WartOpak " +
                           LF_CR + "from SklepDok SD, SklepTekstDok STD " + LF_CR +
                           "where SD.Aktywny=1 and SD.SklepId=STD.SklepId and SD.SklepDokId=STD.SklepDokId" + LF_CR +
                           Warunki + " order by SD.SklepId, SD.SklepDokId, SD.KolejnyWDniu");
  int Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    PostepWiersza(progress, Licznik, 1000);
    // Documents for which NaglowekDokumentu returns nothing get no header, and their item rows are
    // skipped below; a repeated key keeps the last header read.
    if (auto Naglowek = NaglowekDokumentu(Q, Init))
      Naglowki.insert_or_assign(THlvLoyalTwoInt(Q.Liczba("SklepId"), Q.Liczba("SklepDokId")), *Naglowek);
  }

  UstawProgressTekst1(progress, "Wczytywanie pozycji paragonów VavaRare/TORSK");
  UstawProgressTekst2(progress, "0");
  Q.Ustaw(std::string("/*Wczytanie pozycji par. VavaRare*/") + LF_CR + "select SD.SklepId, SD.SklepDokId " + LF_CR +
          ", ST.TowId, PD.IloscPlus, PD.TypTowaru" + CR_LF +
          ", (select Top 1 AsId from Towar where TowId = ST.TowId) as AsId " +
          ", ROUND((CASE WHEN PD.Stawka>0 THEN round(PD.Wartosc*(1.0+(PD.Stawka/10000.0)),2) ELSE PD.Wartosc END),2) "
          "AS WartoscBr" +
          CR_LF + "from SklepDok SD, SklepTekstDok STD, SklepPozDok PD " + LF_CR +
          "join SklepTowar ST on (PD.SklepId = ST.SklepId and PD.SklepTowId = ST.SklepTowId)" + LF_CR +
          "where SD.Aktywny=1 and SD.SklepId=STD.SklepId and SD.SklepDokId=STD.SklepDokId" + LF_CR +
          "and PD.SklepDokId = SD.SklepDokId and PD.SklepId = SD.SklepId" + CR_LF + Warunki +
          " order by SD.SklepId, SD.SklepDokId, SD.KolejnyWDniu, PD.Kolejnosc");
  THlvPLSourceReceipt P;
  THlvLoyalTwoInt Biezacy(-1, -1);
  const THlvLoyalDok* Naglowek = nullptr;
  double Znak = 1;
  // Passes on the current receipt only if it has items, so a document without a kept header never
  // reaches the customer buffer.
  auto Oddaj = [&] {
    if (P.getItemCount() > 0) customers->addSourceReceipt(P.getCustomerCode(), &P, true);
  };
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    PostepWiersza(progress, Licznik, 10000);
    const THlvLoyalTwoInt Dok(Q.Liczba("SklepId"), Q.Liczba("SklepDokId"));
    // Rows come ordered by shop and document, so any change of key means the previous document is
    // complete. Only operator< is used to test for inequality.
    if (Dok < Biezacy || Biezacy < Dok) {
      Oddaj();
      P.clear();
      Biezacy = Dok;
      auto H = Naglowki.find(Dok);
      Naglowek = H == Naglowki.end() ? nullptr : &H->second;
      // The value ZacznijParagonDokumentu returns is kept in Znak and passed with every item of
      // that document.
      if (Naglowek) Znak = ZacznijParagonDokumentu(P, *Naglowek, IdSprzedazy("DOK_", Dok.first, Dok.second));
    }
    if (Naglowek) DodajPozycjeDokumentu(P, Q, Znak);
  }
  // Flushes the last document, because no change of key follows it.
  Oddaj();
  Naglowki.clear();

  UstawProgressTekst1(progress, "Wczytywanie paragonów kas fiskalnych");
  // Till receipts are read only if they carry a card code, have TypPar 0 or 1, and have no
  // SklepParPunkty row for the same shop and id.
  Q.Ustaw(std::string("select SP.SklepId, SP.SklepParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr ") + LF_CR +
          "from SklepParagon SP" + LF_CR + "where Aktywny=1" + LF_CR + "and KodKarty <> ''" + LF_CR +
          "and TypPar in (0, 1)" + LF_CR + " and DataCzas >= " + DataSQL9(OdInit ? Init : from) +
          " and SklepParId not in (select SklepParId from SklepParPunkty SPP where SPP.SklepId = SP.SklepId)" + LF_CR);
  TZapytanie Pozycje(Baza(), "");
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    const TDateTime Data = Q.Data("DataCzas");
    // The SQL bound is >=, so this test makes the start exclusive at Init, matching the document
    // query when OdInit holds.
    if (Data > Init) {
      const int Sklep = Q.Liczba("SklepId"), Id = Q.Liczba("SklepParId");
      // The code is stripped of leading zeros, matching the second key form Dopisany stores.
      const std::string Karta = UsunZeraWiodace(Q.Tekst("KodKarty"));
      P.clear();
      P.setCustomerCode(Karta);
      P.setReceiptId(IdSprzedazy("PAR_", Sklep, Id));
      P.setReceiptDate(Data);
      P.setReceiptValue(Q.Kwota("Brutto"));
      P.setPackageValue(Q.Kwota("OpakWyd") - Q.Kwota("OpakZwr"));
      // One item query per till receipt, narrowed by both receipt id and shop, because ids are
      // only unique within a shop.
      Pozycje.Ustaw(std::string("select ST.TowId, ST.TypTowaru, Ilosc, WartoscBrutto ") +
                    ", (select Top 1 AsId from Towar where TowId = ST.TowId) as AsId " + " from SklepPozPar PP " +
                    "join SklepTowar ST on (PP.SklepId = ST.SklepId and PP.SklepTowId = ST.SklepTowId)" + LF_CR +
                    "where PP.SklepParId = " + std::to_string(Id) + " and PP.SklepId = " + std::to_string(Sklep));
      for (Pozycje.Otworz(); !Pozycje.Koniec(); Pozycje.Dalej())
        P.addItem(Pozycje.Liczba("TowId"), Pozycje.Kwota("Ilosc"), Pozycje.Liczba("AsId"),
                  Pozycje.Kwota("WartoscBrutto"), Pozycje.Liczba("TypTowaru") == 1);
      // Unlike documents, a till receipt is passed on even when it has no items.
      customers->addSourceReceipt(Karta, &P, true);
    }
    PostepWiersza(progress, Licznik, 1000);
  }
}

// ---------------------------------------------------------------- points

std::string TYqPLDatabase::buildPointsInsert(const std::string& kind, int shop, int sale, int type, TDateTime when,
                                             double points) {
  // The kind picks the table, and every row gets Gdzie 1. For example, ("PAR", 3, 15, 2, when,
  // 12.5) inserts shop 3, receipt 15, Typ 2, Gdzie 1, the DataSQL9 date, and 12.5 formatted by
  // ToDBField(1, 4).
  std::string T;
  if (kind == "DOK")
    T = "insert into SklepDokPunkty (SklepId, SklepDokId, Typ, Gdzie, Kiedy, Kwota )";
  else if (kind == "PAR")
    T = "insert into SklepParPunkty (SklepId, SklepParId, Typ, Gdzie, Kiedy, Kwota )";
  else
    return "";
  return T + LF_CR + "values (" + std::to_string(shop) + ", " + std::to_string(sale) + ", " + std::to_string(type) +
         ", 1, " + DataSQL9(when) + ", " + TfTools(points).ToDBField(1, 4) + ")";
}

std::string TYqPLDatabase::WstawieniePunktow(const std::string& saleId, int rule, TDateTime day, double points) {
  std::string Rodzaj;
  int Sklep, Klucz;
  PodzielIdSprzedazy(saleId, Rodzaj, Sklep, Klucz);
  // The rule number is stored as Typ. An unknown kind yields an empty statement here, whereas
  // UsuniecieSprzedazy throws.
  return buildPointsInsert(Rodzaj, Sklep, Klucz, rule, day, points);
}

std::string TYqPLDatabase::UsuniecieSprzedazy(const std::string& saleId) {
  std::string Rodzaj;
  int Sklep, Klucz;
  PodzielIdSprzedazy(saleId, Rodzaj, Sklep, Klucz);
  // For an id split into kind PAR, shop 3 and key 15, this gives "delete from SklepParPunkty where
  // SklepParId = 15 and SklepId = 3".
  const std::string Reszta = std::to_string(Klucz) + " and SklepId = " + std::to_string(Sklep);
  if (Rodzaj == "DOK") return "delete from SklepDokPunkty where SklepDokId = " + Reszta;
  if (Rodzaj == "PAR") return "delete from SklepParPunkty where SklepParId = " + Reszta;
  throw ELPSError("Nieprawidłowy identyfikator sprzedaży: " + saleId, "TYqPLDatabase::UsuniecieSprzedazy()");
}

void TYqPLDatabase::readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points, TDateTime from,
                                        TDateTime to) {
  // The container is emptied first, then filled from documents and from till receipts.
  points->clear();
  std::string Sql = std::string("/* Szukanie transakcji Zedovezoz/TORSK dla wybranej karty */") + LF_CR +
                    "select SDP.*, STD.Tekst, SD.Data, SD.Param3" + LF_CR +
                    "from SklepDokPunkty SDP join SklepDok SD on (SDP.SklepId = SD.SklepId and SDP.SklepDokId = "
                    "SD.SklepDokId)" +
                    LF_CR + "join SklepTekstDok STD on (STD.SklepId = SD.SklepId and STD.SklepDokId = SD.SklepDokId)" +
                    LF_CR + "where ((SD.TypDok = 21 and SD.Opcja3 <> 1)" + CR_LF +
                    " or (SD.TypDok = 8 and SD.Opcja1 <> 4))" + LF_CR + "and STD.Znaczenie=33" + LF_CR;
  // A zero day part leaves that side open. The upper bound is the start of the day after to, so
  // all of day to is included; a to of 45000.7 gives SD.Data < 45001.
  if (std::trunc(from) != 0) Sql += "and SD.Data >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and SD.Data <" + DataDoSQL(std::trunc(to) + 1);
  // The code is quoted as a literal: it is typed into the contractor card.
  Sql += " and STD.Tekst Like " + TxTools("%" + customerCode + "%").ToDBField();
  TZapytanie Q(Baza(), Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    std::string K1, K2;
    int L;
    TDateTime D;
    // LIKE only narrows the rows. The card code parsed from the text is compared without leading
    // zeros, so a search for 123 that matched text holding 1234 is dropped here.
    OdczytajPowiazanieParagonu(Q.Tekst("Tekst"), K1, K2, L, D);
    if (UsunZeraWiodace(K2) != customerCode) continue;
    // The time is the document's day plus Param3 seconds converted by SekundyNaCzas.
    THlvPLTargetReceipt R(IdSprzedazy("DOK_", Q.Liczba("SklepId"), Q.Liczba("SklepDokId")), customerCode,
                          std::trunc(Q.Data("Data")) + SekundyNaCzas(Q.Liczba("Param3")));
    // Each SklepDokPunkty row is passed as its own receipt with point type "0" and its Typ as rule
    // id; rows of one sale share the sale id.
    R.addPointValue(Q.Kwota("Kwota"), "0", std::to_string(Q.Liczba("Typ")));
    points->addReceipt(&R);
  }
  Sql = std::string("/* Szukanie transakcji z kas dla wybranej karty */") + LF_CR +
        "select SPP.SklepId, SPP.SklepParId, SP.DataCzas, SP.KodKarty, SPP.Kwota, SPP.Typ" + LF_CR +
        "from SklepParPunkty SPP join SklepParagon SP on (SPP.SklepId = SP.SklepId and SPP.SklepParId = "
        "SP.SklepParId)" +
        LF_CR + "where KodKarty = " + TxTools(customerCode).ToDBField() + LF_CR + "and TypPar in (0, 1)" + LF_CR;
  if (std::trunc(from) != 0) Sql += "and SP.DataCzas >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and SP.DataCzas <" + DataDoSQL(std::trunc(to) + 1);
  Q.Ustaw(Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    // The SQL matches KodKarty exactly; this test also drops a stored code that differs from
    // customerCode once its leading zeros are removed.
    if (UsunZeraWiodace(Q.Tekst("KodKarty")) != customerCode) continue;
    THlvPLTargetReceipt R(IdSprzedazy("PAR_", Q.Liczba("SklepId"), Q.Liczba("SklepParId")), customerCode,
                          Q.Data("DataCzas"));
    R.addPointValue(Q.Kwota("Kwota"), "0", std::to_string(Q.Liczba("Typ")));
    points->addReceipt(&R);
  }
}

void TYqPLDatabase::deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool allPlaces) {
  // PostgreSQL wants the word FROM after DELETE; the other engines take the
  // statement as it stands.
  const std::string Usun = Baza()->GetRodzajBazyDanych() == rbdPostgreSQL ? "delete from " : "delete ";
  // Returns the date bounds, the optional Gdzie filter, and the ")" that closes the EXISTS
  // subquery each statement opens. The bounds are read as in readPointsDocuments.
  auto Reszta = [&](const std::string& Kolumna, const std::string& Tabela) {
    std::string T;
    if (std::trunc(from) > 0) T += "and " + Kolumna + " >= " + DataSQL9(from) + CR_LF;
    if (std::trunc(to) > 0) T += "and " + Kolumna + " < " + DataSQL9(std::trunc(to) + 1) + CR_LF;
    if (!allPlaces) T += "and " + Tabela + ".Gdzie = 1" + CR_LF;
    return T + ")";
  };
  UstawProgressTekst2(progress, "Usuwanie punktów z par. VavaRare/TORSK");
  // Deletes a point row when its document's date falls within the period.
  Baza()->ExecSQL(Usun + "SklepDokPunkty where exists (select D.SklepDokId from SklepDok D where " + CR_LF +
                  "D.SklepDokId = SklepDokPunkty.SklepDokId and D.SklepId = SklepDokPunkty.SklepId" + CR_LF +
                  Reszta("D.Data", "SklepDokPunkty"));
  UstawProgressTekst2(progress, "Usuwanie punktów z par. kas fiskalnych");
  Baza()->ExecSQL(Usun + "SklepParPunkty where exists (select P.SklepParId from SklepParagon P where " + CR_LF +
                  "P.SklepParId = SklepParPunkty.SklepParId and P.SklepId = SklepParPunkty.SklepId" + CR_LF +
                  Reszta("P.DataCzas", "SklepParPunkty"));
}

// ---------------------------------------------------------------- products

bool TYqPLDatabase::getProductInfo(int productId, std::string& name, double& grossPrice) {
  // A failed lookup leaves the name empty; grossPrice is written only on success.
  name.clear();
  THLVBuforTowarow* B = FListsModule->BuforTowarow.Utworzony();
  THLVBlokadaBufora Blokada;
  try {
    // A product that cannot be located makes the result false.
    Blokada = B->ZablokujNaTowarze(productId);
  } catch (const std::exception&) {
    return false;
  }
  bool Wynik = false;
  try {
    name = B->Pole("Nazwa")->GetAsString();
    // Gross price equals CenaDet × (1 + rate / 100), with the rate from StawkaVatWProcentach of
    // the truncated Stawka; for example, 10 at 23 percent gives 12.3.
    grossPrice = B->Pole("CenaDet")->GetAsFloat() *
                 (1 + StawkaVatWProcentach(static_cast<int>(B->Pole("Stawka")->GetAsFloat())) * 0.01);
    Wynik = true;
  } catch (const std::exception&) {
    Wynik = false;
  }
  return Wynik;
}
