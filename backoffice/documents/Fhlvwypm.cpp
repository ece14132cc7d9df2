/*
 * Lists the lots of one product and lets the user browse them or pick one. THLVListaPrtMag builds
 * SQL for PrtMag from its filter fields and reads every row into a cached query. It can drop rows
 * whose id is in Wybrane and sorts in memory by a column number from 1 to 13. Its getters move the
 * query to a row and return a default when the row is out of range. TFmHLVWybPrtMag shows such a
 * list in a grid that pulls text and images row by row, and its filter controls write into the
 * list and call OdswiezListePartii, which rereads the list and reselects the lot that was selected
 * before.
 */
#include "backoffice/documents/Fhlvwypm.h"

#include <algorithm>

#include "backoffice/db/Fhlvdbdg.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Fhlv1pm.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Msection.h"
#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/controls/Umheader.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "library/data/Updquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Line break placed between the parts of the SQL text.
const std::string CRLF = "\r\n";
// Settings key under which PokazListe loads and saves the window's layout.
const char* const KluczListy = "Okna\\ListaPartiiMag";
// Every row shows ObrazPartii; rows with status 0 also get ObrazUsuniety as their mask.
constexpr int ObrazPartii = 32, ObrazUsuniety = 0;

// Indexes into FPola and OpisyPol; the order must match the order of OpisyPol.
enum : int { pPMId, pMagId, pMagazyn, pStatus, pData, pKolejnyWDniu, pNrPozycji, pKontrId, pNrDostawy, pNrPartii,
             pDataWazn, pCenaZak, pStawka, pDostarczono, pPozostalo, pZmiana };

struct TOpisPola {
  const char* Nazwa;
  TMFieldType Typ;
};
// Fields that Odczytaj creates in enum order; Magazyn matches the alias of the subquery in
// TekstSQL.
const TOpisPola OpisyPol[16] = {
    {"PMId", mftInteger},      {"MagId", mftInteger},      {"Magazyn", mftString},     {"Status", mftInteger},
    {"Data", mftDateTime},     {"KolejnyWDniu", mftInteger}, {"NrPozycji", mftInteger}, {"KontrId", mftInteger},
    {"NrDostawy", mftString},  {"NrPartii", mftString},    {"DataWazn", mftDateTime},  {"CenaZak", mftExtended},
    {"Stawka", mftInteger},    {"Dostarczono", mftExtended}, {"Pozostalo", mftExtended}, {"Zmiana", mftDateTime}};

// Three-way comparison using only operator<: Porownaj(3, 5) is -1 and Porownaj(5, 5) is 0.
template <class T>
int Porownaj(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Dates below 0.1, including the 0 default passed to AsDateTimeOr, print as an empty string.
std::string DataNaTekst(TDateTime d, TdtFormat format) { return d < 0.1 ? "" : TdtTools(d).ToString(format); }

}  // namespace

THLVListaPrtMag::THLVListaPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId)
    : Wykazy(wykazy), TowId(towId), FZapytanie(std::make_unique<TKMQuery>(nullptr)) {
  Wykazy->BazaDanych->PowiazQuery(FZapytanie.get());
  FZapytanie->SetCachedUpdates(true);
  FZapytanie->OnCacheCurrentValue = [this](TMCustomDataSet* Z) { ZapamietajWartosc(Z); };
  // ZapamietajWartosc stores the key of one row and this callback compares the current row with
  // it, turning -1, 0 or 1 into the dataset's result enum.
  FZapytanie->OnCompareCurrentValue = [this](TMCustomDataSet*, TMDSCompareResult& W) {
    const int R = PorownajKlucz();
    W = R < 0 ? mdscrLess : (R == 0 ? mdscrEqual : mdscrGreater);
  };
}

THLVListaPrtMag::~THLVListaPrtMag() = default;

