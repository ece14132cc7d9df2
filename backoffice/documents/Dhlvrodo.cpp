#include "backoffice/documents/Dhlvrodo.h"

#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string CRLF = "\r\n";

std::string Liczba(int64_t x) { return IntToStr(x); }

long double Round3(long double x) { return TxfTools(x).Round(3); }

// The lot columns an allocation row shows, one scalar subquery each.
std::string KolumnaPartii(const char* Kolumna, const char* Alias, bool Przecinek) {
  return std::string(" (select top 1 ") + Kolumna + " from PrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId) as " +
         Alias + (Przecinek ? "," : "") + CRLF;
}

// Closes the query on every path out of a step.
struct TZamknij {
  TKMQuery* Q;
  ~TZamknij() {
    try {
      Q->Close();
    } catch (...) {
    }
  }
};

}  // namespace

bool RozbierzLaczePozycji(const std::string& tekst, int32_t& dokId, int32_t& kolejnosc) {
  dokId = -1;
  kolejnosc = -1;
  const std::string T = Trim(tekst);
  const size_t Srednik = T.find(';');
  if (Srednik == std::string::npos) return false;
  dokId = StrToIntDef(Trim(T.substr(0, Srednik)), -1);
  kolejnosc = StrToIntDef(Trim(T.substr(Srednik + 1)), -1);
  return dokId >= 0 && kolejnosc >= 0;
}

TDmHLVRozliczanieDokumentu::TDmHLVRozliczanieDokumentu(const TKlucz& klucz, TComponent* owner,
                                                       TDmHLVWDWykazy* wykazy, uint8_t tryb)
    : TDmHLVWDBase(klucz, owner),
      Wykazy(wykazy),
      Tryb(tryb),
      QPoprz(new TKMQuery(this)),
      QTekstyPoz(new TKMQuery(this)),
      QPoz(new TKMQuery(this)),
      QRoz(new TKMQuery(this)),
      QRozMMW(new TKMQuery(this)),
      QPras(new TKMQuery(this)),
      QRozPrzec(new TKMQuery(this)),
      DSRozPrzec(new TMDataSet(this)),
      DSRec(new TMDataSet(this)),
      QFifo(new TKMQuery(this)),
      QLast(new TKMQuery(this)),
      QPartieDost(new TKMQuery(this)),
      QPartieOdb(new TKMQuery(this)),
      QFifoDok(new TKMQuery(this)),
      QFifoPoz(new TKMQuery(this)),
      QFifoRoz(new TKMQuery(this)) {
  for (TKMQuery* Q : {QPoprz, QTekstyPoz}) {
    Q->SetCachedUpdates(true);
    Q->SetForwardOnly(true);
  }
  QRozPrzec->SetForwardOnly(true);
  auto Pola = [](TMDataSet* D, std::initializer_list<std::pair<const char*, TMFieldType>> Lista) {
    for (const auto& [Nazwa, Typ] : Lista) {
      TMField* F = D->Fields()->Add();
      F->SetName(Nazwa);
      F->SetType(Typ);
    }
    D->Open();
  };
  Pola(DSRozPrzec, {{"TowId", mftInteger},
                    {"PMId", mftInteger},
                    {"IloscPrt", mftExtended},
                    {"NrPartii", mftString},
                    {"CenaZak", mftExtended},
                    {"Stawka", mftInteger}});
  Pola(DSRec, {{"Kolejnosc", mftInteger},
               {"TowId", mftInteger},
               {"IloscNieroz", mftExtended},
               {"WartoscRef", mftExtended},
               {"Stawka", mftInteger},
               {"KodKreskowy", mftString}});
  OpisWczytany();
}

TDmHLVRozliczanieDokumentu::~TDmHLVRozliczanieDokumentu() = default;

void TDmHLVRozliczanieDokumentu::WyczyscZmiany() {
  ZaznaczonePozycje.Clear();
  ZmienioneDokumenty.Clear();
}

THLVProfilePrtMag* TDmHLVRozliczanieDokumentu::GetProfilePrtMag() {
  if (!FProfileWczytane) {
    FProfile = WczytajProfilePrtMag(Wykazy);
    FProfileWczytane = true;
  }
  return FProfile.get();
}

