/*
 * Runs the group change of the VAT rate as two worker steps, called in order. AnalizujBlokady
 * narrows the marked products to TowaryBezBlokady and gathers the rates they hold now. ZmienStawki
 * then reads only that set, rewrites each product's rate (and, when asked, its net prices so the
 * gross stays), and commits every 100 products along with their shop flags, till flags and
 * document lines. Before the loop one VAT-change document is opened per warehouse. Each changed
 * product adds an out line at the old rate and an in line at the new rate to every document, and
 * the documents are closed after the last commit.
 */
#include "backoffice/dictionaries/articles/Uhlvgzsv.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Uhlvgrdk.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr short ParametrBlokadaStawki = 35;
constexpr short ParametrDokumentySklepoweDoMagazynow = 239;
constexpr int AkcjaZmianyStawki = 102;
constexpr THLVTabela TabelaTowarow = 9;
// Positions (Kolejnosc) in Notatki of the saved sale prices, the saved purchase price and the
// central status text read below; the other constants are parameter numbers and the action and
// table codes passed to the database helpers.
constexpr int NotatkaStareCeny = 2, NotatkaStaraCenaZak = 4, NotatkaKCStatus = 10;

// Clears all three text lines and sets the bar to -1, so a step's texts never show what the
// previous step left.
void PoczatekPostepu(TFmHLVProgress* okno, const std::string& tytul) {
  UstawProgressTekst1(okno, tytul);
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
}

}  // namespace

long double CenaZachowujacaBrutto(short staraStawka, short nowaStawka, long double netto) {
  // The gross is rounded to money before it is converted back, so the new net comes from the gross
  // as it was priced under the old rate.
  return BruttoNaNetto(nowaStawka, TxfTools(NettoNaBrutto(staraStawka, netto)).Round(2));
}

THLVGrupowaZmianaStawkiVAT::THLVGrupowaZmianaStawkiVAT(int idBiezacegoTowaru, TQelSetOfIntegers* zaznaczone,
                                                       TDmHLVWDWykazy* wykazy)
    : IdBiezacegoTowaru(idBiezacegoTowaru), Zaznaczone(zaznaczone), WykazyGrupowe(wykazy) {
  // Only pointers are kept; both rate lists are loaded here, and AnalizujBlokady then adds to
  // StawkiPoczatkowe every rate found among the selection that it lacks.
  WszystkieStawki.Wczytaj(wykazy->BazaDanych);
  StawkiPoczatkowe.Wczytaj(wykazy->BazaDanych);
}

