#pragma once
// The rules applied to one document, each with its value and text, in the
// order the document holds them.
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"

class TDmHLVWDWykazy;
class TKMQuery;

class TDmHLVRegulyDok : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRegulyDok, TDmHLVWDBase)
 public:
  TDmHLVRegulyDok(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy);
  ~TDmHLVRegulyDok() override;

  TKMQuery* QRegD;  // owned

  int GetIloscRegul();
  int GetRegulaId(int i);
  long double GetWartosc(int i);
  std::string GetTekst(int i);
  void Wyczysc();
  // Both read in ascending Kolejnosc, the order Zapisz numbers them in, so a
  // read and save keeps the rules' order.
  void Wczytaj(int dokId);
  void WczytajZeSklepu(int sklepId, int sklepDokId);
  void Zapisz(int dokId, bool nowy);

 private:
  TDmHLVWDWykazy* Wykazy;  // not owned
  void Otworz(const std::string& sql);
};
