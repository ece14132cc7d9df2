/*
 * Declares the use record and the printer set. Callers reach printers only by index into the set's
 * list. The set owns the printers and the uses, and frees both when it is destroyed.
 */
#pragma once
// The label printers of a workstation and the five uses they serve: which
// printer a use prints on, whether the printer may be changed and the count
// asked before printing, and the entry points that queue labels and print.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class TDmHLVDokument;
class TDmHLVDrukarkaEtykiet;
class TDmHLVTowar;
class TDmHLVWDWykazy;
class THLVEtykiety;
class TStrings;

// One use of a label printer. The set resolves it to a printer index and hands its two flags to
// the before-print dialog.
class THLVUzycieDrukarkiEtykiet {
 public:
  // Matched against each printer's Serwer, ignoring case and surrounding spaces.
  std::string Serwer;
  bool MoznaZmienic = false;
  // When false, WybierzDrukarke sets the count to 1 before the dialog, whatever the caller passed.
  bool PytacOIlosc = false;
  // The index of the first matching printer in etykiety's list, or -1.
  int IndeksDrukarki(THLVEtykiety* etykiety) const;
};

// Uses and printers are created and freed by the set; the document and invoice fields are
// fallbacks for calls that pass no document.
class THLVEtykiety {
 public:
  explicit THLVEtykiety(TDmHLVWDWykazy* wykazy);
  ~THLVEtykiety();
  // Copying is deleted because the destructor deletes every printer in Drukarki; two copies would
  // delete them twice.
  THLVEtykiety(const THLVEtykiety&) = delete;
  THLVEtykiety& operator=(const THLVEtykiety&) = delete;

  // Not freed by the destructor. Configuration parameters 96 and 97 are read through it.
  TDmHLVWDWykazy* Wykazy;
  // All five are created in the constructor and reset before the printers are deleted.
  // SeriaEtykiet is also recognised by address in WybierzDrukarke.
  std::unique_ptr<THLVUzycieDrukarkiEtykiet> EtykietaNaZadanie1, EtykietaNaZadanie2, SeriaEtykiet,
      EtykietaGdyNowyTowar, EtykietaGdyZmianaCeny;
  // Used when a print call gets a null document.
  TDmHLVDokument* Dokument = nullptr;  // not owned
  // Paired with Dokument in every fallback; a caller's invoice number is used only together with
  // its own document.
  std::string NrFaktury;
  // Read only when a counting use is called with ilosc <= 0. It starts at 1 and is stored only
  // after clamping to 1..999.
  int OstatniaIlosc = 1;

  // A new printer of the set, last in the list; the set owns it.
  TDmHLVDrukarkaEtykiet* DodajDrukarke();
  // Called by a printer that is being destroyed.
  void UsunDrukarke(TDmHLVDrukarkaEtykiet* drukarka);

  // Valid indices run from 0 to LiczbaDrukarek() - 1.
  int LiczbaDrukarek() const { return static_cast<int>(Drukarki.size()); }
  TDmHLVDrukarkaEtykiet* Drukarka(int nr) const;
  void WypelnijListeDrukarek(TStrings* lista) const;
  // The first printer serving the server; serwer becomes its trimmed name,
  // or empty with -1 when none does.
  int ZnajdzDrukarke(std::string& serwer) const;

  // True only with a valid index in drukarka and a count in 1..999 in ilosc. On entry, ilosc <= 0
  // asks for the remembered count.
  bool WybierzDrukarke(THLVUzycieDrukarkiEtykiet* uzycie, int& drukarka, int& ilosc, bool& iloscZPozycji,
                       bool pokazIloscZPozycji);
  bool WybierzDrukarkeUzycia(THLVUzycieDrukarkiEtykiet* uzycie, int& drukarka, int& ilosc);

  // Print on demand for a product object, queued and printed at once; EtykietaNaZadanie1 is used
  // here and EtykietaNaZadanie2 in the next method.
  void DrukujEtykietySpecjalne(TDmHLVTowar* towar, int ilosc, const std::string& kod, long double ileWKodzie,
                               int poziomCen, bool saCeny, long double cenaDet, long double cenaHurt,
                               long double cenaDod, long double cenaNoc);
  void DrukujEtykietySystemowe(TDmHLVTowar* towar, int ilosc, const std::string& kod, long double ileWKodzie,
                               int poziomCen, bool saCeny, long double cenaDet, long double cenaHurt,
                               long double cenaDod, long double cenaNoc);
  // Same as above, but by product id, with an optional document, expiry date, quantity and three
  // text lines.
  void DrukujEtykietySpecjalneTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                     bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                     const std::string& nrFaktury, TDateTime terminWazn, long double iloscTowaru,
                                     const std::string& opis1, const std::string& opis2, const std::string& opis3);
  void DrukujEtykietySystemoweTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                     bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                     const std::string& nrFaktury, TDateTime terminWazn, long double iloscTowaru,
                                     const std::string& opis1, const std::string& opis2, const std::string& opis3);
  // Does nothing while configuration parameter 96 is 0; DrukujEtykietePoZmianieCeny is gated the
  // same way by parameter 97.
  void DrukujEtykieteNowegoTowaru(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                  bool jestCenaDet, int ilosc, TDmHLVDokument* dokument, const std::string& nrFaktury,
                                  TDateTime terminWazn, long double iloscTowaru, const std::string& opis1,
                                  const std::string& opis2, const std::string& opis3);
  void DrukujEtykietePoZmianieCeny(int towId, bool jestCenaEw, long double cenaEw, long double cenaDet,
                                   bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                                   const std::string& nrFaktury, TDateTime terminWazn, long double iloscTowaru,
                                   const std::string& opis1, const std::string& opis2, const std::string& opis3);

  // First step of a series: dialog and printer choice.
  bool WybierzDrukarkeSerii(int& drukarka, int& ilosc, TDmHLVDokument* dokument, bool& iloscZPozycji);
  // Second step of a series: queue one product on the printer index from WybierzDrukarkeSerii,
  // with all five prices.
  void DodajDoSerii(int drukarka, int ilosc, int towId, TDmHLVDokument* dokument, TDateTime terminWazn,
                    long double iloscTowaru, const std::string& opis1, const std::string& opis2,
                    const std::string& opis3, long double cenaEw, bool jestCenaEw, long double cenaDet,
                    bool jestCenaDet, long double cenaHurt, bool jestCenaHurt, long double cenaDod,
                    bool jestCenaDod, long double cenaNoc, bool jestCenaNoc);
  // Last step of a series: set the document data and print everything queued on that printer.
  void DrukujSerie(int drukarka, TDmHLVDokument* dokument, const std::string& nrFaktury);

 private:
  void DrukujTowar(THLVUzycieDrukarkiEtykiet* uzycie, TDmHLVTowar* towar, int ilosc, const std::string& kod,
                   long double ileWKodzie, int poziomCen, bool saCeny, long double cenaDet, long double cenaHurt,
                   long double cenaDod, long double cenaNoc);
  void DrukujWgId(THLVUzycieDrukarkiEtykiet* uzycie, bool doIlosci, int towId, bool jestCenaEw, long double cenaEw,
                  long double cenaDet, bool jestCenaDet, int ilosc, TDmHLVDokument* dokument,
                  const std::string& nrFaktury, TDateTime terminWazn, long double iloscTowaru,
                  const std::string& opis1, const std::string& opis2, const std::string& opis3);

  // The order of this list is the index order every method uses. The pointers are raw, but the set
  // deletes them in its destructor.
  std::vector<TDmHLVDrukarkaEtykiet*> Drukarki;
};
