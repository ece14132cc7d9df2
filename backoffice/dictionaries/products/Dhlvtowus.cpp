// Deleting and restoring a product: it only changes its active flag.
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Table number under which every change of a product is logged.
constexpr THLVTabela TabelaTowarow = 9;

// The active flag with its log entry and, at the head office, the shops' mark.
void UstawAktywny(TDmHLVWDWykazy* wykazy, int towId, int aktywny, int akcja) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  B->ExecSQL("update Towar set Aktywny = " + IntToStr(aktywny) +
             ", Zmiana = getdate(), ZmianaIstotna = getdate() where TowId = " + IntToStr(towId));
  // The action is 202 on deletion and 203 on restore, as the callers below pass.
  B->RejestrujZmiane(akcja, "", TabelaTowarow, towId, -1, "");
  int Sklepow = 0;
  // At the head office every shop's flag row for the product is stamped too, so the shops see the
  // change.
  if (wykazy->CzyCentralaSieci(Sklepow, false))
    B->ExecSQL("update SklepFlagi set ZmianaIstotna = getdate()\r\nwhere TowId = " + IntToStr(towId));
}

}  // namespace

// Runs in one transaction. It refuses with 2868 when a product with a CKU is being deleted in a
// shop of a network, and with 2867 when any warehouse holds stock or a block of it. Services and
// prepaid products (types 2 and 3) skip the stock check.
void UsunTowar(TDmHLVWDWykazy* wykazy, int towId) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    int Typ = 0;
    {
      TZapytanieSlownika Z(B, false);
      if (Z.CzyJestWiersz("select TypTowaru, CKU from Towar where TowId = " + IntToStr(towId))) {
        int Sklep = 0, Sklepow = 0;
        if (!Trim(Z.Pole("CKU")->GetAsString()).empty() && wykazy->CzySklepWSieci(Sklep, Sklepow, false))
          throw EHLVWDError(2868);
        Typ = AsIntegerOr(Z.Pole("TypTowaru"), 0);
        // A type outside 0..3, or a missing row, leaves Typ at 0, so the stock check still runs.
        if (Typ < 0 || Typ > 3) Typ = 0;
      }
      if (Typ != 2 && Typ != 3) {
        Z.Otworz("select StanMag, BlokadaMag from Istw\r\nwhere TowId = " + IntToStr(towId) +
                 "\r\norder by TowId, MagId");
        for (; !Z.Koniec(); Z.Dalej())
          if (IloscZPola(Z.Pole("StanMag"), true) != 0 || IloscZPola(Z.Pole("BlokadaMag"), true) != 0)
            throw EHLVWDError(2867);
      }
    }
    UstawAktywny(wykazy, towId, 0, 202);
  });
}

// Restoring has no checks of its own; the buffer is reloaded only after the transaction has ended.
void PrzywrocTowar(TDmHLVWDWykazy* wykazy, int towId) {
  WTransakcji(wykazy->BazaDanych, [&] { UstawAktywny(wykazy, towId, 1, 203); });
  // The product buffer is told of the restored product as of any other change.
  WczytajTowarDoBufora(wykazy, towId, 0);
}

// Returns true without asking when the product is not found or its VAT rate is still configured.
// Otherwise the user decides, and the dialog's default button is No.
bool CzyMoznaPrzywrocicTowar(TDmHLVWDWykazy* wykazy, int towId) {
  THLVBazaDanych* B = wykazy->BazaDanych;
  short Stawka = 0;
  {
    TZapytanieSlownika Z(B, true);
    if (!Z.CzyJestWiersz("select Stawka from Towar where TowId = " + IntToStr(towId))) return true;
    Stawka = StawkaVatZPola(Z.Pole("Stawka"));
  }
  THLVStawkiVat Stawki;
  Stawki.Clear();
  Stawki.Wczytaj(B);
  if (Stawki.Contains(Stawka)) return true;
  return Application->MessageBox("Przywracany towar ma stawkę VAT " + StawkaVatNaTekst(Stawka, true) +
                                     ",\r\nktórej nie ma (już ?) w liście stawek VAT w konfiguracji programu.\r\n"
                                     "Po przywróceniu towaru proszę pamiętać o zmianie stawki na prawidłową,\r\n"
                                     "np. przy pomocy grupowej operacji zmiany stawek VAT.\r\n"
                                     "Czy na pewno przywrócić teraz ten towar ?\r\n",
                                 "Przywracanie towaru z niewłaściwą stawką VAT",
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
