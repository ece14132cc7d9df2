#ifndef HLV_UHLVDLLA_H
#define HLV_UHLVDLLA_H
/*
 * The binary interface between the back office and a device-driver library.
 *
 * A driver is a shared library that exports one C function,
 *
 *     const HLVRekordSterownika* HLVDLLOtworz(int32_t wersja);
 *
 * The program passes HLV_WERSJA_INTERFEJSU; a library built for another
 * version returns null (or a record whose Wersja differs) and is refused.
 * The record and everything it points to stay valid until the library is
 * unloaded; the program never writes into it.
 *
 * Rules of every call:
 * - integers are int32_t, texts zero-terminated CP1250 bytes;
 * - every text a library returns goes into a buffer of HLV_DLUGOSC_BUFORA
 *   (301) bytes that the caller provides; the caller stores a zero at [300]
 *   afterwards, so at most 300 characters come back;
 * - a result of 0 means failure, or that nothing more follows;
 * - any entry may be null: the program then treats the operation as absent;
 * - nothing may unwind through this interface in either direction. A
 *   library reports failures as message lines (HLVDLLKomunikat); a call back
 *   into the program that fails returns 0 and the program raises its error
 *   after the library's call has returned;
 * - the scale's weight is a double (the x87 80-bit format is not part of
 *   this interface).
 *
 * "Owner" and "device" arguments are opaque to the library: it only hands
 * them back (messages are kept per owner). A till driver reaches the program
 * through the HLVUrzadzenieProgramu record it receives as the device.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HLV_WERSJA_INTERFEJSU 1
#define HLV_DLUGOSC_BUFORA 301
#define HLV_SYMBOL_WEJSCIA "HLVDLLOtworz"

/* Driver kinds. */
enum {
  HLV_STEROWNIK_KASY = 1,
  HLV_STEROWNIK_WAGI = 2,
  HLV_STEROWNIK_INWENTARYZATORA = 3,
  HLV_STEROWNIK_EDI = 4,
  HLV_STEROWNIK_DRUKARKI_FISKALNEJ = 5,
  HLV_STEROWNIK_SPRAWDZARKI = 6,
  HLV_STEROWNIK_WAGI_PRZY_KASIE = 7,
  HLV_STEROWNIK_LICZNIKA_KLIENTOW = 10,
  HLV_STEROWNIK_ETYKIET_ELEKTRONICZNYCH = 11
};

/* The operation record a till operation works on: a status and a text the
 * library may both change. */
typedef struct HLVOperacjaKasy {
  int32_t Status;
  char Tekst[HLV_DLUGOSC_BUFORA];
} HLVOperacjaKasy;

/* What a till driver may call back during a call, in the program's slot
 * order. Each entry returns 0 when the program failed; the program reports
 * that failure itself once the driver's call has returned. */
typedef struct HLVUrzadzenieProgramu {
  void* Obiekt;
  int32_t (*WykonajOperacje)(void* obiekt, HLVOperacjaKasy* rekord, int32_t p, int32_t q);
  int32_t (*Funkcja2)(void* obiekt);
  int32_t (*Funkcja3)(void* obiekt);
  int32_t (*Funkcja4)(void* obiekt);
  int32_t (*Funkcja5)(void* obiekt, int32_t a, int32_t b, int32_t c, int32_t d);
  int32_t (*Funkcja6)(void* obiekt, int32_t a, const char* tekst);
  int32_t (*UstawParametr)(void* obiekt, const char* nazwa, const char* wartosc);
  int32_t (*Funkcja8)(void* obiekt);
  int32_t (*Funkcja9)(void* obiekt, const char* tekst);
  int32_t (*Funkcja10)(void* obiekt, const char* tekst);
  int32_t (*Funkcja11)(void* obiekt, const char* tekst, int32_t a, const intptr_t* argumenty20);
  int32_t (*PokazBlad)(void* obiekt, const char* komunikat);
  int32_t (*Funkcja13)(void* obiekt, int32_t a, const char* tekst);
  int32_t (*Funkcja14)(void* obiekt, int32_t a, const char* tekst);
  int32_t (*Funkcja15)(void* obiekt);
  int32_t (*Funkcja16)(void* obiekt, const char* tekst, int32_t a);
  int32_t (*Funkcja17)(void* obiekt);
} HLVUrzadzenieProgramu;

