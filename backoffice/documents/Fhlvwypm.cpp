#include "backoffice/documents/Fhlvwypm.h"

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string CRLF = "\r\n";

enum : int { pPMId, pMagId, pMagazyn, pStatus, pData, pKolejnyWDniu, pNrPozycji, pKontrId, pNrDostawy, pNrPartii,
             pDataWazn, pCenaZak, pStawka, pDostarczono, pPozostalo, pZmiana };

struct TOpisPola {
  const char* Nazwa;
  TMFieldType Typ;
};
const TOpisPola OpisyPol[16] = {
    {"PMId", mftInteger},      {"MagId", mftInteger},      {"Magazyn", mftString},     {"Status", mftInteger},
    {"Data", mftDateTime},     {"KolejnyWDniu", mftInteger}, {"NrPozycji", mftInteger}, {"KontrId", mftInteger},
    {"NrDostawy", mftString},  {"NrPartii", mftString},    {"DataWazn", mftDateTime},  {"CenaZak", mftExtended},
    {"Stawka", mftInteger},    {"Dostarczono", mftExtended}, {"Pozostalo", mftExtended}, {"Zmiana", mftDateTime}};

int32_t IntLubMinus1(TMField* pole) { return pole->GetIsNull() ? -1 : pole->GetAsInteger(); }
TDateTime DataLubZero(TMField* pole) { return pole->GetIsNull() ? 0.0 : pole->GetAsDateTime(); }

template <class T>
int Porownaj(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::string DataNaTekst(TDateTime d, TdtFormat format) { return d < 0.1 ? "" : TdtTools(d).ToString(format); }

}  // namespace

THLVListaPrtMag::THLVListaPrtMag(TDmHLVWDWykazy* wykazy, int32_t towId)
    : Wykazy(wykazy), TowId(towId), FZapytanie(std::make_unique<TKMQuery>(nullptr)) {
  Wykazy->BazaDanych->PowiazQuery(FZapytanie.get());
  FZapytanie->SetCachedUpdates(true);
  FZapytanie->OnCacheCurrentValue = [this](TMCustomDataSet* Z) { ZapamietajWartosc(Z); };
  FZapytanie->OnCompareCurrentValue = [this](TMCustomDataSet*, TMDSCompareResult& W) {
    const int R = PorownajKlucz();
    W = R < 0 ? mdscrLess : (R == 0 ? mdscrEqual : mdscrGreater);
  };
}

THLVListaPrtMag::~THLVListaPrtMag() = default;

std::string THLVListaPrtMag::TekstSQL(THLVRodzajBazyDanych rodzaj) const {
  const std::string Top = rodzaj == rbdMSSQLServer || rodzaj == rbdSybaseASAny ? "top 1 " : "";
  std::string S = "/* odczyt listy partii towaru */" + CRLF + "select *," + CRLF + " (select " + Top +
                  "Nazwa from Magazyn where MagId = PrtMag.MagId) as Magazyn" + CRLF + "from PrtMag" + CRLF +
                  "where TowId = " + IntToStr(TowId) + CRLF;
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
  if (FiltrMagId >= 0) S += "and   MagId = " + IntToStr(FiltrMagId) + CRLF;
  const std::string Nr = Trim(FiltrNrPartii);
  if (!Nr.empty()) S += "and   NrPartii = " + TxTools(Nr).ToDBField() + CRLF;
  return S + "order by TowId, PMId";
}

void THLVListaPrtMag::Odczytaj(uint8_t kolumna, bool rosnaco) {
  TKMQuery& Q = *FZapytanie;
  Q.Close();
  Q.SetOpenEmpty(false);
  if (!FPola[0])
    for (int I = 0; I < 16; ++I) {
      TMField* F = Q.Fields()->Add();
      F->SetName(OpisyPol[I].Nazwa);
      F->SetType(OpisyPol[I].Typ);
      FPola[I] = F;
    }
  UstawTekstSQL(&Q, TekstSQL(Wykazy->BazaDanych->RodzajBazyDanych));
  Q.Open();
  Q.FetchAll();
  if (UkryjWybrane && Wybrane)
    // Only the rows in memory go; the lots stay in the database.
    for (int I = 0; I < Q.GetCount();) {
      Q.SetPosition(I);
      if (Wybrane->Contains(IntLubMinus1(FPola[pPMId])))
        Q.Delete();
      else
        ++I;
    }
  Sortuj(kolumna, rosnaco);
}

void THLVListaPrtMag::Sortuj(uint8_t kolumna, bool rosnaco) {
  if (kolumna == 0) return;
  FKolumnaSortowania = kolumna;
  FSortowanieRosnace = rosnaco;
  if (FZapytanie->Active()) FZapytanie->QuickSort();
}

int THLVListaPrtMag::LiczbaPartii() { return FZapytanie->Active() ? FZapytanie->GetCount() : 0; }

bool THLVListaPrtMag::NaWierszu(int wiersz) {
  if (wiersz < 0 || wiersz >= LiczbaPartii()) return false;
  FZapytanie->SetPosition(wiersz);
  return true;
}