std::string THLVListaPrtMag::TekstSQL(THLVRodzajBazyDanych rodzaj) const {
  // Only MSSQL Server and Sybase ASA get "top 1 " in the store-name subquery; other databases get
  // the plain subquery.
  const std::string Top = rodzaj == rbdMSSQLServer || rodzaj == rbdSybaseASAny ? "top 1 " : "";
  std::string S = "/* odczyt listy partii towaru */" + CRLF + "select *," + CRLF + " (select " + Top +
                  "Nazwa from Magazyn where MagId = PrtMag.MagId) as Magazyn" + CRLF + "from PrtMag" + CRLF +
                  "where TowId = " + IntToStr(TowId) + CRLF;
  // FiltrStatusu 0 keeps rows with a nonzero status and Pozostalo above zero. Filter 1 keeps those
  // with Pozostalo not zero, negative included. Filter 2 keeps any nonzero status, filter 3 only
  // status 0, and any higher value adds no status condition.
  switch (FiltrStatusu) {
    case 0:
      S += "and   Status <> 0" + CRLF + "and   Pozostalo > 0.0" + CRLF;
      break;
    case 1:
      S += "and   Status <> 0" + CRLF + "and   Pozostalo <> 0.0" + CRLF;
      break;
    case 2:
      S += "and   Status <> 0" + CRLF;
      break;
    case 3:
      S += "and   Status = 0" + CRLF;
      break;
    default:
      break;
  }
  // A negative FiltrMagId means every store; TowId 12 with status filter 3 and store 2 gives TowId
  // = 12, Status = 0 and MagId = 2. The lot number is trimmed and quoted with ToDBField, and an
  // empty one adds nothing.
  if (FiltrMagId >= 0) S += "and   MagId = " + IntToStr(FiltrMagId) + CRLF;
  const std::string Nr = Trim(FiltrNrPartii);
  if (!Nr.empty()) S += "and   NrPartii = " + TxTools(Nr).ToDBField() + CRLF;
  return S + "order by TowId, PMId";
}

void THLVListaPrtMag::Odczytaj(uint8_t kolumna, bool rosnaco) {
  TKMQuery& Q = *FZapytanie;
  Q.Close();
  Q.SetOpenEmpty(false);
  // The sixteen fields are created only while FPola[0] is null, so later reads reuse them.
  if (!FPola[0])
    for (int I = 0; I < 16; ++I) {
      TMField* F = Q.Fields()->Add();
      F->SetName(OpisyPol[I].Nazwa);
      F->SetType(OpisyPol[I].Typ);
      FPola[I] = F;
    }
  UstawTekstSQL(&Q, TekstSQL(Wykazy->BazaDanych->GetRodzajBazyDanych()));
  Q.Open();
  Q.FetchAll();
  if (UkryjWybrane && Wybrane)
    // Only the rows in memory go; the lots stay in the database.
    for (int I = 0; I < Q.GetCount();) {
      Q.SetPosition(I);
      if (Wybrane->Contains(AsIntegerOr(FPola[pPMId], -1)))
        Q.Delete();
      else
        ++I;
    }
  Sortuj(kolumna, rosnaco);
}

void THLVListaPrtMag::Sortuj(uint8_t kolumna, bool rosnaco) {
  // Column 0 keeps the previous order. Any other number is stored for the callbacks, and the rows
  // are sorted at once if the query is open.
  if (kolumna == 0) return;
  FKolumnaSortowania = kolumna;
  FSortowanieRosnace = rosnaco;
  if (FZapytanie->Active()) FZapytanie->QuickSort();
}

// Zero while the query is closed, so the getters return their defaults before the first read.
int THLVListaPrtMag::LiczbaPartii() { return FZapytanie->Active() ? FZapytanie->GetCount() : 0; }

// Moves the query's current row, which every getter and both sort callbacks read through FPola.
bool THLVListaPrtMag::NaWierszu(int wiersz) {
  if (wiersz < 0 || wiersz >= LiczbaPartii()) return false;
  FZapytanie->SetPosition(wiersz);
  return true;
}

void THLVListaPrtMag::ZapamietajWartosc(TMCustomDataSet*) {
  // Each sort column stores only the key it compares, and column 5 stores both the date and the
  // sequence within the day. PMId and MagId are stored for every column because PorownajKlucz
  // breaks ties with them.
  switch (FKolumnaSortowania) {
    case 2: FKluczInt = AsIntegerOr(FPola[pMagId], -1); break;
    case 3: FKluczTekst = Trim(FPola[pMagazyn]->GetAsString()); break;
    case 4: FKluczInt = FPola[pStatus]->GetAsInteger(); break;
    case 5:
      FKluczData = AsDateTimeOr(FPola[pData], 0);
      FKluczInt = AsIntegerOr(FPola[pKolejnyWDniu], -1);
      break;
    case 6: FKluczTekst = Trim(FPola[pNrDostawy]->GetAsString()); break;
    case 7: FKluczTekst = Trim(FPola[pNrPartii]->GetAsString()); break;
    case 8: FKluczData = AsDateTimeOr(FPola[pDataWazn], 0); break;
    case 9: FKluczLiczba = FPola[pCenaZak]->GetAsExtended(); break;
    case 10: FKluczInt = FPola[pStawka]->GetAsInteger(); break;
    case 11: FKluczLiczba = FPola[pDostarczono]->GetAsExtended(); break;
    case 12: FKluczLiczba = FPola[pPozostalo]->GetAsExtended(); break;
    case 13: FKluczData = AsDateTimeOr(FPola[pZmiana], 0); break;
    default: break;
  }
  FKluczPMId = AsIntegerOr(FPola[pPMId], -1);
  FKluczMagId = AsIntegerOr(FPola[pMagId], -1);
}

