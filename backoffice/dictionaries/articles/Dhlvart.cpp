/*
 * Manages articles, which group products (Towar rows that carry an ArtId) as sizes. Article names
 * are kept to 120 characters. Extra data sits in Zasob rows under table number 1041: "ArtCnt"
 * holds "number;producer" for numbering within a producer, and "CentrArtId" links the article to
 * head office. Free functions insert, update and delete Artykul rows. TDmHLVArtykul reads and
 * writes through them and keeps its numbering in step with the producer contractor's article
 * counter.
 */
#include "backoffice/dictionaries/articles/Dhlvart.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/articles/Fhlvfmar.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/data/Uodbcerr.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Value of Zasob.Tabela for rows that belong to an article.
const int TabelaArtykulu = 1041;
const size_t MaksNazwa = 120;

// Trims, cuts to 120 characters, and trims again, because the cut can end on a space.
std::string Przytnij120(const std::string& tekst) {
  std::string T = Trim(tekst);
  return T.size() > MaksNazwa ? Trim(T.substr(0, MaksNazwa)) : T;
}

std::string ZapytanieZasobu(int artId, const char* typ) {
  return LinieSQL({"select Sciezka from Zasob", "where Tabela = " + IntToStr(TabelaArtykulu),
                   "and   Id = " + IntToStr(artId), std::string("and   Typ = ") + LiteralSQL(typ)});
}

// The ArtCnt row's text; false when there is none.
bool CzytajArtCnt(THLVBazaDanych* baza, int artId, std::string& tekst) {
  TZapytanieSlownika Z(baza, true);
  Z.Otworz(ZapytanieZasobu(artId, "ArtCnt") + "\r\n");
  if (Z.Koniec()) return false;
  tekst = Trim(Z.Pole("Sciezka")->GetAsString());
  return true;
}

// Reads "number;producer", so "12;345" gives 12 and 345. Missing ';', a number of 0 or less, or a
// negative producer all give 0 and -1.
void RozbierzArtCnt(const std::string& tekst, int& numer, int& producent) {
  numer = 0;
  producent = -1;
  size_t P = tekst.find(';');
  if (P == std::string::npos) return;
  int N = TekstNaInt(tekst.substr(0, P), 0);
  int K = TekstNaInt(tekst.substr(P + 1), -1);
  if (N <= 0 || K < 0) return;
  numer = N;
  producent = K;
}

}  // namespace

// "Shirt" and "XL" give "Shirt XL", cut to 120 characters.
std::string NazwaTowaruRozmiaru(const std::string& artykul, const std::string& rozmiar) {
  return Przytnij120(Trim(artykul) + " " + Trim(rozmiar));
}

// Checks case-insensitively that the cut product name starts with the article name, and returns
// the trimmed rest: "SHIRT XL" with the article "Shirt" gives "XL". Otherwise it returns "" with
// znaleziony false. An empty article name matches any product name.
std::string RozmiarZNazwyTowaru(const std::string& artykul, const std::string& towar, bool& znaleziony) {
  znaleziony = false;
  std::string A = AnsiUpperCase(Trim(artykul));
  std::string P = Przytnij120(towar);
  if (P.size() < A.size() || AnsiUpperCase(P).compare(0, A.size(), A) != 0) return "";
  znaleziony = true;
  return Trim(P.substr(A.size()));
}

// Only a shop in a network can have head-office articles. There the article needs a "CentrArtId"
// row holding a non-negative number.
bool CzyArtykulZCentrali(TDmHLVWDWykazy* wykazy, int artId) {
  int Nr, Ile;
  if (!wykazy->CzySklepWSieci(Nr, Ile, false)) return false;
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  Z.Otworz(ZapytanieZasobu(artId, "CentrArtId"));
  return !Z.Koniec() && TekstNaInt(Z.Pole("Sciezka")->GetAsString(), -1) >= 0;
}

// Returns the first article with exactly this name, or -1. An article id given in pomijany is left
// out of the search.
int SzukajArtykuluONazwie(TDmHLVWDWykazy* wykazy, const std::string& nazwa, int pomijany) {
  std::string S = "select ArtId from Artykul where ArtNazwa = " + LiteralSQL(nazwa);
  if (pomijany >= 0) S += " and ArtId <> " + IntToStr(pomijany);
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  Z.Otworz(S);
  return Z.Koniec() ? -1 : Z.Pole("ArtId")->GetAsInteger();
}

