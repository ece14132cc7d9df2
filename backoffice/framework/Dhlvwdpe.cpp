// Parameter editors of the system-parameter module: the binding of handlers
// to parameters, read-only drop lists, counters with their bounds,
// percentages and amounts.
#include "backoffice/framework/Dhlvwdpe.h"

#include <cmath>
#include <functional>
#include <string_view>

#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvmod.h"
#include "backoffice/framework/Uhlvvat.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"

namespace hlvedytory {

// Every handler reaches its parameter through this cast. A Sender of another class raises
// EHLVWDError instead of yielding null, so handlers never test for null.
TMCfgParam* Parametr(TObject* Sender) {
  auto* P = dynamic_cast<TMCfgParam*>(Sender);
  if (!P) throw EHLVWDError(2008, "TMCfgParam");
  return P;
}

// Text that does not parse gives def, so each caller picks its own fallback: 0, -1, 365, 500 or
// the current value.
int Liczba(const std::string& tekst, int def) { return StrToIntDef(tekst, def); }

int WZakresie(int v, int od, int doo) { return v < od ? od : (v > doo ? doo : v); }

// Reads the value as an integer and stores that integer back. The stored text thus becomes
// whatever the integer read returns, including any clamping or rounding done by an integer decoder
// bound to the parameter.
void Normalizuj(TMCfgParam* P) { P->SetAsInteger(P->GetAsInteger()); }

void WszystkieTypy(int v, std::string& AString, int32_t& AInteger, double& AFloat, long double& AExtended,
                   TDateTime& ADateTime) {
  // Every output is filled from the same value; the TDateTime output takes it as a day number.
  AString = IntToStr(v);
  AInteger = v;
  AFloat = v;
  AExtended = v;
  ADateTime = v;
}

// Joins the given C strings in order; an empty list gives an empty string.
std::string Polacz(std::initializer_list<const char*> czesci) {
  std::string T;
  for (const char* C : czesci) T += C;
  return T;
}

bool Pytanie(const std::string& tekst, const std::string& tytul, bool ikonaOstrzezenia) {
  UINT Ikona = ikonaOstrzezenia ? MB_ICONWARNING : MB_ICONQUESTION;
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines. Only a Yes answer
  // returns true.
  return Application->MessageBox(tekst, tytul, MB_YESNO | Ikona | MB_DEFBUTTON2) == IDYES;
}

void Ostrzezenie(const std::string& tekst, const std::string& tytul) {
  Application->MessageBox(tekst, tytul, MB_OK | MB_ICONWARNING);
}

}  // namespace hlvedytory

using namespace hlvedytory;

