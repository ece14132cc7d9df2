/*
 * Holds one shop parameter being edited: its KthParam row sits in the element's Query and its text
 * values in QWartosci. PoWczytaniu loads them, and WstawDoBazy or AktualizujWBazie writes them
 * back after Sprawdz has checked the name and the list. Value texts are normalized on entry and
 * kept unique within the list, ignoring case. On update, each stored value is matched to an edited
 * one by id, or else by text, so it keeps its id. Stored values left unmatched are deleted
 * together with every shop's value of them.
 */
#include "backoffice/shops/Dhlvpark.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/shops/Fhlvfmpk.h"

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr size_t MaksDlugoscTekstu = 40;

}  // namespace

std::string NormalizujTekstWartosci(const std::string& tekst) {
  // The second Trim drops a space the cut can leave at the end: a 45-character text with a space
  // as its 40th character keeps only 39 characters.
  return Trim(Trim(tekst).substr(0, MaksDlugoscTekstu));
}

bool CzyTenSamTekstWartosci(const std::string& a, const std::string& b) {
  // Compares with letter case, unlike SprawdzTekst, so "Red" and "red" differ here.
  return NormalizujTekstWartosci(a) == NormalizujTekstWartosci(b);
}

bool ZnajdzParametrKthPoNazwie(TDmHLVWDWykazy* wykazy, int& id, const std::string& nazwa, int pominId) {
  // The name is looked up across both kinds, not only among parameters with the same Wymagany.
  std::string S = "select KthParId from KthParam\r\nwhere Nazwa = " + LiteralSQL(Trim(nazwa)) + "\r\n";
  if (pominId >= 0) S += "and KthParId <> " + IntToStr(pominId) + "\r\n";
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  id = Z.CzyJestWiersz(S) ? Z.Pole("KthParId")->GetAsInteger() : -1;
  return id >= 0;
}

void UsunParametrKth(THLVBazaDanych* baza, int id) {
  const std::string Id = IntToStr(id);
  WTransakcji(baza, [&] {
    // The default-value reference is cleared first, and the shops' values go before the values
    // they refer to, so each row is deleted only after the rows that point at it.
    baza->ExecSQL("update KthParam set KPWDomyslnaId = null where KthParId = " + Id + "\r\n");
    baza->ExecSQL("delete from KthWartosc where KPWId in (select KPWId from KthParWartosc where KthParId = " + Id +
                  ")\r\n");
    baza->ExecSQL("delete from KthParWartosc where KthParId = " + Id + "\r\n");
    baza->ExecSQL("delete from KthParam where KthParId = " + Id + "\r\n");
  });
}

