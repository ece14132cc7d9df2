// EDI: bringing the lines of a delivered file onto a document or a
// price-schedule entry through the caller's line callback.
#include <cctype>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/devices/Dhlvedi.h"
#include "backoffice/devices/Fhlvliedi.h"
#include "backoffice/devices/Fhlvpedi.h"
#include "backoffice/devices/Uhlvdlla.h"
#include "backoffice/devices/Uhlvdlll.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvliwa.h"
#include "backoffice/dictionaries/basic/Dhlvwal.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Fhlvetd.h"
#include "backoffice/documents/Fhlvfmhw.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Fhlvprgr.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/PoleLub.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/CursorGuard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace {

// Shorthand for a field lookup by name, used on every dataset below.
TMField* P(TMCustomDataSet* d, const char* nazwa) { return d->FieldByName(nazwa); }

// Raises EAbort through Abort once the progress window asks to stop. A long step therefore ends at
// its next check, not at once.
void SprawdzPrzerwanie(TFmHLVProgress* okno) {
  if (CzyPrzerwac(okno)) Abort();
}

// When domyslnieNie is set, the second button (No) is the default, so pressing Enter declines.
bool Tak(const std::string& tekst, const std::string& tytul, bool domyslnieNie) {
  return Application->MessageBox(tekst, tytul, MB_YESNO | MB_ICONQUESTION | (domyslnieNie ? MB_DEFBUTTON2 : 0)) ==
         IDYES;
}

// Keeps only digits, so tax numbers written with dashes or spaces still compare equal:
// "123-456-32-18" becomes "1234563218". The cast to unsigned char keeps isdigit away from negative
// char values.
std::string TylkoCyfry(const std::string& s) {
  std::string W;
  for (char C : s)
    if (std::isdigit(static_cast<unsigned char>(C))) W += C;
  return W;
}

// Gives the display text of a price level for the level-mismatch warning. Any level outside 2 to
// 7, including 1, shows as retail prices.
std::string TekstPoziomu(int poziom) {
  switch (poziom) {
    case 2: return "ceny hurtowe";
    case 3: return "ceny nocne";
    case 4: return "ceny dodatkowe";
    case 5: return "ceny ewidencyjne";
    case 6: return "ceny magazynowe";
    case 7: return "ceny zakupu FIFO";
    default: return "ceny detaliczne";
  }
}

const char* const TytulImportu = "Import z EDI";

// The card of the currency the driver converts in, so that the user can
// check its rate before the file is read. It only informs: a cancelled card
// does not stop the import, whose file is already taken off the list.
void PokazWaluteSterownika(TDmHLVWDWykazy* wykazy, const THLVBibliotekaSterownika* b, void* wlasciciel) {
  std::string Kod, Nazwa;
  int WalId = -1;
  long double Kurs = 0;
  bool Aktywna = false;
  // Returns without a card when the driver gives no currency code or no currency matches it.
  if (!EdiKodWaluty(b, wlasciciel, Kod) || !SzukajWalutyPoWzorcuKodu(wykazy, Kod, WalId, Nazwa, Kurs, Aktywna)) return;
  auto Waluta = TDmHLVWDBase::Utworz<TDmHLVWaluta>(wykazy);
  Waluta->Wczytaj(WalId);
  try {
    Waluta->Edytuj();
  } catch (const EAbort&) {
    // the card cancelled: the file is read all the same
  }
}

}  // namespace

// Selects the current driver and points both work files into its EDI directory, creating that
// directory if needed. A directory that neither exists nor can be created makes a beep and aborts.
// Each file is closed before its path is changed.
void TDmHLVEDI::UstawPlikiRobocze() {
  UstawBiezacySterownik();
  const std::string Katalog = KatalogEDI();
  if (!DirectoryExists(Katalog) && !CreateDir(Katalog)) {
    Beep();
    Abort();
  }
  PlikListy->Close();
  PlikListy->SetPath(Katalog + PathDelim + "EdiLista.imp");
  PlikImp->Close();
  PlikImp->SetPath(Katalog + PathDelim + "Edi.imp");
  // Deletes a leftover list file, so any list read afterwards does not come from an earlier run.
  if (FileExists(PlikListy->GetPath())) DeleteFile(PlikListy->GetPath());
}