namespace {

using W = TDmHLVWDWykazy;
using Dekoder = void (W::*)(TObject*, TMFieldType, std::string&, int32_t&, double&, long double&, TDateTime&);
using Koder = void (W::*)(TObject*, TMFieldType, const std::string&, int32_t, double, long double, TDateTime);
using Tekst = void (W::*)(TObject*, std::string&, bool);
using UstawTekst = void (W::*)(TObject*, const std::string&, int);
using Przycisk = void (W::*)(TObject*, bool&);
using Lista = void (W::*)(TObject*);
using Kalendarz = void (W::*)(TObject*, TMCalendarData&);
using Data = void (W::*)(TObject*, TDateTime);

// The handlers of one parameter; what is left empty keeps the grid's default
// (or the read-only drop pair for a drop list with fixed lines).
struct TEdytor {
  // Compared with each parameter's name through TMCfgParam::IsTheSameName.
  const char* Nazwa;
  Dekoder Decode = nullptr;
  Koder Encode = nullptr;
  Tekst GetText = nullptr;
  UstawTekst SetText = nullptr;
  Przycisk BtnClick = nullptr;
  Lista PrepareDropList = nullptr;
  Kalendarz PrepareCalendar = nullptr;
  Data SetDateTime = nullptr;
};

// Counters served by the shared up-down pair.
#define HLV_LICZNIK .SetText = &W::CfgParamsUpDownSetText, .BtnClick = &W::CfgParamsUpDownBtnClick

// Searched by name when handlers are bound, and the first matching entry wins. Designated
// initializers must follow the member order of TEdytor. That is why HLV_LICZNIK, which sets
// SetText and then BtnClick, always comes after GetText and is never followed by a later member.
const TEdytor Edytory[] = {
    // drop lists, counters, percentages, amounts
    {.Nazwa = "Artykuly", .Decode = &W::CfgWykazyParamsArtykulyDecode, .SetText = &W::CfgWykazyParamsArtykulySetText},
    {.Nazwa = "MinKodKreskowy", .Decode = &W::CfgParamsKodKreskowyDecode, .Encode = &W::CfgParamsMinKodKreskowyEncode,
     .GetText = &W::CfgParamsIleZnakowGetText, HLV_LICZNIK},
    {.Nazwa = "MaxKodKreskowy", .Decode = &W::CfgParamsKodKreskowyDecode, .Encode = &W::CfgParamsMaxKodKreskowyEncode,
     .GetText = &W::CfgParamsIleZnakowGetText, HLV_LICZNIK},
    {.Nazwa = "PrefixKoduWlasnego", .Decode = &W::CfgParamsPrefixKoduWlasnegoDecode, HLV_LICZNIK},
    {.Nazwa = "PierwszyKodWlasny", .Decode = &W::CfgParamsPierwszyKodWlasnyDecode,
     .SetText = &W::CfgParamsPierwszyKodWlasnySetText},
    {.Nazwa = "MinKodKrotkiDoWazonego", .Decode = &W::CfgParamsPierwszyKodWlasnyDecode,
     .SetText = &W::CfgParamsPierwszyKodWlasnySetText},
    {.Nazwa = "MaxKodKrotkiDoWazonego", .Decode = &W::CfgParamsPierwszyKodWlasnyDecode,
     .SetText = &W::CfgParamsPierwszyKodWlasnySetText},
    {.Nazwa = "OffsetPLU", .Decode = &W::CfgWykazyParamsOffsetPLUDecode, .GetText = &W::CfgWykazyParamsOffsetPLUGetText,
     .SetText = &W::CfgWykazyParamsOffsetPLUSetText, .BtnClick = &W::CfgWykazyParamsOffsetPLUBtnClick},
    {.Nazwa = "ZKvZachowacZakonczonychDobrze", .Decode = &W::CfgZKvZakresOd1Decode, .Encode = &W::CfgZKvZakresOd1Encode,
     .GetText = &W::CfgZKvZakresOd1GetText, .SetText = &W::CfgZKvZakresOd1SetText,
     .BtnClick = &W::CfgZKvZakresOd1BtnClick},
    {.Nazwa = "ZKvZachowacZakonczonychZle", .Decode = &W::CfgZKvZakresOd1Decode, .Encode = &W::CfgZKvZakresOd1Encode,
     .GetText = &W::CfgZKvZakresOd1GetText, .SetText = &W::CfgZKvZakresOd1SetText,
     .BtnClick = &W::CfgZKvZakresOd1BtnClick},
    {.Nazwa = "OkresObslugiHZC", .Decode = &W::CfgWykazyParamsOkresObslugiHZCDecode,
     .Encode = &W::CfgWykazyParamsOkresObslugiHZCEncode, .GetText = &W::CfgWykazyParamsOkresObslugiHZCGetText,
     .SetText = &W::CfgWykazyParamsOkresObslugiHZCSetText, .BtnClick = &W::CfgWykazyParamsOkresObslugiHZCBtnClick},
    {.Nazwa = "VendrixZamRapSprzedIloscDni", .Decode = &W::CfgCentralaParamsVendrixZamRapSprzedIloscDniDecode,
     .GetText = &W::CfgParamsIntGetText, .SetText = &W::CfgParamsIntSetText,
     .BtnClick = &W::CfgParamsUpDownBtnClick},
    {.Nazwa = "ZKvSekundNaPotwierdzenieZlecenia", .Decode = &W::CfgZakres_1_999_Decode, HLV_LICZNIK},
    {.Nazwa = "ZKvMinutNaRozpoczecieZlecenia", .Decode = &W::CfgZakres_1_999_Decode, HLV_LICZNIK},
    {.Nazwa = "ZKvMinutDoUbiciaZlecenia", .Decode = &W::CfgZakres_1_999_Decode, HLV_LICZNIK},
    {.Nazwa = "SprzedazRozliczacMinutPrzedZmKas", .Decode = &W::CfgSprzedazParamsSprzedazRozliczacMinutDecode, HLV_LICZNIK},
    {.Nazwa = "SprzedazRozliczacMinutPoZmKas", .Decode = &W::CfgSprzedazParamsSprzedazRozliczacMinutDecode, HLV_LICZNIK},
    {.Nazwa = "SprzedazCzasNaReklamacje", .Decode = &W::CfgSprzedazParamsSprzedazCzasNaReklamacjeDecode, HLV_LICZNIK},
    {.Nazwa = "UslugaZamkDniaOpoznienieRozliczania", .Decode = &W::CfgInneParamsUslugaZamkDniaOpoznienieRozliczaniaDecode,
     HLV_LICZNIK},
    {.Nazwa = "IleDniRaportySzybkie", .Decode = &W::CfgInneParamsIleDniRaportySzybkieDecode, HLV_LICZNIK},
    {.Nazwa = "OstrzegacGdyDokumentStarszyNizDni", .Decode = &W::CfgParamsIleDniDecode, .Encode = &W::CfgParamsIleDniEncode,
     .GetText = &W::CfgParamsIleDniGetText, HLV_LICZNIK},
    {.Nazwa = "ReplikacjaHistoriiKursow", .Decode = &W::CfgParamsIleDniDecode, .Encode = &W::CfgParamsIleDniEncode,
     .GetText = &W::CfgCentralaParamsReplikacjaHistoriiKursowGetText, HLV_LICZNIK},
    {.Nazwa = "MaxRozmiarZdjeciaReklamacji", .Decode = &W::CfgInneParamsMaxRozmiarZdjeciaReklamacjiDecode,
     .Encode = &W::CfgInneParamsMaxRozmiarZdjeciaReklamacjiEncode,
     .GetText = &W::CfgInneParamsMaxRozmiarZdjeciaReklamacjiGetText, HLV_LICZNIK},
    {.Nazwa = "DniHistoriiDostaw", .Decode = &W::CfgWykazyParamsDniHistoriiDostawDecode,
     .Encode = &W::CfgWykazyParamsDniHistoriiDostawEncode},
    {.Nazwa = "ZakupyPodatekVatRR", .Decode = &W::CfgZakupyParamsZakupyPodatekVatRRDecode,
     .GetText = &W::CfgZakupyParamsZakupyPodatekVatRRGetText, .SetText = &W::CfgZakupyParamsZakupyPodatekVatRRSetText,
     .BtnClick = &W::CfgZakupyParamsZakupyPodatekVatRRBtnClick},
    {.Nazwa = "VavaRareSiecNaKarcie1", .Decode = &W::CfgVavaRareParamsVavaRareSiecNaKarcieDecode,
     .Encode = &W::CfgVavaRareParamsVavaRareSiecNaKarcieEncode,
     .BtnClick = &W::CfgVavaRareParamsVavaRareSiecNaKarcieBtnClick},
    {.Nazwa = "VavaRareSiecNaKarcie2", .Decode = &W::CfgVavaRareParamsVavaRareSiecNaKarcieDecode,
     .Encode = &W::CfgVavaRareParamsVavaRareSiecNaKarcieEncode,
     .BtnClick = &W::CfgVavaRareParamsVavaRareSiecNaKarcieBtnClick},
    {.Nazwa = "DomyslnyRabatNaKasach", .Decode = &W::CfgParamsRabatKthDecode, .GetText = &W::CfgParamsRabatKthGetText,
     .SetText = &W::CfgParamsRabatKthSetText, .BtnClick = &W::CfgParamsRabatKthBtnClick},
    {.Nazwa = "SprzedazRabatZaGotowke", .Decode = &W::CfgParamsRabatKthDecode, .GetText = &W::CfgParamsRabatKthGetText,
     .SetText = &W::CfgParamsRabatKthSetText, .BtnClick = &W::CfgParamsRabatKthBtnClick},
    {.Nazwa = "WidelkiCenSpWKarcie", .Decode = &W::CfgParamsMarginesZmianDecode, .GetText = &W::CfgParamsMarginesZmianGetText,
     .SetText = &W::CfgParamsMarginesZmianSetText, .BtnClick = &W::CfgParamsMarginesZmianBtnClick},
    {.Nazwa = "ZakupyWidelkiCenyZak", .Decode = &W::CfgParamsMarginesZmianDecode, .GetText = &W::CfgParamsMarginesZmianGetText,
     .SetText = &W::CfgParamsMarginesZmianSetText, .BtnClick = &W::CfgParamsMarginesZmianBtnClick},
    {.Nazwa = "MarginesProcBlokCenyZak", .Decode = &W::CfgParamsMarginesZmianDecode,
     .GetText = &W::CfgParamsMarginesZmianGetText, .SetText = &W::CfgParamsMarginesZmianSetText,
     .BtnClick = &W::CfgParamsMarginesZmianBtnClick},
    {.Nazwa = "MarginesPLNBlokCenyZak", .Decode = &W::CfgParamsKwotaDecode, .GetText = &W::CfgParamsKwotaGetText,
     .SetText = &W::CfgParamsKwotaSetText},
    // dictionary pickers, lists filled at run time
    {.Nazwa = "DomyslnyMagazyn", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgWykazyParamsDomyslnyMagazynGetText, .BtnClick = &W::CfgWykazyParamsDomyslnyMagazynBtnClick},
    {.Nazwa = "DomyslnyMagazynDocelowyMM", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgWykazyParamsDomyslnyMagazynGetText, .BtnClick = &W::CfgWykazyParamsDomyslnyMagazynBtnClick},
    {.Nazwa = "ZbijanieSpDetDoMagazynu", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgWykazyParamsDomyslnyMagazynGetText,
     .BtnClick = &W::CfgSprzedazParamsZbijanieSpDetDoMagazynuBtnClick},
    {.Nazwa = "DomyslnyAsortyment", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgWykazyParamsDomyslnyAsortymentGetText,
     .BtnClick = &W::CfgWykazyParamsDomyslnyAsortymentBtnClick},
    {.Nazwa = "DomyslnaJM", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode, .GetText = &W::CfgWykazyParamsDomyslnaJMGetText,
     .BtnClick = &W::CfgWykazyParamsDomyslnaJMBtnClick},
    {.Nazwa = "ProdukcjaZRecepturyJMId", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgWykazyParamsDomyslnaJMGetText, .BtnClick = &W::CfgWykazyParamsDomyslnaJMBtnClick},
    {.Nazwa = "JMSumowana", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode, .GetText = &W::CfgWykazyParamsDomyslnaJMGetText,
     .BtnClick = &W::CfgInneParamsJMSumowanaBtnClick},
    {.Nazwa = "CentralaDlaDrobnika", .Decode = &W::CfgWykazyParamsDomyslnyIdDecode,
     .GetText = &W::CfgFirmaParamsCentralaDlaDrobnikaGetText, .BtnClick = &W::CfgFirmaParamsCentralaDlaDrobnikaBtnClick},
    {.Nazwa = "RozlDokDomyslnaMetodaZaplaty", .Decode = &W::CfgInneParamsRozlDokDomyslnaMetodaZaplatyDecode,
     .GetText = &W::CfgInneParamsRozlDokDomyslnaMetodaZaplatyGetText, .SetText = &W::CfgParamsReadOnlyDropSetText,
     .PrepareDropList = &W::CfgInneParamsRozlDokDomyslnaMetodaZaplatyPrepareDropList},
    {.Nazwa = "JMWazone", .GetText = &W::CfgWykazyParamsJMWazoneGetText, .BtnClick = &W::CfgWykazyParamsJMWazoneBtnClick},
    {.Nazwa = "DomyslnaStawka", .GetText = &W::CfgWykazyParamsDomyslnaStawkaGetText,
     .SetText = &W::CfgWykazyParamsDomyslnaStawkaSetText,
     .PrepareDropList = &W::CfgWykazyParamsDomyslnaStawkaPrepareDropList},
    {.Nazwa = "MetodaImportuZKolektoraTypEDI", .GetText = &W::CfgInneParamsImportZKolektoraTypEDIGetText,
     .SetText = &W::CfgInneParamsImportZKolektoraTypEDISetText,
     .PrepareDropList = &W::CfgInneParamsMetodaImportuZKolektoraTypEDIPrepareDropList},
    // dates, times, texts
    {.Nazwa = "ZbijanieSpDetOdDaty", .Decode = &W::CfgSprzedazParamsZbijanieSpDetOdDatyDecode,
     .GetText = &W::CfgSprzedazParamsZbijanieSpDetOdDatyGetText,
     .PrepareCalendar = &W::CfgSprzedazParamsZbijanieSpDetOdDatyPrepareCalendar,
     .SetDateTime = &W::CfgSprzedazParamsZbijanieSpDetOdDatySetDateTime},
    {.Nazwa = "DokReplikZamNaCentrZamOdDaty", .Decode = &W::CfgSprzedazParamsZbijanieSpDetOdDatyDecode,
     .GetText = &W::CfgSprzedazParamsZbijanieSpDetOdDatyGetText,
     .PrepareCalendar = &W::CfgSprzedazParamsZbijanieSpDetOdDatyPrepareCalendar,
     .SetDateTime = &W::CfgSprzedazParamsZbijanieSpDetOdDatySetDateTime},
    {.Nazwa = "KoniecOkresuZamknietego", .GetText = &W::CfgKsiegowoscParamsKoniecOkresuZamknietegoGetText,
     .SetText = &W::CfgKsiegowoscParamsKoniecOkresuZamknietegoSetText},
    {.Nazwa = "KoniecOkresuZamknietegoNaSklepach", .GetText = &W::CfgKsiegowoscParamsKoniecOkresuZamknietegoGetText,
     .SetText = &W::CfgKsiegowoscParamsKoniecOkresuZamknietegoSetText},
    {.Nazwa = "JHlvReplKlientOdstepPolaczen", .Decode = &W::CfgCentralaParamsJHlvReplKlientOdstepPolaczenDecode,
     .SetText = &W::CfgCentralaParamsJHlvReplKlientOdstepPolaczenSetText},
    {.Nazwa = "GodzinaZamknieciaDnia", .Decode = &W::CfgInneParamsGodzinaZamknieciaDniaDecode,
     .Encode = &W::CfgInneParamsGodzinaZamknieciaDniaEncode},
    {.Nazwa = "UslugaZamkDniaStart", .Decode = &W::CfgInneParamsGodzinaZamknieciaDniaDecode,
     .Encode = &W::CfgInneParamsGodzinaZamknieciaDniaEncode},
    {.Nazwa = "UslugaZamkDniaStop", .Decode = &W::CfgInneParamsGodzinaZamknieciaDniaDecode,
     .Encode = &W::CfgInneParamsGodzinaZamknieciaDniaEncode},
    {.Nazwa = "PrefixCKU", .Decode = &W::CfgCentralaParamsPrefixCKUDecode},
    {.Nazwa = "RolaUzytkownika1", .Decode = &W::CfgWykazyParamsRolaUzytkownikaDecode},
    {.Nazwa = "RolaUzytkownika2", .Decode = &W::CfgWykazyParamsRolaUzytkownikaDecode},
    {.Nazwa = "RolaUzytkownika3", .Decode = &W::CfgWykazyParamsRolaUzytkownikaDecode},
    {.Nazwa = "RolaUzytkownika4", .Decode = &W::CfgWykazyParamsRolaUzytkownikaDecode},
    {.Nazwa = "SprzedazRolaKasjera1", .Decode = &W::CfgSprzedazParamsSprzedazRolaKasjeraDecode},
    {.Nazwa = "SprzedazRolaKasjera2", .Decode = &W::CfgSprzedazParamsSprzedazRolaKasjeraDecode},
    {.Nazwa = "SprzedazRolaKasjera3", .Decode = &W::CfgSprzedazParamsSprzedazRolaKasjeraDecode},
    {.Nazwa = "SprzedazRolaKasjera4", .Decode = &W::CfgSprzedazParamsSprzedazRolaKasjeraDecode},
    {.Nazwa = "VavaRareDodFPlat", .Decode = &W::CfgVavaRareParamsVavaRareDodFPlatDecode},
    {.Nazwa = "DataZmianyStawekVAT", .Decode = &W::CfgInneParamsDataZmianyStawekVATDecode,
     .BtnClick = &W::CfgInneParamsDataZmianyStawekVATBtnClick},
    {.Nazwa = "OkresZamknietyNieDoRuszenia", .Decode = &W::CfgInneParamsOkresZamknietyNieDoRuszeniaDecode,
     .GetText = &W::CfgInneParamsOkresZamknietyNieDoRuszeniaGetText,
     .SetText = &W::CfgPartieParamsOkresZamknietyNieDoRuszeniaSetText,
     .PrepareCalendar = &W::CfgInneParamsOkresZamknietyNieDoRuszeniaPrepareCalendar,
     .SetDateTime = &W::CfgInneParamsOkresZamknietyNieDoRuszeniaSetDateTime},
    // head office and shop network
    {.Nazwa = "NrSklepu", .Decode = &W::CfgFirmaParamsNrSklepuDecode, .GetText = &W::CfgFirmaParamsNrSklepuGetText,
     HLV_LICZNIK},
    {.Nazwa = "CentralnaObslugaReklamacji", .SetText = &W::CfgCentralaParamsSetText},
    {.Nazwa = "GeneratorCentralneZamowienia", .SetText = &W::CfgCentralaParamsSetText},
    {.Nazwa = "ZamowieniaCentralne", .SetText = &W::CfgCentralaParamsSetText},
    {.Nazwa = "CentrZamEDIEksportujPozycje", .SetText = &W::CfgCentralaParamsSetText},
    {.Nazwa = "CentrZamMWKontrolaIlosci", .SetText = &W::CfgCentralaParamsSetText},
    {.Nazwa = "ReplikacjaStalychTekstowDokumentow",
     .SetText = &W::CfgCentralaParamsReplikacjaStalychTekstowDokumentowSetText},
    {.Nazwa = "NaliczaniePktLojWCentrali", .Decode = &W::CfgFirmaParamsNaliczaniePktLojWCentraliDecode,
     .SetText = &W::CfgSklepParamsSetText},
    {.Nazwa = "BlokadaReplikacjiKth", .SetText = &W::CfgCentralaParamsBlokadaReplikacjiKthSetText},
    {.Nazwa = "NarzucacCeneZakZKartyTowaru", .SetText = &W::CfgCentralaParamsNarzucacCeneZKartyTowaruSetText},
    {.Nazwa = "NarzucacCeneMagZKartyTowaru", .SetText = &W::CfgCentralaParamsNarzucacCeneZKartyTowaruSetText},
    {.Nazwa = "NarzucacCenySpZKartyTowaru", .SetText = &W::CfgCentralaParamsNarzucacCeneZKartyTowaruSetText},
    {.Nazwa = "CenyZakDlaSklepowFranszyzowych", .SetText = &W::CfgCentralaParamsCenyZakDlaSklepowFranszyzowychSetText},
    {.Nazwa = "DokumentySklepoweDoMagazynow", .SetText = &W::CfgCentralaParamsDokumentySklepoweDoMagazynowSetText},
    {.Nazwa = "RozliczeniaSieciowe", .SetText = &W::CfgCentralaParamsRozliczeniaSiecioweSetText},
    {.Nazwa = "PowiazaniaTowWReplu", .SetText = &W::CfgCentralaParamsPowiazaniaTowWRepluSetText},
    {.Nazwa = "TekstyDodatkowe", .Decode = &W::CfgInneParamsTekstyDodatkoweDecode,
     .SetText = &W::CfgInneParamsTekstyDodatkoweSetText},
    // devices, sales, cash report, FIFO price tool
    {.Nazwa = "ZKvTylkoSprawdzarki", .SetText = &W::CfgUrzadzeniaParamsZKvTylkoSprawdzarkiSetText},
    {.Nazwa = "ZKvLiczbaKasTorsk7Offline", .Decode = &W::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineDecode,
     .GetText = &W::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineGetText,
     .BtnClick = &W::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineBtnClick},
    {.Nazwa = "ZwParTylkoInfo", .Decode = &W::CfgSprzedazParamsZwParTylkoInfoDecode,
     .SetText = &W::CfgSprzedazParamsZwParTylkoInfoSetText},
    {.Nazwa = "RegulyRabatowe", .SetText = &W::CfgVavaRareParamsRegulyRabatoweSetText},
    {.Nazwa = "SposobLiczeniaRapKasowego", .SetText = &W::CfgInneParamsSposobLiczeniaRapKasowegoSetText},
    {.Nazwa = "CenaFifoWCenieMag", .Decode = &W::CfgInneParamsCenaFifoWCenieMagDecode,
     .SetText = &W::CfgInneParamsCenaFifoWCenieMagSetText},
};

#undef HLV_LICZNIK

// Linear search over Edytory. A parameter with no entry gets nullptr and keeps the handlers it
// already has.
const TEdytor* ZnajdzEdytor(const std::string& Nazwa) {
  for (const TEdytor& E : Edytory)
    if (TMCfgParam::IsTheSameName(E.Nazwa, Nazwa)) return &E;
  return nullptr;
}

template <class F>
void Powiaz(auto& Zdarzenie, F Handler, W* Wykazy) {
  // A null member pointer leaves the event untouched, so defaults and handlers bound earlier, such
  // as the read-only drop pair, are kept. Otherwise the event calls the member on Wykazy with the
  // event's own arguments.
  if (Handler) Zdarzenie = std::bind_front(Handler, Wykazy);
}

// One step of a counter: the value read through its decoder, moved by one.
int Krok(TMCfgParam* P, bool Down) { return P->GetAsInteger() + (Down ? -1 : 1); }

void ZKodera(TMCfgParam* P, TMFieldType DataType, const std::string& AString, int32_t AInteger, double AFloat,
             long double AExtended, TDateTime ADateTime) {
  // Passes an encoding that needs no special treatment to the parameter's default conversion.
  P->DefaultEncode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

}  // namespace

void TDmHLVWDWykazy::PowiazEdytory(TMConfig* cfg) {
  // Visits each parameter of the config once. A parameter may get the drop pair, handlers from
  // Edytory, both, or neither.
  TMCfgParams* Ps = cfg->Params();
  for (int I = 0; I < Ps->Count(); ++I) {
    TMCfgParam* P = (*Ps)[I];
    // Only a drop-style parameter whose list already has at least one line counts as a fixed list.
    // Its value is then the index of the chosen line.
    bool StalaLista = P->EditStyle() == mesDrop && P->DropList() && P->DropList()->Count() > 0;
    if (StalaLista) {
      P->OnGetText = std::bind_front(&W::CfgParamsReadOnlyDropGetText, this);
      // Fixed lists in CfgReplKth and CfgReplTow get their own SetText; fixed lists in every other
      // config store the chosen index directly.
      if (cfg == CfgReplKth)
        P->OnSetText = std::bind_front(&W::CfgReplKthParamsSetText, this);
      else if (cfg == CfgReplTow)
        P->OnSetText = std::bind_front(&W::CfgReplTowParamsSetText, this);
      else
        P->OnSetText = std::bind_front(&W::CfgParamsReadOnlyDropSetText, this);
    }
    // The run-time groups reuse product field names of the stored groups.
    if (cfg == CfgReplKth || cfg == CfgReplTow || cfg == CfgArtPola) continue;
    // Handlers from the table are bound after the drop pair. An entry with its own GetText or
    // SetText therefore replaces that half of the pair, while the members it leaves null keep it.
    const TEdytor* E = ZnajdzEdytor(P->Name());
    if (!E) continue;
    Powiaz(P->OnDecode, E->Decode, this);
    Powiaz(P->OnEncode, E->Encode, this);
    Powiaz(P->OnGetText, E->GetText, this);
    Powiaz(P->OnSetText, E->SetText, this);
    Powiaz(P->OnBtnClick, E->BtnClick, this);
    Powiaz(P->OnPrepareDropList, E->PrepareDropList, this);
    Powiaz(P->OnPrepareCalendar, E->PrepareCalendar, this);
    Powiaz(P->OnSetDateTime, E->SetDateTime, this);
  }
}

int TDmHLVWDWykazy::MaksimumDlaLimituEdycji(TMCfgParam* parametr) {
  // Returns the largest number that fits in EditLimit digits. A limit below 1 or above 9 counts as
  // 9, which keeps 10^9 - 1 within int. Example: a limit of 3 gives 999.
  int N = parametr->EditLimit();
  if (N < 1 || N > 9) N = 9;
  int M = 1;
  for (int I = 0; I < N; ++I) M *= 10;
  return M - 1;
}

// ------------------------------------------------------- read-only drop lists

void TDmHLVWDWykazy::CfgParamsReadOnlyDropGetText(TObject* Sender, std::string& Text, bool) {
  TMCfgParam* P = Parametr(Sender);
  TStringList* L = P->DropList();
  int N = L ? L->Count() : 0;
  if (N == 0) {
    Text.clear();
    return;
  }
  // The stored integer is clamped into the list's index range, so 7 with three lines shows the
  // last line and -1 shows the first. An empty or missing list shows nothing.
  Text = L->Get(WZakresie(P->GetAsInteger(), 0, N - 1));
}

void TDmHLVWDWykazy::CfgParamsReadOnlyDropSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  TStringList* L = P->DropList();
  // The typed text is ignored and only a valid position is stored. A position of -1 or past the
  // end leaves the value unchanged.
  if (L && DropPos >= 0 && DropPos < L->Count()) P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgWykazyParamsArtykulySetText(TObject* Sender, const std::string& Text, int DropPos) {
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

void TDmHLVWDWykazy::CfgWykazyParamsArtykulyDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                    int32_t& AInteger, double& AFloat, long double& AExtended,
                                                    TDateTime& ADateTime) {
  // Gives the same result as the default decoding for every type.
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

// ------------------------------------------------------------------ counters

void TDmHLVWDWykazy::CfgParamsUpDownBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  // Steps from the raw stored text, with 0 for text that is not a number. Normalizuj then stores
  // what the integer read yields, which brings the result into the decoder's range.
  int V = Liczba(P->Value(), 0);
  P->SetAsInteger(Down ? V - 1 : V + 1);
  Normalizuj(P);
}

void TDmHLVWDWykazy::CfgParamsUpDownSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  // Text that is not a number keeps the current value. Normalizuj then applies the parameter's
  // integer read.
  P->SetAsInteger(Liczba(Trim(Text), P->GetAsInteger()));
  Normalizuj(P);
}