TDmHLVKthParam::TDmHLVKthParam(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
    : TDmHLVElement(klucz, owner, wykazy), QWartosci(new TKMQuery(this)) {
  QWartosci->SetName("QWartosci");
  QWartosci->SetCachedUpdates(true);
  QWartosci->AutoUndo = true;
  OpisWczytany();
}

TDmHLVKthParam::~TDmHLVKthParam() {
  try {
    QWartosci->Close();
  } catch (...) {
    // A destructor must not raise: the object goes either way.
  }
}

TFmHLVFormularzElementu* TDmHLVKthParam::UtworzFormularz() { return new TFmHLVFormularzKthParam(nullptr, this); }

void TDmHLVKthParam::UstawSQLOdczytu(int id) {
  UstawTekstSQL(Query, "select * from KthParam where KthParId = " + IntToStr(id));
}

void TDmHLVKthParam::ZwolnijSzczegoly() { QWartosci->Close(); }

void TDmHLVKthParam::PoWczytaniu(bool nowy, int id) {
  QWartosci->Close();
  BazaDanych()->PowiazQuery(QWartosci);
  // The first load opens a select that matches no row only to give QWartosci its field
  // definitions; FPolaWartosci limits this to once per object.
  if (!FPolaWartosci) {
    UstawTekstSQL(QWartosci, "select KPWId, Tekst from KthParWartosc where KthParId = -1");
    Wykazy->NadajPolaZOpisu(QWartosci);
    FPolaWartosci = true;
  }
  if (nowy) {
    SetNazwa("");
    SetWymagany(0);
    QWartosci->SetOpenEmpty(true);
  } else {
    UstawTekstSQL(QWartosci, "select KPWId, Tekst from KthParWartosc\r\nwhere KthParId = " + IntToStr(id) +
                                 "\r\norder by Kolejnosc");
    QWartosci->SetOpenEmpty(false);
  }
  QWartosci->Open();
}

std::string TDmHLVKthParam::GetNazwa() { return Query->FieldByName("Nazwa")->GetAsString(); }
void TDmHLVKthParam::SetNazwa(const std::string& nazwa) { Query->FieldByName("Nazwa")->SetAsString(Trim(nazwa)); }
int TDmHLVKthParam::GetWymagany() { return Query->FieldByName("Wymagany")->GetAsInteger(); }
void TDmHLVKthParam::SetWymagany(int wymagany) { Query->FieldByName("Wymagany")->SetAsInteger(wymagany); }

int TDmHLVKthParam::GetLiczbaWartosci() { return QWartosci->Active() ? QWartosci->GetCount() : 0; }

int TDmHLVKthParam::GetIdWartosci(int n) {
  if (n < 0 || n >= GetLiczbaWartosci()) return -1;
  QWartosci->SetPosition(n);
  // A value added by DodajWartosc has a null KPWId and so reads as -1 here.
  return AsIntegerOr(QWartosci->FieldByName("KPWId"), -1);
}

std::string TDmHLVKthParam::GetTekstWartosci(int n) {
  if (n < 0 || n >= GetLiczbaWartosci()) return "";
  QWartosci->SetPosition(n);
  return QWartosci->FieldByName("Tekst")->GetAsString();
}

void TDmHLVKthParam::SprawdzTekst(int pomin, const std::string& tekst) {
  // pomin is the position being edited, so a value may keep its own text; -1 from DodajWartosc
  // checks against every value. The stored texts are trimmed, case is ignored, and the new text
  // arrives already normalized.
  for (int I = 0; I < GetLiczbaWartosci(); ++I)
    if (I != pomin && AnsiCompareText(Trim(GetTekstWartosci(I)), tekst) == 0) throw EHLVWDError(2871);
}

void TDmHLVKthParam::SetTekstWartosci(int n, const std::string& tekst) {
  if (n < 0 || n >= GetLiczbaWartosci()) return;
  const std::string Nowy = NormalizujTekstWartosci(tekst);
  SprawdzTekst(n, Nowy);
  QWartosci->SetPosition(n);
  QWartosci->FieldByName("Tekst")->SetAsString(Nowy);
}

void TDmHLVKthParam::DodajWartosc(const std::string& tekst) {
  const std::string Nowy = NormalizujTekstWartosci(tekst);
  SprawdzTekst(-1, Nowy);
  QWartosci->Append();
  QWartosci->FieldByName("KPWId")->SetNull();
  QWartosci->FieldByName("Tekst")->SetAsString(Nowy);
}

void TDmHLVKthParam::UsunWartosc(int n) {
  if (n < 0 || n >= GetLiczbaWartosci()) return;
  QWartosci->SetPosition(n);
  QWartosci->Delete();
}

void TDmHLVKthParam::ZamienWartosci(int a, int b) {
  const int Ile = GetLiczbaWartosci();
  if (a == b || a < 0 || b < 0 || a >= Ile || b >= Ile) return;
  QWartosci->SetPosition(a);
  QWartosci->Exchange(b);
}

void TDmHLVKthParam::Sprawdz(int pominId) {
  if (Trim(GetNazwa()).empty()) throw EHLVWDError(2873);
  int Inny;
  // pominId is -1 on insert and the parameter's own id on update, so a parameter never clashes
  // with its own name. The clashing parameter's id goes into Tekst.
  if (ZnajdzParametrKthPoNazwie(Wykazy, Inny, GetNazwa(), pominId)) throw EHLVWDError(2874, IntToStr(Inny));
  if (GetLiczbaWartosci() == 0) throw EHLVWDError(2875);
}

int TDmHLVKthParam::WstawDoBazy() {
  Sprawdz(-1);
  THLVBazaDanych* B = BazaDanych();
  TQelSetOfIntegers Zajete(16);
  {
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select Kolejnosc from KthParam where Wymagany = " + IntToStr(GetWymagany()) + "\r\n"); !Z.Koniec();
         Z.Dalej())
      Zajete.Add(Z.Pole("Kolejnosc")->GetAsInteger());
  }
  // Takes the smallest order not used in its kind: with 0, 1 and 3 taken, it gets 2.
  int Kolejnosc = 0;
  while (Zajete.Contains(Kolejnosc)) ++Kolejnosc;
  B->ExecSQL("insert into KthParam (Kolejnosc, Nazwa, Wymagany)\r\nvalues (" + IntToStr(Kolejnosc) + ", " +
             LiteralSQL(GetNazwa()) + ", " + IntToStr(GetWymagany()) + ")");
  const int Id = B->PobierzAutoId();
  for (int K = 0; K < GetLiczbaWartosci(); ++K)
    B->ExecSQL("insert into KthParWartosc (KthParId, Kolejnosc, Tekst)\r\nvalues (" + IntToStr(Id) + ", " +
               IntToStr(K) + ", " + LiteralSQL(GetTekstWartosci(K)) + ")");
  return Id;
}