bool TDmHLVEDI::ImportujPlikEDI(TStringList* lista, bool pytac, const THLVPozycjaEDIZdarzenie& zdarzenie, uint8_t typ,
                                int& magId, TDmHLVDokument* dokument, int kontrId, int poziomCen,
                                TQelSetOfIntegers* sklepy, const std::string& katalog, TNaglowekImportu& naglowek,
                                std::string& raport) {
  raport.clear();
  // Schedule-entry types use filter 0. Every other type reads its filter from configuration
  // parameter 299.
  const int Filtr = CzyTypDokEDIWpisuHZC(typ) ? 0 : Wykazy->ParametrKonfiguracji(299, true)->GetAsInteger();
  if (!WybierzIWczytajPlik(Filtr, typ, katalog, sklepy, naglowek)) return false;
  // With no document, as on the schedule path, the warehouse stays as the caller gave it.
  if (dokument) {
    int M = magId;
    const int Tryb = Wykazy->ParametrKonfiguracji(302, true)->GetAsInteger();
    // Only values 1 and 2 of parameter 302 let the header's warehouse name pick the warehouse. The
    // last argument is true only for value 1.
    if (Tryb == 1 || Tryb == 2) WybierzMagazynWgNazwy(Wykazy, M, naglowek.Magazyn, Tryb == 1);
    // The warehouse changes only for a non-negative id that differs from the current one. magId is
    // passed by reference, so the caller and ImportujPozycje both see the new warehouse.
    if (M >= 0 && M != magId) {
      magId = M;
      dokument->SetMagId(M);
    }
  }
  return ImportujPozycje(typ, lista, zdarzenie, pytac, magId, kontrId, poziomCen, raport);
}