namespace {

// The decoders of counters: "integer only" ones give the default conversion
// for other types, "all types" ones fill every output from one value.
void TylkoLiczba(TMCfgParam* P, TMFieldType DataType, std::string& AString, int32_t& AInteger, double& AFloat,
                 long double& AExtended, TDateTime& ADateTime, const std::function<int()>& Wartosc) {
  // Only an integer request calls Wartosc. Every other type gets the default conversion of the raw
  // stored text, so it is not clamped.
  if (DataType == mftInteger)
    AInteger = Wartosc();
  else
    P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

}  // namespace

// Expands to the common signature of the decoders defined below.
#define HLV_DEKODER(N)                                                                                         \
  void TDmHLVWDWykazy::N(TObject* Sender, TMFieldType DataType, std::string& AString, int32_t& AInteger, \
                         double& AFloat, long double& AExtended, TDateTime& ADateTime)
// Fills every output from one value clamped into Od..Do. Text that is not a number reads as 0, so
// it decodes as Od whenever Od is above 0.
#define HLV_WSZYSTKIE(Od, Do)                                                                           \
  {                                                                                                     \
    int V = WZakresie(Liczba(Trim(Parametr(Sender)->Value()), 0), Od, Do);                             \
    (void)DataType;                                                                                     \
    WszystkieTypy(V, AString, AInteger, AFloat, AExtended, ADateTime);                                  \
  }

HLV_DEKODER(CfgParamsKodKreskowyDecode) {
  TMCfgParam* P = Parametr(Sender);
  // Bar-code lengths are kept within 1..20; text that is not a number reads as 0 and so gives 1.
  TylkoLiczba(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime,
              [P] { return WZakresie(Liczba(P->Value(), 0), 1, 20); });
}

HLV_DEKODER(CfgParamsPrefixKoduWlasnegoDecode) {
  TMCfgParam* P = Parametr(Sender);
  // Clamped to 200..209, so text that is not a number decodes as 200.
  TylkoLiczba(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime,
              [P] { return WZakresie(Liczba(P->Value(), 0), 200, 209); });
}

HLV_DEKODER(CfgParamsPierwszyKodWlasnyDecode) {
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Only the integer output is clamped, to 1..9999999; the string output keeps the stored text.
  if (DataType == mftInteger) AInteger = WZakresie(AInteger, 1, 9999999);
}

HLV_DEKODER(CfgWykazyParamsOffsetPLUDecode) {
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Only the integer output is clamped, to 1..99999.
  if (DataType == mftInteger) AInteger = WZakresie(AInteger, 1, 99999);
}

HLV_DEKODER(CfgZKvZakresOd1Decode) {
  TMCfgParam* P = Parametr(Sender);
  TylkoLiczba(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime, [this, P] {
    int V = Liczba(Trim(P->Value()), 0);
    // Zero, negative or unparsable text decodes as 1, and larger values are capped by the edit
    // limit. Example: a limit of 3 with "5000" stored gives 999.
    return V > 0 ? std::min(V, MaksimumDlaLimituEdycji(P)) : 1;
  });
}

HLV_DEKODER(CfgWykazyParamsOkresObslugiHZCDecode) {
  TMCfgParam* P = Parametr(Sender);
  // Clamped to 1..1800, so text that is not a number decodes as 1.
  TylkoLiczba(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime,
              [P] { return WZakresie(Liczba(Trim(P->Value()), 0), 1, 1800); });
}

HLV_DEKODER(CfgCentralaParamsVendrixZamRapSprzedIloscDniDecode) {
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Only negative integers are raised to 0; there is no upper bound.
  if (DataType == mftInteger && AInteger < 0) AInteger = 0;
}

// Each line defines a decoder whose outputs all come from one clamped value. With INT32_MAX as the
// top, IleDniRaportySzybkie only has its negatives raised to 0.
HLV_DEKODER(CfgZakres_1_999_Decode) HLV_WSZYSTKIE(1, 999)
HLV_DEKODER(CfgSprzedazParamsSprzedazRozliczacMinutDecode) HLV_WSZYSTKIE(0, 999)
HLV_DEKODER(CfgSprzedazParamsSprzedazCzasNaReklamacjeDecode) HLV_WSZYSTKIE(0, 999)
HLV_DEKODER(CfgInneParamsUslugaZamkDniaOpoznienieRozliczaniaDecode) HLV_WSZYSTKIE(0, 999)
HLV_DEKODER(CfgInneParamsIleDniRaportySzybkieDecode) HLV_WSZYSTKIE(0, INT32_MAX)
HLV_DEKODER(CfgParamsIleDniDecode) HLV_WSZYSTKIE(0, 9999)
HLV_DEKODER(CfgInneParamsMaxRozmiarZdjeciaReklamacjiDecode) HLV_WSZYSTKIE(0, 9999)

HLV_DEKODER(CfgWykazyParamsDniHistoriiDostawDecode) {
  TMCfgParam* P = Parametr(Sender);
  // Text that is not a number decodes as 365, and every value is kept in 1..9999. The float,
  // extended and date outputs come from the default conversion of the raw text instead.
  int V = WZakresie(Liczba(Trim(P->Value()), 365), 1, 9999);
  if (DataType == mftString)
    AString = IntToStr(V);
  else if (DataType == mftInteger)
    AInteger = V;
  else
    P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

HLV_DEKODER(CfgZakupyParamsZakupyPodatekVatRRDecode) {
  TMCfgParam* P = Parametr(Sender);
  TylkoLiczba(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime, [P] {
    // Text that is not a number reads as 500. The value is clamped to 0..9900 and rounded to the
    // nearest multiple of 10, halves up. Example: 1234 gives 1230 and 1235 gives 1240.
    int V = WZakresie(Liczba(P->Value(), 500), 0, 9900);
    return (V + 5) / 10 * 10;
  });
}

HLV_DEKODER(CfgVavaRareParamsVavaRareSiecNaKarcieDecode) {
  TMCfgParam* P = Parametr(Sender);
  // Kept in 0..99, and the string form is padded to two digits, so 7 shows as "07".
  int V = WZakresie(Liczba(Trim(P->Value()), 0), 0, 99);
  if (DataType == mftString)
    AString = (V < 10 ? "0" : "") + IntToStr(V);
  else if (DataType == mftInteger)
    AInteger = V;
  else
    P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

#undef HLV_WSZYSTKIE

// Expands to the common signature of the encoders defined below.
#define HLV_KODER(N)                                                                                            \
  void TDmHLVWDWykazy::N(TObject* Sender, TMFieldType DataType, const std::string& AString, int32_t AInteger, \
                         double AFloat, long double AExtended, TDateTime ADateTime)

// The two bar-code lengths keep minimum <= maximum by dropping a write
// that would cross the other one.
HLV_KODER(CfgParamsMinKodKreskowyEncode) {
  TMCfgParam* P = Parametr(Sender);
  // Only integer writes are checked; other types go to the default encoding unchecked.
  if (DataType != mftInteger) return ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // A write above the stored maximum is dropped silently; a write equal to it is accepted.
  if (AInteger <= P->GetConfig()->ParamByName("MaxKodKreskowy")->GetAsInteger()) P->SetValue(IntToStr(AInteger));
}

HLV_KODER(CfgParamsMaxKodKreskowyEncode) {
  TMCfgParam* P = Parametr(Sender);
  if (DataType != mftInteger) return ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // A write below the stored minimum is dropped silently; a write equal to it is accepted.
  if (AInteger >= P->GetConfig()->ParamByName("MinKodKreskowy")->GetAsInteger()) P->SetValue(IntToStr(AInteger));
}

void TDmHLVWDWykazy::CfgParamsIleZnakowGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  int V = Parametr(Sender)->GetAsInteger();
  Text = IntToStr(V);
  if (!DisplayText) return;
  // Uses Polish plural forms: 1 gives "znak", 2 to 4 give "znaki", and anything else, for example
  // 5 or 12, gives "znaków". The suffix goes only on display text, never on edit text.
  if (V == 1)
    Text += " znak";
  else if (V >= 2 && V <= 4)
    Text += " znaki";
  else
    Text += " znaków";
}

void TDmHLVWDWykazy::CfgParamsPierwszyKodWlasnySetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  // Text that is not a number keeps the current value, and the result is clamped to 1..9999999.
  P->SetAsInteger(WZakresie(Liczba(Trim(Text), P->GetAsInteger()), 1, 9999999));
}

void TDmHLVWDWykazy::CfgWykazyParamsOffsetPLUBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  // Krok steps from the decoded value, which is already within 1..99999. Normalizuj then stores
  // the result as the integer read returns it.
  P->SetAsInteger(Krok(P, Down));
  Normalizuj(P);
}

