/*
 * Sets one new purchase price for every product marked in a schedule entry, and reads and writes
 * the dialog's remembered choices under an open registry key. The constructor fixes, from the
 * configuration, whether the system counts rebates and markups "from 100". NowaCena takes each
 * product's current purchase price from the product buffer and applies the rebate, the markup or
 * the single price. UstawCeny uses NowaCena to write level 1 of each marked product. The registry
 * values are plain texts, and the helpers below read them as letters or as rounded numbers.
 */
#include "backoffice/documents/Dhlvhgcz.h"

#include <cctype>

#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/Updquery.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/SysUtils.h"

char LiteraUstawienia(TRegistry* r, const std::string& nazwa) {
  std::string T;
  if (!r->ValueExists(nazwa) || r->GetDataType(nazwa) != rdString) return 0;
  T = Trim(r->ReadString(nazwa));
  // The name is trimmed first, so " od_100" gives 'O'.
  return T.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(T[0])));
}

bool LiczbaUstawienia(TRegistry* r, const std::string& nazwa, int miejsc, long double& x) {
  if (!r->ValueExists(nazwa) || r->GetDataType(nazwa) != rdString) return false;
  // A value not written by this dialog keeps the default, as a missing one does.
  try {
    // If parsing throws, x is never assigned, so the caller keeps its own default.
    x = TxfTools(TxfTools().FromDBField(r->ReadString(nazwa)).Value()).Round(miejsc);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void WczytajModyfikatorUstawien(TRegistry* r, const std::string& rachunek, const std::string& nazwa, bool od100Systemu,
                       THLVModyfikatorBase& m) {
  char R = LiteraUstawienia(r, rachunek);
  long double X;
  // If the number is missing, m is left exactly as it was, including its form.
  if (!LiczbaUstawienia(r, nazwa, 6, X)) return;
  // Od100 is set to the saved form before SetWartosc, so the value is read as it was written. The
  // switch to the system's form comes after. A letter other than 'O' or 'W', or a missing one,
  // means the system's form.
  m.Od100 = R == 'O' ? true : R == 'W' ? false : od100Systemu;
  m.SetWartosc(X);
  m.UstawRachunekOd100(od100Systemu);
}

void ZapiszUstawienie(TRegistry* r, const std::string& nazwa, const std::string& wartosc) {
  // Any existing value of this name, whatever its data type, is removed before the string is
  // written.
  if (r->ValueExists(nazwa)) r->DeleteValue(nazwa);
  r->WriteString(nazwa, wartosc);
}


THLVGrupowaCenaZakupu::THLVGrupowaCenaZakupu(TDmHLVHarmWpis* wpis)
    : Wpis(wpis),
      RabatOd100(wpis->Wykazy->ParametrKonfiguracji(2, true)->GetAsInteger() != 0),
      NarzutOd100(wpis->Wykazy->ParametrKonfiguracji(3, true)->GetAsInteger() != 0) {
  // The editors show each value in the form the system counts it in.
  Rabat.UstawRachunekOd100(RabatOd100);
  Narzut.UstawRachunekOd100(NarzutOd100);
}

long double THLVGrupowaCenaZakupu::NowaCena(int towId, THLVSposobCenyZakupu sposob) {
  // With the single-price method the product's own price is not read.
  if (sposob == scCeny) return CenaJednakowa;
  long double P = ZTowaru(Wpis, towId, [](auto* T) { return CenaZPola(T->FieldByName("CenaEw")); });
  if (sposob == scRabat) {
    // The form is reset on each call, so the value is always applied in the system's form. Any
    // method other than scCeny or scRabat falls through to the markup.
    Rabat.UstawRachunekOd100(RabatOd100);
    return Rabat.CenaHurtowa(P);
  }
  Narzut.UstawRachunekOd100(NarzutOd100);
  return Narzut.CenaNocna(P);
}

void THLVGrupowaCenaZakupu::UstawCeny(TQelSetOfIntegers& zaznaczone, THLVSposobCenyZakupu sposob) {
  for (int I = 0; I < zaznaczone.GetCount(); ++I) {
    int T = zaznaczone.GetValues(I);
    Wpis->DodajTowar(T, -1);
    Wpis->UstawCene(T, 1, NowaCena(T, sposob));
  }
}

int THLVGrupowaCenaZakupu::WczytajUstawienia(TRegistry* r) {
  char Opcja = LiteraUstawienia(r, "Opcja");
  // 'N' picks the markup and 'R' the rebate. Any other letter picks the single price, and so does
  // a missing or empty value.
  int Sposob = Opcja == 'N' ? scNarzut : Opcja == 'R' ? scRabat : scCeny;
  long double X;
  // The price is skipped when it was saved as "Brutto". Otherwise it is rounded to 2 places and a
  // negative value becomes 0.
  if (LiteraUstawienia(r, "KtoreCeny") != 'B' && LiczbaUstawienia(r, "CenaZak", 2, X)) CenaJednakowa = X < 0 ? 0 : X;
  WczytajModyfikatorUstawien(r, "RachunekRabatu", "Rabat", RabatOd100, Rabat);
  WczytajModyfikatorUstawien(r, "RachunekNarzutu", "Narzut", NarzutOd100, Narzut);
  return Sposob;
}

void THLVGrupowaCenaZakupu::ZapiszUstawienia(TRegistry* r, THLVSposobCenyZakupu sposob) {
  ZapiszUstawienie(r, "Opcja", sposob == scRabat ? "Rabat" : sposob == scNarzut ? "Narzut" : "Ceny");
  ZapiszUstawienie(r, "KtoreCeny", "Netto");
  ZapiszUstawienie(r, "RachunekRabatu", RabatOd100 ? "Od_100" : "W_100");
  ZapiszUstawienie(r, "RachunekNarzutu", NarzutOd100 ? "Od_100" : "W_100");
  // Only the chosen method's value is written, so values saved for other methods stay as they
  // were. The form is reset before reading, so the number matches the
  // "RachunekRabatu"/"RachunekNarzutu" text written above.
  if (sposob == scRabat) {
    Rabat.UstawRachunekOd100(RabatOd100);
    ZapiszUstawienie(r, "Rabat", TxfTools(Rabat.GetWartosc()).ToDBField(0, 6));
  }
  if (sposob == scNarzut) {
    Narzut.UstawRachunekOd100(NarzutOd100);
    ZapiszUstawienie(r, "Narzut", TxfTools(Narzut.GetWartosc()).ToDBField(0, 6));
  }
  if (sposob == scCeny) ZapiszUstawienie(r, "CenaZak", TxfTools(CenaJednakowa).ToDBField(0, 2));
}

std::string TekstZaznaczonychTowarow(TDmHLVHarmWpis* wpis, TQelSetOfIntegers& zaznaczone) {
  // Zero marked products gives "zaznaczonych: 0".
  if (zaznaczone.GetCount() != 1) return "zaznaczonych: " + IntToStr(zaznaczone.GetCount());
  int T = zaznaczone.GetValues(0);
  return "[" + IntToStr(T) + "] " +
         ZTowaru(wpis, T, [](auto* Q) { return Trim(Q->FieldByName("Nazwa")->GetAsString()); });
}