// nastepneId is a cursor the caller can keep across several inserts; -1 means "read the highest id
// first". Only an id the caller supplied gets a second try after a duplicate key (SQL state class
// 23). For example, 10 already taken leads to a re-read of max(ArtId) = 10, then an insert of 11.
int WstawArtykul(TDmHLVWDWykazy* wykazy, int& nastepneId, const std::string& nazwa) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  bool Ponow = nastepneId < 0;
  while (true) {
    if (Ponow) {
      TZapytanieSlownika Z(B, false);
      Z.Otworz("select max(ArtId) as MaxArtId from Artykul");
      // An empty table starts the ids at 1.
      nastepneId = Z.Koniec() || Z.Pole("MaxArtId")->GetIsNull() ? 1 : Z.Pole("MaxArtId")->GetAsInteger() + 1;
    }
    int Id = nastepneId++;
    try {
      B->ExecSQL(LinieSQL({"insert into Artykul (ArtId, ArtNazwa)", "values (" + IntToStr(Id) + ", " + LiteralSQL(nazwa) + ")"}));
      return Id;
    } catch (const std::exception& E) {
      // Only an id another program took meanwhile is tried again; any other
      // error belongs to the transaction's owner.
      if (Ponow || !MaStanSql(E, {"23"})) throw;
      Ponow = true;
    }
  }
}

// Also stamps every product of the article as changed.
void AktualizujArtykul(TDmHLVWDWykazy* wykazy, int artId, const std::string& nazwa) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  B->ExecSQL(LinieSQL({"update Artykul set ArtNazwa = " + LiteralSQL(nazwa), "where ArtId = " + IntToStr(artId)}));
  B->ExecSQL(LinieSQL({"update Towar set Zmiana = getdate()", "where ArtId = " + IntToStr(artId)}));
}

void UsunArtykul(THLVBazaDanych* baza, int artId) {
  WTransakcji(baza, [&] {
    {
      // An article that still has products cannot be deleted (error 2930).
      TZapytanieSlownika Z(baza, true);
      Z.Otworz("select TowId from Towar where ArtId = " + IntToStr(artId));
      if (!Z.Koniec()) throw EHLVWDError(2930, "");
    }
    baza->ExecSQL("delete from Artykul where ArtId = " + IntToStr(artId));
    // New ids are the highest plus one: a later article must not inherit
    // this one's head-office link or producer number.
    baza->ExecSQL(LinieSQL({"delete from Zasob", "where Tabela = " + IntToStr(TabelaArtykulu),
                            "and   Id = " + IntToStr(artId)}));
  });
}

// Does nothing for an unsaved article. The product is unlinked only if it belongs to this article,
// and both of its change stamps are set.
void OdlaczTowarOdArtykulu(TDmHLVArtykul* artykul, int towId) {
  if (artykul->CzyNowy()) return;
  THLVBazaDanych* B = artykul->BazaDanych();
  WTransakcji(B, [&] {
    B->ExecSQL(LinieSQL({"update Towar set ArtId = null, Zmiana = getdate(), ZmianaIstotna = getdate()",
                         "where Towid = " + IntToStr(towId), "and   ArtId = " + IntToStr(artykul->GetId())}));
  });
}

// ---- element ----

TDmHLVArtykul::~TDmHLVArtykul() { FListaRozmiarow.reset(); }

TFmHLVFormularzElementu* TDmHLVArtykul::UtworzFormularz() {
  return new TFmHLVFormularzArtykulu(nullptr, this);
}

void TDmHLVArtykul::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select ArtId, ArtNazwa from Artykul where ArtId = " + IntToStr(id));
}

// The shop copy is read by SklepId and SklepElementId.
void TDmHLVArtykul::UstawSQLOdczytuKopiiSklepu() {
  UstawTekstSQL(Query, LinieSQL({"select SklepId, SklepArtId, ArtNazwa from SklepArtykul",
                                 "where SklepId = " + IntToStr(SklepId), "and   SklepArtId = " + IntToStr(SklepElementId)}));
}

// Numbering and the cached size list are reset on every load. A new element gets an empty name; an
// existing one takes its numbering from its "ArtCnt" row, if there is one.
void TDmHLVArtykul::PoWczytaniu(bool nowy, int id) {
  FNumer = 0;
  FProducent = -1;
  FListaRozmiarow.reset();
  if (nowy) {
    Query->FieldByName("ArtNazwa")->SetAsString("");
    return;
  }
  std::string T;
  if (CzytajArtCnt(BazaDanych(), id, T)) RozbierzArtCnt(T, FNumer, FProducent);
}