bool TDmHLVEDI::WybierzIWczytajPlik(int filtr, uint8_t typ, const std::string& katalog, TQelSetOfIntegers* sklepy,
                                    TNaglowekImportu& naglowek) {
  // Local files stay locked for the whole method. The destructor of TOdblokuj unlocks them on
  // every exit, including early returns and exceptions.
  Wykazy->ZablokujLokalnePliki(true, "Import EDI z pliku");
  struct TOdblokuj {
    TDmHLVWDWykazy* W;
    ~TOdblokuj() { W->OdblokujLokalnePliki(); }
  } Odblokuj{Wykazy};

  // Clears the header and the module's header fields, so values from a previously read file cannot
  // carry over into this one.
  naglowek = TNaglowekImportu();
  MagId = -1;
  int NrSklepu = 0, IleSklepow = 0;
  FSklepWSieci = Wykazy->CzySklepWSieci(NrSklepu, IleSklepow, false);
  FMarzaOd100 = Wykazy->ParametrKonfiguracji(1, true)->GetAsInteger() != 0;
  IndeksCentralny = false;
  Data = DataRealizacji = NrDok = DotyczyDok = TypDok = PoziomCen = NIPWystawcy = Magazyn = "";
  NrWystawcyWSieciSklepow = -1;
  const std::string Katalog = Trim(katalog);

  // The offered files are listed once per module; a later choice takes the
  // next file still marked.
  if (!FListaWczytana) {
    WybierzSterownikEDI(this);
    UstawPlikiRobocze();
    DSLista->Close();
    DSLista->Open();
    FListaWczytana = true;
    // The driver builds the list when no directory is given or when it supplies its own list
    // function. Otherwise WskazPlik is set and the user picks a file by hand in that directory.
    if (Katalog.empty() || FBiezacy->Biblioteka->Rekord().HLVDLLEdiUtworzListeWyboruImportu != nullptr) {
      if (!WykonajZPostepem(Wykazy, CzyPrzerywalny(HLV_EDI_PRZERYWALNA_LISTA), nullptr,
                            [this](TFmHLVProgress* O) { UtworzListePlikow(O); }))
        Abort();
      WskazPlik = false;
      TCursorGuard Klepsydra;
      // Runs only if an exception leaves this block. It closes the list and clears FListaWczytana,
      // so the next call builds the list again.
      auto Sprzatanie = ScopeFail([&] {
        DSLista->Close();
        PlikListy->Close();
        FListaWczytana = false;
      });
      PlikListy->Open();
      WczytajListePlikow();
      // Walks backwards because Delete removes rows, which keeps the lower positions valid.
      // Without a shop set, every row is unmarked. With one, a row whose number parses to a member
      // is marked, and any other row is deleted. For example, with shops {3,5} the rows "3", "7"
      // and " 5 " give 3 marked, 7 deleted and 5 marked after Trim.
      for (int I = DSLista->GetCount() - 1; I >= 0; --I) {
        DSLista->SetPosition(I);
        if (!sklepy) {
          P(DSLista, "Wybrany")->SetAsInteger(0);
          continue;
        }
        TMField* Nr = P(DSLista, "NrSklepu");
        int N = 0;
        if (!Nr->GetIsNull() && TryStrToInt(Trim(Nr->GetAsString()), N) && sklepy->Contains(N))
          P(DSLista, "Wybrany")->SetAsInteger(1);
        else
          DSLista->Delete();
      }
      PlikListy->Close();
    } else {
      WskazPlik = true;
      OpenDlg->Filter = "Wszystkie pliki (*.*)|*.*";
      OpenDlg->InitialDir = Katalog;
    }
    // A cancelled choice returns false, but FListaWczytana stays true, so the list is kept for the
    // next call.
    if (!WybierzPlikZListyEDI(this, sklepy, typ, filtr)) return false;
  }

  OpenDlg->FileName.clear();
  PlikZListy = false;
  // Takes the first still-marked row and unmarks it. Each call therefore uses up one file, and
  // later calls move on to the next marked row without showing the list again.
  for (int I = 0; I < DSLista->GetCount(); ++I) {
    DSLista->SetPosition(I);
    if (P(DSLista, "Wybrany")->GetAsInteger() == 0) continue;
    P(DSLista, "Wybrany")->SetAsInteger(0);
    OpenDlg->FileName = Trim(P(DSLista, "Sciezka")->GetAsString());
    // Every file of the driver's list has its name; one picked by hand has none.
    PlikZListy = !Trim(P(DSLista, "NazwaZb")->GetAsString()).empty();
    break;
  }
  const std::string Plik = Trim(OpenDlg->FileName);
  // Once no marked row is left, there is nothing to read.
  if (Plik.empty()) return false;
  PokazWaluteSterownika(Wykazy, FBiezacy->Biblioteka, this);

  bool Wynik = false;
  {
    auto Sprzatanie = ScopeFail([&] {
      DSLinie->Close();
      DSPartie->Close();
    });
    // Removes the previous import file before the conversion, so its content cannot be read as
    // this file's.
    if (FileExists(PlikImp->GetPath())) DeleteFile(PlikImp->GetPath());
    Wynik = WykonajZPostepem(Wykazy, CzyPrzerywalny(HLV_EDI_PRZERYWALNA_KONWERSJA), nullptr,
                             [this](TFmHLVProgress* O) { WczytajPlikImportu(O); });
    if (Wynik) {
      // A date that fails to parse is stored in the header as 0.
      if (!DataZTekstu(naglowek.Data, Data)) naglowek.Data = 0;
      if (!DataZTekstu(naglowek.DataRealizacji, DataRealizacji)) naglowek.DataRealizacji = 0;
      naglowek.NrDok = Trim(NrDok);
      naglowek.DotyczyDok = Trim(DotyczyDok);
      naglowek.NIPWystawcy = Trim(NIPWystawcy);
      // The header type is whatever the type settings say the file's type symbol should be
      // imported as. ZnanyTyp records whether that symbol was recognised.
      naglowek.Typ =
          Wykazy->GetUstawieniaTypowDokEDI()->GetImportujJako(TypDokEDIZSymbolu(TypDok, &naglowek.ZnanyTyp));
      naglowek.NrWystawcyWSieciSklepow = NrWystawcyWSieciSklepow;
      naglowek.Magazyn = Magazyn;
      // When shops are given, a file whose issuer number is missing (-1) or outside the set is
      // rejected with a warning. A false result closes the line and batch datasets below.
      if (sklepy && (NrWystawcyWSieciSklepow < 0 || !sklepy->Contains(NrWystawcyWSieciSklepow))) {
        Application->MessageBox("Wybrany plik nie pochodzi z żadnego ze sklepów", TytulImportu,
                                MB_OK | MB_ICONWARNING);
        Wynik = false;
      }
    }
  }
  if (!Wynik) {
    DSLinie->Close();
    DSPartie->Close();
  }
  return Wynik;
}