void TDmHLVWDWykazy::CfgWykazyParamsOffsetPLUGetText(TObject* Sender, std::string& Text, bool) {
  // Shows the decoded, clamped number rather than the raw stored text.
  Text = IntToStr(Parametr(Sender)->GetAsInteger());
}

void TDmHLVWDWykazy::CfgWykazyParamsOffsetPLUSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // Empty text resets the value to 1; other text that is not a number keeps the current value.
  P->SetAsInteger(T.empty() ? 1 : Liczba(T, P->GetAsInteger()));
  Normalizuj(P);
}

HLV_KODER(CfgZKvZakresOd1Encode) {
  TMCfgParam* P = Parametr(Sender);
  // Integer writes follow the decoder's rule: zero or negative becomes 1, and larger values are
  // capped by the edit limit.
  if (DataType == mftInteger) AInteger = AInteger > 0 ? std::min(AInteger, MaksimumDlaLimituEdycji(P)) : 1;
  ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TDmHLVWDWykazy::CfgZKvZakresOd1BtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  // Steps from the decoded value, which is at least 1, so a step down from 1 asks for 0.
  P->SetAsInteger(Krok(P, Down));
}

void TDmHLVWDWykazy::CfgZKvZakresOd1GetText(TObject* Sender, std::string& Text, bool) {
  Text = IntToStr(Parametr(Sender)->GetAsInteger());
}

