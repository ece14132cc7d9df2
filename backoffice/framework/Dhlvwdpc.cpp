// Parameter editors of the shop network: the shop number, settings only one
// role may change, changes at the head office that oblige it to send every
// customer or central product again (asked first, the consent kept as a
// request for the save), the exclusive pair of head-office settings, and the
// setting a shop takes from its head office.
#include "backoffice/framework/Dhlvwdpe.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvpoce.h"
#include "library/controls/Cfgparam.h"
#include "platform/rtl/SysUtils.h"

using namespace hlvedytory;

namespace {

bool WLiscie(TMCfgParam* P, int DropPos) {
  return P->DropList() && DropPos >= 0 && DropPos < P->DropList()->Count();
}

int Inny(TMCfgParam* P, const char* Nazwa) { return P->GetConfig()->ParamByName(Nazwa)->GetAsInteger(); }

const char* const TytulKontrahentow = "Zmiana zasad replikacji kontrahentów";
const char* const TytulBlokadyCen = "Zmiana zasad blokowania cen";

}  // namespace

void TDmHLVWDWykazy::ZerujZadanieOznaczeniaKontrahentow() { ZadanieOznaczeniaKontrahentow = false; }

void TDmHLVWDWykazy::ZerujZadanieOznaczeniaTowarow() {
  ZadanieOznaczeniaTowarow = false;
  ZadanieOznaczeniaTowarowFranszyzowych = false;
}

void TDmHLVWDWykazy::ZerujZadanieReplikacjiStalychTekstow() { ZadanieReplikacjiStalychTekstow = false; }

// ---------------------------------------------------------------- shop number

void TDmHLVWDWykazy::CfgFirmaParamsNrSklepuDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                   int32_t& AInteger, double& AFloat, long double& AExtended,
                                                   TDateTime& ADateTime) {
  TMCfgParam* P = Parametr(Sender);
  if (DataType != mftInteger) return P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  int Ile = 0;
  AInteger = CzyCentralaSieci(Ile, false) ? 0 : WZakresie(Liczba(P->Value(), 0), 0, std::max(Ile, 0));
}

void TDmHLVWDWykazy::CfgFirmaParamsNrSklepuGetText(TObject* Sender, std::string& Text, bool DisplayText) {
  int V = Parametr(Sender)->GetAsInteger(), Ile = 0;
  Text = IntToStr(V);
  if (!DisplayText) return;
  if (CzyCentralaSieci(Ile, false))
    Text = "CENTRALA SIECI";
  else if (V == 0)
    Text = "BRAK OBSŁUGI SIECI";
}

// ------------------------------------------ settings only one role may change

void TDmHLVWDWykazy::CfgCentralaParamsSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Ile = 0;
  if (CzyCentralaSieci(Ile, false) && WLiscie(P, DropPos)) P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgCentralaParamsReplikacjaStalychTekstowDokumentowSetText(TObject* Sender,
                                                                                 const std::string& Text,
                                                                                 int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Ile = 0;
  if (!CzyCentralaSieci(Ile, false) || !WLiscie(P, DropPos)) return;
  CfgCentralaParamsSetText(Sender, Text, DropPos);
  if (DropPos > 0) ZadanieReplikacjiStalychTekstow = true;
}

void TDmHLVWDWykazy::CfgSklepParamsSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Ile = 0;
  if (!CzyCentralaSieci(Ile, false) && WLiscie(P, DropPos)) P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgFirmaParamsNaliczaniePktLojWCentraliDecode(TObject* Sender, TMFieldType DataType,
                                                                    std::string& AString, int32_t& AInteger,
                                                                    double& AFloat, long double& AExtended,
                                                                    TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  if (DataType != mftInteger) return;
  int Nr = 0, Ile = 0;
  if (!CzySklepWSieci(Nr, Ile, false) && !CzyCentralaSieci(Ile, false)) AInteger = 0;
}