// Below 0: the current row comes before the kept one in the sort order.
int THLVListaPrtMag::PorownajKlucz() {
  // A tie falls back to PMId, then MagId, and the result is cut to -1, 0 or 1 before a descending
  // sort negates it; column 9 with equal prices and PMIds 3 and 7 gives -1, or 1 when descending.
  int R = 0;
  switch (FKolumnaSortowania) {
    case 2: R = Porownaj(AsIntegerOr(FPola[pMagId], -1), FKluczInt); break;
    case 3: R = AnsiCompareText(Trim(FPola[pMagazyn]->GetAsString()), FKluczTekst); break;
    case 4: R = Porownaj(FPola[pStatus]->GetAsInteger(), FKluczInt); break;
    case 5:
      R = TdtTools(AsDateTimeOr(FPola[pData], 0)).DateCompare(FKluczData);
      if (R == 0) R = Porownaj(AsIntegerOr(FPola[pKolejnyWDniu], -1), FKluczInt);
      break;
    case 6: R = AnsiCompareText(Trim(FPola[pNrDostawy]->GetAsString()), FKluczTekst); break;
    case 7: R = AnsiCompareText(Trim(FPola[pNrPartii]->GetAsString()), FKluczTekst); break;
    case 8: R = TdtTools(AsDateTimeOr(FPola[pDataWazn], 0)).DateCompare(FKluczData); break;
    case 9: R = Porownaj(FPola[pCenaZak]->GetAsExtended(), FKluczLiczba); break;
    case 10: R = Porownaj(FPola[pStawka]->GetAsInteger(), FKluczInt); break;
    case 11: R = Porownaj(FPola[pDostarczono]->GetAsExtended(), FKluczLiczba); break;
    case 12: R = Porownaj(FPola[pPozostalo]->GetAsExtended(), FKluczLiczba); break;
    case 13: {
      const TDateTime Z = AsDateTimeOr(FPola[pZmiana], 0);
      // When DateCompare finds the values equal, the full date-time values are compared as well.
      R = TdtTools(Z).DateCompare(FKluczData);
      if (R == 0) R = Porownaj(Z, FKluczData);
      break;
    }
    // Column 1 and unknown columns order by PMId alone.
    default: R = Porownaj(AsIntegerOr(FPola[pPMId], -1), FKluczPMId); break;
  }
  if (R == 0) R = Porownaj(AsIntegerOr(FPola[pPMId], -1), FKluczPMId);
  if (R == 0) R = Porownaj(AsIntegerOr(FPola[pMagId], -1), FKluczMagId);
  R = R < 0 ? -1 : (R > 0 ? 1 : 0);
  return FSortowanieRosnace ? R : -R;
}

// For a row out of range, each getter returns a default: -1 for ids and the VAT rate, an empty
// string for text, and 0 for status, dates and amounts.
int32_t THLVListaPrtMag::GetPMId(int wiersz) { return NaWierszu(wiersz) ? AsIntegerOr(FPola[pPMId], -1) : -1; }
int32_t THLVListaPrtMag::GetMagId(int wiersz) { return NaWierszu(wiersz) ? AsIntegerOr(FPola[pMagId], -1) : -1; }
std::string THLVListaPrtMag::GetMagazyn(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pMagazyn]->GetAsString() : "";
}
uint8_t THLVListaPrtMag::GetStatus(int wiersz) {
  return NaWierszu(wiersz) ? static_cast<uint8_t>(FPola[pStatus]->GetAsInteger()) : 0;
}
TDateTime THLVListaPrtMag::GetData(int wiersz) { return NaWierszu(wiersz) ? AsDateTimeOr(FPola[pData], 0) : 0.0; }
std::string THLVListaPrtMag::GetNrDostawy(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pNrDostawy]->GetAsString() : "";
}
std::string THLVListaPrtMag::GetNrPartii(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pNrPartii]->GetAsString() : "";
}
TDateTime THLVListaPrtMag::GetDataWazn(int wiersz) {
  return NaWierszu(wiersz) ? AsDateTimeOr(FPola[pDataWazn], 0) : 0.0;
}
long double THLVListaPrtMag::GetCenaZak(int wiersz) { return NaWierszu(wiersz) ? CenaZPola(FPola[pCenaZak]) : 0; }
int16_t THLVListaPrtMag::GetStawka(int wiersz) { return NaWierszu(wiersz) ? StawkaVatZPola(FPola[pStawka]) : -1; }
long double THLVListaPrtMag::GetDostarczono(int wiersz) {
  return NaWierszu(wiersz) ? IloscZPola(FPola[pDostarczono], false) : 0;
}
long double THLVListaPrtMag::GetPozostalo(int wiersz) {
  return NaWierszu(wiersz) ? IloscZPola(FPola[pPozostalo], true) : 0;
}
TDateTime THLVListaPrtMag::GetZmiana(int wiersz) { return NaWierszu(wiersz) ? AsDateTimeOr(FPola[pZmiana], 0) : 0.0; }

