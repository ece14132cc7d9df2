// Parameter editors that check a change of the devices', sales', cash
// report's and FIFO price tool's settings before they store it, and the
// one-time step that sets the price levels the FIFO price tool works with.
#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdpe.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvusur.h"
#include "library/controls/Cfgparam.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Messages.h"

using namespace hlvedytory;

namespace {

// True only when the parameter has a drop list and DropPos is one of its line indexes. With three
// lines, 0 to 2 pass, while -1 (typed text that matched no line) and 3 fail.
bool WLiscie(TMCfgParam* P, int DropPos) {
  return P->DropList() && DropPos >= 0 && DropPos < P->DropList()->Count();
}

}  // namespace

void TDmHLVWDWykazy::CfgUrzadzeniaParamsZKvTylkoSprawdzarkiSetText(TObject* Sender, const std::string&,
                                                                    int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  int Biezaca = P->GetAsInteger();
  if (!((DropPos == 0 && Biezaca == 1) || (DropPos == 1 && Biezaca == 0))) return;
  if (Pytanie(Polacz({"UWAGA !\r\n", "Zmiana sposobu komunikacji z urządzeniami w trakcie transmisji\r\n",
                      "może spowodować przerwanie wykonywanych operacji i zgłoszenie błędów.\r\n",
                      "Należy wyłączyć wcześniej Kolvane jeśli był uruchomiony\r\n",
                      "i ewentualnie włączyć ponownie po dokonaniu zmiany.\r\n",
                      "Zaleca się też ponowne uruchomienie programu Halvora 7 po zmianie parametru.\r\n",
                      "Czy zatwierdzić teraz nową wartość parametru ?"}),
              "Zmiana sposobu komunikacji z urządzeniami"))
    P->SetAsInteger(DropPos);
}

void TDmHLVWDWykazy::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineDecode(TObject* Sender, TMFieldType DataType,
                                                                         std::string& AString, int32_t& AInteger,
                                                                         double& AFloat, long double& AExtended,
                                                                         TDateTime& ADateTime) {
  // The default decoder fills every output first, and only the integer reading is then corrected.
  // A stored value that decodes below zero, say -3, reads as 0, so the text handler below does not
  // show a negative count.
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  if (DataType == mftInteger && AInteger < 0) AInteger = 0;
}

// The module does not know how many stations there are in all, so the text
// gives only those that communicate through files.
void TDmHLVWDWykazy::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineGetText(TObject* Sender, std::string& Text, bool) {
  // GetAsInteger goes through the decoder above, so the number shown is the one clamped at zero.
  Text = IntToStr(Parametr(Sender)->GetAsInteger()) + " przez pliki";
}

void TDmHLVWDWykazy::CfgUrzadzeniaParamsZKvLiczbaKasTorsk7OfflineBtnClick(TObject* Sender, bool& Down) {
  // The working-mode editor of the devices' service gets this module and the parameter, and
  // whatever it returns becomes Down.
  Down = HLVUsluga<THLVUslugiUrzadzen>().EdytujTrybPracyTorsk7(this, Parametr(Sender));
}

void TDmHLVWDWykazy::CfgSprzedazParamsZwParTylkoInfoDecode(TObject* Sender, TMFieldType DataType,
                                                            std::string& AString, int32_t& AInteger, double& AFloat,
                                                            long double& AExtended, TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  if (DataType == mftInteger && AInteger == 2) AInteger = 0;
}

