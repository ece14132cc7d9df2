/*
 * Holds the checks run before a head-office product is deleted and before a shop stores a local
 * code, and the product card's commands that create a new unit or category and put it on the
 * product. The checks read configuration and shop stock, talk to the user through message boxes,
 * and stop a deletion with Abort. The commands create a dictionary module through
 * TDmHLVWDBase::Utworz, let the user edit the new entry, and store its id on the product only when
 * editing returns an id.
 */
#include "backoffice/dictionaries/products/Uhlvtowk.h"

#include <memory>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvjm.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr short ParametrUsuwaniaZeStanem = 256;
constexpr short ParametrPrzydzialuKategorii = 61;

}  // namespace

void SprawdzStanyWSklepachPrzedUsunieciem(TDmHLVWDWykazy* wykazy, int towId) {
  // The setting read here picks the reaction; mode 3 skips both the stock query and every message.
  const int Tryb = wykazy->ParametrKonfiguracji(ParametrUsuwaniaZeStanem, true)->GetAsInteger();
  if (Tryb == 3) return;
  int Sklep = -1;
  {
    // The block closes the query before the shop's card is loaded.
    TZapytanieSlownika Z(wykazy->BazaDanych, true);
    Z.Otworz("select ST.SklepId, SI.StanMag\r\nfrom SklepTowar ST, SklepIstw SI\r\nwhere ST.TowId = " +
             IntToStr(towId) + "\r\nand   ST.SklepId = SI.SklepId and ST.SklepTowId = SI.SklepTowId\r\n");
    for (; !Z.Koniec(); Z.Dalej()) {
      if (IloscZPola(Z.Pole("StanMag"), true) == 0) continue;
      const int Id = Z.Pole("SklepId")->GetAsInteger();
      // Keeps the lowest shop id among the product's rows with non-zero stock, so only one shop is
      // named even when several have stock; -1 means none has.
      if (Sklep < 0 || Id < Sklep) Sklep = Id;
    }
  }
  if (Sklep < 0) return;
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(wykazy);
  K->Wczytaj(Sklep);
  std::string Tekst = "Towar ma niezerowy stan w którymś z magazynów sklepu\r\nnr " + IntToStr(K->PobierzNrSklepu()) +
                      " " + K->PobierzNazwe() + ".\r\n";
  const std::string Tytul = "Niezerowy stan towaru w sklepach";
  // Mode 0 only informs and aborts. Mode 1 asks with No as the default button and mode 2 with Yes,
  // and any answer but Yes aborts. Any other mode lets the deletion go on.
  switch (Tryb) {
    case 0:
      Application->MessageBox(Tekst + "Nie można usunąć.", Tytul, MB_OK | MB_ICONWARNING);
      Abort();
    case 1:
    case 2:
      if (Application->MessageBox(Tekst + "Czy na pewno usunąć ten towar ?", Tytul,
                                  MB_YESNO | MB_ICONQUESTION | (Tryb == 1 ? MB_DEFBUTTON2 : MB_DEFBUTTON1)) != IDYES)
        Abort();
      return;
    default:
      return;
  }
}

bool CzyDozwolonyKodLokalny(const std::string& kod, bool komunikat) {
  const std::string K = Trim(kod);
  // The code is trimmed first. Examples: "12345" passes on length, "20123456" and "01234567" pass
  // as 8 characters from 2 or 0, and "2012345678901" passes as 13 from "20", while "1234567" and
  // "1234567890123" fail.
  if (K.size() < 7 || (K.size() == 8 && (K[0] == '2' || K[0] == '0')) || (K.size() == 13 && K.rfind("20", 0) == 0))
    return true;
  if (komunikat)
    Application->MessageBox("Na sklepie można dopisywać tylko kody EAN13 zaczynające się od \"20\",\r\n"
                            "EAN8 zaczynające się od \"2\" lub \"0\", oraz kody poniżej 7 znaków.\r\n"
                            "Wpisany kod \"" + K + "\" nie spełnia tych warunków.\r\n",
                            "Niedozwolony kod lokalny.", MB_OK | MB_ICONWARNING);
  return false;
}

bool TDmHLVTowar::DodajNowaJednostke() {
  auto J = TDmHLVWDBase::Utworz<TDmHLVJednostka>(Wykazy);
  J->UtworzNowy();
  // The hooks get the new unit; the after hook and SetJMId run only when Edytuj returns true and
  // the unit has an id.
  if (PrzedNowaJednostka) PrzedNowaJednostka(this, J.get());
  const int Id = J->Edytuj() ? J->GetId() : -1;
  if (Id < 0) return false;
  SetJMId(Id);
  if (PoNowejJednostce) PoNowejJednostce(this, J.get());
  return true;
}

// A failing assignment leaves the new category stored but not on the product.
bool TDmHLVTowar::DodajNowaKategorie() {
  auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(Wykazy);
  auto K = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
  K->UtworzNowy();
  const int Id = K->Edytuj() ? K->GetId() : -1;
  if (Id < 0) return false;
  const int AsId = GetAsId();
  // The new category is added to the product's assortment only when the product has one and the
  // setting read here is non-zero; the assortment is loaded, extended and saved before SetKatId.
  if (AsId >= 0 && Wykazy->ParametrKonfiguracji(ParametrPrzydzialuKategorii, true)->GetAsInteger() != 0) {
    A->Wczytaj(AsId);
    A->GetPrzydzialKategorii()->DodajKategorie(Id);
    A->Zapisz();
  }
  SetKatId(Id);
  return true;
}
