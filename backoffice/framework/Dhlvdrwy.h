#pragma once
// A list's table printed or exported: the window describes the columns with
// the column model and delivers the rows through closures; this module lays
// out and formats. Mode 0 prints through the print engine's preview, the
// table band built from the columns between the firm, title and page bands
// of a template file; mode 2 writes a text file the user names; mode 3
// writes one to the temporary folder and opens it with the office suite's
// spreadsheet program (the machine-wide "OpenOffice\Sciezka", asked of the
// user and stored there when it names none). The text file: a title line, the headings, one
// line a row and a sums line, fields separated by TAB, lines ended by CR LF,
// nothing quoted, in the program's code page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/framework/Dhlvwdbs.h"
#include "library/print/Mprinter.h"
#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class THLVDaneKolumnyTabeli;
class THLVListaDanychKolumnyTabeli;
class THLVListaKolumnTabeli;
class TMPrintBand;
class TMPrintDocument;
class TMPrintPage;
class TMPrintRecordDescription;

using THLVPrzygotujKolumny =
    std::function<void(THLVListaDanychKolumnyTabeli* pula, THLVListaKolumnTabeli* kolumny, uint8_t tryb)>;
using THLVUstawWiersz = std::function<void(int nr)>;
using THLVWartoscKomorki = std::function<void(THLVDaneKolumnyTabeli* dane, std::string& tekst, int& calkowita,
                                              long double& liczba, TDateTime& data)>;
using THLVPowiazDane = std::function<void(THLVDaneKolumnyTabeli* dane)>;

// A printout through the print settings of the module (preview, printer
// choice, PDF export), which the devices library registers with those
// settings (THLVUslugiUrzadzen); without it this raises, so "Drukuj" never
// does nothing.
using THLVBudujWydruk = std::function<void(TMPrintDocument* dokument)>;
void DrukujPrzezUstawienia(TDmHLVWDWykazy* wykazy, TMPrintOptions opcje, const std::string& tytulPodgladu,
                           THLVBudujWydruk budujDokument, const std::string& tytulZadania, int kopie);

// A missing required closure, no column left, a cancelled file dialog end in
// the silent abort; other failures reach the caller with the file closed.
// Mode 1 writes the spreadsheet's workbook to the temporary folder and opens
// it with the desktop's handler. Mode 3 ends in the silent abort too when
// the user points to no office program.
void DrukujLubEksportujTabele(TDmHLVWDWykazy* wykazy, const std::string& tytul, const std::string& podtytul,
                              const std::string& klucz, uint8_t tryb, int iloscWierszy,
                              THLVPrzygotujKolumny przygotujKolumny, THLVUstawWiersz ustawWiersz,
                              THLVWartoscKomorki wartoscKomorki, THLVPowiazDane powiazDane);

// The own firm's address as the printouts write it: "street, code city",
// leaving out what is not set.
std::string AdresFirmyDoWydruku(const std::string& ulica, const std::string& kod, const std::string& miasto);
// A printout's labelled value ("NIP: " and the number): nothing at all when
// the value is not set, rather than a label with nothing after it.
std::string OpisanaWartosc(const std::string& opis, const std::string& wartosc);

// The text of an item's value in the current row as the file writes it.
std::string TekstKomorkiEksportu(THLVDaneKolumnyTabeli* dane, const THLVWartoscKomorki& wartoscKomorki);

// The module of one call of DrukujLubEksportujTabele.
class TDmHLVWydrukTabeli : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVWydrukTabeli, TDmHLVWDBase)
 public:
  TDmHLVWydrukTabeli(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, const std::string& tytul,
                     const std::string& podtytul, const std::string& klucz_, uint8_t tryb, int iloscWierszy);
  ~TDmHLVWydrukTabeli() override;

  // Bands filled from the template at print time, and the table band.
  TMPrintBand* BFirma;
  TMPrintBand* BTytul;
  TMPrintBand* BStrona;
  TMPrintBand* BTabela;

  TDmHLVWDWykazy* Wykazy;
  THLVPrzygotujKolumny OnPrzygotujKolumny;
  THLVUstawWiersz OnUstawWiersz;
  THLVWartoscKomorki OnWartoscKomorki;
  THLVPowiazDane OnPowiazDane;
  std::unique_ptr<THLVListaDanychKolumnyTabeli> Pula;
  std::unique_ptr<THLVListaKolumnTabeli> Kolumny;
  std::unique_ptr<THLVListaKolumnTabeli> KolumnyPrzygotowane;
  std::string Tytul, Podtytul, Klucz;
  uint8_t Tryb;
  int IloscWierszy;

  // Fills Kolumny through the window; false when no column is left.
  bool PrzygotujKolumny();
  // The columns, separators, headings, cells and sums of the table band.
  void ZbudujPasmoTabeli();
  // The firm, title and page bands of "Raporty/RZobNal.d5e" in the
  // programs folder; a band missing there raises the print engine's error.
  void WczytajSzablon();
  void Drukuj();
  void EksportujDoArkusza();
  void Eksportuj();

  void BudujDokument(TMPrintDocument* dokument);
  void NowaStrona(TMPrintDocument* dokument, TMPrintPage* strona, int nrRekordu, const std::string& nazwa, int& gora,
                  int& dol);
  void BFirmaPlacement(TMPrintBand* Sender, TMPrintDocument* dokument, const TMPrintRecordDescription& opis);
  void BTytulPlacement(TMPrintBand* Sender, TMPrintDocument* dokument, const TMPrintRecordDescription& opis);
  void BTabelaPlacement(TMPrintBand* Sender, TMPrintDocument* dokument, const TMPrintRecordDescription& opis);
  void BStronaModification(TMPrintBand* Sender, TMPrintDocument* dokument, const TMPrintRecordDescription& opis);

 private:
  std::string TekstKomorki(THLVDaneKolumnyTabeli* dane, bool doPliku);
};
