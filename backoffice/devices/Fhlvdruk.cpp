/*
 * Builds the print-settings dialog in code as two columns of titled sections, each made of labels,
 * combo boxes, edits, a track bar and buttons. PokazUstawieniaWydrukow copies a TDmHLVDrukarka's
 * settings into it, shows it modally, and on OK writes everything back and saves it. Numeric edits
 * are backed by the fields Marginesy, Factor, TextHeight and MinRange. KontrolkaDoDanych and
 * DaneDoKontrolki move values between those fields and the edits, limiting or rejecting input. The
 * driver combo lists system printers by index, while the PDF combo has an extra first entry for no
 * export, so its indexes are shifted by one.
 */
#include "backoffice/devices/Fhlvdruk.h"

#include <algorithm>
#include <memory>

#include "backoffice/devices/Dhlvdruk.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelfold.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TrackBar.h"

namespace {

// Each name's position is the value stored as CharSet or ExportCharSet, because the combo index is
// cast straight to TMPrintCharSet.
const char* const ZestawyZnakow[] = {"ANSI Windows", "Nieznany ASCII", "Latin 2", "Mazovia"};

}  // namespace

TFmHLVUstawieniaWydrukow::TFmHLVUstawieniaWydrukow(TComponent* owner) : TFmHLVWDDlgBase(owner) {
  SetName("FmHLVUstawieniaWydrukow");
  SetCaption("Ustawienia wydruków");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(1180);
  SetClientHeight(430);
  // Two columns of sections; Y is the next free line of each.
  int Y[2] = {8, 8};
  // These are the left edges of the two columns.
  const int X[2] = {12, 590};
  const int Kontrolka = 300;  // where a control stands right of its label
  // Adds a section title and moves that column down by one title line.
  auto Sekcja = [&](int k, const char* Tytul) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetCaption(Tytul);
    L->SetBounds(X[k], Y[k], 320, 16);
    Y[k] += 22;
  };
  // Does not advance Y. The label sits 3 pixels lower so its text lines up with the control placed
  // beside it.
  auto Etykieta = [&](int k, const char* Tekst, int Od = 8, int Szerokosc = 290) {
    auto* L = new TLabel(this);
    L->SetParent(this);
    L->SetCaption(Tekst);
    L->SetBounds(X[k] + Od, Y[k] + 3, Szerokosc, 16);
  };
  // Wide enough for the longest choice beside the drop arrow.
  auto Lista = [&](int k, const char* Nazwa, const char* Tekst, std::initializer_list<const char*> Pozycje,
                   int Szerokosc = 215) {
    Etykieta(k, Tekst);
    auto* C = new THLVComboBox(this);
    C->SetParent(this);
    C->SetName(Nazwa);
    C->SetStyle(csOwnerDrawFixed);
    C->SetBounds(X[k] + Kontrolka, Y[k], Szerokosc, 21);
    C->SetTabStop(true);
    for (const char* P : Pozycje) C->Items()->Add(P);
    // A choice is committed both on leaving the box and when its drop-down closes, so a value
    // picked with the mouse takes effect at once.
    C->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    C->OnCloseUp = [this](TObject* S) { ZmianaKontrolki(S); };
    Y[k] += 26;
    return C;
  };
  // With no label text, Y is not advanced, so several edits can share one line. Odstep shifts the
  // edit from the control column; for example, EdMargL lands at X+300+(70-300) = X+70.
  auto Pole = [&](int k, const char* Nazwa, const char* Tekst, int Dlugosc, int Odstep = 0) {
    if (Tekst) Etykieta(k, Tekst);
    auto* E = new TEdit(this);
    E->SetParent(this);
    E->SetName(Nazwa);
    E->SetMaxLength(Dlugosc);
    E->SetBounds(X[k] + Kontrolka + Odstep, Y[k], 40, 21);
    E->SetTabStop(true);
    E->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
    if (Tekst) Y[k] += 26;
    return E;
  };
  // Places the button 4 pixels to the right of Obok, at Obok's top; the column argument is not
  // used.
  auto Przycisk = [&](int k, const char* Nazwa, const char* Tekst, TControl* Obok) {
    auto* B = new TSpeedButton(this);
    B->SetParent(this);
    B->SetName(Nazwa);
    B->SetCaption(Tekst);
    B->SetBounds(Obok->Left() + Obok->Width() + 4, Obok->Top(), 50, 21);
    (void)k;
    return B;
  };

  Sekcja(0, "OGÓLNE");
  // Item order matters, because index 1 is read as printing to a port.
  CbPrintOutput = Lista(0, "CbPrintOutput", "Wydruk do:", {"na drukarce systemu Windows", "do portu (na drukarkę igłową)"});
  Etykieta(0, "Pr&zewijanie okna podglądu:");
  TbDiv = new TTrackBar(this);
  TbDiv->SetParent(this);
  TbDiv->SetName("TbDiv");
  TbDiv->SetMin(0);
  TbDiv->SetMax(4);
  TbDiv->SetBounds(X[0] + Kontrolka, Y[0], 140, 24);
  TbDiv->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  Y[0] += 28;
  CbPreviewPrefersText =
      Lista(0, "CbPreviewPrefersText", "Wyświetlanie w oknie podglądu:", {"graficzne (zalecane)", "tekstowe"});
  EdMinRange = Pole(0, "EdMinRange", "Nie pytać o zakres gdy liczba stron mniejsza niż:", 6);
  Sekcja(0, "DRUKARKA SYSTEMOWA");
  // Left empty here; PokazUstawieniaWydrukow fills it with the system printers.
  CbDriver = Lista(0, "CbDriver", "Sterownik:", {});
  SbMore = Przycisk(0, "SbMore", "Więcej", CbDriver);
  Etykieta(0, "Martwe marginesy [% szerokości / wysokości strony]:", 8, 440);
  // The margins label and the four margin edits use separate lines, moved by hand because Etykieta
  // does not advance Y.
  Y[0] += 22;
  Etykieta(0, "Lewy:", 30, 40);
  // Each margin edit starts 40 pixels after its label: labels at 30, 130, 235 and 340, edits at
  // 70, 175, 280 and 385.
  EdMargL = Pole(0, "EdMargL", nullptr, 2, 70 - Kontrolka);
  Etykieta(0, "Górny:", 130, 45);
  EdMargT = Pole(0, "EdMargT", nullptr, 2, 175 - Kontrolka);
  Etykieta(0, "Prawy:", 235, 45);
  EdMargR = Pole(0, "EdMargR", nullptr, 2, 280 - Kontrolka);
  Etykieta(0, "Dolny:", 340, 45);
  EdMargB = Pole(0, "EdMargB", nullptr, 2, 385 - Kontrolka);
  // Moves past the shared line of margin edits, since Pole did not advance Y for them.
  Y[0] += 26;
  CbDriverPrefersText = Lista(0, "CbDriverPrefersText", "Format wydruku na drukarce:", {"graficzny (zalecany)", "tekstowy"});
  EdFactor = Pole(0, "EdFactor", "Powiększenie znaków w trybie 'condensed' [w %]:", 2);
  CbAvoidRasterPrinting = Lista(0, "CbAvoidRasterPrinting", "Blokada wydruku bitmap:", {"nie", "tak"});

  Sekcja(1, "EKSPORT TEKSTOWY DO PLIKU");
  CbExportCharSet = Lista(1, "CbExportCharSet", "Zestaw znaków: w pliku", {});
  Sekcja(1, "EKSPORT DO PLIKU PDF");
  CbPDFDriver = Lista(1, "CbPDFDriver", "Sterownik: (przez drukarkę wirtualną)", {});
  SbPDFMore = Przycisk(1, "SbPDFMore", "Więcej", CbPDFDriver);
  EdPDFFolder = Pole(1, "EdPDFFolder", "Katalog:", 2);
  SbPDFFolder = Przycisk(1, "SbPDFFolder", "...", EdPDFFolder);
  SbPDFFolder->SetHint("Wskaż katalog");
  CbFullPathInPDFJob =
      Lista(1, "CbFullPathInPDFJob", "Przekazywać do sterownika:", {"tylko nazwę pliku", "pełną ścieżkę pliku"});
  CblZawszeCzekacNaPDF = Lista(1, "CblZawszeCzekacNaPDF", "Czekać na plik PDF:",
                               {"jeśli ma być dalej przetwarzany", "zawsze"});
  Sekcja(1, "DRUKARKA IGŁOWA");
  CbPortName = Lista(1, "CbPortName", "Nazwa portu drukarki:",
                     {"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8"});
  CbCharSet = Lista(1, "CbCharSet", "Zestaw znaków na drukarce:", {});
  // Both character-set combos get the same list, so their indexes mean the same set.
  for (const char* Z : ZestawyZnakow) {
    CbExportCharSet->Items()->Add(Z);
    CbCharSet->Items()->Add(Z);
  }
  CbSpecial = Lista(1, "CbSpecial", "Sekwencje sterujące:",
                    {"zgodne z IBM", "IBM, bez wytłuszczeń / italików", "brak"});
  CbFormFeed =
      Lista(1, "CbFormFeed", "Wysuwanie strony", {"nie", "tylko ostatniej", "wszystkich", "za wyjątkiem ostatniej"});
  CbSavePaper = Lista(1, "CbSavePaper", "Oszczędzanie papieru:", {"nie", "tylko ostatnia strona", "wszystkie strony"});
  EdTextHeight = Pole(1, "EdTextHeight", "Liczba linii tekstu na stronie:", 2);
  CbIndirect = Lista(1, "CbIndirect", "Metoda drukowania na port:", {"bezpośrednia", "pośrednio przez plik"});

  FolderDlg = new TMFolderDialog(this);
  FolderDlg->SetName("FolderDlg");
  FolderDlg->Caption = "Wskaż katalog, w którym zapisywane są pliki PDF";
  SbMore->OnClick = [this](TObject* S) { SbMoreClick(S); };
  SbPDFMore->OnClick = [this](TObject* S) { SbMoreClick(S); };
  SbPDFFolder->OnClick = [this](TObject* S) { SbPDFFolderClick(S); };
  // OK (F2) and Anuluj (Esc) are matched by name in PrzyciskKlikniety.
  DodajPrzycisk(StatBar, "OK", "Zapisz", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
}

