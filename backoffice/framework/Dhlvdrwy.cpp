#include "backoffice/framework/Dhlvdrwy.h"

#include <memory>

#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvkolt.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/core/Ucstfile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

namespace {

std::string Tytul(const std::string& tytul, const std::string& podtytul) {
  std::string T = Trim(tytul);
  if (!Trim(podtytul).empty()) T += " / " + Trim(podtytul);
  return T;
}

// The temporary file's stamp has one-second resolution: a second export in
// the same second gets its own name instead of replacing the first file.
std::string PlikTymczasowy() {
  std::string Folder = Trim(TxTools::TempDirectory());
  if (Folder.empty()) throw Exception("Nie można ustalić katalogu dla pliku tymczasowego");
  if (Folder.back() != PathDelim) Folder += PathDelim;
  const std::string Stempel = TdtTools(Now()).ToString(fmtDateTimeCompressed).substr(0, 14);
  std::string Plik = Folder + "WykazHLV_" + Stempel + ".txt";
  for (int N = 2; FileExists(Plik); ++N) Plik = Folder + "WykazHLV_" + Stempel + "_" + std::to_string(N) + ".txt";
  return Plik;
}

std::string PlikUzytkownika() {
  TSaveDialog D(nullptr);
  D.DefaultExt = "txt";
  D.Filter = "Pliki tekstowe (*.TXT)|*.txt|Wszystkie pliki (*.*)|*.*";
  D.Title = "Podaj nazwę pliku";
  D.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
  D.FileName = "";
  if (!D.Execute() || Trim(D.FileName).empty()) Abort();
  return Trim(D.FileName);
}

// The file is complete and closed before another program opens it; the path
// goes as one argument, whatever blanks it has.
void OtworzPlik(const std::string& Plik) {
  TChildProcess P;
  if (P.Start(std::vector<std::string>{"xdg-open", Plik}, "")) return;
  Application->MessageBox("Nie można otworzyć pliku w arkuszu kalkulacyjnym.\r\nPlik zapisano:\r\n" + Plik,
                          "Eksport listy", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

std::string TekstKomorkiEksportu(THLVDaneKolumnyTabeli* dane, const THLVWartoscKomorki& wartoscKomorki) {
  std::string Tekst;
  int Calkowita = 0;
  long double Liczba = 0;
  TDateTime Data = 0;
  wartoscKomorki(dane, Tekst, Calkowita, Liczba, Data);
  switch (dane->Rodzaj) {
    case rdkCalkowita: Tekst = std::to_string(Calkowita); break;
    case rdkStawkaVat: Tekst = StawkaVatNaTekst(short(Calkowita), true); break;
    case rdkIlosc: Tekst = IloscNaTekst(3, true, Liczba); break;
    case rdkKwota: Tekst = KwotaNaTekst(true, Liczba); break;
    case rdkData: Tekst = TdtTools(Data).ToString(fmt4YDate); break;
    case rdkCzas: Tekst = TdtTools(Data).ToString(fmtTime); break;
    case rdkDataICzas: Tekst = TdtTools(Data).ToString(fmt4YDateTime); break;
    default: break;
  }
  if (dane->Rodzaj == rdkIlosc || dane->Rodzaj == rdkKwota)
    for (char& Z : Tekst)
      if (Z == FormatSettings.DecimalSeparator) Z = ',';
  for (char& Z : Tekst)
    if (Z == '\t' || Z == '\r' || Z == '\n') Z = ' ';
  return Tekst;
}

void DrukujLubEksportujTabele(TDmHLVWDWykazy*, const std::string& tytul, const std::string& podtytul,
                              const std::string&, uint8_t tryb, int iloscWierszy,
                              THLVPrzygotujKolumny przygotujKolumny, THLVUstawWiersz ustawWiersz,
                              THLVWartoscKomorki wartoscKomorki, THLVPowiazDane powiazDane) {
  if (!przygotujKolumny || !ustawWiersz || !wartoscKomorki) Abort();
  if (tryb == 0 || tryb == 1) throw Exception("Wydruk i eksport do arkusza przez automatyzację są niedostępne");
  const int Ilosc = iloscWierszy < 0 ? 0 : iloscWierszy;
  THLVListaDanychKolumnyTabeli Pula;
  THLVListaKolumnTabeli Kolumny, Przygotowane;
  przygotujKolumny(&Pula, &Przygotowane, tryb);
  if (!Przygotowane.Przytnij(&Pula)) Abort();
  Kolumny.Kopiuj(&Przygotowane);
  if (powiazDane)
    for (int K = 0; K < Kolumny.Ilosc(); ++K) {
      THLVKolumnaTabeli* Kol = Kolumny.Kolumna(K);
      for (int D = 0; D < Kol->Ilosc(); ++D) powiazDane(Kol->Dane(D));
      if (Kol->Podsumowanie) powiazDane(Kol->Podsumowanie);
    }
  if (tryb != 2 && tryb != 3) return;
  const std::string Plik = tryb == 3 ? PlikTymczasowy() : PlikUzytkownika();
  TStringList Linie;
  Linie.Add(Tytul(tytul, podtytul));
  std::string L;
  for (int K = 0; K < Kolumny.Ilosc(); ++K) L += (K ? "\t" : "") + Kolumny.Kolumna(K)->Tytul;
  Linie.Add(L);
  for (int R = 0; R < Ilosc; ++R) {
    ustawWiersz(R);
    L.clear();
    for (int K = 0; K < Kolumny.Ilosc(); ++K) {
      THLVKolumnaTabeli* Kol = Kolumny.Kolumna(K);
      if (K) L += "\t";
      if (Kol->Ilosc() > 0) L += TekstKomorkiEksportu(Kol->Dane(0), wartoscKomorki);
    }
    Linie.Add(L);
  }
  L.clear();
  for (int K = 0; K < Kolumny.Ilosc(); ++K) {
    THLVKolumnaTabeli* Kol = Kolumny.Kolumna(K);
    if (K) L += "\t";
    if (Kol->Podsumowanie) L += TekstKomorkiEksportu(Kol->Podsumowanie, wartoscKomorki);
  }
  Linie.Add(L);
  TMFile::WriteStringsToFile(Plik, &Linie, 65536);
  if (tryb == 3) OtworzPlik(Plik);
}
