#pragma once
// The columns of a printed or exported list: a pool of named data items (a
// field with a title, a value kind and an alignment) and the table columns
// that show them, with their share of the width and an optional sum. The
// model holds no values; the window delivers them row by row.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

// Value kinds of a data item.
enum : uint8_t {
  rdkTekst = 0,
  rdkCalkowita = 1,
  rdkStawkaVat = 2,
  rdkIlosc = 3,
  rdkKwota = 4,
  rdkData = 5,
  rdkCzas = 6,
  rdkDataICzas = 7,
};

class THLVListaKolumnTabeli;

class THLVDaneKolumnyTabeli : public TObject {
  HLV_CLASS(THLVDaneKolumnyTabeli, TObject)
 public:
  // The name must be a valid field name (EMDataError 332 or 333 otherwise)
  // or empty; an empty title takes the name.
  THLVDaneKolumnyTabeli(const std::string& nazwa, const std::string& tytul, uint8_t rodzaj, uint8_t wyrownanie,
                        intptr_t powiazanie);

  std::string Nazwa;
  std::string Tytul;
  uint8_t Rodzaj;
  uint8_t Wyrownanie;  // 0 left/top, 1 right/bottom, 2 centre
  intptr_t Powiazanie;  // the list window's binding, copied, never read here
  intptr_t PoleWydruku = 0;  // the print field made for the item, never copied
};

class THLVListaDanychKolumnyTabeli : public TObject {
  HLV_CLASS(THLVListaDanychKolumnyTabeli, TObject)
 public:
  THLVListaDanychKolumnyTabeli() = default;
  ~THLVListaDanychKolumnyTabeli() override;
  THLVListaDanychKolumnyTabeli(const THLVListaDanychKolumnyTabeli&) = delete;
  THLVListaDanychKolumnyTabeli& operator=(const THLVListaDanychKolumnyTabeli&) = delete;

  int Ilosc() const { return static_cast<int>(FDane.size()); }
  THLVDaneKolumnyTabeli* Dane(int i) const;
  // First item of the same name (trimmed, any letter case); an empty name
  // never matches.
  int Indeks(const std::string& nazwa) const;
  virtual int Dodaj(const std::string& nazwa, const std::string& tytul, uint8_t rodzaj, uint8_t wyrownanie,
                    intptr_t powiazanie);
  void Usun(int i);
  void Wyczysc();

 private:
  std::vector<std::unique_ptr<THLVDaneKolumnyTabeli>> FDane;
};

class THLVKolumnaTabeli : public THLVListaDanychKolumnyTabeli {
  HLV_CLASS(THLVKolumnaTabeli, THLVListaDanychKolumnyTabeli)
 public:
  THLVKolumnaTabeli(THLVListaKolumnTabeli* lista, const std::string& tytul);
  ~THLVKolumnaTabeli() override;

  THLVListaKolumnTabeli* Lista;  // not owned
  std::string Tytul;
  int Szerokosc = 0;  // percent of the table's width
  THLVDaneKolumnyTabeli* Podsumowanie = nullptr;  // owned

  int Dodaj(const std::string& nazwa, const std::string& tytul, uint8_t rodzaj, uint8_t wyrownanie,
            intptr_t powiazanie) override;
  void UstawTytul(const std::string& tekst);
  // Keeps this column's share and cuts the others, in list order, so that
  // all shares add up to at most 100.
  void UstawSzerokosc(int procent);
  int DodajZListy(const std::string& nazwa, THLVListaDanychKolumnyTabeli* pula);
  void UstawPodsumowanie(const std::string& nazwa, const std::string& tytul, uint8_t rodzaj, uint8_t wyrownanie,
                         intptr_t powiazanie);
  void UstawPodsumowanieZListy(const std::string& nazwa, THLVListaDanychKolumnyTabeli* pula);
  void UsunPodsumowanie();
};

class THLVListaKolumnTabeli : public TObject {
  HLV_CLASS(THLVListaKolumnTabeli, TObject)
 public:
  THLVListaKolumnTabeli() = default;
  ~THLVListaKolumnTabeli() override;
  THLVListaKolumnTabeli(const THLVListaKolumnTabeli&) = delete;
  THLVListaKolumnTabeli& operator=(const THLVListaKolumnTabeli&) = delete;

  int Ilosc() const { return static_cast<int>(FKolumny.size()); }
  THLVKolumnaTabeli* Kolumna(int i) const;
  void Usun(int i);
  void Wyczysc();
  int Dodaj(const std::string& tytul);
  // Drops what the pool no longer has; true when a column is left.
  bool Przytnij(THLVListaDanychKolumnyTabeli* pula);
  void Kopiuj(THLVListaKolumnTabeli* zrodlo);

 private:
  std::vector<std::unique_ptr<THLVKolumnaTabeli>> FKolumny;
};
