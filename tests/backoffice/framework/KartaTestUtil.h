#pragma once
// A test card with one field, and the hands that work it, for the element
// form's tests. Kept apart from the window headers: they cannot share a
// translation unit with the database tests' ODBC headers.
#include <cstddef>
#include <functional>
#include <string>

class TDmHLVElement;
class TFmHLVFormularzElementu;

namespace hlvtest {

// The card's one field edits the text that Pobierz gives and Ustaw stores.
// Ikona and Nakladka index the module's card icons (-1: none).
TFmHLVFormularzElementu* UtworzKarteTestowa(TDmHLVElement* Element, std::function<std::string()> Pobierz,
                                            std::function<void(const std::string&)> Ustaw, bool MozeEdytowac,
                                            int Ikona = -1, int Nakladka = -1);
// Gives the element's module two card icons: 0 all red, 1 a blue 8 x 8
// square in the top left corner, transparent elsewhere.
void DodajIkonyTestowe(TDmHLVElement* Element);

// What a user does with the open card.
class Reka {
public:
  virtual ~Reka() = default;
  virtual void Wpisz(const std::string& Tekst) = 0;  // into the field, which gets the focus
  virtual std::string Pole() = 0;
  virtual bool Klik(const char* Przycisk) = 0;       // handled?
  virtual bool Wlaczony(const char* Przycisk) = 0;   // after a state refresh
  virtual int ModalResult() = 0;
  virtual std::string Tytul() = 0;
  virtual bool BylNowy() = 0;
  virtual void KontrolkiDoDanych() = 0;
  // A key pressed in the card's field (virtual-key code, with Shift).
  virtual void Klawisz(unsigned short Kod, bool Shift = false) = 0;
  // A pixel of the card's icon as RGB, and the card's colour as RGB.
  virtual int PikselIkony(int X, int Y) = 0;
  virtual int KolorKarty() = 0;
};
// The next modal card is worked by Praca; it closes as cancelled when Praca
// left it open.
void Karta(std::function<void(Reka&)> Praca);

void OdpowiedzNaPytanie(int Odpowiedz);  // IDYES = 6, IDNO = 7
size_t IlePytan();
std::string Pytanie(size_t I);  // "text / caption"

}  // namespace hlvtest
