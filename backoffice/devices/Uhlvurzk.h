#pragma once
// The device object that a till driver receives during a call: a snapshot
// of the device (identity, merged driver parameters, VAT rates, weighted-code
// formats) and the operations the driver may call back. A call back that
// fails returns 0 to the driver; the failure is kept and raised once the
// driver's call has returned, so it never unwinds through the driver.
#include <exception>
#include <memory>
#include <string>

#include "backoffice/devices/Uhlvdlla.h"
#include "platform/rtl/System.h"

class TDmHLVKasa;
class TMConfig;
class TStringList;
class THLVStawkiVat;
class THLVBibliotekaSterownika;
class EMException;

class THLVUrzadzenie : public TObject {
  HLV_CLASS(THLVUrzadzenie, TObject)
 public:
  THLVUrzadzenie(TDmHLVKasa* element, const THLVBibliotekaSterownika* biblioteka, const std::string& tekst,
                 TMConfig* dodatkowa);
  ~THLVUrzadzenie() override;
  THLVUrzadzenie(const THLVUrzadzenie&) = delete;
  THLVUrzadzenie& operator=(const THLVUrzadzenie&) = delete;

  const THLVBibliotekaSterownika* Biblioteka = nullptr;
  std::string Tekst;
  std::unique_ptr<TMConfig> Parametry;
  std::unique_ptr<TStringList> FormatyKodowWazonych;
  std::unique_ptr<THLVStawkiVat> StawkiVat;
  int32_t Id = -1;
  int32_t Numer = 0;
  std::string Nazwa;
  int32_t Rodzaj = 1;
  std::string Stanowisko;
  std::string NazwaZasobu;
  // Who handled the last operation whose status a driver moved on: the
  // interface's record holds only the status and text, so the program keeps
  // these two beside it.
  const THLVBibliotekaSterownika* ObslugujacyOperacji = nullptr;
  std::string OpisObslugujacegoOperacji;

  virtual int32_t WykonajOperacje(HLVOperacjaKasy* rekord, int32_t p, int32_t q);
  virtual int32_t Funkcja2();
  virtual int32_t Funkcja3();
  virtual int32_t Funkcja4();
  virtual int32_t Funkcja5(int32_t a, int32_t b, int32_t c, int32_t d);
  virtual int32_t Funkcja6(int32_t a, const std::string& tekst);
  virtual bool UstawParametr(const std::string& nazwa, const std::string& wartosc);
  virtual void Funkcja8();
  virtual int32_t Funkcja9(const std::string& tekst);
  virtual void Funkcja10(const std::string& tekst);
  virtual int32_t Funkcja11(const std::string& tekst, int32_t a, const intptr_t* argumenty20);
  virtual void PokazBlad(const EMException* blad);
  virtual int32_t Funkcja13(int32_t a, const std::string& tekst);
  virtual int32_t Funkcja14(int32_t a, const std::string& tekst);
  virtual void Funkcja15();
  virtual int32_t Funkcja16(const std::string& tekst, int32_t a);
  virtual int32_t Funkcja17();

  void UstawWartoscParametru(const std::string& nazwa, const std::string& wartosc);
  std::string OpisObslugujacego();
  [[noreturn]] void BrakImplementacji();

  // The record the driver receives as its device argument.
  HLVUrzadzenieProgramu* Interfejs() { return &FInterfejs; }
  // Raises what a call back failed with during the driver's last call.
  void ZglosZaleglyBlad();

 protected:
  // Builds the object without the snapshot (for a subclass of its own).
  void Inicjuj(const THLVBibliotekaSterownika* biblioteka, const std::string& tekst);

 private:
  template <class F>
  static int32_t Przejscie(void* obiekt, F&& f);
  HLVUrzadzenieProgramu FInterfejs{};
  std::exception_ptr FZaleglyBlad;
};

// The device card's device object: parameters set by the driver go to the
// element's own driver parameters too, and errors are shown at once.
class THLVOknoUrzadzeniaKolv : public THLVUrzadzenie {
  HLV_CLASS(THLVOknoUrzadzeniaKolv, THLVUrzadzenie)
 public:
  THLVOknoUrzadzeniaKolv(TDmHLVKasa* element, const THLVBibliotekaSterownika* biblioteka);
  TDmHLVKasa* Element;
  bool UstawParametr(const std::string& nazwa, const std::string& wartosc) override;
  void PokazBlad(const EMException* blad) override;
};

// The device list's device object for the receipt search.
class THLVKonwerterFiltrowParagonuKolv : public THLVUrzadzenie {
  HLV_CLASS(THLVKonwerterFiltrowParagonuKolv, THLVUrzadzenie)
 public:
  THLVKonwerterFiltrowParagonuKolv(TDmHLVKasa* element, const THLVBibliotekaSterownika* biblioteka,
                                   TMConfig* kontekst);
  void PokazBlad(const EMException* blad) override;
};
