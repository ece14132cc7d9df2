// The product's checks before it is stored.
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Dhlvlikw.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Goods and prepaid products carry additional codes; packaging and services
// keep whatever they have unexamined.
bool MaKodyDodatkowe(int typ) { return typ == 0 || typ == 3; }

}  // namespace

// Runs the product's checks in a fixed order and stops at the first failure, returning its error
// number; 0 means the product passed. Only some failures leave a text in tekst, such as the
// clashing CKU, product or code.
int TDmHLVTowar::SprawdzDane(std::string& tekst) {
  tekst.clear();
  if (Trim(GetNazwa()).empty()) return 2840;
  if (!CzyJestStawka()) return 2815;
  if (Trim(GetKod()).empty()) return 2816;

  // The object's own weighed-code list is used when it has one; otherwise a list is created here
  // and freed on every return through the unique_ptr.
  std::unique_ptr<TDmHLVListaKodowWazonych> WlasnaLista;
  TDmHLVListaKodowWazonych* Lista = ListaKodowWazonych;
  if (!Lista) {
    WlasnaLista = TDmHLVWDBase::Utworz<TDmHLVListaKodowWazonych>(false, Wykazy);
    Lista = WlasnaLista.get();
  }
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  // Only a list created here is refreshed; a list the object already holds is used as it stands.
  if (WlasnaLista) WlasnaLista->Odswiez();

  const bool Nowy = CzyNowy();
  const int WlasnyId = Nowy ? -1 : GetId();
  // A code or short name found on this same stored product is no clash. A new product owns
  // nothing, so every match counts against it.
  auto Nalezy = [&](int towId) { return !Nowy && towId == WlasnyId; };

  const std::string CKU = GetCKU();
  int IleSklepow = 0;
  // CKU uniqueness is checked only at the head office, and only for a non-blank CKU.
  if (!Trim(CKU).empty() && Wykazy->CzyCentralaSieci(IleSklepow, false)) {
    const THLVRodzajBazyDanych Rodzaj = Wykazy->BazaDanych->GetRodzajBazyDanych();
    std::string Sql = "select ";
    // Other database kinds get no row limit, since CzyJestWiersz only asks whether any row exists.
    if (Rodzaj == rbdMSSQLServer || Rodzaj == rbdSybaseASAny) Sql += "top 1 ";
    Sql += "TowId, Nazwa, Aktywny from Towar\r\nwhere CKU = " + TxTools(CKU).ToDBField() + "\r\n";
    if (!Nowy) Sql += "and   TowId <> " + IntToStr(WlasnyId);
    if (Z.CzyJestWiersz(Sql)) {
      tekst = "CKU '" + CKU + "' jest już używany przez " +
              (Z.Pole("Aktywny")->GetAsInteger() == 0 ? "usunięty " : "") + "towar [" +
              IntToStr(Z.Pole("TowId")->GetAsInteger()) + "]: " + Trim(Z.Pole("Nazwa")->GetAsString());
      return 2857;
    }
    Z.Zamknij();
  }

  if (!Z.CzyJestWiersz("select AsId from Asort where AsId = " + IntToStr(GetAsId()))) return 2813;
  Z.Zamknij();
  if (!Z.CzyJestWiersz("select JMId from JM where JMId = " + IntToStr(GetJMId()))) return 2814;
  Z.Zamknij();

  TDmHLVNazwySkrocone* Skroty = GetNazwySkrocone();
  const std::string Skrot = GetSkrot();
  if (!Skroty->SprawdzFormat(Skrot, tekst, false)) return 2823;
  // The product's own id is passed so that its current short name is not reported as taken.
  if (Skroty->ZnajdzTowarZeSkrotem(Skrot, tekst, false, WlasnyId) >= 0) return 2819;
  // The checks describe their success too; only failures keep a text.
  tekst.clear();

  // A linked packaging product must exist and be active; a null Aktywny counts as inactive and
  // gives 2818.
  if (GetOpakId() >= 0) {
    if (!Z.CzyJestWiersz("select Aktywny from Towar where TowId = " + IntToStr(GetOpakId())) ||
        Z.Pole("Aktywny")->GetIsNull() || Z.Pole("Aktywny")->GetAsInteger() == 0)
      return 2818;
    Z.Zamknij();
  }

  const int Typ = GetTypTowaru();
  std::string KodAutomatyczny;
  long double Wartosc = 0;
  bool CzyWartosc = false;
  int TowId = -1;
  bool Aktywny = false;
  std::string Kod = GetKod();
  // Result 3 rejects the code outright. Results 1 and 2 are weighed-code forms, allowed only for
  // type 0, and their short code becomes a candidate automatic additional code.
  switch (Lista->RozpoznajKod(Kod, Wartosc, CzyWartosc, true, false)) {
    case 3:
      tekst = Kod;
      return 2894;
    case 1:
    case 2:
      if (Typ != 0) return 2821;
      Lista->PobierzKodKrotkiDoWazonego(Kod, KodAutomatyczny);
      break;
    default:
      break;
  }
  if (Lista->ZnajdzTowarWgKodu(Kod, TowId, Aktywny, tekst, nullptr, nullptr, nullptr, nullptr) != 0 &&
      !Nalezy(TowId))
    return 2822;
  tekst.clear();
  // The code as it stands after the list's calls is stored back into the product.
  SetKod(Kod);

  // Packaging and services (types 1 and 2) stop here, so their additional codes are never checked.
  if (!MaKodyDodatkowe(Typ)) return 0;
  for (int I = 0; I < GetIloscKodowDod(); ++I) {
    std::string KodDod = GetKodDod(I);
    switch (Lista->RozpoznajKod(KodDod, Wartosc, CzyWartosc, true, false)) {
      case 3:
        tekst = KodDod;
        return 2895;
      case 1:
      case 2:
        tekst = KodDod;
        return 2827;
      default:
        break;
    }
    if (KodDod == GetKod()) {
      tekst = KodDod;
      return 2828;
    }
    // A candidate that the user already entered as an additional code is not added a second time.
    if (KodDod == KodAutomatyczny) KodAutomatyczny.clear();
    if (Lista->ZnajdzTowarWgKodu(KodDod, TowId, Aktywny, tekst, nullptr, nullptr, nullptr, nullptr) != 0 &&
        !Nalezy(TowId))
      return 2830;
    tekst.clear();
    const std::string SkrotDod = Trim(GetSkrotKoduDod(I));
    if (!Skroty->SprawdzFormat(SkrotDod, tekst, true)) return 2823;
    if (!Skroty->SprawdzKodyTowaru(SkrotDod, this, I, tekst)) return 2824;
    if (Skroty->ZnajdzTowarZeSkrotem(SkrotDod, tekst, false, WlasnyId) >= 0) return 2819;
    tekst.clear();
  }

  // The candidate left over gets the same recognition and clash checks, then is appended with an
  // empty short name.
  if (!Trim(KodAutomatyczny).empty()) {
    if (Lista->RozpoznajKod(KodAutomatyczny, Wartosc, CzyWartosc, true, false) == 3) {
      tekst = KodAutomatyczny;
      return 2896;
    }
    if (Lista->ZnajdzTowarWgKodu(KodAutomatyczny, TowId, Aktywny, tekst, nullptr, nullptr, nullptr, nullptr) != 0 &&
        !Nalezy(TowId))
      return 2897;
    tekst.clear();
    DodajKodDod(KodAutomatyczny, "");
  }
  return 0;
}

// Throws the failed check's number and text. The values of parameters outside the product's
// category are then dropped; with no category (KatId < 0) the set passed is empty.
void TDmHLVTowar::SprawdzIPrzygotuj() {
  std::string Tekst;
  if (const int Nr = SprawdzDane(Tekst)) throw EHLVWDError(Nr, Tekst);
  TQelSetOfIntegers Parametry(16);
  if (GetKatId() >= 0) {
    TZapytanieSlownika Z(Wykazy->BazaDanych, true);
    for (Z.Otworz("select ParId from KatParam where KatId = " + IntToStr(GetKatId())); !Z.Koniec(); Z.Dalej())
      Parametry.Add(Z.Pole("ParId")->GetAsInteger());
  }
  UsunWartosciSpozaZbioru(&Parametry);
}