TEdit* TFmHLVUstawieniaWydrukow::PoleMarginesu(int i) const {
  TEdit* const Pola[4] = {EdMargL, EdMargT, EdMargR, EdMargB};
  // The order is left, top, right, bottom, so (i+2)%4 gives the opposite edge. The index must be
  // between 0 and 3.
  return Pola[i];
}

void TFmHLVUstawieniaWydrukow::SbMoreClick(TObject* Sender) {
  // Tag ends as 1 only when the system setup dialog was confirmed.
  SbMore->Tag = 0;
  const bool Pdf = Sender == SbPDFMore;
  THLVComboBox* Lista = Pdf ? CbPDFDriver : CbDriver;
  const int Przesuniecie = Pdf ? 1 : 0;
  // The PDF list starts with "<bez eksportu do PDF>", so that entry gives index -1 and nothing
  // opens.
  const int Indeks = Lista->ItemIndex() - Przesuniecie;
  TPrinter* P = Printer();
  if (!P || Indeks < 0 || Indeks >= static_cast<int>(P->Printers().size())) return;
  // The global printer is switched first so the setup dialog edits the chosen printer.
  P->SetPrinterIndex(Indeks);
  TPrinterSetupDialog Dialog(nullptr);
  if (!Dialog.Execute()) return;
  SbMore->Tag = 1;
  // The system printer settings have already changed at this point, so even Cancel makes the
  // dialog report true.
  UstawionoDrukarke = true;
  const int Biezaca = P->PrinterIndex();
  // If the user picked another printer inside the setup dialog, the combo follows it; for example,
  // printer 2 in the PDF list becomes item 3.
  if (Biezaca != Indeks && Biezaca >= 0 && Biezaca < static_cast<int>(P->Printers().size()))
    Lista->SetItemIndex(Biezaca + Przesuniecie);
}