std::string TDmHLVArtykul::GetNazwa() { return Query->FieldByName("ArtNazwa")->GetAsString(); }

// Names are cut to 120 characters when set.
void TDmHLVArtykul::SetNazwa(const std::string& nazwa) { Query->FieldByName("ArtNazwa")->SetAsString(Przytnij120(nazwa)); }

// Created on first use. The list mode is set to 10 on every call, so it is back in place even if
// another user changed it.
TDmHLVListaTowarow* TDmHLVArtykul::GetListaRozmiarow() {
  if (!FListaRozmiarow) FListaRozmiarow = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, Wykazy);
  FListaRozmiarow->FTrybListy = 10;
  return FListaRozmiarow.get();
}

// An unsaved article gets an empty list. When towary is given, it receives the ids of all listed
// products.
void TDmHLVArtykul::OdswiezListeRozmiarow(TQelSetOfIntegers* towary) {
  TDmHLVListaTowarow* L = GetListaRozmiarow();
  if (CzyNowy()) {
    L->Wyczysc();
  } else {
    L->FArtId = GetId();
    L->Odswiez();
  }
  if (towary != nullptr) L->PobierzWszystkieId(towary);
}

// Every insert starts from -1, so the highest id is read afresh each time.
int TDmHLVArtykul::WstawDoBazy() {
  int Nastepne = -1;
  return WstawArtykul(Wykazy, Nastepne, GetNazwa());
}

void TDmHLVArtykul::AktualizujWBazie(int id) { AktualizujArtykul(Wykazy, id, GetNazwa()); }

// Gives the article the next number of producer's article counter; a negative producer removes the
// numbering. Nothing happens when the article is unsaved (numbering is reset), already numbered at
// the same producer, or unnumbered with no producer.
void TDmHLVArtykul::NumerujWProducencie(int producent) {
  if (CzyNowy()) {
    FNumer = 0;
    FProducent = -1;
    return;
  }
  bool MaNumer = FNumer > 0 && FProducent >= 0;
  if (MaNumer && FProducent == producent) return;
  if (!MaNumer && producent < 0) {
    FNumer = 0;
    FProducent = -1;
    return;
  }
  THLVBazaDanych* B = BazaDanych();
  int Nowy = 0;
  WTransakcji(B, [&] {
    // The old number is handed back only if it is the old producer's last one, so the counter
    // drops by one and never leaves a gap below itself.
    if (MaNumer) {
      auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
      K->Wczytaj(FProducent);
      if (K->PobierzLicznikArtykulow() == FNumer) {
        K->UstawLicznikArtykulow(FNumer - 1);
        K->Zapisz();
      }
    }
    if (producent >= 0) {
      auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
      K->Wczytaj(producent);
      // The new number is the counter plus one, and at least 1: a counter of 7 gives 8, stored as
      // "8;<producer>".
      Nowy = std::max(K->PobierzLicznikArtykulow() + 1, 1);
      K->UstawLicznikArtykulow(Nowy);
      K->Zapisz();
    }
    // Empty text when no producer is given, so an existing "ArtCnt" row is deleted; the row is
    // inserted, deleted or updated to match the text.
    std::string Tekst = Nowy > 0 && producent >= 0 ? IntToStr(Nowy) + ";" + IntToStr(producent) : "";
    std::string Stary;
    bool Jest = CzytajArtCnt(B, GetId(), Stary);
    std::string Gdzie = LinieSQL({"where Tabela = " + IntToStr(TabelaArtykulu), "and   Id = " + IntToStr(GetId()),
                                  "and   Typ = " + LiteralSQL("ArtCnt")});
    if (!Jest && !Tekst.empty())
      B->ExecSQL(LinieSQL({"insert into Zasob (Tabela, Id, Typ, Sciezka)",
                           "values (" + IntToStr(TabelaArtykulu) + ", " + IntToStr(GetId()) + ", " +
                               LiteralSQL("ArtCnt") + ", " + LiteralSQL(Tekst) + ")"}));
    else if (Jest && Tekst.empty())
      B->ExecSQL("delete from Zasob\r\n" + Gdzie);
    else if (Jest && Stary != Tekst)
      B->ExecSQL("update Zasob set Sciezka = " + LiteralSQL(Tekst) + "\r\n" + Gdzie);
  });
  // The fields change only after the transaction body has finished without throwing.
  FNumer = Nowy;
  FProducent = producent;
}
