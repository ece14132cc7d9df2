/*
 * Supplies the back-office adapter's own statements over two kinds of sale: documents (kind DOK,
 * tables Dok and DokPunkty) and till receipts (kind PAR, tables Paragon and ParPunkty). Sale ids
 * are built as kind_key and split again by PodzielIdSprzedazy to choose the points table.
 * readSales passes sales after the start date that have no points rows to the customer buffer, and
 * readPointsDocuments reads a card's stored points back. The card look-ups search the list
 * readCustomers fills and compare codes without their leading zeros.
 */
#include "loyalty/Syshlvdb.h"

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

// Line breaks put between SQL clauses, in either order.
const char* const LF_CR = "\n\r";
const char* const CR_LF = "\r\n";

}  // namespace

// ---------------------------------------------------------------- points

std::string THlvPLDatabase::buildPointsInsert(const std::string& kind, int key, int ruleNumber, TDateTime day,
                                              double points) {
  std::string T;
  if (kind == "DOK")
    T = "insert into DokPunkty (DokId, Typ, Kiedy, Kwota )";
  else if (kind == "PAR")
    T = "insert into ParPunkty (ParId, Typ, Kiedy, Kwota )";
  else
    return "";
  return T + LF_CR + "values (" + std::to_string(key) + ", " + std::to_string(ruleNumber) + ", " + DataSQL9(day) +
         ", " + TfTools(points).ToDBField(1, 4) + ")";
}

std::string THlvPLDatabase::WstawieniePunktow(const std::string& saleId, int rule, TDateTime day, double points) {
  std::string Rodzaj;
  int Klucz;
  // PodzielIdSprzedazy raises ELPSError for an id without a kind and a key, before any SQL is
  // built.
  PodzielIdSprzedazy(saleId, Rodzaj, Klucz);
  return buildPointsInsert(Rodzaj, Klucz, rule, day, points);
}

std::string THlvPLDatabase::UsuniecieSprzedazy(const std::string& saleId) {
  std::string Rodzaj;
  int Klucz;
  PodzielIdSprzedazy(saleId, Rodzaj, Klucz);
  if (Rodzaj == "DOK") return "delete from DokPunkty where DokId = " + std::to_string(Klucz);
  if (Rodzaj == "PAR") return "delete from ParPunkty where ParId = " + std::to_string(Klucz);
  // Unlike buildPointsInsert, an unknown kind raises instead of answering empty text.
  throw ELPSError("Nieprawidłowy identyfikator sprzedaży: " + saleId, "THlvPLDatabase::UsuniecieSprzedazy()");
}

void THlvPLDatabase::readPointsDocuments(std::string customerCode, ILPSTargetReceiptContainer* points,
                                         TDateTime from, TDateTime to) {
  // The container is emptied first, so it holds only this card's points.
  points->clear();
  // Document points join Dok with its receipt-link text (Znaczenie 33) for kind 21 and kind 8
  // documents, the same kinds readSales takes.
  std::string Sql = std::string("/* Szukanie transakcji Zedovezoz/TORSK dla wybranej karty */") + LF_CR +
                    "select DokPunkty.*, TekstDok.Tekst, Dok.Data, Dok.Param3" + LF_CR +
                    "from DokPunkty join Dok on (DokPunkty.DokId = Dok.DokId)" + LF_CR +
                    "join TekstDok on (TekstDok.DokId = Dok.Dokid)" + LF_CR +
                    "where ((Dok.TypDok = 21 and Dok.Opcja3 <> 1) " + CR_LF + "or (Dok.TypDok = 8 and Dok.Opcja1 <> 4))" +
                    LF_CR + "and TekstDok.Znaczenie = 33" + LF_CR;
  // A zero from or to leaves that side open; to includes its whole day by testing below the next
  // day.
  if (std::trunc(from) != 0) Sql += "and Dok.Data >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and Dok.Data <" + DataDoSQL(std::trunc(to) + 1);
  // The code is quoted as a literal: it is typed into the contractor card.
  Sql += " and TekstDok.Tekst Like " + TxTools("%" + customerCode + "%").ToDBField();
  TZapytanie Q(Baza(), Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    std::string K1, K2;
    int L;
    TDateTime D;
    OdczytajPowiazanieParagonu(Q.Tekst("Tekst"), K1, K2, L, D);
    if (UsunZeraWiodace(K2) != customerCode) continue;
    THlvPLTargetReceipt R("DOK_" + std::to_string(Q.Liczba("DokId")), customerCode,
                          std::trunc(Q.Data("Data")) + SekundyNaCzas(Q.Liczba("Param3")));
    // Each points row becomes a receipt with one value, with Typ as its rule.
    R.addPointValue(Q.Kwota("Kwota"), "0", std::to_string(Q.Liczba("Typ")));
    points->addReceipt(&R);
  }
  Sql = std::string("/* Szukanie transakcji z kas dla wybranej karty */") + LF_CR +
        "select ParPunkty.ParId, Paragon.DataCzas, Paragon.KodKarty, ParPunkty.Kwota, ParPunkty.Typ" + LF_CR +
        "from ParPunkty join Paragon on (ParPunkty.ParId = Paragon.ParId)" + LF_CR +
        "where KodKarty = " + TxTools(customerCode).ToDBField() + LF_CR + "and TypPar in (0, 1)" + LF_CR;
  if (std::trunc(from) != 0) Sql += "and Paragon.DataCzas >=" + DataDoSQL(from) + LF_CR;
  if (std::trunc(to) != 0) Sql += "and Paragon.DataCzas <" + DataDoSQL(std::trunc(to) + 1);
  // The same query object is reused; Ustaw closes it before loading the new statement.
  Q.Ustaw(Sql);
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    // Till receipts are matched on KodKarty in SQL and again after the leading zeros are dropped.
    if (UsunZeraWiodace(Q.Tekst("KodKarty")) != customerCode) continue;
    THlvPLTargetReceipt R("PAR_" + std::to_string(Q.Liczba("ParId")), customerCode, Q.Data("DataCzas"));
    R.addPointValue(Q.Kwota("Kwota"), "0", std::to_string(Q.Liczba("Typ")));
    points->addReceipt(&R);
  }
}