bool TDmHLVEDI::ImportujPozycje(uint8_t typ, TStringList* lista, const THLVPozycjaEDIZdarzenie& zdarzenie, bool pytac,
                                int magId, int kontrId, int poziomCen, std::string& raport) {
  // DSLinie is closed on every exit, so the lines read by WybierzIWczytajPlik serve a single
  // import.
  struct TZamknij {
    TMDataSet* D;
    ~TZamknij() { D->Close(); }
  } Zamknij{DSLinie};
  raport.clear();
  const uint8_t TypPliku = TypDokEDIZSymbolu(TypDok);
  MagId = magId;
  OnPozycjaEDI = zdarzenie;
  // Without a line callback, Dalej starts false and the method returns false without importing
  // anything.
  bool Dalej = static_cast<bool>(OnPozycjaEDI), Znany = false;
  const std::string Plik = OpenDlg->FileName;

  // The list holds files already brought onto this document and is compared with the chosen path
  // case-insensitively. A match with pytac set needs confirmation, with No as the default. A match
  // without pytac goes ahead silently. Znany stops the path from being added twice.
  if (Dalej && lista)
    for (int I = 0; I < lista->Count(); ++I) {
      const std::string Wpis = Trim(lista->Get(I));
      if (AnsiCompareText(Wpis, Plik) != 0) continue;
      Znany = true;
      if (pytac)
        Dalej = Tak("Na ten dokument wciągano już dane z pliku\r\n\"" + Wpis +
                        "\".\r\nCzy na pewno ponownie wciągnąć pozycje z tego pliku EDI ?",
                    "Ponowny wybór tego samego pliku", true);
      break;
    }

  if (Dalej) {
    // Warns when exactly one of the target and the file is a price-schedule entry.
    if (CzyTypDokEDIWpisuHZC(typ) && !CzyTypDokEDIWpisuHZC(TypPliku))
      Dalej = Tak("UWAGA: Plik EDI nie został wyeksportowany z wpisu harmonogramu zmian cen\r\nTyp dokumentu: " +
                      TypDok + "\r\nZaimportowane ceny mogą być nieprawidłowe !\r\nCzy kontynuować operację importu ?",
                  TytulImportu, true);
    else if (!CzyTypDokEDIWpisuHZC(typ) && CzyTypDokEDIWpisuHZC(TypPliku))
      Dalej = Tak("UWAGA: Plik EDI został wyeksportowany z wpisu harmonogramu zmian cen\r\nTyp wpisu: " + TypDok +
                      "\r\nCzy kontynuować operację importu ?",
                  TytulImportu, true);
  }

  // Runs only for supplier document types with a chosen contractor and an issuer tax number in the
  // file, and compares digits only. Unlike the other warnings, Yes is the default here.
  if (Dalej && CzyTypDokEDIOdDostawcy(typ) && kontrId >= 0 && !Trim(NIPWystawcy).empty()) {
    auto K = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(Wykazy);
    K->Wczytaj(kontrId);
    const std::string NIP = K->PobierzNIP();
    if (AnsiCompareText(Trim(TylkoCyfry(NIP)), TylkoCyfry(NIPWystawcy)) != 0)
      Dalej = Tak("UWAGA: NIP wybranego kontrahenta jest inny niż NIP wystawcy dokumentu EDI\r\nNIP z karty kontrahenta: " +
                      NIP + "\r\nNIP z pliku EDI: " + NIPWystawcy + "\r\nCzy kontynuować operację importu ?",
                  TytulImportu, false);
  }

  // Static, so the symbol is converted only on the first call.
  static const uint8_t RM = TypDokEDIZSymbolu("RM");
  if (Dalej && typ == RM) {
    int Poziom = 0;
    // For a stocktaking target, a file from another source gets a warning. Otherwise the file's
    // level name is checked, and a warning appears only when it parses and differs from the
    // document's level.
    if (TypPliku != RM)
      Dalej = Tak("UWAGA: Plik EDI nie został wyeksportowany z remanentu\r\nTyp dokumentu: " + TypDok +
                      "\r\nZaimportowane ilości i ceny mogą być nieprawidłowe !\r\nCzy kontynuować operację importu ?",
                  TytulImportu, true);
    else if (PoziomCenZNazwy(Poziom, PoziomCen) && Poziom != poziomCen)
      Dalej = Tak("UWAGA: Poziom cen inny w pliku niż na dokumencie\r\nPoziom dokumentu: " + TekstPoziomu(poziomCen) +
                      "\r\nPoziom w pliku EDI: " + TekstPoziomu(Poziom) +
                      "\r\nZaimportowane ceny mogą być nieprawidłowe !\r\nCzy kontynuować operację ?",
                  TytulImportu, true);
  }

  // Only types that reject negative quantities go through the negative-quantity check.
  if (Dalej && !CzyTypDokEDIZIlosciaUjemna(typ)) Dalej = SprawdzIlosciUjemne();
  if (Dalej) Dalej = WykonajZPostepem(Wykazy, true, nullptr, [this](TFmHLVProgress* O) { WyszukajTowaryDlaLinii(O); });
  // Cleared before the comparison dialog, so a stale selection from an earlier import cannot be
  // used. A cancelled dialog or an empty selection ends the import without any lines.
  FWybrane->Clear();
  if (Dalej) Dalej = PokazPorownanieEDI(Wykazy, this, DSLinie, Plik, typ, FWybrane.get()) && !FWybrane->GetIsEmpty();
  if (!Dalej) return false;

  // FPozycja is the cursor that ImportujLinie advances over FWybrane across its repeated calls, so
  // it must start at 0.
  FZaimportowane = 0;
  FPozycja = 0;
  raport = Plik + "\r\n";
  try {
    QCenyMag->Close();
    // Preparation loads the warehouse prices that ImportujLinie looks up. A false result from
    // either step calls Abort.
    if (!WykonajZPostepem(Wykazy, true, nullptr, [this](TFmHLVProgress* O) { PrzygotujImportLinii(O); })) Abort();
    if (!WykonajCyklicznieZPostepem(
            Wykazy, true, 100, [this](TFmHLVProgress* O, bool& Koniec) { ImportujLinie(O, Koniec); }, nullptr))
      Abort();
    // The file is recorded only after the line import ends without an exception, and only if it
    // was not listed already.
    if (lista && !Znany) lista->Add(Plik);
    // The success wording appears only when every selected line was brought in.
    raport += FZaimportowane == FWybrane->GetCount() ? "Import zakończony pomyślnie.\r\n" : "Import zakończony.\r\n";
  } catch (const std::exception& E) {
    EMException::ShowExceptionNow(&E);
    raport += "Import został przerwany !\r\n";
  }
  QCenyMag->Close();
  // For example, 40 lines in the file, 30 selected and 28 accepted gives "Import zakończony."
  // followed by those three counts.
  raport += "Linii w pliku EDI: " + std::to_string(DSLinie->GetCount()) + "\r\nWybrano linii: " +
            std::to_string(FWybrane->GetCount()) + "\r\nWciągnięto na dokument: " + std::to_string(FZaimportowane) +
            "\r\n";
  if (OnPoImporcie) OnPoImporcie(this, CfgParametry);
  // Returns true once the line import was attempted, even if it was interrupted; the outcome is in
  // the report.
  return true;
}