void TDmHLVWDWykazy::CfgZKvZakresOd1SetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // Empty text is ignored, and text that is not a number keeps the current value.
  if (!T.empty()) P->SetAsInteger(Liczba(T, P->GetAsInteger()));
}

HLV_KODER(CfgWykazyParamsOkresObslugiHZCEncode) {
  TMCfgParam* P = Parametr(Sender);
  // Integer writes are clamped to 1..1800, the same range the decoder uses.
  if (DataType == mftInteger) AInteger = WZakresie(AInteger, 1, 1800);
  ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

// The step, text and edit handlers are shared with the ZKv counters; only the decoder and encoder
// ranges differ.
void TDmHLVWDWykazy::CfgWykazyParamsOkresObslugiHZCBtnClick(TObject* Sender, bool& Down) {
  CfgZKvZakresOd1BtnClick(Sender, Down);
}

void TDmHLVWDWykazy::CfgWykazyParamsOkresObslugiHZCGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  CfgZKvZakresOd1GetText(Sender, Text, DisplayText);
}

void TDmHLVWDWykazy::CfgWykazyParamsOkresObslugiHZCSetText(TObject* Sender, const std::string& Text, int DropPos) {
  CfgZKvZakresOd1SetText(Sender, Text, DropPos);
}

void TDmHLVWDWykazy::CfgParamsIntGetText(TObject* Sender, std::string& Text, bool) {
  Text = IntToStr(Parametr(Sender)->GetAsInteger());
}

