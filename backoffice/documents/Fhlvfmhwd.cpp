// The printout of a schedule entry form: the firm, the entry's description
// and one line a product with the price grid's columns.
#include <functional>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Hlvcbox.h"
#include "library/print/Mprinter.h"
#include "library/print/Mprnband.h"
#include "library/print/Mprndoc.h"
#include "library/print/Mprnproj.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Templates differ in what they hold: a row or field missing from the band
// is left out and the rest is still filled.
void Pole(TMPrintBand* pasmo, const char* nazwa, const std::string& tekst) {
  // Finds the field by name and does nothing when the template lacks it; the text goes through a
  // string list, so text with line breaks fills the field line by line.
  if (TMPrintField* F = pasmo->FindField(nazwa)) {
    TStringList L;
    L.SetText(tekst);
    F->SetLines(&L);
  }
}

// Switches a row on or off only when the template has a row of that name.
void Wiersz(TMPrintBand* pasmo, const char* nazwa, bool aktywny) {
  if (TMPrintRow* R = pasmo->FindRow(nazwa)) R->SetActive(aktywny);
}

// Gives an empty string when nothing is selected (ItemIndex -1) or the index is past the list, so
// an empty combo box prints as a blank field.
std::string Wybrany(TComboBox* lista) {
  const int I = lista->ItemIndex();
  return I >= 0 && I < lista->Items()->Count() ? lista->Items()->Strings(I) : "";
}

// Turns a zero-based page index into a one-based label, e.g. index 0 of 3 pages gives "1 / 3".
std::string Strona(int indeks, int ile) { return IntToStr(indeks + 1) + " / " + IntToStr(ile); }

}  // namespace

// The bands are owned by the form and reused for every printout; each print only reads the
// template into them again.
void TFmHLVFormularzHarmWpisu::UtworzPasmaWydruku() {
  using namespace std::placeholders;
  auto Pasmo = [this](const char* Nazwa) {
    auto* P = new TMPrintBand(this);
    P->SetName(Nazwa);
    return P;
  };
  BNaglowek = Pasmo("BNaglowek");
  BOpis = Pasmo("BOpis");
  BLinia = Pasmo("BLinia");
  BStopka = Pasmo("BStopka");
  BNaglowek->OnPlacement = std::bind(&TFmHLVFormularzHarmWpisu::BNaglowekPlacement, this, _1, _2, _3);
  BOpis->OnPlacement = std::bind(&TFmHLVFormularzHarmWpisu::BOpisPlacement, this, _1, _2, _3);
  BLinia->OnPlacement = std::bind(&TFmHLVFormularzHarmWpisu::BLiniaPlacement, this, _1, _2, _3);
  // The footer gets a modification handler rather than a placement handler: CountAndModifyRecords
  // runs it after every line is placed, so the page count it reads covers the whole document.
  BStopka->OnModification = std::bind(&TFmHLVFormularzHarmWpisu::BStopkaModification, this, _1, _2, _3);
}

void TFmHLVFormularzHarmWpisu::DrukujHarmonogram() {
  {
    // The project lives in its own block, so it is destroyed before printing starts; the bands
    // keep what was read into them.
    TMPrintProject Projekt;
    Projekt.SetPath(THLVBazaDanych::WczytajSciezkeDoBinariow() + "Dokumenty" + PathDelim + "HarmZmC.d5e");
    Projekt.ReadBand(BNaglowek, "BNaglowek", true);
    Projekt.ReadBand(BStopka, "BStopka", true);
    Projekt.ReadBand(BOpis, "BOpis", true);
    Projekt.ReadBand(BLinia, "BLinia", true);
  }
  DrukujPrzezUstawienia(Para().GetWpis()->Wykazy, mpoBoth, "Harmonogram zmian cen",
                        [this](TMPrintDocument* D) { ZbudujDokumentWydruku(D); }, "", 1);
}