// Asks once, at the first negative quantity. Declining returns false before any line has been
// changed. Accepting clears quantity and value on every negative line. Lines with a null quantity
// are skipped.
bool TDmHLVEDI::SprawdzIlosciUjemne() {
  bool Zapytano = false;
  for (int I = 0; I < DSLinie->GetCount(); ++I) {
    DSLinie->SetPosition(I);
    TMField* Ilosc = P(DSLinie, "Ilosc");
    if (Ilosc->GetIsNull() || IloscZPola(Ilosc, true) >= 0) continue;
    if (!Zapytano) {
      if (!Tak("UWAGA: Na ten dokument nie można importować ilości ujemnych.\r\nDla pozycji z EDI, w których są "
               "ilości ujemne, program usunie informację o ilości i wartości.\r\nCzy kontynuować operację ?",
               "Import z EDI, znaleziono ilości ujemne", true))
        return false;
      Zapytano = true;
    }
    Ilosc->SetNull();
    P(DSLinie, "Wartosc")->SetNull();
  }
  return true;
}

void TDmHLVEDI::PrzygotujImportLinii(TFmHLVProgress* okno) {
  TKrok Krok(this, okno);
  UstawProgressTekst1(okno, "Przygotowanie przed importem linii na dokument");
  UstawProgressTekst2(okno, "Odczyt zmian towarów do bufora");
  UstawProgressTekst3(okno, "");
  UstawProgress(okno, -1);
  SprawdzPrzerwanie(okno);
  Wykazy->OdswiezBuforTowarow(false);

  UstawProgressTekst2(okno, "Odczyt cen magazynowych");
  UstawProgressTekst3(okno, "- odczyt z bazy");
  SprawdzPrzerwanie(okno);
  Wykazy->BazaDanych->PowiazQuery(QCenyMag);
  // Loads the prices of the MagId warehouse only. MagId is put into the SQL text as a number.
  QCenyMag->GetSQL()->SetText(
      "/* Wczytanie cen magazynowych */\r\nselect TowId, CenaMag from Istw where MagId = " + std::to_string(MagId) +
      " order by TowId, MagId");
  QCenyMag->Open();
  QCenyMag->FetchAll();
  UstawProgressTekst3(okno, "- sortowanie");
  SprawdzPrzerwanie(okno);
  // Sorted so that ImportujLinie can find a product with QuickFind. A result with one row or none
  // needs no sorting.
  if (QCenyMag->GetCount() > 1) QCenyMag->QuickSort();
}

