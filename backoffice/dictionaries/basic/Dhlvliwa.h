#pragma once
// The list of currencies, active, removed or all, with the table numbers of
// their latest dated rates; the euro lookup that keeps an euro currency and
// the stored euro rate; the search by a code pattern.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaWalut : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaWalut, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  short FiltrAktywne = 0;  // 0 active, 1 removed, 2 all
  bool MoznaZmieniacFiltrAktywne = true;

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  // Every refresh runs the euro lookup first, so it may create the euro.
  void PrzedOtwarciem(bool pelne) override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Waluta"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "WalId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  void QueryFieldsKursGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
};

// The first non-default currency coded "EUR..." (active ones first), made
// when there is none; the parameter "EURO" of group "KursyWalut" follows its
// sales rate.
void PobierzWaluteEuro(TDmHLVWDWykazy* wykazy, int& walId, std::string& kod, std::string& nazwa, long double& kurs,
                       long double& kursZak, bool& aktywna);
bool SzukajWalutyPoWzorcuKodu(TDmHLVWDWykazy* wykazy, const std::string& wzorzec, int& walId, std::string& nazwa,
                              long double& kurs, bool& aktywna);