void TDmHLVWDWykazy::CfgParamsIntSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // Empty text stores 0; other text that is not a number keeps the current value.
  P->SetAsInteger(T.empty() ? 0 : Liczba(T, P->GetAsInteger()));
  Normalizuj(P);
}

HLV_KODER(CfgWykazyParamsDniHistoriiDostawEncode) {
  TMCfgParam* P = Parametr(Sender);
  // Typed text that is not a number becomes 365, and every string or integer write is clamped to
  // 1..9999.
  if (DataType == mftString)
    P->SetValue(IntToStr(WZakresie(Liczba(Trim(AString), 365), 1, 9999)));
  else if (DataType == mftInteger)
    P->SetValue(IntToStr(WZakresie(AInteger, 1, 9999)));
  else
    ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

HLV_KODER(CfgParamsIleDniEncode) {
  TMCfgParam* P = Parametr(Sender);
  // The default encoding stores the value first. It is then read back, clamped to 0..9999 and
  // stored again, so a non-number becomes 0 and 12000 becomes 9999.
  ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  P->SetValue(IntToStr(WZakresie(Liczba(Trim(P->Value()), 0), 0, 9999)));
}

HLV_KODER(CfgInneParamsMaxRozmiarZdjeciaReklamacjiEncode) {
  // Uses the day-count encoder, including its 0..9999 range.
  CfgParamsIleDniEncode(Sender, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TDmHLVWDWykazy::CfgParamsIleDniGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  int V = Parametr(Sender)->GetAsInteger();
  Text = IntToStr(V);
  // Display text reads "dzień" for a count of one and "dni" for any other count.
  if (DisplayText) Text += V == 1 ? " dzień" : " dni";
}

void TDmHLVWDWykazy::CfgCentralaParamsReplikacjaHistoriiKursowGetText(TObject* Sender, std::string& Text,
                                                                       bool DisplayText) {
  CfgParamsIleDniGetText(Sender, Text, DisplayText);
  // In display text, a count of zero or less becomes a notice that the rate history is not
  // replicated; the edit text stays the number.
  if (DisplayText && Parametr(Sender)->GetAsInteger() <= 0) Text = "nie replikować historii kursu";
}

void TDmHLVWDWykazy::CfgInneParamsMaxRozmiarZdjeciaReklamacjiGetText(TObject* Sender, std::string& Text,
                                                                      bool DisplayText) {
  Text = IntToStr(Parametr(Sender)->GetAsInteger());
  // The unit is appended only to display text.
  if (DisplayText) Text += " kB";
}

// -------------------------------------------------- flat-rate farmer VAT refund

void TDmHLVWDWykazy::CfgZakupyParamsZakupyPodatekVatRRBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  // Steps by 100. Normalizuj then stores what the integer read yields, including this parameter's
  // decoder clamp to 0..9900 and rounding to tens.
  P->SetAsInteger(P->GetAsInteger() + (Down ? -100 : 100));
  Normalizuj(P);
}

void TDmHLVWDWykazy::CfgZakupyParamsZakupyPodatekVatRRGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  // The stored integer is narrowed to short; the decoder keeps it within 0..9900, which fits.
  Text = StawkaVatNaTekst(static_cast<short>(Parametr(Sender)->GetAsInteger()), DisplayText);
}