// Called repeatedly until koniec is set. Each call handles at most 20 selected lines, starting
// from FPozycja. Progress is the share done: 45 of 120 gives 45*100/120 = 37 percent.
void TDmHLVEDI::ImportujLinie(TFmHLVProgress* okno, bool& koniec) {
  const int Wybranych = FWybrane->GetCount();
  if (FPozycja < 1) {
    FPozycja = 0;
    UstawProgressTekst1(okno, "Import linii na dokument");
    UstawProgressTekst2(okno, "");
    UstawProgressTekst3(okno, "");
    UstawProgress(okno, -1);
  }
  UstawProgressTekst2(okno, "Wciągnięto linii " + std::to_string(FZaimportowane));
  UstawProgress(okno, Wybranych > 0 ? FPozycja * 100 / Wybranych : 100);
  SprawdzPrzerwanie(okno);
  THLVBuforTowarow* B = Wykazy->BuforTowarow.Utworzony();
  for (int N = 0; N < 20; ++N) {
    if (FPozycja >= Wybranych) {
      UstawProgressTekst2(okno, "Wciągnięto linii " + std::to_string(FZaimportowane));
      UstawProgress(okno, 100);
      koniec = true;
      return;
    }
    // Interruption is checked twice per batch, before the first and the eleventh line.
    if (N == 0 || N == 10) SprawdzPrzerwanie(okno);
    DSLinie->SetPosition(FWybrane->GetValues(FPozycja));
    ++FPozycja;
    TMField* Tow = P(DSLinie, "TowId");
    // A line matched to no product is skipped, but it still advances the cursor.
    if (Tow->GetIsNull()) continue;
    const int TowId = Tow->GetAsInteger();
    {
      // The buffer stays locked on the product while its fields are read. The inner block releases
      // the lock before the callback runs.
      THLVBlokadaBufora Blokada = B->ZablokujNaTowarze(TowId);
      auto Pole = [B](const char* n) { return B->Pole(n); };
      FTowar = THLVTowarEDI();
      // An inactive product gets TowId -1 and is skipped further down without being counted.
      FTowar.TowId = Pole("Aktywny")->GetAsInteger() != 0 ? TowId : -1;
      FTowar.AsId = Pole("AsId")->GetAsInteger();
      FTowar.TypTowaru = static_cast<uint8_t>(Pole("TypTowaru")->GetAsInteger());
      FTowar.Nazwa = Trim(Pole("Nazwa")->GetAsString());
      FTowar.Stawka = StawkaVatZPola(Pole("Stawka"));
      FTowar.CenaEw = Pole("CenaEw")->GetAsExtended();
      // The warehouse price defaults to the register price. For product types 0 and 1 it is
      // replaced by the warehouse row when QuickFind for SzukanyTowId returns 0.
      FTowar.CenaMag = FTowar.CenaEw;
      if (FTowar.TypTowaru <= 1) {
        SzukanyTowId = TowId;
        if (QCenyMag->GetCount() > 0 && QCenyMag->QuickFind() == 0)
          FTowar.CenaMag = P(QCenyMag, "CenaMag")->GetAsExtended();
      }
      FTowar.CenaDet = Pole("CenaDet")->GetAsExtended();
      FTowar.CenaHurt = Pole("CenaHurt")->GetAsExtended();
      FTowar.CenaNoc = Pole("CenaNoc")->GetAsExtended();
      FTowar.CenaDod = Pole("CenaDod")->GetAsExtended();
      // Price locks apply only in a network shop and only for products with a non-empty CKU.
      const bool Blokady = FSklepWSieci && !Trim(Pole("CKU")->GetAsString()).empty();
      FTowar.BlokCenyZak = Blokady && Pole("BlokCenyZak")->GetAsInteger() != 0;
      FTowar.BlokCenSp = Blokady && Pole("BlokCenSp")->GetAsInteger() != 0;
      FTowar.Marza = OdczytajMarze(Pole("Marza"), Pole("OpcjaMarzy"), FMarzaOd100);
      FTowar.Producent = Pole("Producent")->GetIsNull() ? -1 : Pole("Producent")->GetAsInteger();
    }
    if (FTowar.TowId < 0) continue;
    ZbudujPozycje(FLinia, FTowar.Stawka, TowId);
    // EAbort is rethrown so the whole import stops. Any other error is shown, and the user decides
    // whether to continue (Yes is the default); declining aborts.
    try {
      OnPozycjaEDI(this, &FTowar, &FLinia);
      ++FZaimportowane;
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& E) {
      EMException::ShowExceptionNow(&E);
      if (!Tak("Odrzucono linię towarową.\r\nCzy kontynuować import ?", "Import dokumentu EDI", false)) Abort();
    }
  }
}

