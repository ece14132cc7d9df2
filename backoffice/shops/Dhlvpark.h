#pragma once
// One shop (contractor) parameter with its list of text values. A value
// keeps its id, and so the shops that hold it, across edits of its text
// and position, and even when deleted and typed again before the save.
#include <string>

#include "backoffice/framework/Dhlvelem.h"

class THLVBazaDanych;

class TDmHLVKthParam : public TDmHLVElement {
  HLV_CLASS(TDmHLVKthParam, TDmHLVElement)
 public:
  TDmHLVKthParam(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVKthParam() override;

  // The values in list order (KPWId, null until stored; Tekst).
  TKMQuery* QWartosci;

  TFmHLVFormularzElementu* UtworzFormularz() override;
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KthParId"; }
  void UstawSQLOdczytu(int id) override;
  void ZwolnijSzczegoly() override;
  void PoWczytaniu(bool nowy, int id) override;
  int WstawDoBazy() override;
  void AktualizujWBazie(int id) override;

  std::string GetNazwa();
  void SetNazwa(const std::string& nazwa);
  int GetWymagany();
  void SetWymagany(int wymagany);
  int GetLiczbaWartosci();
  // -1 outside the list or for a value not stored yet.
  int GetIdWartosci(int n);
  std::string GetTekstWartosci(int n);
  // A text another value of the list has raises EHLVWDError 2871.
  void SetTekstWartosci(int n, const std::string& tekst);
  void DodajWartosc(const std::string& tekst);
  void UsunWartosc(int n);
  void ZamienWartosci(int a, int b);

 private:
  void SprawdzTekst(int pomin, const std::string& tekst);
  void Sprawdz(int pominId);
  bool FPolaWartosci = false;
};

std::string NormalizujTekstWartosci(const std::string& tekst);
bool CzyTenSamTekstWartosci(const std::string& a, const std::string& b);
// id -1 when there is none; pominId < 0 skips nothing.
bool ZnajdzParametrKthPoNazwie(TDmHLVWDWykazy* wykazy, int& id, const std::string& nazwa, int pominId);
// The parameter, its values and every shop's value of it, in one transaction.
void UsunParametrKth(THLVBazaDanych* baza, int id);
