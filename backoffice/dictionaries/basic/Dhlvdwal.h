#pragma once
// The foreign-currency payments of one document: per currency the amount in
// it, the rate applied and the amount in the home currency. The receipt's
// twin (Dhlvpwal.h) shares the base below and differs only in its tables.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TKMQuery;
class TMField;

class TDmHLVPlatnosciWalut : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVPlatnosciWalut, TDmHLVWDBase)
 public:
  ~TDmHLVPlatnosciWalut() override;

  TKMQuery* QWaluty;        // owned; one row per payment
  TDmHLVWDWykazy* Wykazy;   // not owned

  int GetLiczba();
  int GetWalId(int i);
  long double GetWalKwota(int i);
  long double GetKurs(int i);
  // A dataset with no rows, ready for appended rows.
  void Wyczysc();

 protected:
  // kwota: the home-currency amount's column (DokKwota, ParKwota).
  TDmHLVPlatnosciWalut(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, const std::string& tabela,
                       const std::string& kolumnaId, const std::string& kwota);
  long double KwotaKrajowa(int i);
  void Czytaj(const std::string& sql);
  void Zapisz(int id, bool usunPoprzednie);

 private:
  void Rzad(int i);
  std::string FTabela, FKolumnaId, FKwota;
  TMField *FWalId, *FWalKwota, *FKurs, *FKwotaKrajowa;
};

class TDmHLVDokWaluty : public TDmHLVPlatnosciWalut {
  HLV_CLASS(TDmHLVDokWaluty, TDmHLVPlatnosciWalut)
 public:
  TDmHLVDokWaluty(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy)
      : TDmHLVPlatnosciWalut(klucz, owner, wykazy, "DokWaluta", "DokId", "DokKwota") {}

  long double GetDokKwota(int i) { return KwotaKrajowa(i); }
  void Wczytaj(int dokId);
  // The shop's currency ids are read as the head office's.
  void WczytajKopieZeSklepu(int sklepId, int sklepDokId);
  // A new document has nothing stored to delete first.
  void Zapisz(int dokId, bool nowy) { TDmHLVPlatnosciWalut::Zapisz(dokId, !nowy); }
};
