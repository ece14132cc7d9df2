#pragma once
// The documents one document settles (its links in Rozlicza, one row per
// settled document in link order, with the position and the amount), and
// the paid totals those links move on the settled documents.
#include <string>

#include "backoffice/documents/Dhlvlido.h"

class TDmHLVDokument;

class TDmHLVListaDokumentowRozliczanych : public TDmHLVListaDokumentowBase {
  HLV_CLASS(TDmHLVListaDokumentowRozliczanych, TDmHLVListaDokumentowBase)
 public:
  TDmHLVListaDokumentowRozliczanych(const TKlucz& klucz, TComponent* owner, bool bezBuforowania,
                                    TDmHLVWDWykazy* wykazy);

  TDmHLVDokument* Dokument = nullptr;  // not owned; null: the list stays empty

  long double GetRozliczenie();
  // Writes the rows as the links of dokId inside the caller's transaction:
  // nothing when they match the stored ones, else the old amounts off, the
  // links anew and the new amounts on.
  void ZapiszRozliczenia(int dokId, bool aktywny, bool bylAktywny, bool bezPorownania, bool nowy);

  TFmHLVWykazElementow* UtworzOknoWykazu(int) override { return nullptr; }
  void ZbudujSQL() override;
  bool CzyWszystkieTypy() override { return true; }
  void PobierzTypy(TQelSetOfIntegers& typy) override;
  bool NazwyKolumnRozliczen(std::string& doZaplaty, std::string& zaplacono, uint8_t& rodzaj) override;
  void NazwyKolumnKwot(bool tylkoDomyslne, std::string& przychBrutto, std::string& rozchBrutto, std::string& netto,
                       std::string& brutto, std::string& nettoDet, std::string& bruttoDet,
                       bool& nettoPoNastepnym) override;
  void NazwyKolumnKwotMag(bool tylkoDomyslne, std::string& nettoMag, std::string& bruttoMag) override;
  bool CzyKopieSklepow() override;
  bool CzyWszystkieSklepy() override { return true; }
};

// Adds (dodaj) or takes off the amounts of dokId's stored links to or from
// the settled documents' Zaplacono when zmienKwoty, and marks them changed
// in every case.
void KorygujZaplaconoRozliczanych(TDmHLVWDWykazy* wykazy, int dokId, bool dodaj, bool zmienKwoty);