void THlvPLDatabase::deletePointsInPeriod(TFmHLVProgress* progress, TDateTime from, TDateTime to, bool) {
  // PostgreSQL wants the word FROM after DELETE; the other engines take the
  // statement as it stands.
  const std::string Usun = Baza()->GetRodzajBazyDanych() == rbdPostgreSQL ? "delete from " : "delete ";
  // Builds the date conditions and the ")" closing the exists subquery; with both dates zero only
  // ")" is left and every points row with a matching sale is deleted.
  auto Zakres = [&](const std::string& Kolumna) {
    std::string T;
    if (std::trunc(from) > 0) T += "and " + Kolumna + " >= " + DataSQL9(from) + CR_LF;
    if (std::trunc(to) > 0) T += "and " + Kolumna + " < " + DataSQL9(std::trunc(to) + 1) + CR_LF;
    return T + ")";
  };
  UstawProgressTekst2(progress, "Usuwanie punktów z par. VavaRare/TORSK");
  // Document points go first, then till receipt points, as two statements with no transaction of
  // their own here.
  Baza()->ExecSQL(Usun + "DokPunkty where exists (select D.DokId from Dok D where " + CR_LF +
                  "D.DokId = DokPunkty.DokId" + CR_LF + Zakres("D.Data"));
  UstawProgressTekst2(progress, "Usuwanie punktów z par. kas fiskalnych");
  Baza()->ExecSQL(Usun + "ParPunkty where exists (select P.ParId from Paragon P where " + CR_LF +
                  "P.ParId = ParPunkty.ParId" + CR_LF + Zakres("P.DataCzas"));
}

// ---------------------------------------------------------------- customers and sales

void THlvPLDatabase::readCustomers() {
  // KartaMatka, PunktyPocz and the card-history count come from KontrOpis rows of meaning 6, 8 and
  // 10000 to 19999; only active contractors are read.
  WczytajKlientow(std::string("select K.KontrId, K.KodKarty, K.Rezerwa1, (select Tekst from KontrOpis KO where "
                                    "KO.KontrId = K.KontrId and Znaczenie = 6) as KartaMatka ") +
                           CR_LF +
                           ", (select Tekst from KontrOpis KO Where KO.KontrId = K.KontrId and Znaczenie = 8) as "
                           "PunktyPocz " +
                           CR_LF +
                           ", (select count(*) from KontrOpis KO where KO.KontrId = K.KontrId and Znaczenie >= 10000 "
                           "and Znaczenie <= 19999) as IloscZmianWKartach" +
                           CR_LF + " from Kontrahent K where Aktywny <> 0");
}