void TDmHLVWDWykazy::CfgSprzedazParamsZwParTylkoInfoSetText(TObject* Sender, const std::string& Text, int DropPos) {
  if (DropPos == 2) {
    Ostrzezenie("Nie można ustawić opcji \"dokument przychodowy - uznane reklamacje\"\n"
                "Taki podtyp można wygenerować tylko z dokumentu reklamacji.",
                "UWAGA!");
    DropPos = 0;
  }
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

void TDmHLVWDWykazy::CfgVavaRareParamsRegulyRabatoweSetText(TObject* Sender, const std::string&, int DropPos) {
  if (DropPos == 0 || DropPos == 1) Parametr(Sender)->SetAsInteger(DropPos);
}

// Typed text comes without a line; it stands for the line it names, and
// text that names none changes nothing.
void TDmHLVWDWykazy::CfgInneParamsSposobLiczeniaRapKasowegoSetText(TObject* Sender, const std::string& Text,
                                                                    int DropPos) {
  TMCfgParam* P = Parametr(Sender);
  // Text typed without choosing a line is trimmed and looked up among the list's lines. No match
  // gives -1, which the next check rejects.
  if (DropPos < 0 && P->DropList()) DropPos = P->DropList()->IndexOf(Trim(Text));
  if (!WLiscie(P, DropPos)) return;
  // Every line but 1 is stored at once with no question.
  if (DropPos != 1) return P->SetAsInteger(DropPos);
  // The warning text depends on the application type the database reports. With no database object
  // the second text is used.
  std::string Tekst =
      BazaDanych && BazaDanych->GetTypAplikacji() == 5
          ? Polacz({"Dla działania tego trybu potrzebny jest moduł dodatkowy rozliczania kasjerów w programie "
                    "Halvora7 na sklepach.\n",
                    "Dodatkowo wymagana jest odpowiednia konfiguracja profili Rolziczenia zmian kasjerów w "
                    "Torsk7.\n\n",
                    "Na pewno zmienić ustawienie tego parametru?"})
          : Polacz({"Raport z takim ustawieniem będzie prawidłowo działał jedynie przy współpracy ze stanowiskami "
                    "Torsk 7.2 oraz vavarare.\n",
                    "Dla elektronicznych kas fiskalnych to nie będzie działać prawidłowo.\n\n",
                    "Na raporcie kasowym nie będą uwzględniane składniki:\n",
                    "doładowanie i rozładowanie karty oraz zerowanie stanu gotówki.\n\n",
                    "Koniecznym jest wykonywanie na bieżąco rozliczeń zmian kasjerów oraz wypełnianie na nich "
                    "kwot w kolumnie \"Zamknięcie\".\n",
                    "Pozycja Utarg na kasie jest bowiem brana z tych pól.\n\n",
                    "Czy jesteś pewien, że spełniasz powyższe?"});
  // Unlike Pytanie, this box preselects Yes.
  bool Tak = Application->MessageBox(Tekst, "Raport kasowy", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON1) == IDYES;
  P->SetAsInteger(Tak ? 1 : 0);
}

// ------------------------------------------------------- FIFO price tool

void TDmHLVWDWykazy::CfgInneParamsCenaFifoWCenieMagDecode(TObject* Sender, TMFieldType DataType,
                                                           std::string& AString, int32_t& AInteger, double& AFloat,
                                                           long double& AExtended, TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  if (DataType == mftInteger && CzyUpgrade117()) AInteger = 0;
}

void TDmHLVWDWykazy::CfgInneParamsCenaFifoWCenieMagSetText(TObject* Sender, const std::string& Text, int DropPos) {
  if (DropPos > 0 && CzyUpgrade117()) {
    Ostrzezenie("Gdy włączona praca z partiami towarów nie można używać rozliczania programem Merolt.exe.",
                "UWAGA!");
    DropPos = 0;
  }
  CfgParamsReadOnlyDropSetText(Sender, Text, DropPos);
}

// A one-time step guarded by a marker row in Konfig. When the marker is missing, the three
// price-level parameters of group Inne are set to '2' or created with that value, the marker is
// written and CfgInne is read again; when it exists nothing happens. WczytajWszystkieGrupy calls
// it whenever CenaFifoWCenieMag is 1 after loading.
void TDmHLVWDWykazy::UstawPoczatkowePoziomyCen() {
  auto Q = std::make_unique<TKMQuery>(nullptr);
  BazaDanych->PowiazQuery(Q.get());
  Q->SetForwardOnly(true);
  int Rodzaj = BazaDanych->GetRodzajBazyDanych();
  TStringList L;
  // Only database kinds 1 and 2 get the "top 1" limit. For the others every matching row may come
  // back, but only the first is looked at.
  L.Add(std::string("SELECT ") + (Rodzaj == 1 || Rodzaj == 2 ? "top 1 " : "") +
        " * FROM Konfig WHERE ParGrupa = 'Merolt' and ParNazwa = 'UstawionoPoziomyCen'");
  Q->SetSQL(&L);
  Q->Open();
  // The query is closed on every way out, including an exception from the statements below.
  auto Sprzatanie = ScopeExit([&] { Q->Close(); });
  Q->First();
  // Eof right after First means there is no marker row.
  if (Q->Eof()) {
    // UPDATE changes only rows that already exist; the loop below creates the others.
    BazaDanych->ExecSQL(
        "Update Konfig SET ParWartosc = '2' WHERE ParGrupa = 'Inne' AND ParNazwa in ('PoziomCenNaMWZak', "
        "'PoziomCenNaRecepturze', 'PoziomCenNaStracie')");
    // A level never saved has no row to update; without one it would stay
    // at its default while the marker says the levels were set.
    TMConfig Zapisane(nullptr);
    BazaDanych->WczytajKonfiguracje(&Zapisane, "Inne");
    for (const char* Poziom : {"PoziomCenNaMWZak", "PoziomCenNaRecepturze", "PoziomCenNaStracie"})
      if (!Zapisane.FindParam(Poziom))
        BazaDanych->ExecSQL(std::string("INSERT INTO Konfig (ParGrupa, ParNazwa, ParWartosc) VALUES ('Inne', '") +
                            Poziom + "', '2')");
    // The marker is written last, so a failure in an earlier statement leaves it missing and the
    // whole step runs again at the next load.
    BazaDanych->ExecSQL(
        "INSERT INTO Konfig (ParGrupa, ParNazwa, ParWartosc) VALUES ('Merolt', 'UstawionoPoziomyCen', '1')");
    // Reloading makes the in-memory group show the '2' values just written, because loading
    // changes only parameters that have a stored row.
    WczytajGrupeParametrow(CfgInne, "Inne");
  }
}