void TDmHLVEDI::ZbudujPozycje(THLVPozycjaEDI& L, short stawkaTowaru, int towId) {
  L = THLVPozycjaEDI();
  auto Ma = [this](const char* n) { return !P(DSLinie, n)->GetIsNull(); };
  auto Kwota = [this](const char* n) { return KwotaZPola(P(DSLinie, n), 2); };
  auto Flaga = [this](const char* n) { return P(DSLinie, n)->GetAsInteger() != 0; };
  // The line's own VAT rate is used when the file gives one, otherwise the product's rate.
  const short R = Ma("Stawka") ? StawkaVatZPola(P(DSLinie, "Stawka")) : stawkaTowaru;
  auto Netto = [R](long double k) { return BruttoNaNetto(R, k); };
  L.IdxLinii = Ma("IdxLinii") ? P(DSLinie, "IdxLinii")->GetAsInteger() : -1;
  L.Stawka = R;
  if (Ma("IleWZgrzewce")) {
    const long double Ile = IloscZPola(P(DSLinie, "IleWZgrzewce"), false);
    // A pack size that rounds to 1 at three decimals becomes 0, meaning no conversion: 1.0004
    // gives 0, 12 stays 12.
    L.IleWZgrzewce = TxfTools(Ile).Round(3) == 1 ? 0 : Ile;
  }
  L.IloscPodana = Ma("Ilosc");
  L.Ilosc = L.IloscPodana ? IloscZPola(P(DSLinie, "Ilosc"), true) : 0;
  const bool MaCene = Ma("Cena");
  // A line is value-based when both value and quantity are given. The exception is a zero value
  // with a nonzero quantity and a price, which falls through to the price branch.
  const bool Wartosciowa =
      Ma("Wartosc") && L.IloscPodana && !(Kwota("Wartosc") == 0 && L.Ilosc != 0 && MaCene);
  if (Wartosciowa) {
    L.CenaPodana = L.WartoscPodana = true;
    L.Wartosc = Kwota("Wartosc");
    if (MaCene) {
      L.Cena = Kwota("Cena");
      L.Brutto = Flaga("CenaBrutto");
    } else {
      // A price derived from the value is rounded to two places, so 25.00 over 3 gives 8.33. Its
      // gross flag is the value's flag, since the price came from the value.
      L.Cena = L.Ilosc == 0 ? 0 : TxfTools(L.Wartosc / L.Ilosc).Round(2);
      L.Brutto = Flaga("WartoscBrutto");
    }
    if (L.Brutto) L.Cena = Netto(L.Cena);
    // The price is converted with the price's flag first. L.Brutto is then reset, so in the end it
    // describes the value.
    L.Brutto = Flaga("WartoscBrutto");
    if (L.Brutto) L.Wartosc = Netto(L.Wartosc);
  } else if (MaCene) {
    L.CenaPodana = true;
    L.Brutto = Flaga("CenaBrutto");
    L.Cena = Kwota("Cena");
    if (L.IloscPodana) {
      // The value is computed from the price as given, before any conversion, and then converted:
      // 2 times 12.30 gross gives 24.60 gross, which becomes net.
      L.Wartosc = TxfTools(L.Cena * L.Ilosc).Round(2);
      if (L.Brutto) L.Wartosc = Netto(L.Wartosc);
    }
    if (L.Brutto) L.Cena = Netto(L.Cena);
  }
  // Each selling price is converted to net when its gross flag is set. A price missing from the
  // file stays 0 but keeps its flag.
  auto Sprzedaz = [&](const char* n, const char* nb, bool& podana, bool& brutto, long double& cena) {
    podana = Ma(n);
    brutto = Flaga(nb);
    cena = podana ? Kwota(n) : 0;
    if (brutto) cena = Netto(cena);
  };
  Sprzedaz("CenaSp", "CenaSpBrutto", L.CenaSpPodana, L.CenaSpBrutto, L.CenaSp);
  Sprzedaz("CenaHurt", "CenaHurtBrutto", L.CenaHurtPodana, L.CenaHurtBrutto, L.CenaHurt);
  Sprzedaz("CenaDod", "CenaDodBrutto", L.CenaDodPodana, L.CenaDodBrutto, L.CenaDod);
  Sprzedaz("CenaNoc", "CenaNocBrutto", L.CenaNocPodana, L.CenaNocBrutto, L.CenaNoc);
  L.StanPoczPodany = Ma("StanPocz");
  L.StanPocz = L.StanPoczPodany ? IloscZPola(P(DSLinie, "StanPocz"), true) : 0;
  // A negative number is clamped to 0.
  L.NrWyd = Ma("NrWyd") ? std::max(0, P(DSLinie, "NrWyd")->GetAsInteger()) : 0;
  L.Dodatek = Ma("Dodatek") ? Trim(P(DSLinie, "Dodatek")->GetAsString()) : "";

  TMField* Przel = P(DSLinie, "PrzelicznikZKartyTowaru");
  // Pack conversion happens only when the line's converter field holds this product's id.
  // Quantities are multiplied and prices divided, and the value is left as it is: pack 12,
  // quantity 2, price 24 gives quantity 24, price 2.
  if (L.IleWZgrzewce > 0 && !Przel->GetIsNull() && Przel->GetAsInteger() == towId) {
    const long double M = L.IleWZgrzewce;
    L.Ilosc *= M;
    L.StanPocz *= M;
    L.Cena /= M;
    L.CenaSp /= M;
    L.CenaHurt /= M;
    L.CenaDod /= M;
    L.CenaNoc /= M;
  }
}