// --------------------------------------------- changes that force a re-send

void TDmHLVWDWykazy::CfgCentralaParamsBlokadaReplikacjiKthSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Biezaca = P->GetAsInteger(), Ile = 0;
  if (DropPos < 0 || DropPos > 3 || DropPos == Biezaca) return;
  if (!CzyCentralaSieci(Ile, false)) return P->SetAsInteger(DropPos);
  if (Biezaca == 0) {
    if (Pytanie(Polacz({"Zablokowanie replikacji kontrahentów do sklepów nie spowoduje usunięcia\r\n",
                        "z baz sklepowych już wcześniej przesłanych kontrahentów.\r\n",
                        "Jedynie spowoduje, że w wyniku replikacji w bazach sklepów nie będą zakładani\r\n",
                        "nowi kontrahenci, a już wcześniej przesłani nie będą aktualizowani.\r\n\r\n",
                        "Wyjątkiem są narzucani przez centralę dostawcy (dla wybranych towarów).\r\n",
                        "Tacy kontrahenci nadal będą przesyłani do tych sklepów, których dotyczą blokady "
                        "dostawców.\r\n",
                        "\r\nCzy na pewno zmienić wartość tego parametru ?"}),
                "Blokada replikacji kontrahentów"))
      P->SetAsInteger(DropPos);
    return;
  }
  if (!ZadanieOznaczeniaKontrahentow) {
    if (!Pytanie(Polacz({"Po zmianie zasad blokady replikacji kontrahentów konieczna jest\r\n",
                         "aktualizacja danych wszystkich kontrahentów na sklepach,\r\n",
                         "aby zagwarantować zgodność odpowiednich danych sklepu i centrali.\r\n\r\n",
                         "Za chwilę, przy zapisie zmodyfikowanych parametrów, program automatycznie ustawi\r\n",
                         "wszystkim kontrahentom flagę 'do wysłania na sklepy'.\r\n",
                         "Najbliższa replikacja do sklepów może być długotrwała.\r\n\r\n",
                         "Czy na pewno chcesz zmienić wartość parametru ?\r\n"}),
                 TytulKontrahentow))
      return;
    ZadanieOznaczeniaKontrahentow = true;
  }
  P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgReplKthParamsSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Ile = 0;
  if (!CzyCentralaSieci(Ile, false) || !WLiscie(P, DropPos)) return;
  if (!ZadanieOznaczeniaKontrahentow && P->GetAsInteger() == 0 && DropPos != 0) {
    if (!Pytanie(Polacz({"Zamierzasz zwiększyć zakres danych kontrahenta nadpisywanych w bazach sklepów\r\n",
                         "na podstawie zapisów z bazy danych centrali.\r\n",
                         "Po zmianie parametru konieczna jest aktualizacja danych wszystkich kontrahentów na "
                         "sklepach,\r\n",
                         "aby zagwarantować zgodność odpowiednich danych sklepu i centrali.\r\n\r\n",
                         "Za chwilę, przy zapisie zmodyfikowanych parametrów, program automatycznie ustawi\r\n",
                         "wszystkim kontrahentom flagę 'do wysłania na sklepy'.\r\n",
                         "Najbliższa replikacja do sklepów może być długotrwała.\r\n\r\n",
                         "Czy na pewno chcesz zmienić wartość parametru ?\r\n"}),
                 TytulKontrahentow))
      return;
    ZadanieOznaczeniaKontrahentow = true;
  }
  P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgReplTowParamsSetText(TObject* Sender, const std::string&, int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Ile = 0;
  if (!CzyCentralaSieci(Ile, false) || !WLiscie(P, DropPos)) return;
  if (!ZadanieOznaczeniaTowarow && DropPos > P->GetAsInteger()) {
    if (!Pytanie(Polacz({"Zamierzasz zwiększyć zakres danych towaru centralnego nadpisywanych w bazach sklepów\r\n",
                         "na podstawie zapisów z bazy danych centrali.\r\n",
                         "Po zmianie parametru konieczna jest aktualizacja danych wszystkich towarów centralnych na "
                         "sklepach,\r\n",
                         "aby zagwarantować zgodność odpowiednich danych sklepu i centrali.\r\n\r\n",
                         "Za chwilę, przy zapisie zmodyfikowanych parametrów, program automatycznie ustawi\r\n",
                         "wszystkim towarom centralnym flagę 'do wysłania na sklepy'.\r\n",
                         "Najbliższa replikacja do sklepów może być długotrwała.\r\n\r\n",
                         "Czy na pewno chcesz zmienić wartość parametru ?\r\n"}),
                 "Zmiana zasad replikacji towarów centralnych"))
      return;
    ZadanieOznaczeniaTowarow = true;
  }
  P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgCentralaParamsNarzucacCeneZKartyTowaruSetText(TObject* Sender, const std::string&,
                                                                       int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Biezaca = P->GetAsInteger(), Ile = 0;
  int Nowa = WLiscie(P, DropPos) ? DropPos : Biezaca;
  if (CzyCentralaSieci(Ile, false) && (Biezaca == 0) != (Nowa == 0) && !ZadanieOznaczeniaTowarow) {
    if (!Pytanie(Polacz({"Po zmianie tego parametru konieczna będzie aktualizacja wszystkich towarów centralnych\r\n",
                         "na wszystkich sklepach, aby zagwarantować zgodność odpowiednich danych sklepu i "
                         "centrali.\r\n\r\n",
                         "Za chwilę, przy zapisie zmodyfikowanych parametrów, program automatycznie ustawi\r\n",
                         "wszystkim towarom centralnym flagę 'do wysłania na sklepy'.\r\n",
                         "Najbliższa replikacja do sklepów może być długotrwała.\r\n\r\n",
                         "Czy na pewno chcesz zmienić wartość parametru ?\r\n"}),
                 TytulBlokadyCen))
      return;
    ZadanieOznaczeniaTowarow = true;
  }
  P->SetAsInteger(Nowa);
}

void TDmHLVWDWykazy::CfgCentralaParamsCenyZakDlaSklepowFranszyzowychSetText(TObject* Sender, const std::string&,
                                                                             int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Biezaca = P->GetAsInteger(), Ile = 0;
  int Nowa = WLiscie(P, DropPos) ? DropPos : Biezaca;
  if (CzyCentralaSieci(Ile, false) && Nowa != Biezaca && !ZadanieOznaczeniaTowarow &&
      !ZadanieOznaczeniaTowarowFranszyzowych) {
    if (!Pytanie(Polacz({"Po zmianie tego parametru konieczna będzie aktualizacja wszystkich towarów centralnych\r\n",
                         "na sklepach franszyzowych, aby zagwarantować zgodność odpowiednich danych sklepu i "
                         "centrali.\r\n\r\n",
                         "Za chwilę, przy zapisie zmodyfikowanych parametrów, program automatycznie ustawi\r\n",
                         "wszystkim towarom centralnym flagę 'do wysłania na sklepy' dla sklepów franszyzowych.\r\n",
                         "Najbliższa replikacja do sklepów franszyzowych może być długotrwała.\r\n\r\n",
                         "Czy na pewno chcesz zmienić wartość parametru ?\r\n"}),
                 TytulBlokadyCen))
      return;
    ZadanieOznaczeniaTowarowFranszyzowych = true;
  }
  P->SetAsInteger(Nowa);
}

// ------------------------------------- exclusive and dependent head-office pair

bool TDmHLVWDWykazy::PytajOPowiazaniaTowarow() {
  return Pytanie(
      Polacz({"Uwaga: ustawienie parametru \"Powiązania towarów przy replikacji ze sklepu\" na wartość\r\n",
              "inną niż \"z istniejącymi lub zakładać nowe\", jeśli jest równocześnie włączone\r\n",
              "tworzenie dodatkowych kopii dokumentów sklepowych w magazynach centrali,\r\n",
              "spowoduje że niektórym dokumentom w centrali brakować będzie pozycji.\r\n",
              "Jeśli mają być tworzone dodatkowe kopie w magazynach centrali, to lepiej żeby parametr\r\n",
              "\"Powiązania towarów przy replikacji ze sklepu\" był ustawiony \"z istniejącymi lub zakładać "
              "nowe\".\r\n\r\n",
              "Czy na pewno ustawić parametr zgodnie z wybraną z listy wartością ?"}),
      "Wykryto potencjalny problem", true);
}

namespace {

void OstrzezenieOWykluczeniu() {
  Ostrzezenie(Polacz({"Nie mogą być w centrali włączone oba parametry:\r\n",
                      "\"Dodatkowe kopie dokumentów ze sklepów w magazynach centrali\" oraz\r\n",
                      "\"Replikacja należności na sklepy (rozliczenia sieciowe)\"."}),
              "Nieprawidłowa konfiguracja centrali");
}

}  // namespace

void TDmHLVWDWykazy::CfgCentralaParamsDokumentySklepoweDoMagazynowSetText(TObject* Sender, const std::string& Text,
                                                                           int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  if (DropPos > 0 && Inny(P, "RozliczeniaSieciowe") != 0) {
    OstrzezenieOWykluczeniu();
    DropPos = 0;
  }
  if (P->GetAsInteger() == 0 && DropPos > 0 && Inny(P, "PowiazaniaTowWReplu") != 2 && !PytajOPowiazaniaTowarow())
    Abort();
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

void TDmHLVWDWykazy::CfgCentralaParamsRozliczeniaSiecioweSetText(TObject* Sender, const std::string& Text,
                                                                  int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  if (DropPos > 0 && Inny(P, "DokumentySklepoweDoMagazynow") != 0) {
    OstrzezenieOWykluczeniu();
    DropPos = 0;
  }
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

void TDmHLVWDWykazy::CfgCentralaParamsPowiazaniaTowWRepluSetText(TObject* Sender, const std::string& Text,
                                                                  int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  if (Inny(P, "DokumentySklepoweDoMagazynow") != 0 && DropPos >= 0 && DropPos != P->GetAsInteger() &&
      DropPos != 2 && !PytajOPowiazaniaTowarow())
    Abort();
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

// ------------------------------------- a shop's setting from its head office

void TDmHLVWDWykazy::CfgInneParamsTekstyDodatkoweDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                         int32_t& AInteger, double& AFloat, long double& AExtended,
                                                         TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  int Nr = 0, Ile = 0;
  if (DataType != mftInteger || !CzySklepWSieci(Nr, Ile, false)) return;
  THLVPoleceniaCentraliDlaSklepu Polecenia(this);
  Polecenia.Wczytaj();
  if (Polecenia.StaleTekstyDokZCentrali) AInteger = Polecenia.StaleTekstyDokParamZCentrali;
}

void TDmHLVWDWykazy::CfgInneParamsTekstyDodatkoweSetText(TObject* Sender, const std::string& Text, int DropPos) {
  int Nr = 0, Ile = 0;
  if (CzySklepWSieci(Nr, Ile, false)) {
    THLVPoleceniaCentraliDlaSklepu Polecenia(this);
    Polecenia.Wczytaj();
    if (Polecenia.StaleTekstyDokZCentrali) {
      Ostrzezenie(Polacz({"W centrali jest włączona replikacja Stałych tekstów dodatkowych dokumentów.\n",
                          "W takim przypadku parametr \"Teksty dodatkowe\" można ustawiać tylko w centrali."}),
                  "UWAGA!");
      DropPos = Polecenia.StaleTekstyDokParamZCentrali;
    }
  }
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}
