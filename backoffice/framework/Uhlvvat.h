#pragma once
// VAT rates in hundredths of a percent (2300 = 23 %, -1 = exempt "ZW"): text,
// fields, net/gross arithmetic and the set of rates the VAT table allows.
#include <string>

#include "library/core/Qellist.h"
#include "platform/rtl/System.h"

class TMField;
class THLVBazaDanych;

std::string StawkaVatNaTekst(short stawka, bool zProcentem);
// Raises EHLVWDError 2401 for unreadable or negative text and for a rate
// outside -1..10000.
short TekstNaStawkeVat(const std::string& tekst, bool jednoMiejsce);
short StawkaVatZPola(TMField* pole);
short PoprzedniaStawkaVatZPola(TMField* pole);
void UstawStawkeVatWPolu(TMField* pole, short stawka);

long double NettoNaBrutto(short stawka, long double netto);
long double BruttoNaNetto(short stawka, long double brutto);
long double VatOdNetto(short stawka, long double netto);
long double VatOdBrutto(short stawka, long double brutto);
// Net and VAT value of a document line; the VAT is worked out per unit and
// then multiplied by the quantity.
void ObliczWartosciPozycji(long double* wartoscNetto, long double* wartoscVat, short stawka, long double ilosc,
                           long double cena, bool odBrutto, bool dwaMiejsca);

// Distinct rates shown highest first, so "ZW" (-1) always comes last.
class THLVStawkiVat : public TObject {
  HLV_CLASS(THLVStawkiVat, TObject)
 public:
  THLVStawkiVat();
  ~THLVStawkiVat() override;
  THLVStawkiVat(const THLVStawkiVat&) = delete;
  THLVStawkiVat& operator=(const THLVStawkiVat&) = delete;

  int GetCount() const;
  short GetByIdx(int i);
  void Add(short stawka);
  void Delete(int i);
  void Clear();
  bool Contains(short stawka);
  int IndexOf(short stawka);
  bool IsEqual(THLVStawkiVat* inne);
  // Adds the rates of the database's VAT table; does not clear first.
  void Wczytaj(THLVBazaDanych* baza);

 private:
  TQelSetOfIntegers* FStawki;
};