// Codes are compared without their leading zeros: sales carry them so, and a
// card stored as 000123 would never have its balance changed.
int THlvPLDatabase::readKontrIdByCardNo(const std::string& code, TDateTime& cardDate, bool raise) {
  const std::string Kod = UsunZeraWiodace(code);
  // A linear search in which the first match wins: codes equal once their zeros are dropped
  // resolve to the earlier customer.
  for (auto& K : FCustomers)
    if (UsunZeraWiodace(K->KodKarty) == Kod) {
      cardDate = K->DataOstZmKarty;
      return K->KontrId;
    }
  // With raise false an unknown card answers -1 and leaves cardDate unchanged.
  if (raise)
    throw ELPSItemNotFound("Nie znaleziono klienta o kodzie karty " + code, "THlvPLDatabase::readKontrIdByCardNo()");
  return -1;
}

int THlvPLDatabase::readMotherCardKontrIdByCardNo(const std::string& code, TDateTime& cardDate) {
  const std::string Kod = UsunZeraWiodace(code);
  for (auto& K : FCustomers) {
    if (UsunZeraWiodace(K->KodKarty) != Kod) continue;
    // The first customer with the code decides: no mother card gives -1 even if a later duplicate
    // has one.
    if (K->KartaMatka.empty()) return -1;
    const std::string Matka = UsunZeraWiodace(K->KartaMatka);
    for (auto& M : FCustomers)
      if (UsunZeraWiodace(M->KodKarty) == Matka) {
        // The date answered is the holder's card change, not the mother's, so the points are
        // judged by the holder's card.
        cardDate = K->DataOstZmKarty;
        return M->KontrId;
      }
  }
  return -1;
}

