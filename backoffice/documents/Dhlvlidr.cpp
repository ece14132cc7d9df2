/*
 * Lists the documents that one document settles, and keeps the stored links and the paid totals of
 * the settled documents in step with that list. ZbudujSQL reuses the base list query and, through
 * macros, joins either Rozlicza, keyed by the document's id, or SklepRozlicza, keyed by shop id
 * and shop document id, so that rows arrive in link order. ZapiszRozliczenia writes the list back
 * as the links of a document id. It calls KorygujZaplaconoRozliczanych to take the stored amounts
 * off, deletes the stored rows, inserts the new ones, and then calls it again to put the new
 * amounts on.
 */
#include "backoffice/documents/Dhlvlidr.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"

TDmHLVListaDokumentowRozliczanych::TDmHLVListaDokumentowRozliczanych(const TKlucz& klucz, TComponent* owner,
                                                                     bool bezBuforowania, TDmHLVWDWykazy* wykazy)
    : TDmHLVListaDokumentowBase(klucz, owner, bezBuforowania, wykazy) {
  FiltrAktywnych = 2;
  OkresOd = OkresDo = 0;
  FiltrMagazynu = FiltrKontrahenta = -1;
  for (int N : {1, 21, 22, 23, 24, 46}) KolumnyListy.reset(N);
  // Declares the field that the DodatkowePola macro in ZbudujSQL fills with each link's position;
  // the sort order uses that field.
  ZapewnijPole("KolejnoscRozliczania", mftInteger);
}

// Leaves the type set empty, since this list covers every type (CzyWszystkieTypy returns true).
void TDmHLVListaDokumentowRozliczanych::PobierzTypy(TQelSetOfIntegers& typy) { typy.Clear(); }

bool TDmHLVListaDokumentowRozliczanych::NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono,
                                                             uint8_t& rodzaj) {
  doZaplaty = "Do zapłaty";
  zaplacono = "Zapłacono";
  rodzaj = 0;
  return false;
}

void TDmHLVListaDokumentowRozliczanych::NazwyKolumnKwot(bool tylkoDomyslne, std::string& przychBrutto,
                                                        std::string& rozchBrutto, std::string& netto,
                                                        std::string& brutto, std::string& nettoDet,
                                                        std::string& bruttoDet, bool& nettoPoNastepnym) {
  // The base names are filled in first, so przychBrutto, rozchBrutto and nettoPoNastepnym keep
  // their base values while the other four are replaced.
  TDmHLVListaDokumentowBase::NazwyKolumnKwot(tylkoDomyslne, przychBrutto, rozchBrutto, netto, brutto, nettoDet,
                                             bruttoDet, nettoPoNastepnym);
  netto = "Netto", brutto = "Brutto", nettoDet = "Netto det.", bruttoDet = "Brutto det.";
}

void TDmHLVListaDokumentowRozliczanych::NazwyKolumnKwotMag(bool, std::string& nettoMag, std::string& bruttoMag) {
  nettoMag = "Netto mag.", bruttoMag = "Brutto mag.";
}

// Without a document, the list is not treated as shop copies.
bool TDmHLVListaDokumentowRozliczanych::CzyKopieSklepow() { return Dokument && Dokument->CzyKopiaZeSklepu(); }

void TDmHLVListaDokumentowRozliczanych::ZbudujSQL() {
  // With no document, or with a new document not copied from a shop, there are no stored links to
  // read, so the query opens empty instead of being built.
  if (!Dokument || (Dokument->CzyNowy() && !Dokument->CzyKopiaZeSklepu())) {
    Query->SetOpenEmpty(true);
    return;
  }
  TDmHLVListaDokumentowBase::ZbudujSQL();
  // Own documents are linked by DokId in Rozlicza, and shop copies by the shop id and shop
  // document id pair in SklepRozlicza. Both expose the position as KolejnoscRozliczania and the
  // amount as Rozliczenie.
  if (!CzyKopieSklepow()) {
    UstawMakro("DodatkowePola", "R.Kolejnosc as KolejnoscRozliczania, R.Rozliczenie,");
    UstawMakro("DodatkoweTabele", "Rozlicza R,");
    UstawMakro("DodatkoweWarunki", "and   D.DokId = R.RozliczanyDokId and R.DokId = " + IntToStr(Dokument->GetId()));
  } else {
    UstawMakro("DodatkowePola", "SROZ.Kolejnosc as KolejnoscRozliczania, SROZ.Rozliczenie,");
    UstawMakro("DodatkoweTabele", "SklepRozlicza SROZ,");
    UstawMakro("DodatkoweWarunki",
               "and   SD.SklepId = SROZ.RozliczanySklepId and SD.SklepDokId = SROZ.RozliczanySklepDokId\r\n"
               "and   SROZ.SklepId = " +
                   IntToStr(Dokument->SklepId) + "\r\nand   SROZ.SklepDokId = " + IntToStr(Dokument->SklepElementId));
  }
  UstawMakro("KolejnoscSortowania", "KolejnoscRozliczania asc");
}

