/*
 * Reads product id sets from Towar forward-only, each query ordered by TowId. In a network shop
 * the reads keep only the shop's own products (blank CKU) or those whose head-office lock column
 * is 0. Sending to tills flips PoziomCen in batches of 255 ids. Each batch's change-log entries
 * and update run inside one WTransakcji call. The warehouse choice reads the product buffer's
 * current stock sets, shows a summary message and a multi-choice list, then hands the new set back
 * to the buffer.
 */
#include "backoffice/dictionaries/products/Dhlvlitwz.h"

#include <functional>
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr THLVTabela TabelaTowarow = 9;
// For example, 600 ids make batches of 255, 255 and 90.
constexpr int MaksIdWPartii = 255;

// Runs the query forward-only and adds the TowId of every row that wez lets
// through (every row without it).
void ZbierzTowary(TDmHLVWDWykazy* wykazy, const std::string& sql, TQelSetOfIntegers* towary,
                  const std::function<bool(TKMQuery*)>& wez = {}) {
  // The query is owned by a unique_ptr, so it is freed even when Open or a row read raises.
  auto Q = std::make_unique<TKMQuery>(nullptr);
  wykazy->BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  Q->GetSQL()->SetText(sql);
  Q->Open();
  for (; !Q->Eof(); Q->Next())
    if (!wez || wez(Q.get())) towary->Add(Q->FieldByName("TowId")->GetAsInteger());
}

bool CzySklepWSieci(TDmHLVWDWykazy* wykazy) {
  int Nr = 0, Ile = 0;
  return wykazy->CzySklepWSieci(Nr, Ile, false);
}

bool CzyCentralaSieci(TDmHLVWDWykazy* wykazy) {
  int Ile = 0;
  return wykazy->CzyCentralaSieci(Ile, false);
}

// A network shop may change what is its own or what the head office left
// unlocked.
int SpiszDozwolone(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, const char* blokada) {
  // Outside a network shop every product may be changed.
  if (!CzySklepWSieci(wykazy)) return SpiszWszystkieTowary(wykazy, towary);
  towary->Clear();
  // The lock column's name is spliced into the SQL text and read back by the same name in the
  // filter.
  ZbierzTowary(wykazy, std::string("select TowId, CKU, ") + blokada + " from Towar order by TowId", towary,
               [blokada](TKMQuery* Q) {
                 return Trim(Q->FieldByName("CKU")->GetAsString()).empty() ||
                        Q->FieldByName(blokada)->GetAsInteger() == 0;
               });
  return towary->GetCount();
}

}  // namespace

int SpiszWszystkieTowary(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary) {
  towary->Clear();
  ZbierzTowary(wykazy, "select TowId from Towar order by TowId", towary);
  return towary->GetCount();
}

int SpiszTowaryZCKU(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary) {
  towary->Clear();
  // Neither head office nor shop: the set stays empty and no query runs.
  if (!CzyCentralaSieci(wykazy) && !CzySklepWSieci(wykazy)) return 0;
  ZbierzTowary(wykazy,
               "/* Wyszukiwanie towarow z CKU */\r\n"
               "select TowId, CKU from Towar where CKU <> '' order by TowId",
               towary);
  return towary->GetCount();
}

int SpiszTowaryZDozwolonaZmianaDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary) {
  return SpiszDozwolone(wykazy, towary, "BlokDostawcow");
}

int SpiszTowaryZDozwolonaZmiana(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary) {
  return SpiszDozwolone(wykazy, towary, "BlokZmian");
}

int SpiszTowaryZBlokadaCenSp(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* towary, TQelSetOfIntegers* kandydaci) {
  towary->Clear();
  if (!CzySklepWSieci(wykazy)) return 0;
  // An empty candidate set returns 0 at once. Without this check the IN branch would build an
  // empty list.
  if (kandydaci && kandydaci->GetIsEmpty()) return 0;
  std::string Sql =
      "/* Wyszukiwanie towarow z blokadami cen sprzedazy */\r\n"
      "select TowId from Towar\r\n"
      "where CKU <> '' and BlokCenSp <> 0\r\n";
  // Only below 256 candidates does the SQL narrow by id. For example, 300 candidates read every
  // locked CKU product, and the filter below keeps only the candidates.
  if (kandydaci && kandydaci->GetCount() < 256)
    Sql += "and   TowId in (\r\n" + ListaLiczbNaTekst(kandydaci, 1, 16) + ")\r\n";
  Sql += "order by TowId";
  ZbierzTowary(wykazy, Sql, towary, [kandydaci](TKMQuery* Q) {
    return !kandydaci || kandydaci->Contains(Q->FieldByName("TowId")->GetAsInteger());
  });
  return towary->GetCount();
}