typedef struct HLVRekordSterownika {
  int32_t Wersja; /* HLV_WERSJA_INTERFEJSU */
  int32_t Rodzaj;
  const char* NazwaWyswietlana;
  const char* NazwaKodowa;
  void* Kontekst;

  /* Messages kept per owner: the index-th line into the buffer, 0 when
   * there is none. A line starting "w" or "W" is a warning. */
  int32_t (*HLVDLLKomunikat)(void* kontekst, void* wlasciciel, int32_t indeks, char* bufor);
  void (*HLVDLLWyczyscKomunikaty)(void* kontekst, void* wlasciciel);

  int32_t (*HLVDLLWlasciwosci)(char* bufor, int32_t kod);
  int32_t (*HLVDLLWlasciwosciUrzadzenia)(void* kontekst, void* wlasciciel, char* bufor, int32_t kod);
  int32_t (*HLVDLLParametr)(int32_t zestaw, int32_t indeks, char* nazwa, char* tytul, char* domyslna,
                            char* minimum, char* maksimum, int32_t* znacznik);
  int32_t (*HLVDLLTekstListyParametru)(const char* nazwa, int32_t indeks, char* wartosc);

  /* Till (kind 1). */
  int32_t IleOkien;
  const char* const* OpisyOkien;
  int32_t (*HLVDLLKolvJakSzukacParagonu)(void* kontekst, HLVUrzadzenieProgramu* urzadzenie, int32_t* x,
                                         int32_t* y, int32_t* z);
  int32_t (*HLVDLLKolvPokazOkno)(void* kontekst, HLVUrzadzenieProgramu* urzadzenie, int32_t okno,
                                 int32_t edycja, int32_t* wartosc, char* bufor);
  int32_t (*HLVDLLKolvNazwaZasobuDzielonego)(void* kontekst, HLVUrzadzenieProgramu* urzadzenie, char* bufor);
  int32_t (*HLVDLLKolvOperacja)(void* kontekst, HLVUrzadzenieProgramu* urzadzenie, HLVOperacjaKasy* rekord,
                                char* tekst, int32_t p, int32_t q);

  /* EDI converter (kind 4). */
  int32_t (*HLVDLLEdiPrzedEksportem)(void* kontekst, void* wlasciciel, char* plik, char* filtr, char* dodatek,
                                     int32_t* znacznik);
  int32_t (*HLVDLLEdiEksportujDokument)(void* kontekst, void* wlasciciel, const char* zrodlo, const char* cel);
  int32_t (*HLVDLLEdiUtworzListeWyboruImportu)(void* kontekst, void* wlasciciel, const char* plikListy);
  int32_t (*HLVDLLEdiImportujDokument)(void* kontekst, void* wlasciciel, const char* cel, const char* zrodlo);

  /* Fiscal printer (kind 5). A session is an opaque non-zero handle. */
  intptr_t (*HLVDLLDFOtworzSesje)(void* kontekst, void* element);
  void (*HLVDLLDFZamknijSesje)(intptr_t sesja);
  int32_t (*HLVDLLDFSciagnijStawki)(intptr_t sesja, int32_t* obecne, int16_t* stawki);
  uint8_t DrukarkaGrupy;
  int32_t IleStawek;

  /* Scale at the till (kind 7). */
  intptr_t (*HLVDLLWPKOtworzSesje)(void* kontekst, void* wlasciciel);
  int32_t (*HLVDLLWPKZapytaj)(intptr_t sesja);
  int32_t (*HLVDLLWPKSprawdzOdpowiedz)(intptr_t sesja, double* waga, char* bufor);
  int32_t (*HLVDLLWPKTrybJalowy)(intptr_t sesja);
  void (*HLVDLLWPKZamknijSesje)(intptr_t sesja);

  /* Customer display. */
  void (*HLVDLLWSKZamknijSesje)(intptr_t sesja);

  /* EDI converter (kind 4): which steps the user may interrupt, a sum of
   * HLV_EDI_PRZERYWALNA_*. */
  int32_t EdiPrzerywalne;
} HLVRekordSterownika;

#define HLV_EDI_PRZERYWALNA_ANALIZA 1
#define HLV_EDI_PRZERYWALNA_KONWERSJA 2
#define HLV_EDI_PRZERYWALNA_LISTA 4

typedef const HLVRekordSterownika* (*HLVDLLOtworzFunkcja)(int32_t wersja);

#ifdef __cplusplus
}
#endif

#endif