// ---------------------------------------------------------------- schedule entry

namespace {

// The entry form that asked: the service carries no lists hub of its own.
TFmHLVFormularzHarmWpisu* FormularzWpisu() {
  // Tries the active form first, then the remaining forms from the last index down. Throws when no
  // entry form is open.
  if (auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Screen->ActiveForm())) return F;
  for (int I = Screen->FormCount() - 1; I >= 0; --I)
    if (auto* F = dynamic_cast<TFmHLVFormularzHarmWpisu*>(Screen->Forms(I))) return F;
  throw Exception("Import EDI: brak formularza wpisu harmonogramu");
}

}  // namespace

// The form keeps no module between its two commands, so both import a file
// chosen afresh.
void ImportujHarmZEDI(TStringList* lista, bool, int typ, const THLVDodajTowarZEDI& dodajTowar,
                      std::string& komunikat) {
  // A module is created and its settings loaded on each call. The callback passes on only the
  // prices the file gave, keyed by product id.
  TDmHLVWDWykazy* W = FormularzWpisu()->Para().GetWpis()->Wykazy;
  auto Modul = TDmHLVWDBase::Utworz<TDmHLVEDI>(W);
  Modul->WczytajUstawienia();
  const THLVPozycjaEDIZdarzenie Linia = [&dodajTowar](TDmHLVEDI*, THLVTowarEDI* t, THLVPozycjaEDI* p) {
    THLVCenyZEDI C;
    if (p->CenaPodana) C.CenaZak = p->Cena;
    if (p->CenaSpPodana) C.CenaDet = p->CenaSp;
    if (p->CenaHurtPodana) C.CenaHurt = p->CenaHurt;
    if (p->CenaDodPodana) C.CenaDod = p->CenaDod;
    if (p->CenaNocPodana) C.CenaNoc = p->CenaNoc;
    dodajTowar(t->TowId, C);
  };
  int MagId = -1;
  TDmHLVEDI::TNaglowekImportu Naglowek;
  // Runs with no document, no contractor, price level 1, no shop filter and an empty directory, so
  // the driver-built list is offered. Reimporting an already listed file asks first.
  Modul->ImportujPlikEDI(lista, true, Linia, static_cast<uint8_t>(typ), MagId, nullptr, -1, 1, nullptr, "",
                           Naglowek, komunikat);
}
