#pragma once
// Operations on contractors straight on the database: shops by number,
// customers by card, the supplier's products (own, imposed in a shop,
// reported by shops), producers of products, loyalty rules. A function that
// fills a set clears it first and returns its count; one that writes runs
// in the caller's transaction or in one of its own.
#include <functional>
#include <string>

#include "platform/rtl/DateTime.h"

class TDmHLVWDWykazy;
class TQelSetOfIntegers;

bool ZnajdzSklepONumerze(TDmHLVWDWykazy* wykazy, int nrSklepu, int pomijanySklepId, int& sklepId,
                         std::string& nazwa, std::string& nrObcySklepu, bool tylkoAktywni);
int ZnajdzKontrahentaPoKodzieKarty(TDmHLVWDWykazy* wykazy, const std::string& kod, std::string& nazwa,
                                   bool& aktywny, bool& kartaAktywna, TDateTime& termWaznKarty, int& poziomRabatu,
                                   std::string& nrAnalityki, int pomijanyKontrId, bool tylkoAktywni);
// Digits only, compared as the locale compares texts.
int PorownajNIP(const std::string& a, const std::string& b);

int SpiszTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
int SpiszTowaryDostepneUDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
void DodajTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
void UsunTowaryDostawcy(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
// zbior may be null: every blocked central product.
int SpiszTowaryZBlokadaDostawcow(TDmHLVWDWykazy* wykazy, TQelSetOfIntegers* wynik, TQelSetOfIntegers* zbior);
int SpiszTowaryNarzuconegoDostawcy(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
void NarzucDostawceTowarom(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
void UsunNarzuconegoDostawce(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior,
                             bool zdejmijBlokade);
int SpiszTowaryDostawcyWSklepie(int sklepId, TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
int SpiszTowaryDostawcyWSklepach(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);

void OznaczJakoProducenta(TDmHLVWDWykazy* wykazy, int kontrId);
// jestProducentem may be null.
int SpiszTowaryProducenta(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior, bool* jestProducentem);
void UstawProducentaTowarom(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);
void UsunProducentaTowarom(TDmHLVWDWykazy* wykazy, int kontrId, TQelSetOfIntegers* zbior);

bool CzySaRegulyLPS(TDmHLVWDWykazy* wykazy);

// Whether the head office manages what a flag of the head-office control
// names ("ZarzDostK" suppliers, "ZarzOdbK" customers, "ZarzTowK" products,
// "ZarzUzytK" users, "ZarzZrDostK" supply sources).
bool CzyFlagaKontroliCentralnej(TDmHLVWDWykazy* wykazy, const std::string& flaga);