void THLVListaPrtMag::ZapamietajWartosc(TMCustomDataSet*) {
  switch (FKolumnaSortowania) {
    case 2: FKluczInt = IntLubMinus1(FPola[pMagId]); break;
    case 3: FKluczTekst = Trim(FPola[pMagazyn]->GetAsString()); break;
    case 4: FKluczInt = FPola[pStatus]->GetAsInteger(); break;
    case 5:
      FKluczData = DataLubZero(FPola[pData]);
      FKluczInt = IntLubMinus1(FPola[pKolejnyWDniu]);
      break;
    case 6: FKluczTekst = Trim(FPola[pNrDostawy]->GetAsString()); break;
    case 7: FKluczTekst = Trim(FPola[pNrPartii]->GetAsString()); break;
    case 8: FKluczData = DataLubZero(FPola[pDataWazn]); break;
    case 9: FKluczLiczba = FPola[pCenaZak]->GetAsExtended(); break;
    case 10: FKluczInt = FPola[pStawka]->GetAsInteger(); break;
    case 11: FKluczLiczba = FPola[pDostarczono]->GetAsExtended(); break;
    case 12: FKluczLiczba = FPola[pPozostalo]->GetAsExtended(); break;
    case 13: FKluczData = DataLubZero(FPola[pZmiana]); break;
    default: break;
  }
  FKluczPMId = IntLubMinus1(FPola[pPMId]);
  FKluczMagId = IntLubMinus1(FPola[pMagId]);
}

// Below 0: the current row comes before the kept one in the sort order.
int THLVListaPrtMag::PorownajKlucz() {
  int R = 0;
  switch (FKolumnaSortowania) {
    case 2: R = Porownaj(IntLubMinus1(FPola[pMagId]), FKluczInt); break;
    case 3: R = AnsiCompareText(Trim(FPola[pMagazyn]->GetAsString()), FKluczTekst); break;
    case 4: R = Porownaj(FPola[pStatus]->GetAsInteger(), FKluczInt); break;
    case 5:
      R = TdtTools(DataLubZero(FPola[pData])).DateCompare(FKluczData);
      if (R == 0) R = Porownaj(IntLubMinus1(FPola[pKolejnyWDniu]), FKluczInt);
      break;
    case 6: R = AnsiCompareText(Trim(FPola[pNrDostawy]->GetAsString()), FKluczTekst); break;
    case 7: R = AnsiCompareText(Trim(FPola[pNrPartii]->GetAsString()), FKluczTekst); break;
    case 8: R = TdtTools(DataLubZero(FPola[pDataWazn])).DateCompare(FKluczData); break;
    case 9: R = Porownaj(FPola[pCenaZak]->GetAsExtended(), FKluczLiczba); break;
    case 10: R = Porownaj(FPola[pStawka]->GetAsInteger(), FKluczInt); break;
    case 11: R = Porownaj(FPola[pDostarczono]->GetAsExtended(), FKluczLiczba); break;
    case 12: R = Porownaj(FPola[pPozostalo]->GetAsExtended(), FKluczLiczba); break;
    case 13: {
      const TDateTime Z = DataLubZero(FPola[pZmiana]);
      R = TdtTools(Z).DateCompare(FKluczData);
      if (R == 0) R = Porownaj(Z, FKluczData);
      break;
    }
    default: R = Porownaj(IntLubMinus1(FPola[pPMId]), FKluczPMId); break;
  }
  if (R == 0) R = Porownaj(IntLubMinus1(FPola[pPMId]), FKluczPMId);
  if (R == 0) R = Porownaj(IntLubMinus1(FPola[pMagId]), FKluczMagId);
  R = R < 0 ? -1 : (R > 0 ? 1 : 0);
  return FSortowanieRosnace ? R : -R;
}

int32_t THLVListaPrtMag::GetPMId(int wiersz) { return NaWierszu(wiersz) ? IntLubMinus1(FPola[pPMId]) : -1; }
int32_t THLVListaPrtMag::GetMagId(int wiersz) { return NaWierszu(wiersz) ? IntLubMinus1(FPola[pMagId]) : -1; }
std::string THLVListaPrtMag::GetMagazyn(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pMagazyn]->GetAsString() : "";
}
uint8_t THLVListaPrtMag::GetStatus(int wiersz) {
  return NaWierszu(wiersz) ? static_cast<uint8_t>(FPola[pStatus]->GetAsInteger()) : 0;
}
TDateTime THLVListaPrtMag::GetData(int wiersz) { return NaWierszu(wiersz) ? DataLubZero(FPola[pData]) : 0.0; }
std::string THLVListaPrtMag::GetNrDostawy(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pNrDostawy]->GetAsString() : "";
}
std::string THLVListaPrtMag::GetNrPartii(int wiersz) {
  return NaWierszu(wiersz) ? FPola[pNrPartii]->GetAsString() : "";
}
TDateTime THLVListaPrtMag::GetDataWazn(int wiersz) {
  return NaWierszu(wiersz) ? DataLubZero(FPola[pDataWazn]) : 0.0;
}
long double THLVListaPrtMag::GetCenaZak(int wiersz) { return NaWierszu(wiersz) ? CenaZPola(FPola[pCenaZak]) : 0; }
int16_t THLVListaPrtMag::GetStawka(int wiersz) { return NaWierszu(wiersz) ? StawkaVatZPola(FPola[pStawka]) : -1; }
long double THLVListaPrtMag::GetDostarczono(int wiersz) {
  return NaWierszu(wiersz) ? IloscZPola(FPola[pDostarczono], false) : 0;
}
long double THLVListaPrtMag::GetPozostalo(int wiersz) {
  return NaWierszu(wiersz) ? IloscZPola(FPola[pPozostalo], true) : 0;
}
TDateTime THLVListaPrtMag::GetZmiana(int wiersz) { return NaWierszu(wiersz) ? DataLubZero(FPola[pZmiana]) : 0.0; }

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
