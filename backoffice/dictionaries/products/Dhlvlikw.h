#pragma once
// The list of weighted-code formats. It also carries the barcode settings
// (system parameters 6-21) with the configured check of a typed code, and
// the code services: what a code is, which product owns it, completing a
// weighted code and numbering own codes.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvlist.h"
#include "platform/rtl/DateTime.h"

class TQelSetOfIntegers;

class TDmHLVListaKodowWazonych : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKodowWazonych, TDmHLVListaElementow)
 public:
  TDmHLVListaKodowWazonych(const TKlucz& klucz, TComponent* owner, bool bezBuforowania, TDmHLVWDWykazy* wykazy);

  // ---- barcode settings ----
  int MinKodKreskowy = 1;
  int MaxKodKreskowy = 13;
  bool LiteryWKodzieKreskowym = false;
  bool KodyZaczynajaceSieOdZera = false;
  int JakTworzycKodWlasny = 0;  // 0 sequential, 1 EAN-8, 2 EAN-13
  bool WykorzystanieZwolnionychKodow = true;
  int PrefixKoduWlasnego = 200;
  int PierwszyKodWlasny = 1001;
  bool SprawdzacSumeKoduEAN = true;
  bool SprawdzacSumeKoduUPCA = false;
  bool AutomatyczneWazone = false;
  int TworzycWlasneWazone = 0;  // 0 off, 1 ask, 2 without asking
  int KodyKrotkieDoWazonych = 0;
  int MinKodKrotkiDoWazonego = 1;
  int MaxKodKrotkiDoWazonego = 999;
  TDateTime CzasWczytaniaUstawien = 0;

  // Reads the settings again when the system parameters were reloaded since.
  void WczytajUstawienia();
  // Trims kod. On a wrong check digit: tryb 0 raises EHLVWDError 2826, 1
  // returns false, 2 corrects silently, 3 asks (No: false), 4 asks (No: the
  // silent abort); another tryb acts as 1.
  bool SprawdzSumeKontrolna(std::string& kod, unsigned char tryb);

  // ---- code services ----
  // 0 plain, 1 a pattern that fits a format (with wzorzec), 2 a scanned
  // weighted code (kod becomes its pattern, wartosc its variable part),
  // 3 invalid (with wyjatek EHLVWDError 2404 instead).
  unsigned char RozpoznajKod(std::string& kod, long double& wartosc, bool& czyWartosc, bool wzorzec, bool wyjatek);
  // 1 the main code, 2 an additional code, 0 no product uses it.
  unsigned char ZnajdzTowarWgKodu(const std::string& kod, int& towId, bool& aktywny, std::string& opis,
                                  int* asId, unsigned char* typTowaru, bool* maIndeks1, long double* ilosc);
  bool UzupelnijKodWazony(std::string& kod, unsigned char tryb);
  std::string& NastepnyWolnyKodWlasny(std::string& wynik);
  int ZbierzZajeteNumery(TQelSetOfIntegers* numery, const std::string& poczatek, int cyfry, int pytajniki,
                         int dalsze);
  std::string& PobierzKodKrotkiDoWazonego(const std::string& kod, std::string& wynik);

  std::string WzorzecBiezacegoFormatu();

  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Format kodu ważonego"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KWId"; }
  void OpisWiersza(std::string& opis) override { opis = WzorzecBiezacegoFormatu(); }
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int) override { return false; }

 protected:
  void PoOtwarciu(bool pelne) override;

 private:
  std::string Wzorzec();
  int Liczba(const char* pole);
};