void TFmHLVFormularzHarmWpisu::ZbudujDokumentWydruku(TMPrintDocument* doc) {
  // Outside text mode the columns go back to the template's widths before being fitted to the
  // page, so each printout starts from the same layout.
  if (!doc->TextMode()) BLinia->RestoreDefaultColumnWidths();
  BLinia->AdjustColumnsToNewWidth(doc->GetPageWidthFor(BLinia));
  using namespace std::placeholders;
  // One record per product, in the entry's product order; NowaStronaWydruku is called for each new
  // page to add its header and footer.
  doc->AddRecordsInOneColumnEx(Para().Kolejnosc.GetLiczbaTowarow(), BLinia, maCenter,
                               std::bind(&TFmHLVFormularzHarmWpisu::NowaStronaWydruku, this, _1, _2, _3, _4, _5, _6),
                               0, "", nullptr, nullptr, false, 0);
  doc->CountAndModifyRecords(BStopka);
}

void TFmHLVFormularzHarmWpisu::NowaStronaWydruku(TMPrintDocument* doc, TMPrintPage* page, int numer,
                                                 const std::string& nazwa, int& gora, int& dol) {
  // The firm header and the entry description appear only on the first page; the footer goes on
  // every page.
  if (page->GetPageIndex() == 0) {
    page->AddHeaderBandImage(BNaglowek, gora, dol, maCenter, numer, nazwa, false);
    page->AddHeaderBandImage(BOpis, gora, dol, maCenter, numer, nazwa, false);
  }
  // Writes a page label while the page is being built; BStopkaModification fills it again from
  // each record's own page index.
  Pole(BStopka, "Strona", Strona(page->GetPageIndex(), doc->GetPageCount()));
  page->AddFooterBandImage(BStopka, gora, dol, maCenter, numer, nazwa, false);
}

void TFmHLVFormularzHarmWpisu::BNaglowekPlacement(TMPrintBand* Sender, TMPrintDocument*,
                                                  const TMPrintRecordDescription&) {
  // A new contractor filled with the firm's own data (-1) serves only as a source of the firm's
  // details for the header.
  auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Para().GetWpis()->Wykazy);
  K->UtworzNowy();
  K->WypelnijDanymiFirmy(-1);
  Pole(Sender, "Nazwa", K->PobierzNazwe());
  Pole(Sender, "Adres", AdresFirmyDoWydruku(K->PobierzUlice(), K->PobierzKod(), K->PobierzMiasto()));
  Pole(Sender, "NIP", OpisanaWartosc("NIP: PL ", K->PobierzNIP()));
  Pole(Sender, "BankKonto", OpisanaWartosc("Konto: ", K->PobierzBank() + " " + K->PobierzKonto()));
  Pole(Sender, "Tel", OpisanaWartosc("Tel.: ", K->PobierzTelefon()));
}