std::string SqlWysylaniaNaKasy(bool wysylac, TQelSetOfIntegers* towary, int od, int ile) {
  // Both change stamps are set to the server's time.
  std::string Sql = std::string("update Towar set\r\n") + (wysylac ? " PoziomCen = 0,\r\n" : " PoziomCen = 1,\r\n") +
                    " Zmiana = getdate(), ZmianaIstotna = getdate()\r\n" + "where TowId in (";
  for (int i = 0; i < ile; ++i) {
    // A line break comes before every 16th id. For example, 17 ids put 16 on the first line and
    // the 17th after ",\r\n ".
    if (i > 0) Sql += i % 16 == 0 ? ",\r\n " : ", ";
    Sql += IntToStr(towary->GetValues(od + i));
  }
  return Sql + ")";
}

void UstawWysylanieNaKasy(TDmHLVWDWykazy* wykazy, bool wysylac, TQelSetOfIntegers* towary) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  for (int Od = 0; Od < towary->GetCount(); Od += MaksIdWPartii) {
    const int Ile = std::min(MaksIdWPartii, towary->GetCount() - Od);
    WTransakcji(B, [&] {
      for (int i = 0; i < Ile; ++i)
        B->RejestrujZmiane(wysylac ? 218 : 219, "", TabelaTowarow, towary->GetValues(Od + i), -1, "");
      B->ExecSQL(SqlWysylaniaNaKasy(wysylac, towary, Od, Ile));
    });
  }
}

std::string TekstWyboruMagazynowStanow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* wybrane) {
  const int N = wybrane->GetCount();
  std::string T = "Zmiana magazynów, dla których w liście towarów wyświetlane są stany towarów.\r\n";
  if (N == 0) {
    T += "Teraz nie jest wybrany żaden magazyn. Wyświetlana jest suma stanów ze wszystkich magazynów.\r\n";
  } else if (N == 1) {
    const int Id = wybrane->GetValues(0);
    std::string Nazwa;
    try {
      // The warehouse record is read only to show its name.
      auto M = TDmHLVWDBase::Utworz<TDmHLVMagazyn>(wykazy);
      M->Wczytaj(Id);
      Nazwa = M->GetNazwa();
    } catch (const std::exception&) {
      // std::exception catches only standard-derived errors; others pass up.
      Nazwa = "???";  // the choice is still made; only its name is missing
    }
    T += "Teraz jest wybrany magazyn \"" + Nazwa + "\" (id: " + IntToStr(Id) + ").\r\n";
  } else {
    // Polish plural: a tens digit of 1 or a last digit outside 2 to 4 takes "magazynów". For
    // example, 12 and 25 take "magazynów", while 3 and 22 take "magazyny".
    if (N % 100 / 10 == 1 || N % 10 < 2 || N % 10 > 4)
      T += "Teraz jest wybranych " + IntToStr(N) + " magazynów.";
    else
      T += "Teraz są wybrane " + IntToStr(N) + " magazyny.";
    T += " Wyświetlana jest suma stanów z wybranych magazynów.\r\n";
  }
  return T +
         "Należy zaznaczyć magazyny, dla których mają być sumowane stany poszczególnych towarów do kolumny "
         "\"Ilość\".\r\n"
         "Uwaga: po zmianie nastąpi przeładowanie bufora towarów.\r\n";
}

bool WybierzMagazynyStanow(TDmHLVListaTowarow* lista) {
  TDmHLVWDWykazy* W = lista->Wykazy;
  THLVBuforTowarow* Bufor = W->BuforTowarow.Utworzony();
  TQelSetOfIntegers Sumowane(16);
  // The true set is the one summed now, for the message. The false set below only preselects the
  // list's first id.
  Bufor->SpiszStanyDlaMagazynow(Sumowane, true);
  if (Application->MessageBox(TekstWyboruMagazynowStanow(W, &Sumowane), "Zmiana magazynów do sumowania stanów",
                              MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
    return false;
  TQelSetOfIntegers Wstepne(16);
  Bufor->SpiszStanyDlaMagazynow(Wstepne, false);
  TQelSetOfIntegers Wybrane(16);
  {
    // The braces free the warehouse list before the buffer changes.
    auto Magazyny = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, W);
    Magazyny->TylkoMagazynyUzytkownika = true;
    if (!Wstepne.GetIsEmpty()) Magazyny->IdDoUstawienia = Wstepne.GetValues(0);
    if (!Magazyny->WybierzWiele(&Wybrane, false)) return false;
  }
  TQelSetOfIntegers Uzytkownika(16);
  // The user's own warehouses restrict the change only when the user is limited to them.
  const bool Ograniczony = W->PobierzMagazynyUzytkownika(&Uzytkownika);
  Bufor->ZmienStanyDlaMagazynow(Wybrane, Ograniczony ? &Uzytkownika : nullptr);
  return true;
}
