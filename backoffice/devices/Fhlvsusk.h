#pragma once
// A modal window showing a block of text its caller produces, produced again
// on F8. The window knows nothing of what the text says.
#include <functional>
#include <string>

#include "backoffice/framework/Fhlvwddg.h"

class TMemo;

// Fills Tekst for the window Sender.
using TPobierzTekstStatusu = std::function<void(TObject* Sender, std::string& Tekst)>;

class TFmHLVStatusListyUrzadzenKolv : public TFmHLVWDDlgBase {
  HLV_CLASS(TFmHLVStatusListyUrzadzenKolv, TFmHLVWDDlgBase)
 public:
  TFmHLVStatusListyUrzadzenKolv(TComponent* owner, TPobierzTekstStatusu pobierz);
  ~TFmHLVStatusListyUrzadzenKolv() override;

  TMemo* MemStatus;
  TPobierzTekstStatusu PobierzTekstStatusu;

  void DaneDoKontrolki(TWinControl* Kontrolka) override;
  bool PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) override;

 private:
  void OdswiezTekst();
};

// The open status window, null when none is open.
extern TFmHLVStatusListyUrzadzenKolv* FmHLVStatusListyUrzadzenKolv;

void PokazStatusOperacji(const std::string& tytul, TPobierzTekstStatusu pobierz);