void TFmHLVUstawieniaWydrukow::SbPDFFolderClick(TObject*) {
  std::string Folder = FolderBezUkosnikow(EdPDFFolder->GetText());
  // Trailing slashes are stripped both from the folder offered and from the one chosen.
  if (FolderDlg->Execute(Folder)) EdPDFFolder->SetText(FolderBezUkosnikow(Folder));
}

void TFmHLVUstawieniaWydrukow::KontrolkaDoDanych(TWinControl* kontrolka) {
  auto Liczba = [](TEdit* E) {
    int N = -1;
    // Text that is not a number gives -1, so the input is ignored and the field keeps its old
    // value; a typed negative number is ignored the same way.
    if (!TryStrToInt(Trim(E->GetText()), N)) N = -1;
    return N;
  };
  for (int I = 0; I < 4; ++I)
    if (kontrolka == PoleMarginesu(I)) {
      const int N = Liczba(PoleMarginesu(I));
      // Each margin is limited to 0..99, and the opposite margin is cut so the pair sums to at
      // most 99. For example, left 70 against right 40 makes right 29 and refreshes its edit.
      if (N >= 0 && N <= 99) {
        Marginesy[I] = N;
        // Left against right, top against bottom.
        const int Przeciwny = (I + 2) % 4;
        if (99 - N < Marginesy[Przeciwny]) {
          Marginesy[Przeciwny] = 99 - N;
          DaneDoKontrolki(PoleMarginesu(Przeciwny));
        }
      }
    }
  if (kontrolka == EdFactor) {
    const int N = Liczba(EdFactor);
    if (N >= 0 && N <= 99) Factor = N;
  }
  if (kontrolka == EdTextHeight) {
    const int N = Liczba(EdTextHeight);
    // Clamped rather than rejected: 5 becomes 10 and 150 becomes 100.
    if (N >= 0) TextHeight = std::clamp(N, 10, 100);
  }
  if (kontrolka == EdMinRange) {
    const int N = Liczba(EdMinRange);
    // 0 becomes 1.
    if (N >= 0) MinRange = std::clamp(N, 1, 999999);
  }
  if (kontrolka == EdPDFFolder) EdPDFFolder->SetText(FolderBezUkosnikow(EdPDFFolder->GetText()));
  // The base class runs after the fields are updated.
  TFmHLVWDDlgBase::KontrolkaDoDanych(kontrolka);
}

