/*
 * Runs the group change of a parameter's value as two worker steps. AnalizujKategorie keeps the
 * marked products whose category carries a default for the parameter. ZmienWartosci then reads
 * each kept product's current value and writes the new value for the others in batches of 100,
 * each in its own transaction. A product already holding the new value is counted as skipped. Each
 * written product is marked changed in Towar, and at a head office in SklepFlagi too.
 */
#include "backoffice/dictionaries/articles/Uhlvgzwp.h"

#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Uhlvgrop.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

void THLVGrupowaZmianaWartosciParametru::AnalizujKategorie(TFmHLVProgress* okno) {
  UstawProgressTekst1(okno, "Analiza kategorii i parametrów");
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  TowaryZParametrem.Clear();
  TQelIntegerIndex Kategorie(100);
  // With no defaults read, the set stays empty and ZmienWartosci has nothing to do. Kategorie maps
  // a category to its default value.
  if (Parametr->PobierzWartosciDomyslne(&Kategorie) == 0 || Kategorie.GetCount() == 0) return;
  TQelIntegerIndex TowarNaKategorie(100);
  BuforTowarowGrupowy(WykazyGrupowe, false)->SpiszSlownikTowId2KatId(TowarNaKategorie);
  for (int I = 0, N = Zaznaczone->GetCount(); I < N; ++I) {
    const int TowId = Zaznaczone->GetValues(I);
    int KatId = -1, Wartosc = 0;
    // A product whose category is unknown, or has no default for the parameter, is left out.
    if (TowarNaKategorie.Contains(TowId, KatId) && Kategorie.Contains(KatId, Wartosc)) TowaryZParametrem.Add(TowId);
  }
}

void THLVGrupowaZmianaWartosciParametru::ZmienWartosci(TFmHLVProgress* okno) {
  UstawProgressTekst1(okno, "Zmiana wartości parametru");
  UstawProgressTekst2(okno, "");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  IlePominietych = IleZmienionych = 0;
  if (TowaryZParametrem.GetIsEmpty()) return;
  const bool Centrala = CzyCentrala(WykazyGrupowe);
  THLVBazaDanych* B = WykazyGrupowe->BazaDanych;
  const std::string ParId = IntToStr(Parametr->GetId());

  UstawProgressTekst2(okno, "Analiza dotychczasowych wartości parametru...");
  struct TWiersz {
    int TowId;
    bool Jest;
    int Wartosc;
  };
  std::vector<TWiersz> Wiersze;
  const std::string Lista = ListaIdZapytania(&TowaryZParametrem);
  // The subselect gives null for a product with no TowWartosc row; Jest records that, so a missing
  // row is never taken for a value of 0.
  CzytajWiersze(B,
                "select TowId,\r\n (select Wartosc from TowWartosc where TowId = Towar.TowId and ParId = " + ParId +
                    ") as Wartosc\r\nfrom Towar\r\n" +
                    (Lista.empty() ? "" : "where TowId in (" + Lista + ")\r\n") + "order by TowId\r\n",
                [&](TKMQuery* Q) {
                  TMField* W = Q->FieldByName("Wartosc");
                  Wiersze.push_back({Q->FieldByName("TowId")->GetAsInteger(), !W->GetIsNull(),
                                     AsIntegerOr(W, 0)});
                });

  UstawProgressTekst2(okno, "Modyfikacja wartości parametru...");
  UstawProgress(okno, 0);
  // An abort here comes before any write.
  if (CzyPrzerwac(okno)) Abort();
  const std::string Wartosc = IntToStr(NowaWartosc);
  // A batch of up to 100 products is one transaction, written whole again
  // when it lost to another. Whether a product holds a value is read by the
  // transaction that writes it: a row another workstation added or removed
  // meanwhile is updated or inserted as it now stands.
  std::vector<const TWiersz*> Partia;
  auto Zapisz = [&] {
    WlasnaTransakcja(B, [&] {
      TQelSetOfIntegers Ids(100);
      for (const TWiersz* W : Partia) Ids.Add(W->TowId);
      const std::string Lista = ListaLiczbNaTekst(&Ids, 1, 16);
      TQelSetOfIntegers Sa(100);
      CzytajWiersze(B,
                    "select TowId from TowWartosc\r\nwhere ParId = " + ParId + "\r\nand   TowId in (\r\n" + Lista +
                        ")\r\n",
                    [&](TKMQuery* Q) { Sa.Add(Q->FieldByName("TowId")->GetAsInteger()); });
      for (const TWiersz* W : Partia) {
        const std::string Id = IntToStr(W->TowId);
        if (Sa.Contains(W->TowId))
          B->ExecSQL("update TowWartosc set Wartosc = " + Wartosc + "\r\nwhere TowId = " + Id +
                     " and ParId = " + ParId + "\r\n");
        else
          B->ExecSQL("insert into TowWartosc (TowId, ParId, Wartosc)\r\nvalues (" + Id + ", " + ParId + ", " +
                     Wartosc + ")\r\n");
      }
      B->ExecSQL("update Towar set Zmiana = getdate(), ZmianaIstotna = getdate()\r\nwhere TowId in (\r\n" +
                 Lista + ")\r\n");
      if (Centrala)
        B->ExecSQL("update SklepFlagi set ZmianaIstotna = getdate() where TowId in (\r\n" + Lista + ")\r\n");
    });
    // Counted only once the transaction has returned, so only committed batches are counted.
    IleZmienionych += static_cast<int>(Partia.size());
    Partia.clear();
  };
  for (const TWiersz& W : Wiersze) {
    if (!TowaryZParametrem.Contains(W.TowId)) continue;
    if (W.Jest && W.Wartosc == NowaWartosc) {
      ++IlePominietych;
      continue;
    }
    // The flush comes before the next product joins, so batches hold 100. Example: 230 products to
    // write go out as 100 and 100 in the loop and 30 after it. TowaryZParametrem is not empty
    // here, so the division is safe.
    if (Partia.size() >= 100) {
      Zapisz();
      UstawProgress(okno, (IlePominietych + IleZmienionych) * 100 / TowaryZParametrem.GetCount());
      if (CzyPrzerwac(okno)) Abort();
    }
    Partia.push_back(&W);
  }
  if (!Partia.empty()) Zapisz();
  UstawProgress(okno, 100);
}