void TFmHLVFormularzHarmWpisu::BOpisPlacement(TMPrintBand* Sender, TMPrintDocument*,
                                              const TMPrintRecordDescription&) {
  // Index 0 shows the RowJZM row with a single start time, index 1 the promotion rows with a
  // from–to period; any other index leaves all three rows off.
  const int Rodzaj = CbTyp->ItemIndex();
  const bool Oba = CbZakupu->Checked() && CbSprzedazy->Checked();
  Wiersz(Sender, "RowJZM", Rodzaj == 0);
  Wiersz(Sender, "RowProm", Rodzaj == 1);
  // The second promotion period is printed only when the entry covers both purchases and sales;
  // the sale-period controls fill it.
  Wiersz(Sender, "RowProm2", Rodzaj == 1 && Oba);
  Wiersz(Sender, "RowBlokady", CbZakladaBlokady->Visible() || CbNarzucany->Visible());
  Wiersz(Sender, "RowSklepy", EdSklepy->Visible());
  // Date plus the hour and minute exactly as the editors display them, e.g. a date followed by "
  // 14:05".
  auto Czas = [this](TDateTimePicker* Data, TMEditor* Godz, TMEditor* Min) {
    std::string G, M;
    TekstEdytora(G, Godz, true);
    TekstEdytora(M, Min, true);
    return DateToStr(Data->Date()) + " " + G + ":" + M;
  };
  Pole(Sender, "Nazwa", EdNazwa->GetText());
  // Each checked flag appends its word padded with spaces, so an entry for both purchase and sale
  // carries both words.
  Pole(Sender, "RodzajWpisu", Wybrany(CbTyp) + (CbZakupu->Checked() ? " ZAKUPU " : "") +
                                  (CbSprzedazy->Checked() ? " SPRZEDAŻY " : ""));
  if (Rodzaj == 0) Pole(Sender, "DataICzas", Czas(DtpOdDaty, MEdOdGodz, MEdOdMin));
  if (Rodzaj == 1) {
    Pole(Sender, "PromocjaOd", Czas(DtpOdDaty, MEdOdGodz, MEdOdMin));
    Pole(Sender, "PromocjaDo", Czas(DtpDoDaty, MEdDoGodz, MEdDoMin));
    if (Oba) {
      Pole(Sender, "NPromocjaOd", "Okres promocji cen zak.:");
      Pole(Sender, "PromocjaOd2", Czas(DtpOdDatySp, MEdOdGodzSp, MEdOdMinSp));
      Pole(Sender, "PromocjaDo2", Czas(DtpDoDatySp, MEdDoGodzSp, MEdDoMinSp));
    }
  }
  // A hidden combo box blanks both the value and its caption field (the N-prefixed one), so
  // nothing is printed for that setting.
  Pole(Sender, "BlokadyCen", CbZakladaBlokady->Visible() ? Wybrany(CbZakladaBlokady) : "");
  if (!CbZakladaBlokady->Visible()) Pole(Sender, "NBlokady", "");
  Pole(Sender, "Wpis", CbNarzucany->Visible() ? Wybrany(CbNarzucany) : "");
  if (!CbNarzucany->Visible()) Pole(Sender, "NWpis", "");
  if (EdSklepy->Visible()) Pole(Sender, "Sklepy", EdSklepy->GetText());
}

void TFmHLVFormularzHarmWpisu::BLiniaPlacement(TMPrintBand* Sender, TMPrintDocument*,
                                               const TMPrintRecordDescription& opis) {
  // RecordIndex is zero-based; a negative product id returns before any row or field of the line
  // is set.
  const int I = opis.RecordIndex;
  const int Tow = Para().Kolejnosc.GetTowId(I);
  if (Tow < 0) return;
  // The frame and column headers are printed only above the first line of each column, and the
  // end-of-page row only after the last.
  for (const char* N : {"_N_Ramka1", "_N_Naglowek1", "_N_Naglowek2", "_N_Ramka2"})
    Wiersz(Sender, N, opis.IndexInColumn == 0);
  Wiersz(Sender, "_K_KoniecStrony", opis.LastInColumn);
  // Lines alternate between two row styles: e.g. record 3 prints LP "4" in the _2_Rekord row.
  Wiersz(Sender, "_1_Rekord", I % 2 == 0);
  Wiersz(Sender, "_2_Rekord", I % 2 == 1);
  Wiersz(Sender, "_B_BrakRekordow", false);
  Pole(Sender, "LP", IntToStr(I + 1));
  // Each field name is paired with the grid column kind its text comes from; the kinds do not
  // follow print order, e.g. CDet reads kind 9 while MDet reads kind 6.
  const std::pair<const char*, int> Pola[] = {{"Nazwa", 0}, {"Kod", 1},   {"CKU", 2},    {"AktCZak", 3}, {"AktCDet", 4},
                                              {"CZak", 5},  {"CDet", 9},  {"CHurt", 10}, {"CDod", 11},   {"CNoc", 12},
                                              {"MDet", 6},  {"RHurt", 7}, {"NNoc", 8}};
  for (auto [Nazwa, Rodzaj] : Pola) Pole(Sender, Nazwa, Siatka().TekstKomorki(Rodzaj, Tow, false));
}

void TFmHLVFormularzHarmWpisu::BStopkaModification(TMPrintBand* Sender, TMPrintDocument* doc,
                                                   const TMPrintRecordDescription& opis) {
  // The page label comes from the record's own page index, counted once the document's page total
  // is known.
  Pole(Sender, "Strona", Strona(opis.PageIndex, doc->GetPageCount()));
}