void THLVGrupowaZmianaStawkiVAT::AnalizujBlokady(TFmHLVProgress* okno) {
  PoczatekPostepu(okno, "Analiza blokad stawki VAT");
  // Each stage below only removes products, so the set and the two counts reflect every stage that
  // ran.
  TowaryBezBlokady.CopySet(*Zaznaczone);
  IleZablokowanychCentralnie = IleWyslanychNaUrzadzenia = 0;
  THLVBazaDanych* B = WykazyGrupowe->BazaDanych;
  // A stage runs only while products remain. A pending abort request ends the step through Abort
  // before the stage's text is shown.
  auto Krok = [&](const std::string& tekst) {
    if (TowaryBezBlokady.GetIsEmpty()) return false;
    if (CzyPrzerwac(okno)) Abort();
    UstawProgressTekst2(okno, tekst);
    return true;
  };
  // When ListaIdZapytania returns an empty list, the condition is dropped and the query reads the
  // whole table; the Contains check in each row handler then keeps the working set.
  auto WarunekId = [&](const std::string& poczatek) {
    const std::string L = ListaIdZapytania(&TowaryBezBlokady);
    return L.empty() ? std::string() : poczatek + L + ")\r\n";
  };

  if (Krok("Analiza dotychczasowych stawek...")) {
    THLVBuforTowarow* Bufor = BuforTowarowGrupowy(WykazyGrupowe, false);
    for (int I = 0, N = TowaryBezBlokady.GetCount(); I < N; ++I) {
      const int TowId = TowaryBezBlokady.GetValues(I);
      short Stawka;
      {
        // The block scope releases the buffer lock as soon as the rate is read.
        THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(TowId);
        Stawka = StawkaVatZPola(Bufor->Pole("Stawka"));
      }
      if (!StawkiPoczatkowe.Contains(Stawka)) StawkiPoczatkowe.Add(Stawka);
      // StawkaDoWybrania changes only if the current product is still in the set; otherwise it
      // keeps its earlier value.
      if (TowId == IdBiezacegoTowaru) StawkaDoWybrania = Stawka;
    }
  }

  // Only in a shop, and only for products with a CKU. The first flag of Tryb2 removes every such
  // product. The first flag of Tryb1 removes it only when BlokZmian is set. A purchase or sale
  // price lock removes it either way.
  if (CzySklep(WykazyGrupowe) && Krok("Analiza blokad z centrali...")) {
    THLVPolaTowaru Tryb1, Tryb2;
    WczytajPolaReplikacjiTowaru(WykazyGrupowe, Tryb1, Tryb2);
    const bool Centralne = Tryb2.test(0), ZBlokada = Tryb1.test(0);
    // Ids are collected and removed after the read; RemoveSet's result is added to the count of
    // centrally locked products.
    TQelSetOfIntegers Usun(100);
    CzytajWiersze(B,
                  "select TowId, BlokCenyZak, BlokCenSp, BlokZmian\r\nfrom Towar where CKU <> ''\r\n" +
                      WarunekId("and TowId in (") + "order by TowId",
                  [&](TKMQuery* Q) {
                    const int TowId = Q->FieldByName("TowId")->GetAsInteger();
                    if (!TowaryBezBlokady.Contains(TowId)) return;
                    if (Centralne || (ZBlokada && Q->FieldByName("BlokZmian")->GetAsInteger() != 0) ||
                        Q->FieldByName("BlokCenyZak")->GetAsInteger() != 0 ||
                        Q->FieldByName("BlokCenSp")->GetAsInteger() != 0)
                      Usun.Add(TowId);
                  });
    IleZablokowanychCentralnie += TowaryBezBlokady.RemoveSet(Usun);
  }

  if (CzyFlagaKontroliCentralnej(WykazyGrupowe, "ZarzTowK") && Krok("Analiza towarów zweryfikowanych w centrali...")) {
    TQelSetOfIntegers Usun(100);
    CzytajWiersze(B,
                  "select TowId, Tekst from Notatki where Kolejnosc = " + IntToStr(NotatkaKCStatus) + "\r\n" +
                      WarunekId("and TowId in (") + "order by TowId, Kolejnosc",
                  [&](TKMQuery* Q) {
                    const int TowId = Q->FieldByName("TowId")->GetAsInteger();
                    if (!TowaryBezBlokady.Contains(TowId)) return;
                    int Status = 0;
                    TDateTime Data = 0;
                    bool Centralny = false, Zweryfikowany = false, Znacznik4 = false;
                    // Of the parsed status only Zweryfikowany is used; a product whose status note
                    // says verified is dropped.
                    OdczytajKCStatus(Trim(Q->FieldByName("Tekst")->GetAsString()), Status, Data, Centralny,
                                     Zweryfikowany, Znacznik4);
                    if (Zweryfikowany) Usun.Add(TowId);
                  });
    IleZablokowanychCentralnie += TowaryBezBlokady.RemoveSet(Usun);
  }

  // With the rate-lock parameter on, any KasTow row whose FlagaExp is not -1 removes its product,
  // counted apart as sent to devices.
  if (ParametrWlaczony(WykazyGrupowe, ParametrBlokadaStawki) && Krok("Analiza towarów wysłanych na urządzenia...")) {
    TQelSetOfIntegers Usun(100);
    CzytajWiersze(B,
                  "select distinct TowId from KasTow\r\nwhere FlagaExp <> " + IntToStr(-1) + "\r\n" +
                      WarunekId("and TowId in (") + "order by TowId",
                  [&](TKMQuery* Q) {
                    const int TowId = Q->FieldByName("TowId")->GetAsInteger();
                    if (TowaryBezBlokady.Contains(TowId)) Usun.Add(TowId);
                  });
    IleWyslanychNaUrzadzenia += TowaryBezBlokady.RemoveSet(Usun);
  }
}