void TDmHLVRozliczanieDokumentu::Otworz(TKMQuery* q, const std::string& sql, bool wszystkie) {
  q->Close();
  Wykazy->BazaDanych->PowiazQuery(q);
  UstawTekstSQL(q, sql);
  q->Open();
  if (wszystkie) q->FetchAll();
  q->First();
}

void TDmHLVRozliczanieDokumentu::Indeksuj(TKMQuery* q, const char* pole, TQelIntegerIndex& idx) {
  idx.Clear();
  const int N = q->GetCount();
  // An existing key keeps its value, so each line keeps its first row.
  for (int I = 0; I < N; ++I) {
    q->SetPosition(I);
    idx.Add(q->FieldByName(pole)->GetAsInteger(), I);
  }
  if (N > 0) q->SetPosition(0);
}

void TDmHLVRozliczanieDokumentu::WczytajPozycje(int32_t dokId) {
  Otworz(QPoz,
         "select DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka, TypTowaru," +
             CRLF +
             " (select Tekst from TekstPoz where DokId = PozDok.DokId and Kolejnosc = PozDok.Kolejnosc and "
             "Znaczenie = 1) as KodKreskowy" +
             CRLF + "from PozDok" + CRLF + "where DokId = " + Liczba(dokId) + CRLF + "order by DokId, Kolejnosc",
         true);
}

void TDmHLVRozliczanieDokumentu::WczytajRozliczenia(int32_t dokId) {
  Otworz(QRoz,
         "select TowId, PMId, Kolejnosc, IloscPrt," + CRLF + KolumnaPartii("NrPartii", "NrPartii", true) +
             " (select top 1 Tekst from SzczegPrtMag where TowId = RozPrtMag.TowId and PMId = RozPrtMag.PMId and "
             "TypDanych = 0) as KopiaPartii," +
             CRLF + KolumnaPartii("CenaZak", "CenaZak", true) + KolumnaPartii("Stawka", "Stawka", true) +
             KolumnaPartii("MagId", "MagId", false) + "from RozPrtMag" + CRLF + "where DokId = " + Liczba(dokId) +
             CRLF + "and   Znaczenie = 0" + CRLF + "order by DokId, Kolejnosc, Znaczenie, PMId",
         true);
  Indeksuj(QRoz, "Kolejnosc", IdxRoz);
}

void TDmHLVRozliczanieDokumentu::WczytajRozliczeniaPrasy(int32_t dokId) {
  Otworz(QPras,
         "select RP.RozKolejnosc, RP.Rozliczenie, RPM.TowId, RPM.PMId" + CRLF +
             "from RozliczeniePartii RP, RozPrtMag RPM" + CRLF + "where RP.RozDokId = " + Liczba(dokId) + CRLF +
             "and   RP.PrtDokId = RPM.DokId" + CRLF + "and   RP.PrtKolejnosc = RPM.Kolejnosc" + CRLF +
             "and   RPM.Znaczenie = 0" + CRLF + "order by RP.RozDokId, RP.RozKolejnosc" + CRLF,
         true);
  Indeksuj(QPras, "RozKolejnosc", IdxPras);
}

void TDmHLVRozliczanieDokumentu::WczytajRozliczeniaMM(int32_t dokId) {
  PoprzedniDokMM = -1;
  {
    TZapytanieSlownika Q(Wykazy->BazaDanych, true);
    Q.Otworz("select PoprzedniDokId from Zaleznosc where DokId = " + Liczba(dokId));
    if (!Q.Koniec()) PoprzedniDokMM = Q.Pole("PoprzedniDokId")->GetAsInteger();
  }
  IdxRozMMW.Clear();
  QRozMMW->Close();
  Wykazy->BazaDanych->PowiazQuery(QRozMMW);
  if (PoprzedniDokMM < 0) return;
  Otworz(QRozMMW,
         "select TowId, PMId, Kolejnosc, IloscPrt," + CRLF + KolumnaPartii("NrPartii", "NrPartii", true) +
             KolumnaPartii("CenaZak", "CenaZak", false) + "from RozPrtMag" + CRLF +
             "where DokId = " + Liczba(PoprzedniDokMM) + CRLF + "and   Znaczenie = 0" + CRLF +
             "order by DokId, Kolejnosc, Znaczenie, PMId",
         true);
  Indeksuj(QRozMMW, "Kolejnosc", IdxRozMMW);
}