void THlvPLDatabase::readSales(TFmHLVProgress* progress, ILPSCustomerBuf* customers, TDateTime from) {
  const TDateTime Init = readInitDate();
  // The start date replaces from only when set and later: Init on the 5th with from on the 1st
  // reads after the 5th; a zero Init reads from the 1st.
  const bool OdInit = std::trunc(Init) > 0 && Init > from;
  const std::string WarunekDaty =
      OdInit ? " AND D.Data > " + DataSQL9(Init) : " AND D.Data >= " + DataSQL9(from);
  const std::string Rodzaje = std::string("and ((D.TypDok = 21 and D.Opcja3 <> 1)") + CR_LF +
                              " or (D.TypDok = 8 and D.Opcja1 <> 4))" + LF_CR + "and TD.Znaczenie=33" + LF_CR +
                              WarunekDaty;

  UstawProgressTekst1(progress, "Wczytywanie paragonów VavaRare/TORSK");
  // Headers are kept by DokId, so the line query, sorted the same way, finds each one.
  std::map<int, THlvLoyalDok> Naglowki;
  TZapytanie Q(Baza(), std::string("select D.Param3, D.DokId, D.TypDok, D.Data, TD.Tekst, (D.Netto + D.Podatek) as "
                                   "Brutto, (D.Kwota1 - D.Kwota2) as WartOpak") +
                           LF_CR + "from Dok D, TekstDok TD " + LF_CR + "where D.Aktywny=1 and D.DokId=TD.DokId" +
                           LF_CR + "and D.DokId not in (select DokId from DokPunkty)" + LF_CR + Rodzaje +
                           " order by D.DokId, D.KolejnyWDniu");
  int Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    PostepWiersza(progress, Licznik, 1000);
    // Headers NaglowekDokumentu rejects are not kept, and their lines are skipped below.
    if (auto Naglowek = NaglowekDokumentu(Q, Init)) Naglowki.insert_or_assign(Q.Liczba("DokId"), *Naglowek);
  }

  UstawProgressTekst1(progress, "Wczytywanie pozycji paragonów VavaRare/TORSK");
  UstawProgressTekst2(progress, "0");
  // The gross line value adds Stawka divided by 10000 and rounds to 2 places: 10.00 with Stawka
  // 2300 gives 12.30.
  Q.Ustaw(std::string("select D.DokId") + LF_CR + ", PD.TowId, PD.IloscPlus, PD.TypTowaru" + CR_LF +
          ", (select top 1 AsId from Towar where TowId = PD.TowId) as AsId " + CR_LF +
          ", ROUND((CASE WHEN PD.Stawka>0 THEN round(PD.Wartosc*(1.0+(PD.Stawka/10000.0)),2) ELSE PD.Wartosc END),2) "
          "AS WartoscBr" +
          CR_LF + "from Dok D, TekstDok TD, PozDok PD " + LF_CR + "where D.Aktywny=1 and D.DokId=TD.DokId" + LF_CR +
          "and PD.DokId = D.DokId" + CR_LF + "and D.DokId not in (select DokId from DokPunkty)" + LF_CR + Rodzaje +
          " order by D.DokId, D.KolejnyWDniu, PD.Kolejnosc");
  THlvPLSourceReceipt P;
  int Biezacy = -1;
  bool Pomin = false;
  double Znak = 1;
  auto Oddaj = [&] {
    // Only a receipt with lines is passed on, so a document without lines is not added.
    if (P.getItemCount() > 0) customers->addSourceReceipt(P.getCustomerCode(), &P, true);
  };
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    PostepWiersza(progress, Licznik, 10000);
    const int DokId = Q.Liczba("DokId");
    // Rows come grouped by DokId; a new id passes on the previous receipt and starts the next from
    // its header.
    if (DokId != Biezacy) {
      Oddaj();
      Pomin = false;
      P.clear();
      Biezacy = DokId;
      auto H = Naglowki.find(DokId);
      if (H == Naglowki.end())
        Pomin = true;
      else
        Znak = ZacznijParagonDokumentu(P, H->second, "DOK_" + std::to_string(DokId));
    }
    if (!Pomin) DodajPozycjeDokumentu(P, Q, Znak);
  }
  // Passes on the last document, which no later id would.
  Oddaj();
  Naglowki.clear();

  UstawProgressTekst1(progress, "Wczytywanie paragonów kas fiskalnych");
  // The SQL takes Init or from inclusively; the Data > Init test below still drops receipts at
  // exactly the start time.
  Q.Ustaw(std::string("select ParId, DataCzas, KodKarty, Brutto, OpakWyd, OpakZwr ") + LF_CR + "from Paragon " +
          LF_CR + "where Aktywny=1" + LF_CR + "and KodKarty <> ''" + LF_CR + "and TypPar in (0, 1)" + LF_CR +
          "and ParId not in (select ParId from ParPunkty)" + LF_CR + " AND DataCzas >= " +
          DataSQL9(OdInit ? Init : from));
  // One line query is reused for every receipt; Ustaw closes it before each new statement.
  TZapytanie Pozycje(Baza(), "");
  Licznik = 0;
  for (Q.Otworz(); !Q.Koniec(); Q.Dalej()) {
    const TDateTime Data = Q.Data("DataCzas");
    if (Data > Init) {
      P.clear();
      P.setCustomerCode(UsunZeraWiodace(Q.Tekst("KodKarty")));
      P.setReceiptId("PAR_" + std::to_string(Q.Liczba("ParId")));
      P.setReceiptDate(Data);
      P.setReceiptValue(Q.Kwota("Brutto"));
      // The package value is what was issued minus what was taken back.
      P.setPackageValue(Q.Kwota("OpakWyd") - Q.Kwota("OpakZwr"));
      Pozycje.Ustaw("select PP.WartoscBrutto, PP.TowId, PP.Ilosc, T.AsId, T.TypTowaru from PozPar PP, Towar T where "
                    "PP.TowId = T.TowId AND PP.ParId = " +
                    std::to_string(Q.Liczba("ParId")));
      for (Pozycje.Otworz(); !Pozycje.Koniec(); Pozycje.Dalej())
        P.addItem(Pozycje.Liczba("TowId"), Pozycje.Kwota("Ilosc"), Pozycje.Liczba("AsId"),
                  Pozycje.Kwota("WartoscBrutto"), Pozycje.Liczba("TypTowaru") == 1);
      customers->addSourceReceipt(P.getCustomerCode(), &P, true);
    }
    // Progress counts every receipt row, including those not after Init.
    PostepWiersza(progress, Licznik, 100);
  }
}

// ---------------------------------------------------------------- products

bool THlvPLDatabase::getProductInfo(int productId, std::string& name, double& grossPrice) {
  // name is cleared first so it is empty when reading fails; grossPrice is unchanged until the
  // price is read.
  name.clear();
  THLVBuforTowarow* B = FListsModule->BuforTowarow.Utworzony();
  THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(productId);
  bool Wynik = false;
  try {
    name = B->Pole("Nazwa")->GetAsString();
    grossPrice = B->Pole("CenaDet")->GetAsFloat();
    // The retail price is raised by the VAT rate in percent: 100 at 23 gives 123.
    grossPrice = (StawkaVatWProcentach(static_cast<int>(B->Pole("Stawka")->GetAsFloat())) * 0.01 + 1) * grossPrice;
    Wynik = true;
  } catch (const std::exception&) {
    Wynik = false;
  }
  return Wynik;
}
