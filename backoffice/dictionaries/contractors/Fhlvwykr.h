#pragma once
// The country list window: browsing and picking countries; adding and
// deleting them needs the right "Konfiguracja".
#include <string>

#include "backoffice/framework/Fhlvwyk1.h"

class TDmHLVListaKrajow;

class TFmHLVWykazKrajow : public TFmHLVWykazZwykly {
  HLV_CLASS(TFmHLVWykazKrajow, TFmHLVWykazZwykly)
 public:
  TFmHLVWykazKrajow(TComponent* owner, char tryb, TDmHLVListaKrajow* lista);

  void KluczWykazu(std::string& klucz) override { klucz = "Kraje"; }
  void IkonyWiersza(int& obrazek, int& maska) override { obrazek = maska = -1; }
  void UstawTytul(bool pelny) override;
  bool CzyMoznaDodawac() override { return true; }
  bool CzyMoznaDodacTeraz() override;
  bool CzyMoznaUsuwac() override { return true; }
  bool CzyMoznaUsunacTeraz() override;
  bool Usun() override;
};
