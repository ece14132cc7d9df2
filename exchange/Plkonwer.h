#pragma once
// Polish-letter converter: moves exchange-file texts between the code pages
// that the shop may use. Single-byte pages map only the 18 Polish letters;
// UTF-8 goes through the platform's code-page conversion.

#include <cstdint>
#include <string>

// Code of a code page of the exchange files.
using KodPolskichZnakow = uint8_t;

enum : KodPolskichZnakow {
  kpzWindows = 0,   // Windows-1250, the program's own code page
  kpzLatin2 = 1,    // code page 852
  kpzMazovia = 2,
  kpzAscii = 3,     // letters without diacritics
  kpzUtf8 = 7,
};

// Rows 0-6: the same 18 letters (Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź) in
// each single-byte coding.
extern const uint8_t TablicaPolskichZnakow[7][18];

// Converts s in place from code page `z` to code page `na`.
void KonwertujPolskieZnaki(std::string& s, KodPolskichZnakow z, KodPolskichZnakow na);

// s with the five bytes Windows-1250 leaves undefined (0x81, 0x83, 0x88,
// 0x90, 0x98) as '?', as every other character the page lacks.
std::string BezNieokreslonychZnakow(std::string s);

// s (system ANSI code page, Windows-1250 here) as UTF-8; stops at a zero byte.
std::string KonwertujNaUtf8(const std::string& s);
// s (UTF-8) in the system ANSI code page; stops at a zero byte.
std::string KonwertujZUtf8(const std::string& s);