void TDmHLVKthParam::AktualizujWBazie(int id) {
  Sprawdz(id);
  THLVBazaDanych* B = BazaDanych();
  const std::string Id = IntToStr(id);
  B->ExecSQL("update KthParam set\r\n Nazwa = " + LiteralSQL(GetNazwa()) + ",\r\n Wymagany = " +
             IntToStr(GetWymagany()) + "\r\n where KthParId = " + Id);
  const int Ile = GetLiczbaWartosci();
  // Edited KPWId -> position; values matched to a stored id by text join it.
  TQelIntegerIndex Pozycje(64);
  std::vector<int> Ids(static_cast<size_t>(Ile));
  std::vector<std::string> Teksty(static_cast<size_t>(Ile));
  for (int I = 0; I < Ile; ++I) {
    Ids[I] = GetIdWartosci(I);
    Teksty[I] = GetTekstWartosci(I);
    if (Ids[I] >= 0) Pozycje.Add(Ids[I], I);
  }
  struct TZapisana {
    int Id, Kolejnosc;
    std::string Tekst;
  };
  std::vector<TZapisana> Zapisane;
  {
    TZapytanieSlownika Z(B, true);
    for (Z.Otworz("select KPWId, Kolejnosc, Tekst from KthParWartosc where KthParId = " + Id + "\r\n"); !Z.Koniec();
         Z.Dalej())
      Zapisane.push_back({Z.Pole("KPWId")->GetAsInteger(), Z.Pole("Kolejnosc")->GetAsInteger(),
                          Z.Pole("Tekst")->GetAsString()});
  }
  std::vector<bool> Zachowana(static_cast<size_t>(Ile), false);
  for (const TZapisana& S : Zapisane) {
    int I;
    // A stored id missing from the edited list goes to the first unsaved value with the same
    // normalized text. So a value deleted and typed again keeps its id and the shops that hold it.
    if (!Pozycje.Contains(S.Id, I)) {
      for (int J = 0; J < Ile; ++J)
        if (Ids[J] < 0 && CzyTenSamTekstWartosci(Teksty[J], S.Tekst)) {
          Ids[J] = S.Id;
          Pozycje.Add(S.Id, J);
          break;
        }
    }
    // Still unmatched, the value was removed, so the shops' values of it are deleted before the
    // value itself.
    if (!Pozycje.Contains(S.Id, I)) {
      const std::string G = IntToStr(S.Id);
      B->ExecSQL("delete from KthWartosc where KPWId = " + G + "\r\n");
      B->ExecSQL("delete from KthParWartosc where KPWId = " + G + "\r\n");
      continue;
    }
    Zachowana[I] = true;
    // Example: stored red (id 7, order 0) and blue (id 8, order 1) are edited into blue (id 8)
    // followed by a retyped red. Id 7 joins position 1 by its text, and both rows get their new
    // order by update, with no insert or delete.
    if (S.Kolejnosc == I && CzyTenSamTekstWartosci(Teksty[I], S.Tekst)) continue;
    B->ExecSQL("update KthParWartosc set\r\n Kolejnosc = " + IntToStr(I) + ",\r\n Tekst = " + LiteralSQL(Teksty[I]) +
               "\r\nwhere KPWId = " + IntToStr(S.Id) + "\r\n");
  }
  // Positions that no stored value claimed are new values and are inserted at their list position.
  for (int I = 0; I < Ile; ++I)
    if (!Zachowana[I])
      B->ExecSQL("insert into KthParWartosc (KthParId, Kolejnosc, Tekst)\r\nvalues (" + Id + ", " + IntToStr(I) +
                 ", " + LiteralSQL(Teksty[I]) + ")");
}