// Uses the same column numbers as the sort; column 1 joins product and lot ids, e.g. "12/305", and
// a row out of range gives "12/-1".
std::string THLVListaPrtMag::TekstKolumny(uint8_t kolumna, int wiersz) {
  switch (kolumna) {
    case 1: return IntToStr(TowId) + "/" + IntToStr(GetPMId(wiersz));
    case 2: return IntToStr(GetMagId(wiersz));
    case 3: return GetMagazyn(wiersz);
    case 4: return NazwaStatusuPrtMag(GetStatus(wiersz), false);
    case 5: return DataNaTekst(GetData(wiersz), fmt4YDate);
    case 6: return GetNrDostawy(wiersz);
    case 7: return GetNrPartii(wiersz);
    case 8: return DataNaTekst(GetDataWazn(wiersz), fmt4YDate);
    case 9: return CenaNaTekst(true, GetCenaZak(wiersz));
    case 10: return StawkaVatNaTekst(GetStawka(wiersz), true);
    case 11: return IloscNaTekst(1, false, GetDostarczono(wiersz));
    case 12: return IloscNaTekst(1, false, GetPozostalo(wiersz));
    case 13: return DataNaTekst(GetZmiana(wiersz), fmt4YDateTime);
    default: return "";
  }
}

// Opens the window in browse mode, and ScopeExit saves its settings on every exit from here, also
// when ShowModal throws. A negative pmId keeps the grid's starting row.
void THLVListaPrtMag::PokazListe(int32_t pmId) {
  std::unique_ptr<TFmHLVWybPrtMag> Okno(new TFmHLVWybPrtMag(nullptr, this, false));
  auto Sprzatanie = ScopeExit([&] { Okno->ZapiszUstawienia(KluczListy, nullptr); });
  Okno->WczytajUstawienia(KluczListy, nullptr);
  Okno->DaneDoKontrolek();
  OdswiezListePartii(Okno.get(), pmId);
  Okno->ShowModal();
}

// ================================================================ window

