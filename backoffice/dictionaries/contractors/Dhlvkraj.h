#pragma once
// Countries: a code, a name, a base currency and the country's own VAT
// rates. Shops, price-schedule entries and per-country product data refer
// to them, so a country in use by a shop or a schedule entry is not deleted.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvelem.h"
#include "backoffice/framework/Dhlvlist.h"

class THLVStawkiVat;

class TDmHLVKraj : public TDmHLVElement {
  HLV_CLASS(TDmHLVKraj, TDmHLVElement)
 public:
  TDmHLVKraj(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKraj() override;

  int GetWalId();
  void SetWalId(int id);  // negative: none
  std::string GetKod();
  void SetKod(const std::string& kod);
  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  // Rates in hundredths of a percent, highest first; -1 is "ZW".
  int GetLiczbaStawek();
  short GetStawka(int indeks);
  void DodajStawke(short stawka);
  void UsunStawke(int indeks);
  void WczytajStawki(THLVStawkiVat* stawki, int id);

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KrajId"; }
  bool CzyZmieniony() override;
  void UstawSQLOdczytu(int id) override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

 private:
  void Sprawdz(int pomijanyId);
  void WstawStawki(int id);
  std::unique_ptr<THLVStawkiVat> FStawki;
  bool FZmienioneStawki = false;
};

void UsunKraj(THLVBazaDanych* baza, int id);
std::string TekstZmianyKraju(int walId, const std::string& kod, const std::string& nazwa);

class TDmHLVListaKrajow : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKrajow, TDmHLVListaElementow)
 public:
  using TDmHLVListaElementow::TDmHLVListaElementow;

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Kraj"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KrajId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }
};