void THLVGrupowaZmianaStawkiVAT::OznaczZmianyDlaSklepow(TQelSetOfIntegers* towary) {
  // Marks both change times of every shop's flag row for the batch, so each product's changed rate
  // reaches the shops.
  WykazyGrupowe->BazaDanych->ExecSQL(
      "update SklepFlagi set Zmiana = getdate(), ZmianaIstotna = getdate() where TowId in (\r\n" +
      ListaLiczbNaTekst(towary, 1, 16) + ")\r\n");
}

void THLVGrupowaZmianaStawkiVAT::OznaczZmianyDlaKas(TQelSetOfIntegers* towary) {
  // Only rows not flagged yet are touched; rows already at 1 stay as they are.
  WykazyGrupowe->BazaDanych->ExecSQL("update KasTow set ZmianyInne = 1 where ZmianyInne = 0 and TowId in (\r\n" +
                                     ListaLiczbNaTekst(towary, 1, 16) + ")\r\n");
}

void THLVGrupowaZmianaStawkiVAT::ZapiszPozycjeDokumentow(int& licznik) {
  THLVBazaDanych* B = WykazyGrupowe->BazaDanych;
  size_t Koniec = 0;
  for (const TDokument& D : Dokumenty) {
    Koniec = D.Linie.size();
    for (size_t K = static_cast<size_t>(licznik); K < D.Linie.size(); ++K) {
      const TLinia& L = D.Linie[K];
      // The line's index serves as both Kolejnosc and NrPozycji.
      const std::string Nr = IntToStr(static_cast<int>(K)), Cena = CenaDoSQL(L.CenaZak);
      // Nineteen values in the column order of the insert. StanMag and CenaMag are column names
      // read from Istw by the select, so both quantity and stock price come from the product's
      // stock row in that warehouse; a product of TypTowaru 2 gets no quantity. With no Istw row
      // for the product and warehouse, no line is inserted.
      const std::string Wartosci[] = {IntToStr(D.DokId),
                                      Nr,
                                      Nr,
                                      IntToStr(L.TowId),
                                      IntToStr(L.TypPoz),
                                      L.TypTowaru == 2 ? "0.0" : "StanMag",
                                      "0.0",
                                      "5",
                                      "1",
                                      Cena,
                                      Cena,
                                      "0.0",
                                      Cena,
                                      "0.0",
                                      CenaDoSQL(L.CenaDet),
                                      "CenaMag",
                                      IntToStr(L.Stawka),
                                      IntToStr(L.TypTowaru),
                                      "0.0"};
      std::string Sql =
          "insert into PozDok (DokId, Kolejnosc, NrPozycji,\r\n TowId, TypPoz, IloscPlus,\r\n IloscMinus, PoziomCen, "
          "Metoda,\r\n CenaDomyslna, CenaPrzedRab, RabatProc,\r\n CenaPoRab, Wartosc, CenaDet,\r\n CenaMag, Stawka, "
          "TypTowaru, IleWZgrzewce)\r\nselect ";
      for (int I = 0; I < 19; ++I) {
        // A line break goes before values 3, 6, 9, 12 and 15, matching the layout of the column
        // list.
        if (I > 0) Sql += (I % 3 == 0 && I <= 15) ? ",\r\n " : ", ";
        Sql += Wartosci[I];
      }
      Sql += "\r\nfrom Istw\r\nwhere TowId = " + IntToStr(L.TowId) + " and MagId = " + IntToStr(D.MagId) + "\r\n";
      B->ExecSQL(Sql);
    }
  }
  licznik = static_cast<int>(Koniec);
}

