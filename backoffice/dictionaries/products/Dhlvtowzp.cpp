// The product's writes: a new product with all its details.
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvmag.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Uhlvkoop.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qelerror.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Keeps a list's current row across a walk, also when a statement fails.
struct TPozycjaListy {
  TKMQuery* Q;
  explicit TPozycjaListy(TKMQuery* q) : Q(q) { Q->BeginScrollUpdate(); }
  ~TPozycjaListy() { Q->EndScrollUpdate(); }
};

constexpr THLVTabela TabelaTowarow = 9;
constexpr int MaksAutomatycznyPLU = 999999;

}  // namespace

int TDmHLVTowar::WstawDoBazy() {
  THLVBazaDanych* B = BazaDanych();
  const bool Typ6 = B->TypAplikacji == 6;
  if (!Typ6) SprawdzIPrzygotuj();
  PoprawKodDlaZamowien();

  auto I = [](TMField* P) { return P->ToIntegerSQL(); };
  auto T = [](TMField* P) { return P->ToStringSQL(-1); };
  auto D = [](TMField* P) { return P->ToExtendedSQL(1, 10); };
  const std::string Sql = LinieSQL(
      {"insert into Towar (AsId, ArtId, JMId, KatId, Producent, Nazwa, Skrot, Kod, TypTowaru,",
       "Indeks1, Indeks2, Opis1, Opis2, Opis3, Opis4,",
       "TermWazn, Marza, HurtRabat, NocNarzut, OpcjaMarzy, OpcjaRabatu, OpcjaNarzutu,",
       "CenaEw, CenaDet, CenaHurt, CenaNoc, CenaDod,",
       "CenaOtwarta, PoziomCen, PrefPLU, Stawka, IleWZgrzewce, IleWCalosci, KodZgrzewki, Aktywny,",
       "Waga, Szerokosc, Wysokosc, Glebokosc, CKU,",
       "BlokDostawcow, BlokCenyZak, BlokCenSp, BlokZmian, Rezerwa1, Rezerwa2, SledzPartii, ObslugaPartii, "
       "NrDrukarki, Akcyzowy, Przeznaczenie, UkrycNaKasie, Zmiana, ZmianaIstotna)",
       "select",
       " " + I(FAsId) + ",", " " + I(FArtId) + ",", " " + I(FJMId) + ",", " " + I(FKatId) + ",",
       " " + I(FProducent) + ",", " " + T(FNazwa) + ",", " " + T(FSkrot) + ",", " " + T(FKod) + ",",
       " " + I(FTypTowaru) + ",", " " + T(FIndeks1) + ",", " " + T(FIndeks2) + ",", " " + T(FOpis[0]) + ",",
       " " + T(FOpis[1]) + ",", " " + T(FOpis[2]) + ",", " " + T(FOpis[3]) + ",", " " + I(FTermWazn) + ",",
       " " + D(FMarza) + ",", " " + D(FHurtRabat) + ",", " " + D(FNocNarzut) + ",", " " + I(FOpcjaMarzy) + ",",
       " " + I(FOpcjaRabatu) + ",", " " + I(FOpcjaNarzutu) + ",", " " + D(FCenaEw) + ",", " " + D(FCenaDet) + ",",
       " " + D(FCenaHurt) + ",", " " + D(FCenaNoc) + ",", " " + D(FCenaDod) + ",", " " + I(FCenaOtwarta) + ",",
       " " + I(FPoziomCen) + ",", " " + I(FPrefPLU) + ",", " " + I(FStawka) + ",", " " + D(FIleWZgrzewce) + ",",
       " " + D(FIleWCalosci) + ",", " '',", " " + I(FAktywny) + ",", " " + I(FWaga) + ",",
       " " + I(FSzerokosc) + ",", " " + I(FWysokosc) + ",", " " + I(FGlebokosc) + ",", " " + T(FCKU) + ",",
       " " + I(FBlokDostawcow) + ",", " " + I(FBlokCenyZak) + ",", " " + I(FBlokCenSp) + ",",
       " " + I(FBlokZmian) + ",", " " + T(FRezerwa1) + ",", " " + T(FRezerwa2) + ",", " " + I(FSledzPartii) + ",",
       " " + I(FObslugaPartii) + ",", " " + I(FNrDrukarki) + ",", " " + I(FAkcyzowy) + ",",
       " " + I(FPrzeznaczenie) + ",", " " + I(FUkrycNaKasie) + ",", " getdate(),", " getdate()"});
  try {
    B->ExecSQL(Sql);
  } catch (const EMException& E) {
    throw EHLVWDError(2007, "", &E);
  } catch (...) {
    throw EHLVWDError(2007);
  }
  const int Id = B->PobierzAutoId();
  OznaczJakoProducenta(Wykazy, GetProducent());

  ZapiszAtrybuty(Id, true);
  ZapiszKoszty(Id, true);
  ZapiszNotatki(Id, true);
  ZapiszKCStatusIKCCenySp(Id, true);
  ZapiszUwagiDoDostaw(Id, true);
  ZapiszZdjecie(Id, true);

  if (AutomatycznePLU && GetPrefPLU() <= 0 && Id <= MaksAutomatycznyPLU) {
    SetPrefPLU(Id);
    B->ExecSQL("update Towar set PrefPLU = " + FPrefPLU->ToIntegerSQL() + "\r\nwhere TowId = " + IntToStr(Id));
  }
  if (GetOpakId() >= 0)
    B->ExecSQL("insert into Powiazanie (TowId, OpakId, IleWOpak, Tandem)\r\nvalues (" + IntToStr(Id) + ", " +
               IntToStr(GetOpakId()) + ", " + IloscDoSQL(GetIleWOpak()) + ", " + (GetTandem() ? "1" : "0") + ")");
  if (Typ6) GetNazwySkrocone()->ZarejestrujSkrot(GetSkrot(), Id, false, GetNazwa(), GetAktywny());

  const int Typ = GetTypTowaru();
  if ((Typ == 0 || Typ == 3) && QDodKody->Active()) {
    TPozycjaListy Pozycja(QDodKody);
    int N = 1;
    for (QDodKody->First(); !QDodKody->Eof(); QDodKody->Next(), ++N) {
      auto P = [&](const char* Nazwa) { return QDodKody->FieldByName(Nazwa); };
      B->ExecSQL("insert into KodDod (TowId, Kolejnosc, Skrot, Kod, PoziomCen, PrefPLU, IleWKodzie)\r\nvalues (" +
                 IntToStr(Id) + ", " + IntToStr(N) + ", " + T(P("Skrot")) + ", " + T(P("Kod")) + ", " +
                 I(P("PoziomCen")) + ", " + I(P("PrefPLU")) + ", " + D(P("IleWKodzie")) + ")");
      B->RejestrujZmiane(215, Tekst(P("Kod")), TabelaTowarow, Id, -1, "");
      if (Typ6) GetNazwySkrocone()->ZarejestrujSkrot(Tekst(P("Skrot")), Id, true, GetNazwa(), GetAktywny());
    }
  }

  DodajStanyTowaruWMagazynach(Wykazy, Id, GetCenaEw(), 0, 0);
  if (QStany->Active()) {
    TPozycjaListy Pozycja(QStany);
    for (QStany->First(); !QStany->Eof(); QStany->Next()) {
      auto P = [&](const char* Nazwa) { return QStany->FieldByName(Nazwa); };
      if (P("CenaMag")->GetIsNull()) UstawCeneWPolu(P("CenaMag"), GetCenaEw());
      if (P("StanMin")->GetIsNull()) UstawIloscWPolu(P("StanMin"), 0);
      if (P("StanMax")->GetIsNull()) UstawIloscWPolu(P("StanMax"), 0);
      B->ExecSQL(LinieSQL({"update Istw set", " CenaMag = " + D(P("CenaMag")) + ",",
                           " StanMin = " + D(P("StanMin")) + ",", " StanMax = " + D(P("StanMax")),
                           "where MagId = " + I(P("MagId")), "and   TowId = " + IntToStr(Id)}));
    }
  }
  if (QWartosci->Active()) {
    TPozycjaListy Pozycja(QWartosci);
    for (QWartosci->First(); !QWartosci->Eof(); QWartosci->Next())
      B->ExecSQL("insert into TowWartosc (TowId, ParId, Wartosc)\r\nvalues (" + IntToStr(Id) + ", " +
                 IntToStr(QWartosci->FieldByName("ParId")->GetAsInteger()) + ", " +
                 IntToStr(QWartosci->FieldByName("Wartosc")->GetAsInteger()) + ")");
  }
  if (HLVWczytajTowarDoBufora) HLVWczytajTowarDoBufora(Wykazy, Id, 0);

  B->RejestrujZmiane(201, GetSkrot(), TabelaTowarow, Id, -1, "");
  if (!GetWysylacNaKasy()) B->RejestrujZmiane(219, "", TabelaTowarow, Id, -1, "");
  if (!GetAktywny()) B->RejestrujZmiane(202, "", TabelaTowarow, Id, -1, "");
  return Id;
}