void TDmHLVRozliczanieDokumentu::ZbierzRozchodyPrzesuniecia(int32_t dokId, int32_t kolejnosc) {
  TZamknij Z{QRozPrzec};
  Otworz(QRozPrzec,
         "select TowId, PMId, Kolejnosc, IloscPrt," + CRLF + KolumnaPartii("NrPartii", "NrPartii", true) +
             KolumnaPartii("CenaZak", "CenaZak", true) + KolumnaPartii("Stawka", "Stawka", false) +
             "from RozPrtMag" + CRLF + "where DokId = " + Liczba(dokId) + CRLF +
             "and   Kolejnosc = " + Liczba(kolejnosc) + CRLF + "and   Znaczenie = 0" + CRLF +
             "order by DokId, Kolejnosc, Znaczenie, PMId",
         false);
  for (; !QRozPrzec->Eof(); QRozPrzec->Next()) {
    const int32_t TowId = QRozPrzec->FieldByName("TowId")->GetAsInteger();
    const int32_t PMId = QRozPrzec->FieldByName("PMId")->GetAsInteger();
    const long double Ilosc = IloscZPola(QRozPrzec->FieldByName("IloscPrt"), true);
    bool Jest = false;
    for (int I = 0; I < DSRozPrzec->GetCount() && !Jest; ++I) {
      DSRozPrzec->SetPosition(I);
      if (DSRozPrzec->FieldByName("TowId")->GetAsInteger() != TowId ||
          DSRozPrzec->FieldByName("PMId")->GetAsInteger() != PMId)
        continue;
      TMField* F = DSRozPrzec->FieldByName("IloscPrt");
      F->SetAsExtended(Round3(F->GetAsExtended() + Ilosc));
      Jest = true;
    }
    if (Jest) continue;
    DSRozPrzec->Append();
    DSRozPrzec->FieldByName("TowId")->SetAsInteger(TowId);
    DSRozPrzec->FieldByName("PMId")->SetAsInteger(PMId);
    DSRozPrzec->FieldByName("IloscPrt")->SetAsExtended(Round3(Ilosc));
    DSRozPrzec->FieldByName("NrPartii")->SetAsString(Trim(QRozPrzec->FieldByName("NrPartii")->GetAsString()));
    DSRozPrzec->FieldByName("CenaZak")->SetAsExtended(CenaZPola(QRozPrzec->FieldByName("CenaZak")));
    DSRozPrzec->FieldByName("Stawka")->SetAsInteger(StawkaVatZPola(QRozPrzec->FieldByName("Stawka")));
  }
}

