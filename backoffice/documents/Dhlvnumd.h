#pragma once
// Document numbers: the number type of a document, the default formats and
// the expansion of a format into a number.
#include <cstdint>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TMDataSet;
class TMField;

// The expansion of one format. nrSklepu is what \S shows: the shop's number
// in the network, 0 outside one.
std::string RozwinFormatNumeru(const std::string& format, int32_t N, int32_t L, int32_t nrKasy, TDateTime data,
                               const std::string& wyroznik, int32_t nrSklepu, bool& zTekstu, int32_t& pozycjaP,
                               int32_t& szerokoscP);
// A lot number: the same scan with only the date, counter and shop escapes.
std::string RozwinFormatPartii(const std::string& format, int32_t N, int32_t L, TDateTime data, int32_t nrSklepu);
std::string WstawIdWNumer(const std::string& numer, int32_t id, int32_t pozycja, int32_t szerokosc);
bool TypNumeruDokumentu(uint8_t& typNumeru, int16_t typDok, int32_t opcja1, int32_t opcja2, int32_t opcja3,
                        int32_t formaPlat);
std::string NazwaTypuNumeru(uint8_t typNumeru);
std::string DomyslnyFormatNumeru(uint8_t typNumeru);

// Counters and formats of the number types (NumDok, and per warehouse the
// optional NumMag). Proposals store nothing; with nadaj the counters move.
class TDmHLVNumeryDokumentow : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVNumeryDokumentow, TDmHLVWDBase)
 public:
  TDmHLVNumeryDokumentow(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVNumeryDokumentow() override;

  TDmHLVWDWykazy* Wykazy;  // not owned
  bool NumMagSprawdzony = false;
  bool NumMagIstnieje = false;
  TMDataSet* DSNumery;  // owned; the number types with their defaults

  void ZaproponujNumer(std::string& nrDok, const std::string& wyroznik, int32_t magId, int32_t kasaId,
                       TDateTime data, int16_t typDok, int32_t opcja1, int32_t opcja2, int32_t opcja3,
                       int32_t formaPlat, bool nadaj, bool& zTekstu, int32_t& pozycjaP, int32_t& szerokoscP);
  std::string RozwinFormatNumeru(const std::string& format, int32_t N, int32_t L, int32_t nrKasy, TDateTime data,
                                 const std::string& wyroznik, bool& zTekstu, int32_t& pozycjaP, int32_t& szerokoscP);
  bool CzyJestNumMag();
  bool CzyJestWierszLicznika(uint8_t typ, int32_t magId);
  void UtworzWierszNumDok(uint8_t typ);
  void UtworzWierszeNumMag(uint8_t typ);
  void ZapiszLicznik(uint8_t typ, int32_t wartosc, int32_t magId);
  void DodajDomyslnyWiersz(uint8_t typ);
  void DSNumeryFieldsTypNumeruGetText(TMField* pole, std::string& tekst, bool wyswietlanie);

 private:
  // The counter's update alone, for a row known to exist.
  void UstawLicznik(uint8_t typ, int32_t wartosc, int32_t magId);
  int32_t NumerKasy(int32_t kasaId);
};

// Registers the documents library's members of the system-parameter module
// (the numbering, the payment forms and the stock-state buffers); called
// once before the module is created.
void HLVZarejestrujDokumenty();