TFmHLVWybPrtMag::TFmHLVWybPrtMag(TComponent* owner, THLVListaPrtMag* lista, bool trybWyboru)
    : TFmHLVWDDlgBase(owner), Lista(lista), TrybWyboru(trybWyboru) {
  SetName("FmHLVWybPrtMag");
  SetCaption(trybWyboru ? "Wybierz partię towaru" : "Partie towaru");
  SetBorderIcons(biSystemMenu | biMaximize);
  SetBounds(0, 0, 980, 404);
  Constraints()->SetMinWidth(640);
  Constraints()->SetMinHeight(240);
  DodajPrzycisk(StatBar, "OK", "OK", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Anuluj", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "Szczegoly", "Szczegoly", ShortCut(VK_F7, TShiftState()));
  DodajPrzycisk(StatBar, "Nowa", "Nowa", ShortCut('N', TShiftState() << ssCtrl), false);
  DodajPrzycisk(StatBar, "Wybor", "Wybor", ShortCut('W', TShiftState() << ssCtrl), false);
  DodajPrzycisk(StatBar, "FiltrMagazyn", "FiltrMagazyn", ShortCut(VK_F5, TShiftState()), false);
  DodajPrzycisk(StatBar, "FiltrStatusy", "FiltrStatusy", ShortCut(VK_F6, TShiftState()), false);
  DodajPrzycisk(StatBar, "UkryjWybrane", "UkryjWybrane", ShortCut(VK_F9, TShiftState()), false);
  DodajPrzycisk(StatBar, "Odswiez", "Odśwież", ShortCut(VK_F8, TShiftState()));
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  const TFontStyles Gruba = TFontStyles() << fsBold;

  PanFiltry = UtworzKontrolke<TPanel>(this, "PanFiltry", 0, 0, 980, 85);
  PanFiltry->SetAlign(alTop);
  PanFiltry->SetCaption("");
  UtworzEtykiete(PanFiltry, "LblTowNazwa", "Towar:", 38, 10);
  EdTowNazwa = UtworzKontrolke<TEdit>(PanFiltry, "EdTowNazwa", 130, 6, 842, 21);
  EdTowNazwa->SetAnchors(TAnchors(akLeft | akTop | akRight));
  EdTowNazwa->SetReadOnly(true);
  EdTowNazwa->SetColor(clInfoBk);
  EdTowNazwa->SetTabStop(false);
  auto Combo = [&](const char* Nazwa, int T) {
    auto* C = UtworzKontrolke<THLVComboBox>(PanFiltry, Nazwa, 130, T, 250, 21);
    C->SetStyle(csDropDownList);
    C->OnExit = Zmiana;
    C->OnCloseUp = Zmiana;
    return C;
  };
  LblFiltrMagazyn1 = UtworzEtykiete(PanFiltry, "LblFiltrMagazyn1", "F5", 8, 34, clWindowText, Gruba);
  LblFiltrMagazyn2 = UtworzEtykiete(PanFiltry, "LblFiltrMagazyn2", "Magazyn:", 38, 34);
  CbFiltrMagazyn = Combo("CbFiltrMagazyn", 30);
  LblFiltrStatusy1 = UtworzEtykiete(PanFiltry, "LblFiltrStatusy1", "F6", 8, 58, clWindowText, Gruba);
  LblFiltrStatusy2 = UtworzEtykiete(PanFiltry, "LblFiltrStatusy2", "Status partii:", 38, 58);
  CbFiltrStatusy = Combo("CbFiltrStatusy", 54);
  LblUkryjWybrane = UtworzEtykiete(PanFiltry, "LblUkryjWybrane", "F9", 400, 58, clWindowText, Gruba);
  CbUkryjWybrane = UtworzKontrolke<TCheckBox>(PanFiltry, "CbUkryjWybrane", 424, 56, 280, 21);
  CbUkryjWybrane->SetCaption("Ukryj partie już powiązane z tą pozycją");
  CbUkryjWybrane->Alignment = taLeftJustify;
  CbUkryjWybrane->OnClick = Zmiana;

  PanWybor = UtworzKontrolke<TPanel>(this, "PanWybor", 0, 85, 980, 280);
  PanWybor->SetAlign(alClient);
  PanWybor->SetCaption("");
  PanWybor->SetBevelOuter(bvLowered);
  HdWybor = new TMHeader(this);
  HdWybor->SetName("HdWybor");
  HdWybor->SetParent(PanWybor);
  HdWybor->SetAlign(alTop);
  HdWybor->SetFloatingTitles(true);
  HdWybor->SetLastSectionAdjust(false);
  struct TSekcja {
    const char* Nazwa;
    const char* Tytul;
    int Szerokosc;
    TMAlignment Wyrownanie;
  };
  // GrWyborGetText passes these section names to NumerKolumnyPrtMag to get the column number for
  // TekstKolumny.
  const TSekcja Sekcje[] = {{"PMId", "Id partii", 90, maRightBottom},     {"Magazyn", "Magazyn", 120, maLeftTop},
                            {"NrPartii", "Nr partii", 100, maLeftTop},    {"DataWazn", "Data ważności", 90, maLeftTop},
                            {"Data", "Data dostawy", 90, maLeftTop},      {"NrDost", "Nr dostawy", 100, maLeftTop},
                            {"CenaZak", "Cena zak.", 70, maRightBottom},  {"Stawka", "Stawka VAT", 80, maLeftTop},
                            {"Dostarczono", "Dostarczono", 90, maRightBottom}, {"Pozostalo", "Pozostało", 70, maRightBottom}};
  for (const TSekcja& K : Sekcje) {
    TMSection* S = HdWybor->Sections()->Add();
    S->SetName(K.Nazwa);
    S->SetTitle(K.Tytul);
    S->SetSize(K.Szerokosc);
    S->SetAlignment(K.Wyrownanie);
    S->SetTitleAlignment(maCenter);
  }
  GrWybor = new TMTextGrid(this);
  GrWybor->SetName("GrWybor");
  GrWybor->SetParent(PanWybor);
  GrWybor->SetAlign(alClient);
  GrWybor->SetMode(mgmStatic);
  GrWybor->SetStyle(mgsRowSelect);
  GrWybor->SetHeader(HdWybor);
  GrWybor->SetTabStop(true);
  GrWybor->OnGetText = [this](TObject* S, int C, int R, std::string& T) { GrWyborGetText(S, C, R, T); };
  GrWybor->OnGetImages = [this](TObject* S, int R, int& SP, int& SM, int& P, int& M, bool H) {
    GrWyborGetImages(S, R, SP, SM, P, M, H);
  };
  GrWybor->OnCellClick = [this](TObject* S, int C, int R, int X, int Y, TMouseButton B, TShiftState Sh) {
    GrWyborCellClick(S, C, R, X, Y, B, Sh);
  };
  GrWybor->OnSelectCell = [this](TObject* S) { GrWyborSelectCell(S); };
  HdWybor->SetFocusControl(GrWybor);
  // Activation runs the same handler as a cell selection, so OdswiezStan also runs when the window
  // is activated.
  OnActivate = [this](TObject* S) { GrWyborSelectCell(S); };
  SetActiveControl(GrWybor);
}

// Magazyny was released from its unique_ptr in WypelnijMagazyny, so the window deletes it here.
TFmHLVWybPrtMag::~TFmHLVWybPrtMag() { delete Magazyny; }

int TFmHLVWybPrtMag::WierszGrida() {
  const int Liczba = Lista->LiczbaPartii();
  // The selected row clamped into the list, e.g. SelRow 9 with 4 lots gives 3; -1 when the list is
  // empty.
  return Liczba == 0 ? -1 : std::clamp(GrWybor->SelRow(), 0, Liczba - 1);
}

bool TFmHLVWybPrtMag::PobierzWybranaPartie(int32_t& pmId) {
  const int W = WierszGrida();
  if (W < 0) return false;
  pmId = Lista->GetPMId(W);
  return true;
}

void OdswiezListePartii(TFmHLVWybPrtMag* okno, int32_t pmId) {
  THLVListaPrtMag* L = okno->Lista;
  int Wiersz = -1;
  // The selected row and its lot id are taken before Odczytaj, which rereads and sorts by column 5
  // ascending. A negative pmId means the selected lot should stay selected.
  if (L->LiczbaPartii() > 0) {
    Wiersz = std::clamp(okno->GrWybor->SelRow(), 0, L->LiczbaPartii() - 1);
    if (pmId < 0) pmId = L->GetPMId(Wiersz);
  }
  L->Odczytaj(5, true);
  const int Liczba = L->LiczbaPartii();
  // If the old index no longer holds the lot, it is searched by id, and if it is gone the old
  // index is clamped. Lot 55 at row 7 of 10, reread down to 4 rows, is selected at its new index
  // or, if missing, at row 3. An empty list selects nothing.
  if (!(Wiersz >= 0 && Wiersz < Liczba && L->GetPMId(Wiersz) == pmId) && pmId >= 0)
    for (int I = 0; I < Liczba; ++I)
      if (L->GetPMId(I) == pmId) {
        Wiersz = I;
        break;
      }
  if (Wiersz < 0) Wiersz = 0;
  if (Wiersz >= Liczba) Wiersz = Liczba - 1;
  okno->GrWybor->SetRows(Liczba);
  okno->GrWybor->Invalidate();
  if (Wiersz >= 0) okno->GrWybor->SetSelRow(Wiersz);
  okno->AktywujKontrolke(okno->GrWybor);
}

void TFmHLVWybPrtMag::WypelnijMagazyny() {
  // Created the first time only and limited to the user's stores sorted by name. Item 0 is
  // "<wszystkie>", so the store at position P is item P + 1.
  if (!Magazyny) Magazyny = TDmHLVWDBase::Utworz<TDmHLVListaMagazynow>(false, Lista->Wykazy).release();
  Magazyny->TylkoMagazynyUzytkownika = true;
  Magazyny->SetPoleSortowania("Nazwa");
  Magazyny->SetSortowanieRosnace(true);
  Magazyny->Odswiez();
  CbFiltrMagazyn->Items()->Clear();
  CbFiltrMagazyn->Items()->Add("<wszystkie>");
  for (int I = 0; I < Magazyny->GetLiczbaElementow(); ++I) {
    Magazyny->SetPozycja(I);
    CbFiltrMagazyn->Items()->Add(Magazyny->GetOpisBiezacego());
  }
}

void TFmHLVWybPrtMag::WykonajDlaWiersza(int wiersz, bool szczegoly) {
  if (wiersz < 0 || wiersz >= Lista->LiczbaPartii()) return;
  GrWybor->SetSelRow(wiersz);
  // Browse mode or Ctrl opens details; selection mode confirms with OK. Rows out of range are
  // ignored.
  if (TMStatusButton* B = StatBar->FindButton(szczegoly || !TrybWyboru ? "Szczegoly" : "OK")) B->DoClick();
}

void TFmHLVWybPrtMag::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == EdTowNazwa) {
    std::string Nazwa;
    // A name that cannot be read leaves the field empty; the window still works.
    try {
      THLVBuforTowarow* Bufor = Lista->Wykazy->BuforTowarow;
      {
        // The inner block ends the buffer lock before the name is put into the edit.
        THLVBlokadaBufora Blokada = Bufor->ZablokujNaTowarze(Lista->TowId);
        Nazwa = Bufor->Towary()->FieldByName("Nazwa")->GetAsString();
      }
    } catch (const std::exception&) {
      Nazwa.clear();
    }
    EdTowNazwa->SetText(Nazwa);
  } else if (Kontrolka == CbFiltrMagazyn) {
    if (!Magazyny) WypelnijMagazyny();
    // The store controls are enabled only when the list allows changing the store filter.
    for (TControl* K : {static_cast<TControl*>(CbFiltrMagazyn), static_cast<TControl*>(LblFiltrMagazyn1),
                        static_cast<TControl*>(LblFiltrMagazyn2)})
      K->SetEnabled(Lista->ZmianaMagazynuDozwolona);
    CbFiltrMagazyn->SetTabStop(false);
    int Poz = 0;
    // With no store filter, or a store not among those listed, item 0 is shown.
    if (Lista->FiltrMagId >= 0 && Magazyny->UstawSieNaElemencie(Lista->FiltrMagId, -1))
      Poz = 1 + Magazyny->GetPozycja();
    CbFiltrMagazyn->SetItemIndex(Poz);
  } else if (Kontrolka == CbFiltrStatusy) {
    for (TControl* K : {static_cast<TControl*>(CbFiltrStatusy), static_cast<TControl*>(LblFiltrStatusy1),
                        static_cast<TControl*>(LblFiltrStatusy2)})
      K->SetEnabled(Lista->ZmianaStatusuDozwolona);
    CbFiltrStatusy->SetTabStop(false);
    if (!StatusyWypelnione) {
      CbFiltrStatusy->Items()->Clear();
      // The five status names are added once; a FiltrStatusu above 4 shows no item.
      for (int F = 0; F <= 4; ++F) CbFiltrStatusy->Items()->Add(NazwaFiltruPrtMag(F));
      StatusyWypelnione = true;
    }
    CbFiltrStatusy->SetItemIndex(Lista->FiltrStatusu <= 4 ? Lista->FiltrStatusu : -1);
  } else if (Kontrolka == CbUkryjWybrane) {
    CbUkryjWybrane->SetTabStop(false);
    CbUkryjWybrane->SetChecked(Lista->UkryjWybrane);
    // The hide option and its shortcut label are shown only when a Wybrane set exists.
    CbUkryjWybrane->SetVisible(Lista->Wybrane != nullptr);
    LblUkryjWybrane->SetVisible(Lista->Wybrane != nullptr);
  } else if (Kontrolka == GrWybor) {
    GrWybor->SetImages(Lista->Wykazy->ImLWykazy);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

void TFmHLVWybPrtMag::KontrolkaDoDanych(TWinControl* Kontrolka) {
  // Each filter applies only while the list allows changing it. An unchanged value just refocuses
  // the grid; a new one is stored and the list reread with -1, keeping the selected lot where it
  // survives.
  if (Kontrolka == CbFiltrStatusy && Lista->ZmianaStatusuDozwolona) {
    const int I = CbFiltrStatusy->ItemIndex();
    const uint8_t Nowy = I >= 0 && I <= 4 ? static_cast<uint8_t>(I) : Lista->FiltrStatusu;
    if (Nowy == Lista->FiltrStatusu) {
      AktywujKontrolke(GrWybor);
    } else {
      Lista->FiltrStatusu = Nowy;
      OdswiezListePartii(this, -1);
    }
  } else if (Kontrolka == CbFiltrMagazyn && Lista->ZmianaMagazynuDozwolona) {
    // Item 0 or an invalid index gives -1, which removes the store filter; item 3 selects the
    // store at position 2.
    const int Poz = CbFiltrMagazyn->ItemIndex() - 1;
    int32_t Nowy = -1;
    if (Magazyny && Poz >= 0 && Poz < Magazyny->GetLiczbaElementow()) {
      Magazyny->SetPozycja(Poz);
      Nowy = Magazyny->GetBiezaceId();
    }
    if (Nowy == Lista->FiltrMagId) {
      AktywujKontrolke(GrWybor);
    } else {
      Lista->FiltrMagId = Nowy;
      OdswiezListePartii(this, -1);
    }
  } else if (Kontrolka == CbUkryjWybrane && Lista->Wybrane) {
    if (CbUkryjWybrane->Checked() == Lista->UkryjWybrane) {
      AktywujKontrolke(GrWybor);
    } else {
      Lista->UkryjWybrane = CbUkryjWybrane->Checked();
      OdswiezListePartii(this, -1);
    }
  }
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVWybPrtMag::ObsluzEnter(TWinControl* Kontrolka, bool& Dalej, bool CtrlEnter) {
  if (Kontrolka == GrWybor) {
    // Enter on the grid clears Dalej and acts on the selected row; Ctrl+Enter opens details.
    Dalej = false;
    GrWybor->HideEditorNoMove();
    WykonajDlaWiersza(GrWybor->SelRow(), CtrlEnter);
    return;
  }
  TFmHLVWDDlgBase::ObsluzEnter(Kontrolka, Dalej, CtrlEnter);
}

void TFmHLVWybPrtMag::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // In selection mode Enter belongs to OK, which needs a selected lot. In browse mode OK is
  // hidden, Enter belongs to Szczegoly and Anuluj reads Powrót.
  int32_t PMId = -1;
  const bool JestPartia = PobierzWybranaPartie(PMId);
  if (TMStatusButton* B = Pasek->FindButton("Szczegoly")) {
    B->SetEnabled(JestPartia);
    B->SetShortCutText(TrybWyboru ? "" : ShortCutToText(B->ShortCut()) + ", Enter");
  }
  if (TMStatusButton* B = Pasek->FindButton("OK")) {
    B->SetEnabled(!TrybWyboru || JestPartia);
    B->SetVisible(TrybWyboru);
    B->SetShortCutText(TrybWyboru ? ShortCutToText(B->ShortCut()) + ", Enter" : "");
  }
  if (TMStatusButton* B = Pasek->FindButton("Anuluj")) B->SetText(TrybWyboru ? "BezWyboru" : "Powrót");
  if (TMStatusButton* B = Pasek->FindButton("FiltrMagazyn")) B->SetEnabled(Lista->ZmianaMagazynuDozwolona);
  if (TMStatusButton* B = Pasek->FindButton("FiltrStatusy")) B->SetEnabled(Lista->ZmianaStatusuDozwolona);
  if (TMStatusButton* B = Pasek->FindButton("UkryjWybrane")) B->SetEnabled(Lista->Wybrane != nullptr);
  TFmHLVWDDlgBase::UstawPrzyciski(Pasek);
}

bool TFmHLVWybPrtMag::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  int32_t PMId = -1;
  if (Przycisk->HasName("OK")) {
    // In selection mode OK fails without a selected lot; in browse mode it closes with mrOk.
    if (!Dozwolony || (TrybWyboru && !PobierzWybranaPartie(PMId))) return false;
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("Szczegoly")) {
    if (!Dozwolony || !PobierzWybranaPartie(PMId)) return false;
    // The list is reread only when EdytujPrtMag returns true.
    if (EdytujPrtMag(Lista->Wykazy, Lista->TowId, PMId, -1)) OdswiezListePartii(this, -1);
    return true;
  }
  if (Przycisk->HasName("Odswiez")) {
    if (!Dozwolony) return false;
    OdswiezListePartii(this, -1);
    return true;
  }
  if (Przycisk->HasName("FiltrStatusy")) {
    // The filter shortcuts open their combo only while the grid has focus and the filter may be
    // changed.
    if (!Dozwolony || AktywnaKontrolka() != GrWybor || !Lista->ZmianaStatusuDozwolona) return false;
    AktywujKontrolke(CbFiltrStatusy);
    CbFiltrStatusy->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("FiltrMagazyn")) {
    if (!Dozwolony || AktywnaKontrolka() != GrWybor || !Lista->ZmianaMagazynuDozwolona) return false;
    AktywujKontrolke(CbFiltrMagazyn);
    CbFiltrMagazyn->SetDroppedDown(true);
    return true;
  }
  if (Przycisk->HasName("UkryjWybrane")) {
    if (!Dozwolony || !Lista->Wybrane) return false;
    // F9 flips the check box and applies it at once, which rereads the list.
    CbUkryjWybrane->SetChecked(!CbUkryjWybrane->Checked());
    KontrolkaDoDanych(CbUkryjWybrane);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVWybPrtMag::GrWyborSelectCell(TObject*) { OdswiezStan(); }

void TFmHLVWybPrtMag::GrWyborGetText(TObject*, int ACol, int ARow, std::string& Txt) {
  Txt.clear();
  if (ARow < 0 || ARow >= Lista->LiczbaPartii() || ACol < 0 || ACol >= HdWybor->GetActiveSectionCount()) return;
  // The grid column leads through the active section's name to the list's column number, so the
  // text follows the section shown there.
  Txt = Lista->TekstKolumny(static_cast<uint8_t>(NumerKolumnyPrtMag(HdWybor->GetActiveSections(ACol)->Name())),
                            ARow);
}

void TFmHLVWybPrtMag::GrWyborGetImages(TObject*, int ARow, int& StatPic, int& StatMask, int& Pic, int& Mask, bool) {
  // All four outputs start at -1; a row in range gets ObrazPartii, plus mask ObrazUsuniety when
  // its status is 0.
  StatPic = StatMask = Pic = Mask = -1;
  if (ARow < 0 || ARow >= Lista->LiczbaPartii()) return;
  Pic = ObrazPartii;
  if (Lista->GetStatus(ARow) == 0) Mask = ObrazUsuniety;
}

void TFmHLVWybPrtMag::GrWyborCellClick(TObject*, int, int ARow, int, int, TMouseButton Button, TShiftState Shift) {
  // Only a left double click acts; Ctrl with it opens details.
  if (Button == mbLeft && Shift.Contains(ssDouble)) WykonajDlaWiersza(ARow, Shift.Contains(ssCtrl));
}