int TDmHLVRozliczanieDokumentu::WczytajPoprzednieDostawy(std::vector<int32_t>& lista, int32_t dokId, int32_t magId,
                                                         int16_t typDok, TQelIntegerIndex& idxDok,
                                                         TQelIntegerIndex& idxPoz) {
  lista.clear();
  idxDok.Clear();
  idxPoz.Clear();
  if (typDok != 4 && typDok != 26) return 0;
  TZamknij Z1{QPoprz}, Z2{QTekstyPoz};
  const std::string Warunki = "and   MagId = " + Liczba(magId) + CRLF + "and   Aktywny <> 0" + CRLF +
                              "and   TypDok in (2, 3)" + CRLF;
  std::vector<int32_t> Znane;
  auto Znany = [&](int32_t Id) {
    for (int32_t X : Znane)
      if (X == Id) return true;
    return false;
  };
  Otworz(QPoprz,
         "select D.DokId" + CRLF + "from Zaleznosc Z, Dok D" + CRLF + "where Z.DokId = " + Liczba(dokId) + CRLF +
             "and   Z.PoprzedniDokId = D.DokId" + CRLF + "and   D.MagId = " + Liczba(magId) + CRLF +
             "and   D.Aktywny <> 0" + CRLF + "and   D.TypDok in (2, 3)" + CRLF,
         false);
  if (!QPoprz->Eof() && !QPoprz->FieldByName("DokId")->GetIsNull()) {
    lista.push_back(QPoprz->FieldByName("DokId")->GetAsInteger());
    Znane.push_back(lista.back());
  }
  QPoprz->Close();
  Otworz(QTekstyPoz,
         "select Kolejnosc, Tekst" + CRLF + "from TekstPoz" + CRLF + "where DokId = " + Liczba(dokId) + CRLF +
             "and   Znaczenie = 5" + CRLF + "order by DokId, Kolejnosc, Znaczenie",
         false);
  for (; !QTekstyPoz->Eof(); QTekstyPoz->Next()) {
    const int32_t Kolejnosc = QTekstyPoz->FieldByName("Kolejnosc")->GetAsInteger();
    int Wartosc = 0;
    if (idxDok.Contains(Kolejnosc, Wartosc) || idxPoz.Contains(Kolejnosc, Wartosc)) continue;
    int32_t PoprzDokId, PoprzKolejnosc;
    if (!RozbierzLaczePozycji(QTekstyPoz->FieldByName("Tekst")->GetAsString(), PoprzDokId, PoprzKolejnosc)) continue;
    if (!Znany(PoprzDokId)) {
      Otworz(QPoprz, "select DokId" + CRLF + "from Dok" + CRLF + "where DokId = " + Liczba(PoprzDokId) + CRLF + Warunki,
             false);
      const bool Dobry = !QPoprz->Eof() && QPoprz->FieldByName("DokId")->GetAsInteger() == PoprzDokId;
      QPoprz->Close();
      if (!Dobry) continue;
      lista.push_back(PoprzDokId);
      Znane.push_back(PoprzDokId);
    }
    idxDok.Add(Kolejnosc, PoprzDokId);
    idxPoz.Add(Kolejnosc, PoprzKolejnosc);
  }
  return static_cast<int>(lista.size());
}

int TDmHLVRozliczanieDokumentu::WczytajPoprzednieDokumentyZTekstu(std::vector<int32_t>& lista, int32_t dokId,
                                                                  int32_t magId, int16_t typDok) {
  lista.clear();
  std::string Proby[2];
  if (typDok == 7 || typDok == 80) {
    const std::string Koniec = "and   R2.RozliczanyDokId = D2.DokId" + CRLF + "and   D2.MagId = " + Liczba(magId) +
                               CRLF + "and   D2.Aktywny <> 0" + CRLF + "and   D2.TypDok = 5" + CRLF;
    Proby[0] = "select D2.DokId" + CRLF + "from Rozlicza R1, Zaleznosc Z, Rozlicza R2, Dok D2" + CRLF +
               "where R1.RozliczanyDokId = " + Liczba(dokId) + CRLF + "and   R1.DokId = Z.DokId" + CRLF +
               "and   Z.PoprzedniDokId = R2.DokId" + CRLF + Koniec;
    Proby[1] = "select D2.DokId" + CRLF + "from Rozlicza R1, Rozlicza R2, Dok D2" + CRLF +
               "where R1.RozliczanyDokId = " + Liczba(dokId) + CRLF + "and   R1.DokId = R2.DokId" + CRLF + Koniec;
  } else if (typDok == 8) {
    for (int I = 0; I < 2; ++I)
      Proby[I] = "select D.DokId" + CRLF + "from TekstDok TD, Dok D" + CRLF + "where TD.DokId = " + Liczba(dokId) +
                 CRLF + "and   TD.Znaczenie = 29" + CRLF +
                 (I == 0 ? "and   D.NrDok like TD.Tekst" : "and   D.DokId like TD.Tekst") + CRLF +
                 "and   D.MagId = " + Liczba(magId) + CRLF + "and   D.Aktywny <> 0" + CRLF + "and   D.TypDok = 21" +
                 CRLF + "order by D.Data desc, D.KolejnyWDniu desc" + CRLF;
  } else {
    return 0;
  }
  TZamknij Z{QPoprz};
  for (const std::string& Sql : Proby) {
    Otworz(QPoprz, Sql, false);
    for (; !QPoprz->Eof(); QPoprz->Next())
      if (!QPoprz->FieldByName("DokId")->GetIsNull()) lista.push_back(QPoprz->FieldByName("DokId")->GetAsInteger());
    QPoprz->Close();
    if (!lista.empty()) break;
  }
  return static_cast<int>(lista.size());
}