void TFmHLVUstawieniaWydrukow::DaneDoKontrolki(TWinControl* kontrolka) {
  for (int I = 0; I < 4; ++I)
    if (kontrolka == PoleMarginesu(I)) PoleMarginesu(I)->SetText(IntToStr(Marginesy[I]));
  if (kontrolka == EdFactor) EdFactor->SetText(IntToStr(Factor));
  if (kontrolka == EdTextHeight) EdTextHeight->SetText(IntToStr(TextHeight));
  if (kontrolka == EdMinRange) EdMinRange->SetText(IntToStr(MinRange));
  TFmHLVWDDlgBase::DaneDoKontrolki(kontrolka);
}

void TFmHLVUstawieniaWydrukow::ObsluzEnter(TWinControl* kontrolka, bool& dalej, bool ctrlEnter) {
  TSpeedButton* B = kontrolka == CbDriver ? SbMore : kontrolka == CbPDFDriver ? SbPDFMore
                                                   : kontrolka == EdPDFFolder ? SbPDFFolder
                                                                              : nullptr;
  auto* Lista = dynamic_cast<THLVComboBox*>(kontrolka);
  // Enter on the driver combo, the PDF combo or the folder edit presses the button beside it,
  // unless the combo's list is dropped down. Moving on happens only when the press succeeds and
  // Ctrl was not held.
  if (B && !(Lista && Lista->DroppedDown())) {
    dalej = NacisnijPrzycisk(B) && !ctrlEnter;
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(kontrolka, dalej, ctrlEnter);
}

bool TFmHLVUstawieniaWydrukow::PrzyciskKlikniety(TMStatusButton* przycisk, bool nawigacjaDozwolona,
                                                 bool dozwolony) {
  if (przycisk->HasName("OK")) {
    // When the button is not allowed, the dialog stays open.
    if (!dozwolony) return false;
    // All controls are copied into the fields before closing, so an edit that still has focus is
    // committed too.
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (przycisk->HasName("Anuluj")) {
    if (!dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(przycisk, nawigacjaDozwolona, dozwolony);
}

bool PokazUstawieniaWydrukow(TDmHLVDrukarka* drukarka) {
  std::unique_ptr<TFmHLVUstawieniaWydrukow> Okno(new TFmHLVUstawieniaWydrukow(nullptr));
  TFmHLVUstawieniaWydrukow* O = Okno.get();
  // The window state is read and saved under the same key, whatever the outcome.
  O->WczytajUstawienia("Okna\\KonfiguracjaWydruku", nullptr);
  TMPrinter* D = drukarka->Drukarka;
  O->CbPrintOutput->SetItemIndex(D->PrintOutput == mpoPort ? 1 : 0);
  O->CbPreviewPrefersText->SetItemIndex(D->PreviewPrefersText ? 1 : 0);
  O->CbDriverPrefersText->SetItemIndex(D->DriverPrefersText ? 1 : 0);
  O->CbAvoidRasterPrinting->SetItemIndex(D->AvoidRasterPrinting ? 1 : 0);
  O->CbIndirect->SetItemIndex(D->IndirectTextPrint ? 1 : 0);
  O->CbFullPathInPDFJob->SetItemIndex(drukarka->FullPDFPath ? 1 : 0);
  O->CblZawszeCzekacNaPDF->SetItemIndex(drukarka->WaitForPDF ? 1 : 0);
  O->CbCharSet->SetItemIndex(D->CharSet);
  O->CbSpecial->SetItemIndex(drukarka->Special);
  O->CbFormFeed->SetItemIndex(D->FormFeed);
  O->CbSavePaper->SetItemIndex(D->SavePaper);
  O->CbExportCharSet->SetItemIndex(D->ExportCharSet);
  // The stored value is clamped to the track bar's 0..4 range.
  O->TbDiv->SetPosition(std::clamp(D->ScrollDiv(), 0, 4));
  O->EdPDFFolder->SetText(drukarka->PDFFolder);
  // Only the fields are set here; DaneDoKontrolek below shows them in the edits.
  for (int I = 0; I < 4; ++I) O->Marginesy[I] = D->GetDeadMargins(I);
  O->Factor = D->Factor();
  O->TextHeight = D->TextHeight();
  O->MinRange = D->MinPageCountToQuery();

  O->CbDriver->Items()->Clear();
  O->CbPDFDriver->Items()->Clear();
  O->CbPDFDriver->Items()->Add("<bez eksportu do PDF>");
  TPrinter* P = Printer();
  const int IleDrukarek = P ? static_cast<int>(P->Printers().size()) : 0;
  if (IleDrukarek > 0) {
    // Names are compared trimmed and upper-cased, and the last match wins. An unmatched driver
    // leaves no selection, while an unmatched PDF driver selects the no-export entry. For example,
    // printers "A" and "PDF" with PDFDriver "pdf " give 2.
    int Sterownik = -1, SterownikPDF = 0;
    for (int I = 0; I < IleDrukarek; ++I) {
      const std::string& Nazwa = P->Printers()[I];
      O->CbDriver->Items()->Add(Nazwa);
      O->CbPDFDriver->Items()->Add(Nazwa);
      if (AnsiUpperCase(Trim(Nazwa)) == AnsiUpperCase(Trim(drukarka->Driver))) Sterownik = I;
      if (AnsiUpperCase(Trim(Nazwa)) == AnsiUpperCase(Trim(drukarka->PDFDriver))) SterownikPDF = I + 1;
    }
    O->CbDriver->SetItemIndex(Sterownik);
    O->CbPDFDriver->SetItemIndex(SterownikPDF);
  } else {
    O->CbDriver->SetItemIndex(-1);
    O->CbPDFDriver->SetItemIndex(0);
  }
  // With no printers, both driver lists and both setup buttons are disabled.
  for (TControl* C : std::initializer_list<TControl*>{O->CbDriver, O->CbPDFDriver, O->SbMore, O->SbPDFMore})
    C->SetEnabled(IleDrukarek > 0);
  // A port name that is not listed gives -1, meaning no selection.
  O->CbPortName->SetItemIndex(O->CbPortName->Items()->IndexOf(AnsiUpperCase(Trim(D->PortName))));
  O->DaneDoKontrolek();
  O->OdswiezStan();

  bool Wynik;
  if (O->ShowModal() == mrOk) {
    D->PrintOutput = O->CbPrintOutput->ItemIndex() == 1 ? mpoPort : mpoDriver;
    D->SetScrollDiv(O->TbDiv->Position());
    D->PreviewPrefersText = O->CbPreviewPrefersText->ItemIndex() != 0;
    D->DriverPrefersText = O->CbDriverPrefersText->ItemIndex() != 0;
    D->AvoidRasterPrinting = O->CbAvoidRasterPrinting->ItemIndex() != 0;
    D->IndirectTextPrint = O->CbIndirect->ItemIndex() == 1;
    drukarka->FullPDFPath = O->CbFullPathInPDFJob->ItemIndex() != 0;
    drukarka->WaitForPDF = O->CblZawszeCzekacNaPDF->ItemIndex() != 0;
    // With no selection, the first option is stored.
    auto Indeks = [](THLVComboBox* C) { return std::max(0, C->ItemIndex()); };
    D->CharSet = static_cast<TMPrintCharSet>(Indeks(O->CbCharSet));
    drukarka->Special = static_cast<uint8_t>(Indeks(O->CbSpecial));
    D->FormFeed = static_cast<TMPrintFormFeedOption>(Indeks(O->CbFormFeed));
    D->SavePaper = static_cast<TMPrintSavePaperOption>(Indeks(O->CbSavePaper));
    D->ExportCharSet = static_cast<TMPrintCharSet>(Indeks(O->CbExportCharSet));
    if (P) {
      const int I = O->CbDriver->ItemIndex();
      // The driver is kept unchanged when nothing is selected; PDF entry 0 clears the PDF driver.
      if (I >= 0 && I < IleDrukarek) drukarka->Driver = P->Printers()[I];
      const int J = O->CbPDFDriver->ItemIndex();
      if (J == 0)
        drukarka->PDFDriver.clear();
      else if (J > 0 && J <= IleDrukarek)
        drukarka->PDFDriver = P->Printers()[J - 1];
    }
    for (int I = 0; I < 4; ++I) D->SetDeadMargins(I, O->Marginesy[I]);
    D->SetFactor(O->Factor);
    D->SetTextHeight(O->TextHeight);
    D->SetMinPageCountToQuery(O->MinRange);
    // No port selected stores an empty name.
    D->PortName = O->CbPortName->ItemIndex() >= 0 ? O->CbPortName->Items()->Strings(O->CbPortName->ItemIndex())
                                                  : std::string();
    drukarka->PDFFolder = FolderBezUkosnikow(O->EdPDFFolder->GetText());
    drukarka->ZapiszUstawienia();
    Wynik = true;
  } else {
    // Cancel reports true only if a printer setup dialog was confirmed, since that has already
    // changed the system printer.
    Wynik = O->UstawionoDrukarke;
  }
  O->ZapiszUstawienia("Okna\\KonfiguracjaWydruku", nullptr);
  return Wynik;
}
