#pragma once
// The list of users, filtered by activity, kind, work on Torsk7 tills and
// shop; the catalogue export reads the users through it.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"

class TDmHLVListaUzytkownikow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaUzytkownikow, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  short FiltrAktywni = 0;  // 0 active, 1 removed, 2 all
  bool MoznaZmieniacFiltrAktywni = true;
  // 0 back-office users, 1 till cashiers, 2 fiscal-printer cashiers, 3 all
  // cashiers, 4 everyone, 5 linked to no shop.
  short FiltrKtorzy = 4;
  bool MoznaZmieniacFiltrKtorzy = true;
  bool TylkoPracujacyNaTorsk7 = false;
  bool FiltrSklepu = false;
  int IdSklepu = 0;

  short GetFiltrKtorzy() const { return FiltrKtorzy; }
  bool GetTylkoPracujacyNaTorsk7() const { return TylkoPracujacyNaTorsk7; }
  void UstawFiltrSklepu(int idSklepu);
  void UsunFiltrSklepu() { FiltrSklepu = false; }

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Uzytkownik"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "UzId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  void PoOtwarciu(bool pelne) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  // The cashier number shows only for holders of right 57.
  void QueryFieldsNrKasjeraGetText(TMField* pole, std::string& tekst, bool wyswietlanie);
};