void TDmHLVWDWykazy::CfgZakupyParamsZakupyPodatekVatRRSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  // Normalizuj brings the parsed rate into the decoder's range and rounding.
  P->SetAsInteger(TekstNaStawkeVat(Text, true));
  Normalizuj(P);
}

// ------------------------------------------- fiscal-printer network identifier

HLV_KODER(CfgVavaRareParamsVavaRareSiecNaKarcieEncode) {
  TMCfgParam* P = Parametr(Sender);
  // Typed text that is no number keeps the number stored before it, so it
  // is read before the default encoding writes that text.
  int V = Liczba(Trim(P->Value()), 0);
  ZKodera(P, DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Float, extended and date writes take their number from the text the default encoding has just
  // stored.
  if (DataType != mftString && DataType != mftInteger) V = Liczba(Trim(P->Value()), 0);
  if (DataType == mftString)
    V = Liczba(Trim(AString), V);
  else if (DataType == mftInteger)
    V = AInteger;
  // Example: typed "7" stores "07", an integer 150 stores "99", and typed "abc" over a stored "12"
  // keeps 12.
  V = WZakresie(V, 0, 99);
  P->SetValue((V < 10 ? "0" : "") + IntToStr(V));
}

void TDmHLVWDWykazy::CfgVavaRareParamsVavaRareSiecNaKarcieBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  // Steps from the decoded value, which is already within 0..99.
  P->SetAsInteger(Krok(P, Down));
}

