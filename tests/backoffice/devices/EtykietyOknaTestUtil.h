#pragma once
// Window seams of the label tests, kept apart from the ODBC headers (both
// name HWND): progress runs let run to their end, and the before-printing
// dialog driven as a user would.
#include <functional>
#include <string>

class TFmHLVPrzedWydrukiemEtykiet;
class THLVEtykiety;

namespace hlvtest {

// The next modal window runs until it closes by itself.
void ProwadzPostep();
void WyczyscOdpowiedziOkien();
// The next modal window is the before-printing dialog; Krok drives it and
// gives the modal result when the dialog did not close itself.
void ProwadzPrzedWydrukiem(std::function<int(TFmHLVPrzedWydrukiemEtykiet*)> Krok);
bool PokazPrzedWydrukiem(THLVEtykiety* etykiety, int& drukarka, int& ilosc, bool moznaZmienic, bool pytacOIlosc,
                         bool seria, bool& iloscZPozycji, bool pokazIloscZPozycji);
// What the dialog shows and a click of one of its bar's buttons.
int Ilosc(TFmHLVPrzedWydrukiemEtykiet* F);
int WysokoscOkna(TFmHLVPrzedWydrukiemEtykiet* F);
int WybranaDrukarka(TFmHLVPrzedWydrukiemEtykiet* F);
std::string TekstIlosci(TFmHLVPrzedWydrukiemEtykiet* F);
void WpiszIlosc(TFmHLVPrzedWydrukiemEtykiet* F, const std::string& Tekst);
void Kliknij(TFmHLVPrzedWydrukiemEtykiet* F, const std::string& Przycisk);
void Enter(TFmHLVPrzedWydrukiemEtykiet* F);
void KliknijPrzyciskEdytora(TFmHLVPrzedWydrukiemEtykiet* F, bool wDol);
void ZaznaczIloscZPozycji(TFmHLVPrzedWydrukiemEtykiet* F);
int Wynik(TFmHLVPrzedWydrukiemEtykiet* F);
std::string SkrotOK(TFmHLVPrzedWydrukiemEtykiet* F);
bool EdytorIlosciWlaczony(TFmHLVPrzedWydrukiemEtykiet* F);

}  // namespace hlvtest