long double TDmHLVListaDokumentowRozliczanych::GetRozliczenie() {
  // Returns the amount of the current row, read through KwotaZPola at 2; callers move to the row
  // with SetPozycja first.
  return KwotaZPola(Query->FieldByName("Rozliczenie"), 2);
}

void TDmHLVListaDokumentowRozliczanych::ZapiszRozliczenia(int dokId, bool aktywny, bool bylAktywny,
                                                          bool bezPorownania, bool nowy) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const int N = GetLiczbaElementow();
  bool KwotyNiezerowe = true;
  // A new document has no stored links. An empty list writes nothing; otherwise the paid totals
  // are touched afterwards only if some amount is nonzero, and the scan stops at the first nonzero
  // amount.
  if (nowy) {
    if (N == 0) return;
    KwotyNiezerowe = false;
    for (int I = 0; I < N && !KwotyNiezerowe; ++I) {
      SetPozycja(I);
      KwotyNiezerowe = GetRozliczenie() != 0;
    }
  } else {
    // Unless comparison is skipped or the active flag changed, stored rows are matched against the
    // list one by one: the position must be I + 1, the settled id must match, and the amounts must
    // be equal by PorownajZDokladnoscia at 4. Example: three stored rows against two list rows end
    // with I == 2 but the query not at its end, so everything is rewritten.
    if (!bezPorownania && aktywny == bylAktywny) {
      TZapytanieSlownika Q(B, true);
      Q.Otworz("select Kolejnosc, RozliczanyDokId, Rozliczenie from Rozlicza\r\nwhere DokId = " + IntToStr(dokId) +
               "\r\norder by DokId, Kolejnosc");
      int I = 0;
      while (!Q.Koniec() && I < N) {
        SetPozycja(I);
        if (Q.Pole("Kolejnosc")->GetAsInteger() != I + 1 ||
            Q.Pole("RozliczanyDokId")->GetAsInteger() != GetBiezaceId() ||
            PorownajZDokladnoscia(4, KwotaZPola(Q.Pole("Rozliczenie"), 2), GetRozliczenie()) != 0)
          break;
        ++I;
        Q.Dalej();
      }
      // The stored links count as unchanged only when both sides run out together.
      if (Q.Koniec() && I == N) return;
    }
    // The old amounts are taken off while the old rows still exist, because
    // KorygujZaplaconoRozliczanych reads them from Rozlicza; only after that are the rows deleted.
    KorygujZaplaconoRozliczanych(Wykazy, dokId, false, bylAktywny);
    B->ExecSQL("delete from Rozlicza where DokId = " + IntToStr(dokId));
  }
  // Positions are stored starting from 1, matching the comparison above.
  for (int I = 0; I < N; ++I) {
    SetPozycja(I);
    B->ExecSQL("insert into Rozlicza (DokId, Kolejnosc, RozliczanyDokId, Rozliczenie)\r\nvalues (" +
               IntToStr(dokId) + ", " + IntToStr(I + 1) + ", " + IntToStr(GetBiezaceId()) + ", " +
               KwotaDoSQL(GetRozliczenie()) + ")");
  }
  // This second pass reads back the rows just inserted and adds their amounts, but only when the
  // document is active.
  if (KwotyNiezerowe) KorygujZaplaconoRozliczanych(Wykazy, dokId, true, aktywny);
}

void KorygujZaplaconoRozliczanych(TDmHLVWDWykazy* wykazy, int dokId, bool dodaj, bool zmienKwoty) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  TZapytanieSlownika Q(B, true);
  Q.Otworz("select RozliczanyDokId, Rozliczenie from Rozlicza\r\nwhere DokId = " + IntToStr(dokId) + "\r\n");
  // Each stored link produces one update of its settled document; if dokId has no rows, nothing is
  // updated.
  for (; !Q.Koniec(); Q.Dalej()) {
    std::string S = "update Dok set\r\n";
    long double X = KwotaZPola(Q.Pole("Rozliczenie"), 2);
    // Zero amounts, and calls without zmienKwoty, leave Zaplacono alone. Removal negates the
    // amount, and the sign then picks + or -, so the literal is always positive: removing an
    // amount of -12.5 gives Zaplacono + 12.5 in KwotaDoSQL form.
    if (zmienKwoty && X != 0) {
      if (!dodaj) X = -X;
      S += X >= 0 ? " Zaplacono = Zaplacono + " + KwotaDoSQL(X) : " Zaplacono = Zaplacono - " + KwotaDoSQL(-X);
      S += ",\r\n";
    }
    // Zmiana is stamped with the server time on every settled document, even when its amount does
    // not change.
    S += " Zmiana = getdate()\r\nwhere DokId = " + IntToStr(Q.Pole("RozliczanyDokId")->GetAsInteger());
    B->ExecSQL(S);
  }
}