// --------------------------------------------------------------- percentages

HLV_DEKODER(CfgParamsRabatKthDecode) {
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Only the extended output is adjusted; every other type keeps the default conversion.
  if (DataType != mftExtended) return;
  THLVRabatKontrahenta R;
  // The value goes into THLVRabatKontrahenta and back out, so the output is whatever that class
  // holds after SetWartosc.
  R.SetWartosc(AExtended);
  AExtended = R.GetWartosc();
}

void TDmHLVWDWykazy::CfgParamsRabatKthGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  THLVRabatKontrahenta R;
  R.SetWartosc(Parametr(Sender)->GetAsExtended());
  // Display text uses the class's percent form, edit text its plain form.
  Text = DisplayText ? R.GetTekstProcent() : R.GetTekst();
}

void TDmHLVWDWykazy::CfgParamsRabatKthSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // Empty text stores 0 without parsing.
  if (T.empty()) {
    P->SetAsExtended(0);
    return;
  }
  THLVRabatKontrahenta R;
  R.SetTekst(T);
  // The stored number is what the class yields after parsing the trimmed text, not the text
  // itself.
  P->SetAsExtended(R.GetWartosc());
}

void TDmHLVWDWykazy::CfgParamsRabatKthBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  THLVRabatKontrahenta R;
  // The value is rounded to two decimals before the step and the sum is rounded again, so each
  // click starts from and ends on hundredths before the class takes the value.
  R.SetWartosc(TxfTools(P->GetAsExtended()).Round(2));
  R.SetWartosc(TxfTools(R.GetWartosc() + (Down ? -0.01L : 0.01L)).Round(2));
  P->SetAsExtended(R.GetWartosc());
}

HLV_DEKODER(CfgParamsMarginesZmianDecode) {
  TMCfgParam* P = Parametr(Sender);
  std::string S;
  int32_t I = 0;
  double F = 0;
  long double E = 0;
  TDateTime D = 0;
  // Always decodes as extended, whatever type was requested, and then derives each requested
  // output from that one number through THLVMarginesZmianyCen.
  P->DefaultDecode(mftExtended, S, I, F, E, D);
  THLVMarginesZmianyCen M;
  M.SetWartosc(E);
  switch (DataType) {
    case mftString: AString = M.GetTekstProcent(); break;
    // The integer output truncates toward zero, so 12.75 gives 12. A date request always gets 0.
    case mftInteger: AInteger = static_cast<int32_t>(std::trunc(M.GetWartosc())); break;
    case mftFloat: AFloat = static_cast<double>(M.GetWartosc()); break;
    case mftExtended: AExtended = M.GetWartosc(); break;
    case mftDateTime: ADateTime = 0; break;
  }
}

namespace {

// What a change margin at exactly 0 shows instead of its number.
std::string TekstBezMarginesu(TMCfgParam* P) {
  // MarginesProcBlokCenyZak has no caption, so its zero shows as a number. WidelkiCenSpWKarcie
  // shows "<bez limitu>", and every other name shows "<alarm wyłączony>".
  if (P->HasName("MarginesProcBlokCenyZak")) return std::string();
  return P->HasName("WidelkiCenSpWKarcie") ? "<bez limitu>" : "<alarm wyłączony>";
}

}  // namespace

void TDmHLVWDWykazy::CfgParamsMarginesZmianGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  TMCfgParam* P = Parametr(Sender);
  THLVMarginesZmianyCen M;
  M.SetWartosc(P->GetAsExtended());
  std::string Zamiast = TekstBezMarginesu(P);
  // The caption replaces the number only at exactly 0, and only where TekstBezMarginesu gives one.
  if (M.GetWartosc() == 0 && !Zamiast.empty())
    Text = Zamiast;
  else
    Text = DisplayText ? M.GetTekstProcent() : M.GetTekst();
}

void TDmHLVWDWykazy::CfgParamsMarginesZmianSetText(TObject* Sender, const std::string& Text, int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // The edit text of a switched-off margin is its caption; taking it back
  // unchanged is no new value.
  std::string Zamiast = TekstBezMarginesu(P);
  // Without this check, the caption text taken back from the editor would be handed to SetTekst as
  // if it were a margin.
  if (!Zamiast.empty() && T == Zamiast && P->GetAsExtended() == 0) return;
  THLVMarginesZmianyCen M;
  M.SetTekst(T);
  P->SetAsExtended(M.GetWartosc());
}

void TDmHLVWDWykazy::CfgParamsMarginesZmianBtnClick(TObject* Sender, bool& Down) {
  TMCfgParam* P = Parametr(Sender);
  THLVMarginesZmianyCen M;
  // The step goes through THLVMarginesZmianyCen before storing, so the stored value is whatever
  // that class holds.
  M.SetWartosc(P->GetAsExtended() + (Down ? -0.01L : 0.01L));
  P->SetAsExtended(M.GetWartosc());
}

// -------------------------------------------------------------------- amount

HLV_DEKODER(CfgParamsKwotaDecode) {
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Negative amounts decode as 0. The negated comparisons below also turn a NaN into 0.
  if (DataType == mftInteger && AInteger < 0) AInteger = 0;
  if (DataType == mftFloat && !(AFloat >= 0)) AFloat = 0;
  if (DataType == mftExtended && !(AExtended >= 0)) AExtended = 0;
}

void TDmHLVWDWykazy::CfgParamsKwotaGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  // The currency suffix is added only to display text.
  Text = KwotaNaTekst(DisplayText, Parametr(Sender)->GetAsExtended());
  if (DisplayText) Text += " zł";
}

void TDmHLVWDWykazy::CfgParamsKwotaSetText(TObject* Sender, const std::string& Text, int) {
  long double K = TekstNaKwote(Text);
  // A negative parsed amount is stored as 0.
  Parametr(Sender)->SetAsExtended(K < 0 ? 0 : K);
}

#undef HLV_DEKODER
#undef HLV_KODER