void THLVGrupowaZmianaStawkiVAT::ZmienStawki(TFmHLVProgress* okno) {
  IlePominietychBezStawki = IlePominietychZeStawka = IleZmienionych = 0;
  PoczatekPostepu(okno, "Zmiana stawki VAT");
  // With nothing to change the step ends here, with all counts at zero and no document opened.
  if (TowaryBezBlokady.GetIsEmpty()) return;
  THLVBazaDanych* B = WykazyGrupowe->BazaDanych;
  const bool Centrala = CzyCentrala(WykazyGrupowe);
  // Only a head office rewrites the purchase prices it imposes on shops.
  const bool NarzuconeZak = Centrala && ZachowajBruttoZak;
  // A modem head office imposes sale prices on its shops too.
  const bool NarzuconeSp = ZachowajBruttoSp && (Centrala || WykazyGrupowe->CzyCentralaNaModemach());
  THLVDokumentyOperacjiGrupowych& Dok = HLVUsluga<THLVDokumentyOperacjiGrupowych>();

  UstawProgressTekst2(okno, "Przygotowanie dokumentów zmiany stawki VAT...");
  // At a head office with the parameter on, warehouses tied to shops (Sklep.MagId, nulls ignored)
  // get no document.
  TQelSetOfIntegers Pomijane(100);
  if (Centrala && ParametrWlaczony(WykazyGrupowe, ParametrDokumentySklepoweDoMagazynow))
    CzytajWiersze(B, "select MagId from Sklep", [&](TKMQuery* Q) {
      if (!Q->FieldByName("MagId")->GetIsNull()) Pomijane.Add(Q->FieldByName("MagId")->GetAsInteger());
    });
  Dokumenty.clear();
  {
    auto Magazyny = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, WykazyGrupowe);
    Magazyny->Odswiez();
    for (int I = 0; I < Magazyny->GetLiczbaElementow(); ++I) {
      Magazyny->SetPozycja(I);
      const int MagId = Magazyny->GetBiezaceId();
      if (Pomijane.Contains(MagId)) continue;
      // Every document is opened before any rate changes; its id and warehouse travel with the
      // lines prepared for it.
      Dokumenty.push_back({Dok.OtworzZmianeStawek(WykazyGrupowe, MagId, DataDokumentow), MagId, {}});
    }
  }

  UstawProgressTekst2(okno, "Odczyt aktualnych stawek i cen...");
  // Snapshot of a product row, including the raw texts of its saved sale-price and purchase-price
  // notes (null when the note is absent).
  struct TWiersz {
    int TowId, TypTowaru;
    std::string Nazwa, StareCeny, StaraCenaZak;
    short Stawka;
    long double CenaEw, CenaDet, CenaHurt, CenaDod, CenaNoc;
  };
  std::vector<TWiersz> Wiersze;
  const std::string Lista = ListaIdZapytania(&TowaryBezBlokady);
  CzytajWiersze(B,
                "select TowId, Nazwa, TypTowaru, Stawka, CenaEw, CenaDet, CenaHurt, CenaDod, CenaNoc,\r\n"
                " (select Tekst from Notatki where TowId = Towar.TowId and Kolejnosc = " +
                    IntToStr(NotatkaStareCeny) +
                    ") as StareCeny,\r\n"
                    " (select Tekst from Notatki where TowId = Towar.TowId and Kolejnosc = " +
                    IntToStr(NotatkaStaraCenaZak) + ") as StaraCenaZak\r\nfrom Towar\r\n" +
                    (Lista.empty() ? "" : "where TowId in (" + Lista + ")\r\n") + "order by TowId",
                [&](TKMQuery* Q) {
                  auto C = [&](const char* N) { return CenaZPola(Q->FieldByName(N)); };
                  Wiersze.push_back({Q->FieldByName("TowId")->GetAsInteger(),
                                     Q->FieldByName("TypTowaru")->GetAsInteger(),
                                     Trim(Q->FieldByName("Nazwa")->GetAsString()),
                                     Q->FieldByName("StareCeny")->GetAsString(),
                                     Q->FieldByName("StaraCenaZak")->GetAsString(),
                                     StawkaVatZPola(Q->FieldByName("Stawka")), C("CenaEw"), C("CenaDet"),
                                     C("CenaHurt"), C("CenaDod"), C("CenaNoc")});
                });
  // An abort here, after the read and before any write, leaves the database untouched; the
  // documents are already open.
  if (CzyPrzerwac(okno)) Abort();

  UstawProgressTekst2(okno, "Aktualizacja stawek i ewentualnie cen...");
  UstawProgress(okno, 0);
  TQelSetOfIntegers Partia(100);
  int Licznik = 0;
  const std::string Nowa = IntToStr(NowaStawka);
  THLVTransakcja Tr(B, THLVTransakcja::tWlasna);
  // The loop runs one place past the end so the same code flushes the last, partial batch. A batch
  // is flushed when it holds 100 before the next product joins. Example: 250 changed products
  // commit as 100, 100 and then 50 at the end. Progress uses Poz, which also counts skipped rows.
  for (size_t Poz = 0;; ++Poz) {
    const bool Koniec = Poz >= Wiersze.size();
    // The shop flags, the document lines prepared since the last flush and the till flags are
    // written before the commit, so they are committed together with the batch's product updates.
    if ((Koniec && !Partia.GetIsEmpty()) || Partia.GetCount() >= 100) {
      if (Centrala) OznaczZmianyDlaSklepow(&Partia);
      ZapiszPozycjeDokumentow(Licznik);
      OznaczZmianyDlaKas(&Partia);
      UstawProgress(okno, Wiersze.empty() ? 100 : static_cast<int>(Poz * 100 / Wiersze.size()));
      Tr.ZatwierdzIKontynuuj();
      // Counted only after the commit, so an abort or error leaves IleZmienionych equal to the
      // products committed.
      IleZmienionych += Partia.GetCount();
      Partia.Clear();
      if (CzyPrzerwac(okno)) Abort();
    }
    if (Koniec) break;
    const TWiersz& W = Wiersze[Poz];
    // Needed when the read covered the whole table because the id list was empty.
    if (!TowaryBezBlokady.Contains(W.TowId)) continue;
    const short Stara = W.Stawka;
    if (TylkoZeStawkaPoczatkowa && Stara != StawkaPoczatkowa) {
      ++IlePominietychBezStawki;
      continue;
    }
    if (Stara == NowaStawka) {
      ++IlePominietychZeStawka;
      continue;
    }
    // The product joins the batch before its writes; if any of them throws, the error is rethrown
    // below with the product's id and name.
    Partia.Add(W.TowId);
    const std::string Id = IntToStr(W.TowId);
    try {
      auto Przelicz = [&](long double netto) { return CenaZachowujacaBrutto(Stara, NowaStawka, netto); };
      long double CenaZakPo = W.CenaEw;
      std::string ZnacznikZak = " /ZN", ZnacznikSp = " /SN", Ustaw;
      // A decodable saved purchase price is converted in its note and CenaEw is left as it is;
      // otherwise CenaEw itself is converted. The marker records which path was taken (/ZN when
      // none ran).
      if (ZachowajBruttoZak) {
        THLVTowStaraCenaZak Zapisana;
        if (Zapisana.Dekoduj(W.StaraCenaZak)) {
          Zapisana.CenaZak = Przelicz(Zapisana.CenaZak);
          Zapisana.Zapisz(WykazyGrupowe, W.TowId, false);
          ZnacznikZak = " /ZBS";
        } else {
          CenaZakPo = Przelicz(W.CenaEw);
          Ustaw += " CenaEw = " + CenaDoSQL(CenaZakPo) + ",\r\n";
          ZnacznikZak = " /ZBA";
        }
      }
      long double CenaDetPo = W.CenaDet;
      // The same choice for the four sale prices: convert the saved note if it decodes, otherwise
      // convert the columns. CenaDetPo changes only on the column path.
      if (ZachowajBruttoSp) {
        THLVTowStareCeny Zapisane;
        if (Zapisane.Dekoduj(W.StareCeny)) {
          Zapisane.CenaDet = Przelicz(Zapisane.CenaDet);
          Zapisane.CenaHurt = Przelicz(Zapisane.CenaHurt);
          Zapisane.CenaDod = Przelicz(Zapisane.CenaDod);
          Zapisane.CenaNoc = Przelicz(Zapisane.CenaNoc);
          Zapisane.Zapisz(WykazyGrupowe, W.TowId, false);
          ZnacznikSp = " /SBS";
        } else {
          CenaDetPo = Przelicz(W.CenaDet);
          Ustaw += " CenaDet = " + CenaDoSQL(CenaDetPo) + ",\r\n CenaHurt = " + CenaDoSQL(Przelicz(W.CenaHurt)) +
                   ",\r\n CenaDod = " + CenaDoSQL(Przelicz(W.CenaDod)) + ",\r\n CenaNoc = " +
                   CenaDoSQL(Przelicz(W.CenaNoc)) + ",\r\n";
          ZnacznikSp = " /SBA";
        }
      }
      // Each piece of Ustaw ends with a comma, so Zmiana always closes the column list.
      B->ExecSQL("update Towar set\r\n Stawka = " + Nowa + ",\r\n" + Ustaw + " Zmiana = getdate()\r\nwhere TowId = " +
                 Id + "\r\n");
      B->RejestrujZmianeSzybko(AkcjaZmianyStawki,
                               "z " + StawkaVatNaTekst(Stara, false) + " na " + StawkaVatNaTekst(NowaStawka, false) +
                                   ZnacznikZak + ZnacznikSp,
                               TabelaTowarow, W.TowId, -1);
      if (NarzuconeZak || NarzuconeSp) {
        struct TNarzucone {
          int SklepId;
          std::string Ustaw;
        };
        std::vector<TNarzucone> Sklepy;
        // Only the non-null imposed prices of enabled kinds are converted, and shops whose row
        // yields none are skipped. The updates run after the whole read.
        CzytajWiersze(B,
                      "select SklepId, NarzCenaZak, NarzCenaDet, NarzCenaHurt, NarzCenaDod, NarzCenaNoc\r\n"
                      "from SklepFlagi where TowId = " +
                          Id + "\r\n",
                      [&](TKMQuery* Q) {
                        std::string U;
                        auto Kolumna = [&](const char* N, bool wlaczona) {
                          TMField* P = Q->FieldByName(N);
                          if (wlaczona && !P->GetIsNull())
                            U += std::string(" ") + N + " = " + CenaDoSQL(Przelicz(CenaZPola(P))) + ",\r\n";
                        };
                        Kolumna("NarzCenaZak", NarzuconeZak);
                        for (const char* N : {"NarzCenaDet", "NarzCenaHurt", "NarzCenaDod", "NarzCenaNoc"})
                          Kolumna(N, NarzuconeSp);
                        if (!U.empty()) Sklepy.push_back({Q->FieldByName("SklepId")->GetAsInteger(), U});
                      });
        for (const TNarzucone& S : Sklepy)
          B->ExecSQL("update SklepFlagi set\r\n" + S.Ustaw +
                     " Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere SklepId = " + IntToStr(S.SklepId) +
                     "\r\nand   TowId = " + Id + "\r\n");
      }
      // Every warehouse's document gets the old rate out at the prices before the change and the
      // new rate in at the prices after it; ZapiszPozycjeDokumentow writes them at the next flush.
      for (TDokument& D : Dokumenty) {
        D.Linie.push_back({W.TowId, 4, Stara, W.TypTowaru, W.CenaDet, W.CenaEw});
        D.Linie.push_back({W.TowId, 1, NowaStawka, W.TypTowaru, CenaDetPo, CenaZakPo});
      }
    } catch (const std::exception& E) {
      throw EHLVWDError(2046, "[Id = " + Id + "] " + W.Nazwa, &E);
    }
  }
  // The last batch was committed by the loop; this ends the transaction.
  Tr.Zatwierdz();
  UstawProgress(okno, 100);
  // Reached only if no abort or error ended the loop.
  for (const TDokument& D : Dokumenty) Dok.ZamknijZmianeStawek(WykazyGrupowe, D.DokId);
}
