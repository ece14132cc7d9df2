#pragma once
// The shared vocabulary of documents: kinds and their symbols, the mark a
// stored kind carries, option texts, payment forms, price levels and status
// texts. Free functions without state, except the payment-form list.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

class TDmHLVWDWykazy;
class TMDataSet;
class TMField;

std::string SymbolTypuDok(int16_t typ);
// Splits a stored TypDok value into the kind (999 when it holds none) and
// tells whether it carries the mark.
bool RozlozTypDok(int32_t wartosc, int16_t& typ);
int32_t ZlozTypDok(uint8_t oznaczenie, int16_t typ);
bool CzyTypDokWOkresieZamknietym(int16_t typ);
bool CzyTypDokWOkresieZamknietymFifo(int16_t typ);
int KlasaRuchuPartii(int16_t typ, int32_t opcja1);
std::string TekstRodzajuZakupu(uint8_t rodzaj);
bool CzyZakupZagraniczny(uint8_t rodzaj);
std::string TekstRodzajuSprzedazy(uint8_t rodzaj);
bool CzySprzedazZagraniczna(uint8_t rodzaj);
std::string TekstRodzajuRachunku(uint8_t rodzaj);
std::string TekstInterpretacjiZwrotu(uint8_t interpretacja, bool krotki);

std::string NazwaPoziomuCen(uint8_t poziom);
std::string TekstCenPoziomu(uint8_t poziom);
std::string TekstStatusuZamowienia(uint8_t status);
std::string TekstStatusuReklamacji(uint8_t status);
std::string TekstOperacjiKasowej(uint8_t operacja, bool krotki);
std::string TekstStanuZmiany(uint8_t stan);
// The mark "id;date-time;number" that a receipt was drawn onto a document.
bool OdczytajPowiazanieZDokumentem(int32_t& id, TDateTime& data, std::string& numer, const std::string& tekst);
std::string TrzeciePoleTekstu(const std::string& tekst);
int TrybRozliczenFifo(TDmHLVWDWykazy* wykazy);

// The five fixed payment forms and the user's own from FormaPlatnosci; the
// row index is the form's code.
class THLVFormyPlatnosci : public TObject {
 public:
  explicit THLVFormyPlatnosci(TDmHLVWDWykazy* wykazy);
  ~THLVFormyPlatnosci() override;
  THLVFormyPlatnosci(const THLVFormyPlatnosci&) = delete;
  THLVFormyPlatnosci& operator=(const THLVFormyPlatnosci&) = delete;

  void Wczytaj();
  int GetIlosc();
  std::string GetNazwa(int32_t n);
  std::string GetNazwaKrotka(int32_t n);
  void UstawNazwe(int32_t n, const std::string& tekst);
  void Dodaj(const std::string& tekst);
  void UsunOstatnia();
  void WypelnijListe(TStrings* lista, const std::string& pierwsza);

 private:
  void DopiszPusty();

  TDmHLVWDWykazy* Wykazy;  // not owned
  std::unique_ptr<TMDataSet> Formy;
  TMField* PoleTekst;  // owned by Formy
};

// Whether an internal invoice with this Opcja3 is a correction.
bool CzyKorektaFakturyWewn(int32_t opcja3);

// Serves the system-parameter module the payment forms' names.
void HLVZarejestrujUslugiDokumentowWykazow();
