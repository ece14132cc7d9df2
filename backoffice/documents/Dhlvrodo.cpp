/*
 * Settles a stock document's lines against warehouse lots. RozliczDokument reads the lines and
 * their stored lot links from RozPrtMag and keeps or trims the links that still fit. What is left
 * goes to a step chosen by the class from KlasaRuchuPartii, then to the oldest candidate lots, the
 * newest lot, or a lot of its own, and each lot written is recalculated. On PostgreSQL, runs of
 * issuing lines share one candidate query and their writes wait in the FFifo buffers until
 * ZakonczFifo sends them. PrzeliczCenyZPartii then prices the marked lines from their links, and
 * OznaczZmienioneDokumenty stamps the changed documents.
 */
#include "backoffice/documents/Dhlvrodo.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Dhlvdok.h"
#include "backoffice/documents/Dhlvpoz.h"
#include "backoffice/documents/Fhlvfmtp.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Uhlvwder.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvipcw.h"
#include "backoffice/framework/Uhlvvat.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Mdataset.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string CRLF = "\r\n";

std::string Liczba(int64_t x) { return IntToStr(x); }

long double Round3(long double x) { return TxfTools(x).Round(3); }

// The lot columns an allocation row shows, one scalar subquery each.
std::string KolumnaPartii(const char* Kolumna, const char* Alias, bool Przecinek) {
  // The subquery keys on the outer RozPrtMag row's TowId and PMId, so it only fits a query over
  // RozPrtMag. Przecinek is false for the last column before "from".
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
      // A destructor must not raise: the object goes either way.
    }
  }
};

}  // namespace

// Parses a line link written as "<DokId>;<Kolejnosc>": " 120 ; 3 " gives 120, 3 and true. Both
// outputs are set to -1 first. A text with no ";", or with a part StrToIntDef cannot read (it
// falls back to -1), gives false, and the caller skips that text.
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

// Every query here is owned by this object. The queries opened with FetchAll are indexed and
// revisited by position, while QPoprz, QTekstyPoz and QRozPrzec are read row by row. DSRozPrzec
// and DSRec are local datasets built from the field lists below: the first gathers the lots a
// move's issue lines took, the second the recipe outputs that wait for their cost share.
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
  // These field names must match the ones ZbierzRozchodyPrzesuniecia, PrzyjmijZPrzesuniecia and
  // the new-lot loop of class 8 read by name.
  Pola(DSRozPrzec, {{"TowId", mftInteger},
                    {"PMId", mftInteger},
                    {"IloscPrt", mftExtended},
                    {"NrPartii", mftString},
                    {"CenaZak", mftExtended},
                    {"Stawka", mftInteger}});
  // IloscNieroz is an output's uncovered quantity and WartoscRef its value at the line price. They
  // are filled for class 7 and read when the cost is shared out at the end of RozliczDokument.
  Pola(DSRec, {{"Kolejnosc", mftInteger},
               {"TowId", mftInteger},
               {"IloscNieroz", mftExtended},
               {"WartoscRef", mftExtended},
               {"Stawka", mftInteger},
               {"KodKreskowy", mftString}});
  OpisWczytany();
}

TDmHLVRozliczanieDokumentu::~TDmHLVRozliczanieDokumentu() = default;

// Both sets only grow during runs, and PrzeliczCenyZPartii and OznaczZmienioneDokumenty read them,
// so this is the one place that empties them.
void TDmHLVRozliczanieDokumentu::WyczyscZmiany() {
  ZaznaczonePozycje.Clear();
  ZmienioneDokumenty.Clear();
}

// Made on first use and then kept for later runs. It takes a flag of whether Tryb is 0, and only
// class 2 runs and RozliczRemanent use it.
THLVStanyRemanentu* TDmHLVRozliczanieDokumentu::GetStanyRemanentu() {
  if (!FStanyRemanentu) FStanyRemanentu = std::make_unique<THLVStanyRemanentu>(Wykazy, Tryb == 0);
  return FStanyRemanentu.get();
}

// Unless UzyjProfili has already set them, the profiles are read once, the first time they are
// needed. An own set wins; without one, FProfileCudze is returned. NoweIDzien treats a null result
// as a profile without PartieWOkresieOtwartym.
THLVProfilePrtMag* TDmHLVRozliczanieDokumentu::GetProfilePrtMag() {
  if (!FProfileWczytane) {
    FProfile = WczytajProfilePrtMag(Wykazy);
    FProfileWczytane = true;
  }
  return FProfile ? FProfile.get() : FProfileCudze;
}

// Shares the caller's profiles: the own set is dropped and the loaded flag is set, so
// GetProfilePrtMag never reads its own. The caller keeps ownership and must keep the profiles
// alive while this object uses them.
void TDmHLVRozliczanieDokumentu::UzyjProfili(THLVProfilePrtMag* profile) {
  FProfile.reset();
  FProfileCudze = profile;
  FProfileWczytane = true;
}

// The query is closed and bound to the database again on each call, so one query object serves
// many texts in turn. wszystkie fetches every row, which GetCount and SetPosition in Indeksuj and
// the link readers rely on. Walks that only go forward pass false and read with Next.
void TDmHLVRozliczanieDokumentu::Otworz(TKMQuery* q, const std::string& sql, bool wszystkie) {
  q->Close();
  Wykazy->BazaDanych->PowiazQuery(q);
  UstawTekstSQL(q, sql);
  q->Open();
  if (wszystkie) q->FetchAll();
  q->First();
}

// Maps each value of pole to the first row holding it. The queries indexed here are ordered by
// that value, so a line's rows lie together from its indexed row on, and readers walk forward
// until the value changes. For example, rows with Kolejnosc 1, 1, 2 index 1 to row 0 and 2 to row
// 2.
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

// Reads the document's lines in Kolejnosc order, each with its text of meaning 1 as KodKreskowy.
// RozliczDokument passes that text on as the lot number the line asks for.
void TDmHLVRozliczanieDokumentu::WczytajPozycje(int32_t dokId) {
  Otworz(QPoz,
         "select DokId, Kolejnosc, TowId, TypPoz, IloscPlus, IloscMinus, CenaPoRab, CenaMag, Stawka, TypTowaru," +
             CRLF +
             " (select Tekst from TekstPoz where DokId = PozDok.DokId and Kolejnosc = PozDok.Kolejnosc and "
             "Znaczenie = 1) as KodKreskowy" +
             CRLF + "from PozDok" + CRLF + "where DokId = " + Liczba(dokId) + CRLF + "order by DokId, Kolejnosc",
         true);
}

// Loads the line links of meaning 0 with their lots' columns and with KopiaPartii, the lot's
// detail of type 0 that ZrodloKopii reads as a copy mark. The order by Kolejnosc and then PMId is
// what Indeksuj and LinkiLinii rely on.
void TDmHLVRozliczanieDokumentu::WczytajRozliczenia(int32_t dokId) {
  if (BezZapisanychRozliczen) {
    // Only once: the run's own writes are read by its next pass.
    BezZapisanychRozliczen = false;
    // With QRoz closed and IdxRoz empty, every link reader sees no stored links, so each line goes
    // straight to the issue or receipt steps. RozliczDokument also clears the flag on exit.
    QRoz->Close();
    IdxRoz.Clear();
    return;
  }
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

// For each line of this document, reads the press settlements it carries, with the product and lot
// of the link that each settlement points at through PrtDokId and PrtKolejnosc. The rows are
// indexed by RozKolejnosc for RozliczPrase.
void TDmHLVRozliczanieDokumentu::WczytajRozliczeniaPrasy(int32_t dokId) {
  Otworz(QPras,
         "select RP.RozKolejnosc, RP.Rozliczenie, RPM.TowId, RPM.PMId" + CRLF +
             "from RozliczeniePartii RP, RozPrtMag RPM" + CRLF + "where RP.RozDokId = " + Liczba(dokId) + CRLF +
             "and   RP.PrtDokId = RPM.DokId" + CRLF + "and   RP.PrtKolejnosc = RPM.Kolejnosc" + CRLF +
             "and   RPM.Znaczenie = 0" + CRLF + "order by RP.RozDokId, RP.RozKolejnosc" + CRLF,
         true);
  Indeksuj(QPras, "RozKolejnosc", IdxPras);
}

// Takes the document this one follows in Zaleznosc (first row only) and loads that document's
// links. PrzyjmijMM receives their negative amounts, matching lines by equal Kolejnosc. Without a
// previous document the query stays closed and the index empty, so LinkiLinii returns nothing for
// any line.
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

// Adds one issue line's links to DSRozPrzec, one row per product and lot. A second link on the
// same pair only adds its amount, so links of -2 and -3 on lot 7 give one row of -5, and the
// number, price and rate come from the first link. The table is not cleared here: RozliczDokument
// clears it after each receipt line.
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

// For types 4 and 26 only, lists the active deliveries (types 2 and 3) in the same warehouse that
// this document corrects. It also indexes each line whose text of meaning 5 names a delivery line,
// mapping it to that document and line. It returns the number of distinct documents; other types
// get empty outputs and 0.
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
  // The delivery linked in Zaleznosc comes first, and only its first row is taken. It also counts
  // as checked, so a text naming it is not queried again.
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
    // A line with more than one such text keeps the first, so the indexes hold one delivery line
    // per line.
    if (idxDok.Contains(Kolejnosc, Wartosc) || idxPoz.Contains(Kolejnosc, Wartosc)) continue;
    int32_t PoprzDokId, PoprzKolejnosc;
    if (!RozbierzLaczePozycji(QTekstyPoz->FieldByName("Tekst")->GetAsString(), PoprzDokId, PoprzKolejnosc)) continue;
    // A document named only in text is checked once against the same conditions as the Zaleznosc
    // join. A failed check skips only this line and does not record the document, so a later text
    // naming it queries it again.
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

// Finds the earlier documents that this one returns against, for types 7, 80 and 8; other types
// get an empty list and 0. Each type has two queries, and the second runs only when the first
// finds nothing, so the list always comes from a single query.
int TDmHLVRozliczanieDokumentu::WczytajPoprzednieDokumentyZTekstu(std::vector<int32_t>& lista, int32_t dokId,
                                                                  int32_t magId, int16_t typDok) {
  lista.clear();
  std::string Proby[2];
  if (typDok == 7 || typDok == 80) {
    // Types 7 and 80 reach an active type 5 document of the same warehouse through a document that
    // settles this one in Rozlicza. The first query goes through that document's predecessor in
    // Zaleznosc; the second goes through what that document settles itself.
    const std::string Koniec = "and   R2.RozliczanyDokId = D2.DokId" + CRLF + "and   D2.MagId = " + Liczba(magId) +
                               CRLF + "and   D2.Aktywny <> 0" + CRLF + "and   D2.TypDok = 5" + CRLF;
    Proby[0] = "select D2.DokId" + CRLF + "from Rozlicza R1, Zaleznosc Z, Rozlicza R2, Dok D2" + CRLF +
               "where R1.RozliczanyDokId = " + Liczba(dokId) + CRLF + "and   R1.DokId = Z.DokId" + CRLF +
               "and   Z.PoprzedniDokId = R2.DokId" + CRLF + Koniec;
    Proby[1] = "select D2.DokId" + CRLF + "from Rozlicza R1, Rozlicza R2, Dok D2" + CRLF +
               "where R1.RozliczanyDokId = " + Liczba(dokId) + CRLF + "and   R1.DokId = R2.DokId" + CRLF + Koniec;
  } else if (typDok == 8) {
    // Type 8 matches its text of meaning 29 first against document numbers and then against ids.
    // It takes active type 21 documents of the warehouse, newest first, and "like" lets the text
    // hold patterns.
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

// ================================================================ issue steps

namespace {

long double Round4(long double x) { return TxfTools(x).Round(4); }

std::string CenaLiteral(long double x) { return TxfTools(x).ToDBField(1, 10); }

// What a lot gives a line still short by -pozostalo: all it lacks, or all the
// lot has left; pozostalo keeps what is still lacking.
long double WezZPartii(long double& pozostalo, long double dostepne) {
  // For example, pozostalo -5 and dostepne 3 return 3 and leave pozostalo at -2. With dostepne 7
  // the lot gives 5 and pozostalo becomes 0.
  const long double Potrzeba = -pozostalo;
  if (PorownajLiczby(3, Potrzeba, dostepne) <= 0) {
    pozostalo = 0;
    return Potrzeba;
  }
  pozostalo = -Round3(Potrzeba - dostepne);
  return dostepne;
}

std::string DataLiteral(TDateTime d) { return TdtTools(d).ToDBField(fmtSQLAnyDate); }

// A step's transaction, begun before its first write: a step that writes
// nothing takes no locks.
class TTransakcjaKroku {
 public:
  explicit TTransakcjaKroku(THLVBazaDanych* baza) : B(baza) {}
  void PrzedZapisem() {
    if (!T) T.emplace(B);
  }
  // Commits only a transaction that was begun. When a step ends by an exception, Zatwierdz is not
  // reached and the uncommitted transaction is destroyed with this object.
  void Zatwierdz() {
    if (!T) return;
    T->Zatwierdz();
    T.reset();
  }

 private:
  THLVBazaDanych* B;
  std::optional<THLVTransakcja> T;
};

// A lot after a change of its links: delivery data and Dostarczono, the
// status only after a deletion.
void Przelicz(TDmHLVWDWykazy* wykazy, int32_t towId, int32_t pmId, bool status) {
  PrzeliczPrtMag(wykazy, towId, pmId, true, true, status, 0);
}

// Classes 3 and 5 tie a line to lots of its own purchase price and, where known, its contractor.
// The candidate and last-lot queries add those conditions only for these classes, with class 10
// adding the contractor for a positive rest.
bool KlasaZCena(uint8_t klasa) { return klasa == 3 || klasa == 5; }

// The candidates' common tail: delivered before the document, the
// contractor where asked, the lot-number condition of the pass.
std::string WarunkiKandydatow(int32_t kontrId, bool zKontrahentem, int przebieg, const std::string& tekstPartii,
                              TDateTime data, int32_t kolejnyWDniu) {
  // A lot qualifies when it came before the document: no date, an earlier date, or the same date
  // with a lower or missing KolejnyWDniu. For a document of sequence 3 on a day, a lot of that day
  // with sequence 2 qualifies and one with 3 does not. Pass 1 takes only lots with the number the
  // line asks for. Pass 2 takes every other lot, or every lot when the line names none.
  std::string S = "and   (Data is null or Data < " + DataLiteral(data) + " or" + CRLF + "       (Data = " +
                  DataLiteral(data) + " and (KolejnyWDniu is null or KolejnyWDniu < " + Liczba(kolejnyWDniu) + ")))" +
                  CRLF;
  if (zKontrahentem && kontrId >= 0) S += "              and   KontrId = " + Liczba(kontrId) + CRLF;
  if (przebieg == 1)
    S += "              and   NrPartii = " + LiteralSQL(tekstPartii) + CRLF;
  else if (!tekstPartii.empty())
    S += "              and   (NrPartii is null or NrPartii <> " + LiteralSQL(tekstPartii) + ")" + CRLF;
  return S;
}

// Gives the amount this line already has on the lot, or null when it has no link there. The issue
// steps use the null to choose between adding a link and changing the existing one.
std::string RuchTowaru(int32_t dokId, int32_t kolejnosc, bool przecinek) {
  return " (select top 1 IloscPrt from RozPrtMag" + CRLF + "  where TowId = PrtMag.TowId and PMId = PrtMag.PMId" +
         CRLF + "  and   Znaczenie = 0" + CRLF + "  and   DokId = " + Liczba(dokId) + CRLF +
         "  and   Kolejnosc = " + Liczba(kolejnosc) + ") as RuchTowaru" + (przecinek ? "," : "") + CRLF;
}

}  // namespace

// Checks the line's stored links against the quantity pozostalo, which is positive for a receipt
// and negative for an issue. A link that fits stays and reduces pozostalo, one that no longer fits
// is deleted, and one larger than the rest is cut down to it. Returns false only when the line has
// no stored links. In class 0 every line quantity is 0, so every link is deleted.
bool TDmHLVRozliczanieDokumentu::ZachowajIstniejaceRozliczenia(int32_t dokId, int32_t kolejnosc,
                                                               long double& pozostalo, uint8_t klasa, int32_t towId,
                                                               int32_t magId, int16_t stawka, long double cena) {
  int Poczatek = 0;
  if (!QRoz->Active() || !IdxRoz.Contains(kolejnosc, Poczatek)) return false;
  struct TWiersz {
    int32_t TowId, PMId, MagId;
    int16_t Stawka;
    long double Ilosc, CenaZak;
  };
  std::vector<TWiersz> Wiersze;
  // The line's links are copied out of QRoz before any write. The decisions below then work on
  // plain values, and Odtworzenie can sum all of them at any point.
  for (int I = Poczatek; I < QRoz->GetCount(); ++I) {
    QRoz->SetPosition(I);
    if (QRoz->FieldByName("Kolejnosc")->GetAsInteger() != kolejnosc) break;
    TMField* Mag = QRoz->FieldByName("MagId");
    Wiersze.push_back({QRoz->FieldByName("TowId")->GetAsInteger(), QRoz->FieldByName("PMId")->GetAsInteger(),
                       AsIntegerOr(Mag, -1), StawkaVatZPola(QRoz->FieldByName("Stawka")),
                       IloscZPola(QRoz->FieldByName("IloscPrt"), true), CenaZPola(QRoz->FieldByName("CenaZak"))});
  }
  // The line's own quantity and value at its own price are taken before the loop changes
  // pozostalo; Odtworzenie compares the links against these.
  const bool Rozchod = PorownajLiczby(3, pozostalo, 0) < 0;
  const long double IloscLinii = Round3(pozostalo);
  const long double WartoscLinii = Round4(cena * pozostalo);
  auto ZgodnyTowar = [&](const TWiersz& W) {
    // A link fits at all only for the line's product and warehouse and a nonzero amount. A link on
    // another product's or warehouse's lot is deleted in every class.
    return W.TowId == towId && W.MagId == magId && PorownajLiczby(3, W.Ilosc, 0) != 0;
  };
  auto ZgodnyZnak = [&](const TWiersz& W) { return Rozchod ? W.Ilosc < 0 : W.Ilosc >= 0; };
  // Classes 1 and 10 keep links whatever the lot's VAT rate; every other class needs the line's
  // rate.
  auto ZgodnaStawka = [&](const TWiersz& W) { return klasa == 1 || klasa == 10 || W.Stawka == stawka; };
  int Odtwarza = -1;  // whether the links as a whole reproduce the line; tested once, when needed
  // True when the fitting links add up to the line exactly: quantity to three places and value at
  // purchase prices to four. A line of 10 at 2.00 is reproduced by 6 at 2.00 and 4 at 2.00, or by
  // 5 at 1.50 and 5 at 2.50, but not by 10 at 1.90.
  auto Odtworzenie = [&] {
    long double Suma = 0, Wartosc = 0;
    for (const TWiersz& W : Wiersze)
      if (ZgodnyTowar(W) && ZgodnyZnak(W) && ZgodnaStawka(W)) {
        Suma = Round3(Suma + W.Ilosc);
        Wartosc = Round4(Wartosc + W.CenaZak * W.Ilosc);
      }
    return PorownajLiczby(3, IloscLinii - Suma, 0) == 0 && PorownajLiczby(4, WartoscLinii - Wartosc, 0) == 0;
  };
  TTransakcjaKroku T(Wykazy->BazaDanych);
  std::vector<const TWiersz*> Zachowane;
  for (const TWiersz& W : Wiersze) {
    bool Zachowaj = ZgodnyTowar(W);
    // Outside class 1, every link goes when the line now needs nothing, and so does a link of the
    // other direction, such as a receipt link on an issuing line.
    if (Zachowaj && klasa != 1 && (PorownajLiczby(3, pozostalo, 0) == 0 || !ZgodnyZnak(W))) Zachowaj = false;
    if (Zachowaj && !ZgodnaStawka(W)) Zachowaj = false;
    // In classes 3, 4, 5 and 7, a receipt link on a lot of another purchase price stays only when
    // the links as a whole reproduce the line. Otherwise it goes and its amount is settled by the
    // later steps.
    if (Zachowaj && (klasa == 3 || klasa == 4 || klasa == 5 || klasa == 7) && W.Ilosc > 0 &&
        PorownajLiczby(4, W.CenaZak, cena) != 0) {
      if (Odtwarza < 0) Odtwarza = Odtworzenie() ? 1 : 0;
      Zachowaj = Odtwarza == 1;
    }
    // A deleted link leaves pozostalo as it was, so its amount passes on to the steps after this
    // one.
    if (!Zachowaj) {
      T.PrzedZapisem();
      UsunRozPrtMag(Wykazy, W.TowId, W.PMId, 0, dokId, kolejnosc);
      Przelicz(Wykazy, W.TowId, W.PMId, true);
      continue;
    }
    // A link larger than the rest in the same direction is cut to it. A line of +5 with a link of
    // +8 keeps that link at 5 and needs nothing more. Class 1 keeps every fitting link whole.
    if (klasa != 1 && ((pozostalo > 0 && PorownajLiczby(3, W.Ilosc, pozostalo) > 0) ||
                       (pozostalo < 0 && PorownajLiczby(3, W.Ilosc, pozostalo) < 0))) {
      T.PrzedZapisem();
      ZmienIloscRozPrtMag(Wykazy, W.TowId, W.PMId, 0, dokId, kolejnosc, pozostalo);
      Przelicz(Wykazy, W.TowId, W.PMId, false);
      pozostalo = 0;
    } else {
      pozostalo = Round3(pozostalo - W.Ilosc);
      Zachowane.push_back(&W);
    }
  }
  // Outside classes 1 and 2, a receipt line still short after its links adds the rest to its last
  // kept receipt link instead of a new lot. For example, +10 with kept links +6 and +3 leaves 1,
  // and the +3 link becomes 4.
  if (klasa != 1 && klasa != 2 && PorownajLiczby(3, pozostalo, 0) > 0)
    for (auto I = Zachowane.rbegin(); I != Zachowane.rend(); ++I) {
      const TWiersz& W = **I;
      if (W.Ilosc <= 0) continue;
      T.PrzedZapisem();
      ZmienIloscRozPrtMag(Wykazy, W.TowId, W.PMId, 0, dokId, kolejnosc, Round3(W.Ilosc + pozostalo));
      Przelicz(Wykazy, W.TowId, W.PMId, false);
      pozostalo = 0;
    }
  T.Zatwierdz();
  return true;
}

// Builds the select list, source and conditions of one line's candidate lots for one pass; SQLFifo
// adds the select and the order. PoprzPozycje is what this document's earlier lines already hold
// on the lot, read only with TabelaRozliczonych. In that case availability comes from
// PobierzIloscDlaPary, so lots are not filtered on Pozostalo.
std::string TDmHLVRozliczanieDokumentu::KandydaciFifo(int przebieg, int32_t towId, int32_t magId, int32_t dokId,
                                                      int32_t kolejnosc, int16_t stawka, long double cena,
                                                      uint8_t klasa, int32_t kontrId, const std::string& tekstPartii,
                                                      TDateTime data, int32_t kolejnyWDniu) const {
  std::string S = "PMId, Pozostalo," + CRLF + RuchTowaru(dokId, kolejnosc, true);
  if (TabelaRozliczonych)
    S += " (select sum(IloscPrt) from RozPrtMag" + CRLF + "  where TowId = PrtMag.TowId and PMId = PrtMag.PMId" +
         CRLF + "  and   Znaczenie = 0" + CRLF + "  and   DokId = " + Liczba(dokId) + CRLF +
         "  and   Kolejnosc < " + Liczba(kolejnosc) + ") as PoprzPozycje" + CRLF;
  else
    S += " 0.0 as PoprzPozycje" + CRLF;
  S += "from PrtMag" + CRLF + "where TowId = " + Liczba(towId) + CRLF + "and   MagId = " + Liczba(magId) + CRLF +
       "and   Status <> 0" + CRLF + "and   Stawka = " + Liczba(stawka) + CRLF;
  if (KlasaZCena(klasa)) S += "and   CenaZak = " + CenaLiteral(cena) + CRLF;
  if (!TabelaRozliczonych) S += "and   Pozostalo > 0.0" + CRLF;
  S += WarunkiKandydatow(kontrId, KlasaZCena(klasa), przebieg, tekstPartii, data, kolejnyWDniu);
  return S;
}

// Oldest lot first: by date, then by sequence within the day, then by PMId, so ties on date and
// sequence always come in the same order.
std::string TDmHLVRozliczanieDokumentu::SQLFifo(THLVRodzajBazyDanych rodzaj, int przebieg, int32_t towId,
                                                int32_t magId, int32_t dokId, int32_t kolejnosc, int16_t stawka,
                                                long double cena, uint8_t klasa, int32_t kontrId,
                                                const std::string& tekstPartii, TDateTime data,
                                                int32_t kolejnyWDniu) const {
  // The other engines put a missing delivery date first; so must the order here.
  return "select " +
         KandydaciFifo(przebieg, towId, magId, dokId, kolejnosc, stawka, cena, klasa, kontrId, tekstPartii, data,
                       kolejnyWDniu) +
         (rodzaj == rbdPostgreSQL ? "order by TowId, MagId, Data nulls first, KolejnyWDniu nulls first, PMId"
                                  : "order by TowId, MagId, Data, KolejnyWDniu, PMId");
}

std::string TDmHLVRozliczanieDokumentu::SQLFifoLinii(THLVRodzajBazyDanych rodzaj,
                                                     const std::vector<TLiniaFifo>& linie, int32_t magId,
                                                     int32_t dokId, uint8_t klasa, int32_t kontrId, TDateTime data,
                                                     int32_t kolejnyWDniu) const {
  // SQLFifo's conditions for every line and pass at once, the lines joined
  // as rows: one plan, however many lines.
  std::string Linie;
  // Towary holds the products already met in linie. The first line of a product gets LWczesniej 0
  // and every later one gets 1.
  std::set<int32_t> Towary;
  for (const TLiniaFifo& L : linie) {
    // Only a product of an earlier line can have a lot an earlier line took from.
    const bool Wczesniej = !Towary.insert(L.TowId).second;
    // A list of values: shorter to send and quicker to plan than a union of selects.
    for (int Przebieg = L.Tekst.empty() ? 2 : 1; Przebieg <= 2; ++Przebieg)
      Linie += std::string(Linie.empty() ? "  (" : ",\r\n  (") + Liczba(L.Kolejnosc) + ", " + Liczba(Przebieg) + ", " +
               Liczba(L.TowId) + ", " + Liczba(L.Stawka) + ", " + CenaLiteral(L.Cena) + ", " + LiteralSQL(L.Tekst) +
               ", " + (Wczesniej ? "1" : "0") + ")";
  }
  const std::string Lot = "  where TowId = PrtMag.TowId and PMId = PrtMag.PMId" + CRLF + "  and   Znaczenie = 0" + CRLF;
  // The candidates first; a lot an earlier line took from has Pozostalo
  // recounted from its links, summed once for the lot however many lines
  // share it (a lot that has served many documents has many links).
  std::string S = "with K as (" + CRLF +
                  "select L.Linia, L.Przebieg, L.LWczesniej, TowId, PMId, Pozostalo, Data, KolejnyWDniu," + CRLF +
                  " (select top 1 IloscPrt from RozPrtMag" + CRLF + Lot + "  and   DokId = " + Liczba(dokId) + CRLF +
                  "  and   Kolejnosc = L.Linia) as RuchTowaru," + CRLF;
  if (TabelaRozliczonych)
    S += " (select sum(IloscPrt) from RozPrtMag" + CRLF + Lot + "  and   DokId = " + Liczba(dokId) + CRLF +
         "  and   Kolejnosc < L.Linia) as PoprzPozycje" + CRLF;
  else
    S += " 0.0 as PoprzPozycje" + CRLF;
  // The values list has one row per line and pass, and a line with no lot text has only a pass 2
  // row. A lot can therefore appear in K once for each line and pass that may take it. Linia and
  // Przebieg carry each row back to its key in FFifo.
  S += "from PrtMag, (values" + CRLF + Linie + ") L (Linia, Przebieg, LTowId, LStawka, LCena, LTekst, LWczesniej)" +
       CRLF + "where TowId = L.LTowId" + CRLF + "and   MagId = " +
       Liczba(magId) + CRLF + "and   Status <> 0" + CRLF + "and   Stawka = L.LStawka" + CRLF;
  if (KlasaZCena(klasa)) S += "and   CenaZak = L.LCena" + CRLF;
  if (!TabelaRozliczonych) S += "and   Pozostalo > 0.0" + CRLF;
  // WarunkiKandydatow is called as for pass 2 with no text, so it adds only the date and
  // contractor conditions. The lot-number test for each row's own pass follows, where L.LTekst =
  // '' takes every lot for a line that names none.
  S += WarunkiKandydatow(kontrId, KlasaZCena(klasa), 2, "", data, kolejnyWDniu);
  S += "and   ((L.Przebieg = 1 and NrPartii = L.LTekst) or" + CRLF +
       "       (L.Przebieg = 2 and (L.LTekst = '' or NrPartii is null or NrPartii <> L.LTekst)))" + CRLF + ")," +
       CRLF +
       // Made once: inlined, PostgreSQL would sum a lot again for every row joined to it.
       "S as " + (rodzaj == rbdPostgreSQL ? "materialized " : "") + "(" + CRLF + "select TowId, PMId," + CRLF +
       " coalesce((select sum(coalesce(IloscPrt, 0.0)) from RozPrtMag" + CRLF +
       "  where TowId = P.TowId and PMId = P.PMId" + CRLF + "  and   Znaczenie = 0" + CRLF + "), 0.0) as Suma" +
       CRLF + "from (select distinct TowId, PMId from K where LWczesniej = 1) P" + CRLF + ")" + CRLF +
       "select K.Linia, K.Przebieg, K.PMId, K.Pozostalo," + CRLF +
       " case when K.LWczesniej = 1 then S.Suma end as SumaRuchow," + CRLF + " K.RuchTowaru, K.PoprzPozycje" +
       CRLF + "from K left outer join S on (S.TowId = K.TowId and S.PMId = K.PMId)" + CRLF;
  // Rows come grouped by line and pass, and each group lists its oldest lot first, as in SQLFifo.
  return S + (rodzaj == rbdPostgreSQL
                  ? "order by K.Linia, K.Przebieg, K.Data nulls first, K.KolejnyWDniu nulls first, K.PMId"
                  : "order by K.Linia, K.Przebieg, K.Data, K.KolejnyWDniu, K.PMId");
}

// Reads the candidates for a run of issuing lines in one query and keeps them in FFifo by line and
// pass for WydajFifoZOdczytu. Pending writes are sent first because ZakonczFifo also empties
// FFifoWziete and FFifoRuchy, and writes left unsent would drop out of the availability count.
void TDmHLVRozliczanieDokumentu::CzytajFifo(const std::vector<TLiniaFifo>& linie, int32_t magId, int32_t dokId,
                                            uint8_t klasa, int32_t kontrId, TDateTime data, int32_t kolejnyWDniu) {
  ZakonczFifo();
  if (linie.empty()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  TZamknij Z{QFifo};
  Otworz(QFifo, SQLFifoLinii(B->GetRodzajBazyDanych(), linie, magId, dokId, klasa, kontrId, data, kolejnyWDniu),
         true);
  for (const TLiniaFifo& L : linie)
    for (int Przebieg = L.Tekst.empty() ? 2 : 1; Przebieg <= 2; ++Przebieg) FFifo[{L.Kolejnosc, Przebieg}];
  for (; !QFifo->Eof(); QFifo->Next()) {
    TMField* Ruch = QFifo->FieldByName("RuchTowaru");
    // A null RuchTowaru means the line has no link on that lot yet. It is kept as BezRuchu so that
    // WydajFifoZOdczytu inserts a link instead of changing one.
    const bool BezRuchu = Ruch->GetIsNull();
    FFifo[{QFifo->FieldByName("Linia")->GetAsInteger(), QFifo->FieldByName("Przebieg")->GetAsInteger()}].push_back(
        {QFifo->FieldByName("PMId")->GetAsInteger(), IloscZPola(QFifo->FieldByName("Pozostalo"), true),
         IloscZPola(QFifo->FieldByName("SumaRuchow"), true), IloscZPola(QFifo->FieldByName("PoprzPozycje"), true),
         BezRuchu ? 0 : IloscZPola(Ruch, true), BezRuchu});
  }
  QFifo->Close();
}

// Sends the buffered link inserts, then the amount changes, then the recalculation of each lot
// taken from, in one transaction through one WykonajRazem call. It returns at once when nothing is
// pending.
void TDmHLVRozliczanieDokumentu::WyslijFifo() {
  if (FFifoWiersze.empty() && FFifoZmiany.empty() && FFifoPrzeliczenia.empty()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  const THLVRodzajBazyDanych Rodzaj = B->GetRodzajBazyDanych();
  std::vector<std::string> Instrukcje = InstrukcjeWstawienia(Rodzaj, NaglowekRozPrtMag, FFifoWiersze);
  Instrukcje.insert(Instrukcje.end(), FFifoZmiany.begin(), FFifoZmiany.end());
  for (std::string& I : InstrukcjePrzeliczeniaPrtMag(Rodzaj, FFifoPrzeliczenia, true, true, false))
    Instrukcje.push_back(std::move(I));
  // Sent once whatever happens: a failure leaves the caller's rollback to undo it.
  FFifoWiersze.clear();
  FFifoZmiany.clear();
  FFifoPrzeliczenia.clear();
  WTransakcji(B, [&] { WykonajRazem(B, Instrukcje); });
}

void TDmHLVRozliczanieDokumentu::ZakonczFifo() {
  WyslijFifo();
  PorzucFifo();
}

// Unlike ZakonczFifo, this drops the writes still buffered without sending them, along with the
// candidates read and the amounts taken.
void TDmHLVRozliczanieDokumentu::PorzucFifo() {
  FFifo.clear();
  FFifoWziete.clear();
  FFifoRuchy.clear();
  FFifoWiersze.clear();
  FFifoZmiany.clear();
  FFifoPrzeliczenia.clear();
}

// Issues the negative pozostalo from the candidates CzytajFifo read for this line, trying pass 1
// (lots of the line's number) first. The writes are buffered rather than sent. A lot's
// availability is worked out again for each line, because earlier lines of the same read may
// already have taken from it in memory.
void TDmHLVRozliczanieDokumentu::WydajFifoZOdczytu(int32_t towId, int32_t dokId, int32_t kolejnosc,
                                                   long double& pozostalo, TDateTime dzien,
                                                   const std::string& tekstPartii) {
  // The passes stop as soon as nothing is lacking, and a line with no lot number starts at pass 2.
  for (int Przebieg = tekstPartii.empty() ? 2 : 1; Przebieg <= 2 && PorownajLiczby(3, pozostalo, 0) < 0;
       ++Przebieg) {
    for (const TKandydatFifo& K : FFifo[{kolejnosc, Przebieg}]) {
      if (PorownajLiczby(3, -pozostalo, 0) <= 0) break;
      const std::pair<int32_t, int32_t> Partia{towId, K.PMId};
      long double Dostepne;
      // With TabelaRozliczonych, availability is the pair's amount from PobierzIloscDlaPary plus
      // what this document's earlier lines hold on the lot. That holding counts both the stored
      // links (PoprzPozycje) and the amounts taken in this read (FFifoRuchy, kept negative).
      if (TabelaRozliczonych) {
        long double Wczesniej = K.PoprzPozycje;
        for (const TRuchFifo& R : FFifoRuchy)
          if (R.TowId == towId && R.PMId == K.PMId && R.Kolejnosc < kolejnosc) Wczesniej = Round3(Wczesniej + R.Ilosc);
        Dostepne = Round3(PobierzIloscDlaPary(TabelaRozliczonych, towId, K.PMId) + Wczesniej);
      } else {
        // Without it, a lot not yet taken in this read offers its Pozostalo. A lot already taken
        // offers the sum of its links from the query plus the negative total taken so far: with
        // links summing to 10 and an earlier line having taken 4, it offers 6.
        auto W = FFifoWziete.find(Partia);
        Dostepne = W == FFifoWziete.end() ? K.Pozostalo : Round3(K.Suma + W->second);
      }
      // A lot with nothing left is skipped. One holding less than the need gives all it has, and
      // the next lot is asked for the rest.
      if (PorownajLiczby(3, Dostepne, 0) <= 0) continue;
      const long double Wziete = WezZPartii(pozostalo, Dostepne);
      // A link is inserted when the line had none on this lot; otherwise it is set to its old
      // amount less what is taken, so an old -1 and a take of 2 give -3.
      if (K.BezRuchu)
        FFifoWiersze.push_back(WierszRozPrtMag(towId, K.PMId, 0, dokId, kolejnosc, -Wziete, dzien));
      else
        FFifoZmiany.push_back(
            SQLZmianyIlosciRozPrtMag(towId, K.PMId, 0, dokId, kolejnosc, Round3(K.Ruch - Wziete)));
      // FFifoWziete keeps each lot's total taken as a negative amount, the same sign the links'
      // sum carries.
      FFifoWziete[Partia] = Round3(FFifoWziete[Partia] - Wziete);
      FFifoRuchy.push_back({towId, K.PMId, kolejnosc, -Wziete});
      // Each lot is listed once, so it is recalculated once when the buffer is sent, however many
      // lines took from it.
      if (std::find(FFifoPrzeliczenia.begin(), FFifoPrzeliczenia.end(), Partia) == FFifoPrzeliczenia.end())
        FFifoPrzeliczenia.push_back(Partia);
    }
  }
}

// Finds the newest lot that may take the line's rest. The conditions match the candidates' but
// without the Pozostalo test, so this lot can go below zero. On PostgreSQL a missing date is put
// last, as the other engines order it. Class 10 lines with a positive rest also need the
// contractor.
std::string TDmHLVRozliczanieDokumentu::SQLOstatnia(THLVRodzajBazyDanych rodzaj, int przebieg, int32_t towId,
                                                    int32_t magId, int32_t dokId, int32_t kolejnosc, int16_t stawka,
                                                    long double cena, uint8_t klasa, int32_t kontrId, bool dodatnia,
                                                    const std::string& tekstPartii, TDateTime data,
                                                    int32_t kolejnyWDniu) const {
  std::string S = "select top 1 PMId," + CRLF + RuchTowaru(dokId, kolejnosc, false) + "from PrtMag" + CRLF +
                  "where TowId = " + Liczba(towId) + CRLF + "and   MagId = " + Liczba(magId) + CRLF +
                  "and   Status <> 0" + CRLF + "and   Stawka = " + Liczba(stawka) + CRLF;
  if (KlasaZCena(klasa)) S += "and   CenaZak = " + CenaLiteral(cena) + CRLF;
  S += WarunkiKandydatow(kontrId, KlasaZCena(klasa) || (klasa == 10 && dodatnia), przebieg, tekstPartii, data,
                         kolejnyWDniu);
  S += rodzaj == rbdPostgreSQL
           ? "order by TowId desc, MagId desc, Data desc nulls last, KolejnyWDniu desc nulls last, PMId desc"
           : "order by TowId desc, MagId desc, Data desc, KolejnyWDniu desc, PMId desc";
  return S;
}

// Issues a line's negative pozostalo from the oldest candidate lots, pass 1 (lots of the line's
// number) and then pass 2, until nothing is lacking. A line read by CzytajFifo takes the buffered
// path. Any other line first sends the buffer, so its own query sees the earlier lines' links.
void TDmHLVRozliczanieDokumentu::WydajFifo(int32_t towId, int32_t magId, int32_t dokId, int32_t kolejnosc,
                                           int16_t stawka, long double cena, long double& pozostalo, TDateTime dzien,
                                           uint8_t klasa, int32_t kontrId, const std::string& tekstPartii,
                                           TDateTime data, int32_t kolejnyWDniu) {
  if (CzytaneFifo(kolejnosc)) {
    WydajFifoZOdczytu(towId, dokId, kolejnosc, pozostalo, dzien, tekstPartii);
    return;
  }
  // A line read with none: what read lines kept back is written first.
  ZakonczFifo();
  THLVBazaDanych* B = Wykazy->BazaDanych;
  for (int Przebieg = tekstPartii.empty() ? 2 : 1; Przebieg <= 2 && PorownajLiczby(3, pozostalo, 0) < 0;
       ++Przebieg) {
    // Each pass writes in its own transaction, begun before the query, so the candidates are read
    // inside it.
    TTransakcjaKroku T(B);
    T.PrzedZapisem();
    TZamknij Z{QFifo};
    Otworz(QFifo,
           SQLFifo(B->GetRodzajBazyDanych(), Przebieg, towId, magId, dokId, kolejnosc, stawka, cena, klasa, kontrId,
                   tekstPartii, data, kolejnyWDniu),
           true);
    for (; !QFifo->Eof() && PorownajLiczby(3, -pozostalo, 0) > 0; QFifo->Next()) {
      const int32_t PMId = QFifo->FieldByName("PMId")->GetAsInteger();
      long double Dostepne = IloscZPola(QFifo->FieldByName("Pozostalo"), true);
      // With TabelaRozliczonych, the stored Pozostalo is replaced by the pair's amount plus what
      // the document's earlier lines hold on the lot.
      if (TabelaRozliczonych)
        Dostepne = Round3(PobierzIloscDlaPary(TabelaRozliczonych, towId, PMId) +
                          IloscZPola(QFifo->FieldByName("PoprzPozycje"), true));
      if (PorownajLiczby(3, Dostepne, 0) <= 0) continue;
      const long double Wziete = WezZPartii(pozostalo, Dostepne);
      TMField* Ruch = QFifo->FieldByName("RuchTowaru");
      if (Ruch->GetIsNull())
        DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, -Wziete, dzien);
      else
        ZmienIloscRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Round3(IloscZPola(Ruch, true) - Wziete));
      Przelicz(Wykazy, towId, PMId, false);
    }
    QFifo->Close();
    T.Zatwierdz();
  }
}

// Puts the whole rest of a line, of either sign, on the newest matching lot. An existing link
// grows by it, so -3 and a rest of -2 give -5; otherwise a new link holds it. One lot takes it
// all, so pozostalo is 0 after the first pass that finds a lot. When no lot is found it stays for
// UtworzPartieZReszty.
void TDmHLVRozliczanieDokumentu::RozliczNaOstatniejPartii(int32_t towId, int32_t magId, int32_t dokId,
                                                          int32_t kolejnosc, int16_t stawka, long double cena,
                                                          long double& pozostalo, TDateTime dzien, uint8_t klasa,
                                                          int32_t kontrId, const std::string& tekstPartii,
                                                          TDateTime data, int32_t kolejnyWDniu) {
  THLVBazaDanych* B = Wykazy->BazaDanych;
  // Unlike the FIFO steps, this loop also runs for a positive rest.
  for (int Przebieg = tekstPartii.empty() ? 2 : 1; Przebieg <= 2 && PorownajLiczby(3, pozostalo, 0) != 0;
       ++Przebieg) {
    TTransakcjaKroku T(B);
    T.PrzedZapisem();
    TZamknij Z{QLast};
    Otworz(QLast,
           SQLOstatnia(B->GetRodzajBazyDanych(), Przebieg, towId, magId, dokId, kolejnosc, stawka, cena, klasa, kontrId,
                       pozostalo > 0, tekstPartii, data, kolejnyWDniu),
           true);
    if (!QLast->Eof()) {
      const int32_t PMId = QLast->FieldByName("PMId")->GetAsInteger();
      TMField* Ruch = QLast->FieldByName("RuchTowaru");
      if (Ruch->GetIsNull())
        DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, pozostalo, dzien);
      else
        ZmienIloscRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Round3(IloscZPola(Ruch, true) + pozostalo));
      Przelicz(Wykazy, towId, PMId, false);
      pozostalo = 0;
    }
    QLast->Close();
    T.Zatwierdz();
  }
}

// For correction types 4 and 26, settles the rest against the lots the corrected deliveries
// brought in. It visits the delivery line the line names first, then each listed delivery as a
// whole. Only lots of the same warehouse, rate and purchase price that the line is not yet linked
// to count.
void TDmHLVRozliczanieDokumentu::WydajZPoprzednichDostaw(const std::vector<int32_t>& lista, int32_t towId,
                                                         int32_t magId, int32_t dokId, int32_t kolejnosc,
                                                         int16_t stawka, long double cena, long double& pozostalo,
                                                         TDateTime dzien, int16_t typDok, int32_t poprzDokId,
                                                         int32_t poprzKolejnosc) {
  if (PorownajLiczby(3, pozostalo, 0) == 0 || lista.empty() || (typDok != 4 && typDok != 26)) return;
  struct TWizyta {
    int32_t DokId, Kolejnosc;
  };
  std::vector<TWizyta> Wizyty;
  // A Kolejnosc of -1 stands for the whole document. The named line is visited first, so its own
  // lots are used before any others.
  if (poprzDokId >= 0 && poprzKolejnosc >= 1) Wizyty.push_back({poprzDokId, poprzKolejnosc});
  for (int32_t D : lista) Wizyty.push_back({D, -1});
  TZamknij Z{QPartieDost};
  for (const TWizyta& Wz : Wizyty) {
    if (PorownajLiczby(3, pozostalo, 0) == 0) break;
    // PozostaloZDostawIKorekt is what the lot has left after the deliveries and corrections (types
    // 2, 3, 4, 26 and 27) of active documents.
    std::string S = "select RPM.PMId," + CRLF + " (select sum(IloscPrt) from RozPrtMag RPM1, Dok D1" + CRLF +
                    "  where RPM1.TowId = PM.TowId and RPM1.PMId = PM.PMId" + CRLF + "  and   RPM1.Znaczenie = 0" +
                    CRLF + "  and   RPM1.DokId = D1.DokId" + CRLF + "  and   D1.TypDok in (2, 3, 4, 26, 27)" + CRLF +
                    "  and   D1.Aktywny <> 0) as PozostaloZDostawIKorekt" + CRLF + "from RozPrtMag RPM, PrtMag PM" +
                    CRLF + "where RPM.DokId = " + Liczba(Wz.DokId) + CRLF;
    if (Wz.Kolejnosc >= 0) S += "and   RPM.Kolejnosc = " + Liczba(Wz.Kolejnosc) + CRLF;
    S += "and   RPM.Znaczenie = 0" + CRLF + "and   RPM.TowId = " + Liczba(towId) + CRLF + "and   RPM.IloscPrt > 0.0" +
         CRLF + "and   PM.TowId = RPM.TowId and PM.PMId = RPM.PMId" + CRLF + "and   PM.MagId = " + Liczba(magId) +
         CRLF + "and   PM.Status <> 0" + CRLF + "and   PM.Stawka = " + Liczba(stawka) + CRLF +
         "and   PM.CenaZak = " + CenaLiteral(cena) + CRLF + "and   not exists (select * from RozPrtMag" + CRLF +
         "                  where TowId = PM.TowId and PMId = PM.PMId" + CRLF + "                  and   Znaczenie = 0" +
         CRLF + "                  and   DokId = " + Liczba(dokId) + CRLF +
         "                  and   Kolejnosc = " + Liczba(kolejnosc) + ")" + CRLF +
         "order by RPM.DokId, RPM.Kolejnosc, RPM.Znaczenie, RPM.PMId" + CRLF;
    Otworz(QPartieDost, S, true);
    for (; !QPartieDost->Eof() && PorownajLiczby(3, pozostalo, 0) != 0; QPartieDost->Next()) {
      const int32_t PMId = QPartieDost->FieldByName("PMId")->GetAsInteger();
      long double Kwota = pozostalo;
      // A negative rest takes no more than a lot has left: -5 against a lot with 3 left takes -3
      // and leaves -2, and a lot with nothing left is passed over. A positive rest goes whole onto
      // the first lot found.
      if (pozostalo < 0) {
        const long double Zostalo = IloscZPola(QPartieDost->FieldByName("PozostaloZDostawIKorekt"), true);
        if (PorownajLiczby(3, Zostalo, 0) <= 0) continue;
        if (PorownajLiczby(3, pozostalo, -Zostalo) < 0) Kwota = -Zostalo;
      }
      pozostalo = Round3(pozostalo - Kwota);
      // Each lot found gets a new link. The query leaves out lots this line is already linked to,
      // so no link is written twice.
      DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Kwota, dzien);
      Przelicz(Wykazy, towId, PMId, false);
    }
    QPartieDost->Close();
  }
}

// Sets the line's links from its press settlements. Each link takes the negated amount of the
// first settlement row on its product and lot, and a link with no such row, or with a zero amount,
// is deleted. With new lots allowed, unused settlement rows of the product add links. Returns true
// when the line had a link or gained one.
bool TDmHLVRozliczanieDokumentu::RozliczPrase(int32_t towId, int32_t dokId, int32_t kolejnosc,
                                              long double& pozostalo, bool noweDozwolone, TDateTime dzien) {
  bool Wynik = false;
  // The press rows of this settlement line.
  std::vector<int> Prasy;
  int Poz = 0;
  if (QPras->Active() && IdxPras.Contains(kolejnosc, Poz))
    for (int I = Poz; I < QPras->GetCount(); ++I) {
      QPras->SetPosition(I);
      if (QPras->FieldByName("RozKolejnosc")->GetAsInteger() != kolejnosc) break;
      Prasy.push_back(I);
    }
  std::vector<bool> Uzyte(Prasy.size(), false);
  auto Rozliczenie = [&](size_t K) {
    QPras->SetPosition(Prasy[K]);
    return Round3(-IloscZPola(QPras->FieldByName("Rozliczenie"), true));
  };
  auto Partia = [&](size_t K, int32_t& T, int32_t& P) {
    QPras->SetPosition(Prasy[K]);
    T = QPras->FieldByName("TowId")->GetAsInteger();
    P = QPras->FieldByName("PMId")->GetAsInteger();
  };
  struct TLink {
    int32_t TowId, PMId;
    long double Ilosc;
  };
  std::vector<TLink> Linki;
  if (QRoz->Active() && IdxRoz.Contains(kolejnosc, Poz))
    for (int I = Poz; I < QRoz->GetCount(); ++I) {
      QRoz->SetPosition(I);
      if (QRoz->FieldByName("Kolejnosc")->GetAsInteger() != kolejnosc) break;
      Linki.push_back({QRoz->FieldByName("TowId")->GetAsInteger(), QRoz->FieldByName("PMId")->GetAsInteger(),
                       IloscZPola(QRoz->FieldByName("IloscPrt"), true)});
    }
  TTransakcjaKroku T(Wykazy->BazaDanych);
  for (const TLink& L : Linki) {
    Wynik = true;
    long double Kwota = 0;
    bool Jest = false;
    // Only the first settlement row on the link's product and lot is matched. It is marked used,
    // so the new-link loop below skips it.
    for (size_t K = 0; K < Prasy.size() && !Jest; ++K) {
      int32_t Tw, Pm;
      Partia(K, Tw, Pm);
      if (Tw != towId || Pm != L.PMId) continue;
      Jest = true;
      Kwota = Rozliczenie(K);
      Uzyte[K] = true;
    }
    if (!Jest || PorownajLiczby(3, Kwota, 0) == 0) {
      T.PrzedZapisem();
      UsunRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc);
      Przelicz(Wykazy, L.TowId, L.PMId, true);
    } else if (PorownajLiczby(3, Kwota, L.Ilosc) != 0) {
      T.PrzedZapisem();
      ZmienIloscRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc, Kwota);
      Przelicz(Wykazy, L.TowId, L.PMId, false);
    }
    // Only the amount a link keeps is taken off pozostalo; a deleted link leaves it unchanged.
    if (Jest && PorownajLiczby(3, Kwota, 0) != 0) pozostalo = Round3(pozostalo - Kwota);
  }
  if (noweDozwolone)
    for (size_t K = 0; K < Prasy.size(); ++K) {
      int32_t Tw, Pm;
      Partia(K, Tw, Pm);
      if (Uzyte[K] || Tw != towId) continue;
      const long double Kwota = Rozliczenie(K);
      if (PorownajLiczby(3, Kwota, 0) == 0) continue;
      T.PrzedZapisem();
      DodajRozPrtMag(Wykazy, towId, Pm, 0, dokId, kolejnosc, Kwota, dzien);
      Przelicz(Wykazy, towId, Pm, false);
      pozostalo = Round3(pozostalo - Kwota);
      Wynik = true;
    }
  T.Zatwierdz();
  return Wynik;
}

bool TDmHLVRozliczanieDokumentu::SumaRozliczenPozycji(long double& ilosc, long double& wartosc, int32_t dokId,
                                                      int32_t kolejnosc) {
  ilosc = 0;
  wartosc = 0;
  TZapytanieSlownika Q(Wykazy->BazaDanych, true);
  Q.Otworz("select sum(RPM.IloscPrt) as SumaIlosci, sum(PM.CenaZak * RPM.IloscPrt) as SumaWartosci" + CRLF +
           "from RozPrtMag RPM, PrtMag PM" + CRLF + "where RPM.DokId = " + Liczba(dokId) + CRLF +
           "and   RPM.Kolejnosc = " + Liczba(kolejnosc) + CRLF + "and   RPM.Znaczenie = 0" + CRLF +
           "and   PM.TowId = RPM.TowId" + CRLF + "and   PM.PMId = RPM.PMId" + CRLF);
  if (!Q.Koniec() && !Q.Pole("SumaIlosci")->GetIsNull() && !Q.Pole("SumaWartosci")->GetIsNull()) {
    ilosc = Round3(Q.Pole("SumaIlosci")->GetAsExtended());
    wartosc = Round4(Q.Pole("SumaWartosci")->GetAsExtended());
  }
  return (ilosc > 0 && wartosc > 0) || (ilosc < 0 && wartosc < 0);
}

// ================================================================ receipt steps

namespace {

// The source PMId a copy mark names: the number before the first ";", -1
// when there is none or the mark names the lot itself.
int32_t ZrodloKopii(const std::string& znacznik, int32_t pmId) {
  // Marks written by PrzyjmijDoKopiiPartii look like "57;MM;900;880" or "57;VAT;900" and both give
  // 57. A mark with no ";" is read whole, and a number StrToIntDef cannot read gives -1.
  const size_t Srednik = znacznik.find(';');
  if (Srednik == 0) return -1;
  const int32_t Zrodlo = StrToIntDef(Trim(znacznik.substr(0, Srednik)), -1);
  return Zrodlo == pmId ? -1 : Zrodlo;
}

// The other engines put a lot without a date last in a descending order.
std::string NoweNajpierw(THLVRodzajBazyDanych rodzaj) {
  return rodzaj == rbdPostgreSQL ? "order by PM.TowId desc, PM.MagId desc, PM.Data desc nulls last"
                                 : "order by PM.TowId desc, PM.MagId desc, PM.Data desc";
}

// Gives the document of the lot's link of meaning 1, or null when the lot has none. The receipt
// steps read the null as a lot still lacking that row.
std::string DostawaId() {
  return " (select top 1 DokId from RozPrtMag" + CRLF + "  where TowId = PM.TowId and PMId = PM.PMId and Znaczenie = 1) as DostawaId" +
         CRLF;
}

}  // namespace

namespace {

using TLinkLinii = TDmHLVRozliczanieDokumentu::TLinkLinii;

// Copies one line's links out of q, from its indexed row until Kolejnosc changes; the result is
// empty when q is closed or the line has no row. pelne also reads KopiaPartii and Stawka, which
// only QRoz selects, so QRozMMW must be read with false. Links read that way have an empty copy
// mark and rate 0.
std::vector<TLinkLinii> LinkiLinii(TKMQuery* q, TQelIntegerIndex& idx, int32_t kolejnosc, bool pelne) {
  std::vector<TLinkLinii> L;
  int Poz = 0;
  if (!q->Active() || !idx.Contains(kolejnosc, Poz)) return L;
  for (int I = Poz; I < q->GetCount(); ++I) {
    q->SetPosition(I);
    if (q->FieldByName("Kolejnosc")->GetAsInteger() != kolejnosc) break;
    TLinkLinii K{q->FieldByName("TowId")->GetAsInteger(), q->FieldByName("PMId")->GetAsInteger(),
                 IloscZPola(q->FieldByName("IloscPrt"), true), q->FieldByName("NrPartii")->GetAsString(), "",
                 CenaZPola(q->FieldByName("CenaZak")), 0};
    if (pelne) {
      K.KopiaPartii = q->FieldByName("KopiaPartii")->GetAsString();
      K.Stawka = StawkaVatZPola(q->FieldByName("Stawka"));
    }
    L.push_back(K);
  }
  return L;
}

// The amount a copy's link takes: minus what the first unused source row of
// the product issued from the lot the copy's mark names, 0 without one.
long double IloscZeZrodla(const TLinkLinii& link, const std::vector<TLinkLinii>& zrodla, std::vector<bool>& uzyte,
                          int32_t towId) {
  // For example, a link whose mark names lot 57, with source rows on lot 57 of -4 and -1, takes 4
  // and marks the first row used, so a second copy of lot 57 takes 1. When the mark names no lot
  // or no unused row is left, the amount is 0 and the caller deletes the link.
  const int32_t Zrodlo = ZrodloKopii(link.KopiaPartii, link.PMId);
  for (size_t K = 0; Zrodlo >= 0 && K < zrodla.size(); ++K)
    if (!uzyte[K] && zrodla[K].TowId == towId && zrodla[K].PMId == Zrodlo) {
      uzyte[K] = true;
      return -zrodla[K].Ilosc;
    }
  return 0;
}

}  // namespace

// A received link keeps the amount, limited to the remaining quantity,
// when that is above zero, and goes otherwise.
void TDmHLVRozliczanieDokumentu::PrzyjmijDoLinku(const TLinkLinii& L, long double kwota, long double& pozostalo,
                                                 int32_t dokId, int32_t kolejnosc) {
  // For example, an amount of 8 with 5 still to receive sets the link to 5 and leaves 0. A later
  // link of the same line then gets 0 and is deleted.
  if (PorownajLiczby(3, kwota, pozostalo) > 0) kwota = pozostalo;
  if (PorownajLiczby(3, kwota, 0) > 0) {
    if (PorownajLiczby(3, kwota, L.Ilosc) != 0) {
      ZmienIloscRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc, kwota);
      Przelicz(Wykazy, L.TowId, L.PMId, false);
    }
    pozostalo = Round3(pozostalo - kwota);
  } else {
    UsunRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc);
    Przelicz(Wykazy, L.TowId, L.PMId, true);
  }
}

// Puts a line's rest on the lot ZnajdzLubDodajPrtMag gives for its product, price, rate, date and
// number, all in one transaction. When the line has no lot number and a counter is available, the
// next counter value is formatted into one and saved in that same transaction. A positive amount
// with a shelf life gets an expiry date that many days after the document date. The amount can be
// negative, as for an issue that found no lot.
int32_t TDmHLVRozliczanieDokumentu::UtworzPartieZReszty(int32_t towId, int32_t magId, TDateTime data,
                                                        int32_t kolejnyWDniu, long double cena, int16_t stawka,
                                                        int32_t dokId, int32_t kolejnosc, long double ilosc,
                                                        TDateTime dzien, int32_t termWazn,
                                                        const std::string& tekstPartii) {
  TTransakcjaKroku T(Wykazy->BazaDanych);
  T.PrzedZapisem();
  std::string Numer = Trim(tekstPartii);
  std::string Format;
  int32_t Licznik = 0;
  if (Numer.empty() && PobierzLicznikPartii(Wykazy, Format, Licznik)) {
    ++Licznik;
    FormatujNumerPartii(Wykazy, Format, Licznik, Numer, data, 0);
    ZapiszLicznikPartii(Wykazy, Licznik);
  }
  const TDateTime DataWazn =
      PorownajLiczby(3, ilosc, 0) > 0 && termWazn > 0 ? TdtTools(data).Date() + termWazn : 0.0;
  const int32_t PMId = ZnajdzLubDodajPrtMag(Wykazy, towId, magId, cena, stawka, data, kolejnyWDniu, Numer, DataWazn,
                                            true, dokId, kolejnosc, dzien);
  DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, ilosc, dzien);
  Przelicz(Wykazy, towId, PMId, false);
  T.Zatwierdz();
  return PMId;
}

// Receives a moved amount into the newest active lot of the product in this warehouse that has the
// source's lot number, purchase price and rate. When there is no such lot, one is made, and the
// source lot's description is copied onto the lot used. A lot found without a link of meaning 1
// gets a zero one from this line; a lot made here is treated as already having it.
int32_t TDmHLVRozliczanieDokumentu::PrzyjmijDoPartiiWgNumeru(int32_t zrodloTowId, int32_t zrodloPMId, int32_t towId,
                                                             const std::string& nrPartii, long double cenaZak,
                                                             int16_t stawka, int32_t magId, TDateTime data,
                                                             int32_t kolejnyWDniu, int32_t dokId, int32_t kolejnosc,
                                                             long double ilosc, TDateTime dzien) {
  int32_t PMId = -1;
  bool MaZnacznik = false;
  {
    TZapytanieSlownika Q(Wykazy->BazaDanych, true);
    Q.Otworz("select PM.PMId," + CRLF + DostawaId() + "from PrtMag PM" + CRLF + "where PM.TowId = " + Liczba(towId) +
             CRLF + "and   PM.Status <> 0" + CRLF + "and   PM.MagId = " + Liczba(magId) + CRLF +
             "and   PM.Stawka = " + Liczba(stawka) + CRLF + "and   PM.CenaZak = " + CenaDoSQL(cenaZak) + CRLF +
             "and   PM.NrPartii = " + LiteralSQL(nrPartii) + CRLF + NoweNajpierw(Wykazy->BazaDanych->GetRodzajBazyDanych()));
    if (!Q.Koniec()) {
      PMId = Q.Pole("PMId")->GetAsInteger();
      MaZnacznik = !Q.Pole("DostawaId")->GetIsNull();
    }
  }
  TTransakcjaKroku T(Wykazy->BazaDanych);
  T.PrzedZapisem();
  if (PMId < 0) {
    PMId = ZnajdzLubDodajPrtMag(Wykazy, towId, magId, cenaZak, stawka, data, kolejnyWDniu, nrPartii, 0, false, dokId,
                                kolejnosc, dzien);
    MaZnacznik = true;
  }
  KopiujOpisPrtMag(Wykazy, towId, PMId, zrodloTowId, zrodloPMId, false, true, true, true);
  DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, ilosc, dzien);
  if (!MaZnacznik) DodajRozPrtMag(Wykazy, towId, PMId, 1, dokId, kolejnosc, 0, dzien);
  Przelicz(Wykazy, towId, PMId, false);
  T.Zatwierdz();
  return PMId;
}

// Receives an amount into this warehouse's copy of the source lot, the newest lot of the product
// and rate whose copy mark names zrodloPMId. When there is none, the source lot is copied and
// marked with the source PMId. The mark then adds MM and both document ids for a move, or VAT and
// this document otherwise, and ZrodloKopii later reads the source back from it.
int32_t TDmHLVRozliczanieDokumentu::PrzyjmijDoKopiiPartii(int32_t towId, int16_t stawka, int32_t zrodloPMId,
                                                          int32_t magId, TDateTime data, int32_t kolejnyWDniu,
                                                          int32_t poprzDokId, int32_t dokId, int32_t kolejnosc,
                                                          long double ilosc, TDateTime dzien) {
  int32_t PMId = -1;
  bool MaZnacznik = false;
  {
    TZapytanieSlownika Q(Wykazy->BazaDanych, true);
    Q.Otworz("select PM.PMId, SPM.Tekst," + CRLF + DostawaId() + "from PrtMag PM, SzczegPrtMag SPM" + CRLF +
             "where PM.TowId = " + Liczba(towId) + CRLF + "and   PM.MagId = " + Liczba(magId) + CRLF +
             "and   PM.Stawka = " + Liczba(stawka) + CRLF +
             "and   SPM.TowId = PM.TowId and SPM.PMId = PM.PMId and SPM.TypDanych = 0" + CRLF +
             NoweNajpierw(Wykazy->BazaDanych->GetRodzajBazyDanych()));
    for (; !Q.Koniec() && PMId < 0; Q.Dalej()) {
      const int32_t Kandydat = Q.Pole("PMId")->GetAsInteger();
      // A lot is never taken as its own copy. The query has no Status condition, so a copy of any
      // status is reused.
      if (Kandydat == zrodloPMId || ZrodloKopii(Q.Pole("Tekst")->GetAsString(), Kandydat) != zrodloPMId) continue;
      PMId = Kandydat;
      MaZnacznik = !Q.Pole("DostawaId")->GetIsNull();
    }
  }
  TTransakcjaKroku T(Wykazy->BazaDanych);
  T.PrzedZapisem();
  if (PMId < 0) {
    PMId = KopiujPrtMag(Wykazy, towId, zrodloPMId, magId, data, kolejnyWDniu, stawka);
    DodajSzczegPrtMag(Wykazy, towId, PMId, 0,
                      Liczba(zrodloPMId) + (poprzDokId >= 0 ? ";MM;" + Liczba(dokId) + ";" + Liczba(poprzDokId)
                                                            : ";VAT;" + Liczba(dokId)));
  }
  KopiujOpisPrtMag(Wykazy, towId, PMId, towId, zrodloPMId, true, true, true, true);
  DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, ilosc, dzien);
  if (!MaZnacznik) DodajRozPrtMag(Wykazy, towId, PMId, 1, dokId, kolejnosc, 0, dzien);
  Przelicz(Wykazy, towId, PMId, false);
  T.Zatwierdz();
  return PMId;
}

// Receives a move line from the links of the previous document's line with the same Kolejnosc.
// Each existing link takes what its copy mark's source issued, cut to what is left. With new lots
// allowed, each unused source row of the product is received into a copy of its lot, again cut to
// pozostalo. Returns true when the line had links or gained one.
bool TDmHLVRozliczanieDokumentu::PrzyjmijMM(int32_t towId, int16_t stawka, int32_t dokId, int32_t kolejnosc,
                                            long double& pozostalo, bool noweDozwolone, int32_t magId, TDateTime data,
                                            int32_t kolejnyWDniu, TDateTime dzien) {
  bool Wynik = false;
  const std::vector<TLinkLinii> Zrodla = LinkiLinii(QRozMMW, IdxRozMMW, kolejnosc, false);
  std::vector<bool> Uzyte(Zrodla.size(), false);
  TTransakcjaKroku T(Wykazy->BazaDanych);
  for (const TLinkLinii& L : LinkiLinii(QRoz, IdxRoz, kolejnosc, true)) {
    Wynik = true;
    T.PrzedZapisem();
    PrzyjmijDoLinku(L, IloscZeZrodla(L, Zrodla, Uzyte, towId), pozostalo, dokId, kolejnosc);
  }
  if (noweDozwolone)
    for (size_t K = 0; K < Zrodla.size(); ++K) {
      if (Uzyte[K] || Zrodla[K].TowId != towId) continue;
      long double Kwota = -Zrodla[K].Ilosc;
      if (PorownajLiczby(3, Kwota, pozostalo) > 0) Kwota = pozostalo;
      if (PorownajLiczby(3, Kwota, 0) <= 0) continue;
      T.PrzedZapisem();
      PrzyjmijDoKopiiPartii(towId, stawka, Zrodla[K].PMId, magId, data, kolejnyWDniu, PoprzedniDokMM, dokId, kolejnosc,
                            Kwota, dzien);
      pozostalo = Round3(pozostalo - Kwota);
      Wynik = true;
    }
  T.Zatwierdz();
  return Wynik;
}

// In class 9, pass 2, a line mirrors its pair, the product's TypPoz 4 line, onto copies of the
// pair's lots. Unlike PrzyjmijMM, the amounts are not cut to pozostalo, links of other products
// are left alone, and new copies carry a VAT mark.
bool TDmHLVRozliczanieDokumentu::PrzeniesZmianeStawki(int32_t towId, int16_t stawka, int32_t dokId,
                                                      int32_t kolejnosc, int32_t kolejnoscPary,
                                                      long double& pozostalo, bool noweDozwolone, int32_t magId,
                                                      TDateTime data, int32_t kolejnyWDniu, TDateTime dzien) {
  bool Wynik = false;
  const std::vector<TLinkLinii> Zrodla = LinkiLinii(QRoz, IdxRoz, kolejnoscPary, false);
  std::vector<bool> Uzyte(Zrodla.size(), false);
  TTransakcjaKroku T(Wykazy->BazaDanych);
  for (const TLinkLinii& L : LinkiLinii(QRoz, IdxRoz, kolejnosc, true)) {
    if (L.TowId != towId) continue;
    Wynik = true;
    const long double Kwota = IloscZeZrodla(L, Zrodla, Uzyte, towId);
    if (PorownajLiczby(3, Kwota, 0) == 0) {
      T.PrzedZapisem();
      UsunRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc);
      Przelicz(Wykazy, L.TowId, L.PMId, true);
      continue;
    }
    if (PorownajLiczby(3, Kwota, L.Ilosc) != 0) {
      T.PrzedZapisem();
      ZmienIloscRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc, Kwota);
      Przelicz(Wykazy, L.TowId, L.PMId, false);
    }
    pozostalo = Round3(pozostalo - Kwota);
  }
  if (noweDozwolone)
    for (size_t K = 0; K < Zrodla.size(); ++K) {
      if (Uzyte[K] || Zrodla[K].TowId != towId) continue;
      const long double Kwota = -Zrodla[K].Ilosc;
      if (PorownajLiczby(3, Kwota, 0) == 0) continue;
      T.PrzedZapisem();
      PrzyjmijDoKopiiPartii(towId, stawka, Zrodla[K].PMId, magId, data, kolejnyWDniu, -1, dokId, kolejnosc, Kwota,
                            dzien);
      pozostalo = Round3(pozostalo - Kwota);
      Wynik = true;
    }
  T.Zatwierdz();
  return Wynik;
}

// In class 8, a receipt line takes its links and new lots from the issue amounts gathered in
// DSRozPrzec. An existing link takes the first gathered row with the same rate, a price equal to
// four places and the same lot number (ignoring case and outer spaces). That row is then zeroed,
// so no later link takes it again. With new lots allowed, each row still negative is received into
// a lot by its number, cut to pozostalo.
bool TDmHLVRozliczanieDokumentu::PrzyjmijZPrzesuniecia(int32_t towId, int32_t dokId, int32_t kolejnosc,
                                                       long double& pozostalo, bool noweDozwolone, int32_t magId,
                                                       TDateTime data, int32_t kolejnyWDniu, TDateTime dzien) {
  bool Wynik = false;
  auto NrBezWielkosci = [](const std::string& S) { return AnsiUpperCase(Trim(S)); };
  TTransakcjaKroku T(Wykazy->BazaDanych);
  for (const TLinkLinii& L : LinkiLinii(QRoz, IdxRoz, kolejnosc, true)) {
    if (L.TowId != towId) continue;
    Wynik = true;
    long double Kwota = 0;
    // The search stops at the first row that gives a positive amount.
    for (int I = 0; I < DSRozPrzec->GetCount() && PorownajLiczby(3, Kwota, 0) <= 0; ++I) {
      DSRozPrzec->SetPosition(I);
      if (DSRozPrzec->FieldByName("Stawka")->GetAsInteger() != L.Stawka ||
          PorownajLiczby(4, DSRozPrzec->FieldByName("CenaZak")->GetAsExtended(), L.CenaZak) != 0 ||
          NrBezWielkosci(DSRozPrzec->FieldByName("NrPartii")->GetAsString()) != NrBezWielkosci(L.NrPartii))
        continue;
      TMField* F = DSRozPrzec->FieldByName("IloscPrt");
      Kwota = Round3(-F->GetAsExtended());
      F->SetAsExtended(0);
    }
    T.PrzedZapisem();
    PrzyjmijDoLinku(L, Kwota, pozostalo, dokId, kolejnosc);
  }
  if (noweDozwolone)
    for (int I = 0; I < DSRozPrzec->GetCount(); ++I) {
      DSRozPrzec->SetPosition(I);
      long double Kwota = -DSRozPrzec->FieldByName("IloscPrt")->GetAsExtended();
      if (PorownajLiczby(3, Kwota, pozostalo) > 0) Kwota = pozostalo;
      if (PorownajLiczby(3, Kwota, 0) <= 0) continue;
      const int32_t ZrTowId = DSRozPrzec->FieldByName("TowId")->GetAsInteger();
      const int32_t ZrPMId = DSRozPrzec->FieldByName("PMId")->GetAsInteger();
      const std::string Nr = DSRozPrzec->FieldByName("NrPartii")->GetAsString();
      const long double Cena = DSRozPrzec->FieldByName("CenaZak")->GetAsExtended();
      const auto Stawka = static_cast<int16_t>(DSRozPrzec->FieldByName("Stawka")->GetAsInteger());
      T.PrzedZapisem();
      PrzyjmijDoPartiiWgNumeru(ZrTowId, ZrPMId, towId, Nr, Cena, Stawka, magId, data, kolejnyWDniu, dokId, kolejnosc,
                               Kwota, dzien);
      pozostalo = Round3(pozostalo - Kwota);
      Wynik = true;
    }
  T.Zatwierdz();
  return Wynik;
}

// For types 7, 8 and 80, returns a positive rest into the lots the listed earlier documents issued
// from. A lot takes back at most what its issue has left over after this document's links and the
// other returns correcting the same issue. For example, an issue of -10, with 3 already linked
// here and 2 returned elsewhere, leaves 5 free, so a rest of 4 takes 4 and this line's link goes
// from 3 to 7.
void TDmHLVRozliczanieDokumentu::PrzyjmijZwrotDoPartii(const std::vector<int32_t>& lista, int32_t towId,
                                                       int32_t magId, int32_t dokId, int32_t kolejnosc,
                                                       long double& pozostalo, TDateTime dzien, int16_t typDok) {
  if (PorownajLiczby(3, pozostalo, 0) <= 0 || lista.empty() || (typDok != 7 && typDok != 8 && typDok != 80)) return;
  TZamknij Z{QPartieOdb};
  const std::string Lot = " from RozPrtMag where TowId = PM.TowId and PMId = PM.PMId and Znaczenie = 0 and DokId = ";
  for (int32_t Poprzedni : lista) {
    if (PorownajLiczby(3, pozostalo, 0) <= 0) break;
    const std::map<int32_t, long double> Zwrocone = ZwrotyInnychDokumentow(Poprzedni, towId, dokId);
    Otworz(QPartieOdb,
           "select PM.PMId," + CRLF + " (select sum(IloscPrt)" + Lot + Liczba(Poprzedni) + ") as Wydano," + CRLF +
               " (select sum(IloscPrt)" + Lot + Liczba(dokId) + ") as TaKorekta," + CRLF +
               " (select top 1 IloscPrt" + Lot + Liczba(dokId) + " and Kolejnosc = " + Liczba(kolejnosc) +
               ") as TaPozycja" + CRLF + "from RozPrtMag RPM, PrtMag PM" + CRLF + "where RPM.DokId = " +
               Liczba(Poprzedni) + CRLF + "and   RPM.Znaczenie = 0" + CRLF + "and   RPM.TowId = " + Liczba(towId) +
               CRLF + "and   RPM.IloscPrt <> 0.0" + CRLF + "and   PM.TowId = RPM.TowId and PM.PMId = RPM.PMId" +
               CRLF + "and   PM.MagId = " + Liczba(magId) + CRLF + "and   PM.Status <> 0" + CRLF +
               "order by RPM.DokId, RPM.Kolejnosc, RPM.Znaczenie, RPM.PMId" + CRLF,
           true);
    std::vector<int32_t> Obsluzone;
    for (; !QPartieOdb->Eof(); QPartieOdb->Next()) {
      const int32_t PMId = QPartieOdb->FieldByName("PMId")->GetAsInteger();
      bool Byl = false;
      // The earlier document may hold a lot on several lines, so each lot is handled only once.
      for (int32_t X : Obsluzone) Byl = Byl || X == PMId;
      if (Byl) continue;
      Obsluzone.push_back(PMId);
      const auto Inne = Zwrocone.find(PMId);
      const long double Wolne = Round3(-IloscZPola(QPartieOdb->FieldByName("Wydano"), true) -
                                       IloscZPola(QPartieOdb->FieldByName("TaKorekta"), true) -
                                       (Inne == Zwrocone.end() ? 0 : Inne->second));
      const long double Kwota = PorownajLiczby(3, Wolne, pozostalo) < 0 ? Wolne : pozostalo;
      // Nothing free in this lot: the line's link there stays as it is.
      if (PorownajLiczby(3, Kwota, 0) <= 0) continue;
      pozostalo = Round3(pozostalo - Kwota);
      TMField* TaPozycja = QPartieOdb->FieldByName("TaPozycja");
      // TaPozycja is the line's current link on the lot. It grows by the amount taken, and a link
      // that comes to zero is deleted.
      if (TaPozycja->GetIsNull()) {
        DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Kwota, dzien);
      } else {
        const long double Nowa = Round3(IloscZPola(TaPozycja, true) + Kwota);
        if (PorownajLiczby(3, Nowa, 0) == 0)
          UsunRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc);
        else
          ZmienIloscRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Nowa);
      }
      Przelicz(Wykazy, towId, PMId, false);
    }
    QPartieOdb->Close();
  }
}

// Sums, per lot, what other return documents gave back to the lots that poprzedni issued for the
// product. The rows are copied out and QPoprz is closed before the loop, because
// WczytajPoprzednieDokumentyZTekstu reopens QPoprz for each return document.
std::map<int32_t, long double> TDmHLVRozliczanieDokumentu::ZwrotyInnychDokumentow(int32_t poprzedni,
                                                                                 int32_t towId, int32_t dokId) {
  struct TZwrot {
    int32_t DokId, MagId, PMId;
    int16_t TypDok;
    long double Ilosc;
  };
  std::vector<TZwrot> Zwroty;
  {
    TZamknij Z{QPoprz};
    Otworz(QPoprz,
           "select RPM.DokId, D.MagId, D.TypDok, RPM.PMId, sum(RPM.IloscPrt) as Ilosc" + CRLF +
               "from RozPrtMag RPM, Dok D" + CRLF + "where RPM.TowId = " + Liczba(towId) + CRLF +
               "and   RPM.Znaczenie = 0" + CRLF + "and   RPM.DokId <> " + Liczba(dokId) + CRLF +
               "and   D.DokId = RPM.DokId" + CRLF + "and   D.TypDok in (7, 8, 80)" + CRLF +
               "and   RPM.PMId in (select PMId from RozPrtMag where TowId = " + Liczba(towId) +
               " and Znaczenie = 0 and DokId = " + Liczba(poprzedni) + ")" + CRLF +
               "group by RPM.DokId, D.MagId, D.TypDok, RPM.PMId" + CRLF,
           true);
    for (; !QPoprz->Eof(); QPoprz->Next())
      Zwroty.push_back({QPoprz->FieldByName("DokId")->GetAsInteger(), QPoprz->FieldByName("MagId")->GetAsInteger(),
                        QPoprz->FieldByName("PMId")->GetAsInteger(),
                        static_cast<int16_t>(QPoprz->FieldByName("TypDok")->GetAsInteger()),
                        IloscZPola(QPoprz->FieldByName("Ilosc"), true)});
  }
  // Only a return that corrects this same issue shares its lots' quantities;
  // one that names several issues counts in full against each of them, so
  // a lot never takes back more than left it.
  std::map<int32_t, bool> Koryguje;
  std::map<int32_t, long double> Wynik;
  for (const TZwrot& Z : Zwroty) {
    // Koryguje remembers, for each return document, whether its earlier documents include
    // poprzedni, so each document is looked up only once.
    auto K = Koryguje.find(Z.DokId);
    if (K == Koryguje.end()) {
      std::vector<int32_t> Jego;
      WczytajPoprzednieDokumentyZTekstu(Jego, Z.DokId, Z.MagId, Z.TypDok);
      K = Koryguje.emplace(Z.DokId, std::find(Jego.begin(), Jego.end(), poprzedni) != Jego.end()).first;
    }
    if (K->second && Z.Ilosc > 0) Wynik[Z.PMId] = Round3(Wynik[Z.PMId] + Z.Ilosc);
  }
  return Wynik;
}

// In class 2, sets the line's links to its lots' differences from the stocktaking states. A link
// takes its lot's difference, and a link with none, or on another product, is deleted. Each
// further difference that PobierzNastepnaRoznice gives for the line adds a new link, and every
// difference is taken off pozostalo.
bool TDmHLVRozliczanieDokumentu::RozliczRemanent(int32_t dokId, int32_t kolejnosc, int32_t towId,
                                                 long double& pozostalo, TDateTime dzien) {
  THLVStanyRemanentu* Stany = GetStanyRemanentu();
  bool Wynik = false;
  TTransakcjaKroku T(Wykazy->BazaDanych);
  for (const TLinkLinii& L : LinkiLinii(QRoz, IdxRoz, kolejnosc, false)) {
    long double Kwota = 0;
    if (L.TowId == towId) Stany->PobierzRozniceDlaPartii(towId, L.PMId, kolejnosc, Kwota);
    T.PrzedZapisem();
    Wynik = true;
    if (Kwota == 0) {
      UsunRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc);
      Przelicz(Wykazy, L.TowId, L.PMId, true);
      continue;
    }
    pozostalo = Round3(pozostalo - Kwota);
    if (PorownajLiczby(3, L.Ilosc, Kwota) != 0) {
      ZmienIloscRozPrtMag(Wykazy, L.TowId, L.PMId, 0, dokId, kolejnosc, Kwota);
      Przelicz(Wykazy, L.TowId, L.PMId, false);
    }
  }
  int32_t PMId = -1;
  long double Roznica = 0;
  while (Stany->PobierzNastepnaRoznice(towId, PMId, kolejnosc, Roznica)) {
    T.PrzedZapisem();
    pozostalo = Round3(pozostalo - Roznica);
    DodajRozPrtMag(Wykazy, towId, PMId, 0, dokId, kolejnosc, Roznica, dzien);
    // A deleted lot that receives a surplus opens again.
    PrzeliczPrtMag(Wykazy, towId, PMId, true, true, true, 0);
    Wynik = true;
  }
  T.Zatwierdz();
  return Wynik;
}

// ================================================================ the run

void TDmHLVRozliczanieDokumentu::NoweIDzien(int32_t obslugaPartii, TDateTime data, bool& nowe, TDateTime& dzien) {
  // Works out whether the line may get new lot links (nowe) and which day they carry (dzien), from
  // Tryb and the profile of the product's lot handling. Tryb 0 allows them, dated with the
  // document's day. Tryb 1 allows them, undated when the profile sets PartieWOkresieOtwartym. Any
  // other Tryb allows them, undated, only with that flag. Having no profile counts as not having
  // the flag.
  THLVProfilePrtMag* Profile = GetProfilePrtMag();
  const bool Flaga = Profile && PobierzProfilPrtMag(*Profile, obslugaPartii)->PartieWOkresieOtwartym;
  const TDateTime Dzien = TdtTools(data).Date();
  switch (Tryb) {
    case 0:
      nowe = true;
      dzien = Dzien;
      break;
    case 1:
      nowe = true;
      dzien = Flaga ? 0.0 : Dzien;
      break;
    default:
      nowe = Flaga;
      dzien = 0;
  }
}

bool TDmHLVRozliczanieDokumentu::RozliczDokument(int32_t dokId, int32_t magId, int16_t typDok, int32_t opcja1,
                                                 int32_t kontrId, bool aktywny, TDateTime data,
                                                 int32_t kolejnyWDniu) {
  // The class picks the steps below. An inactive document, or a false CzyUpgrade117, gets class 0,
  // which only deletes the lines' links and returns false.
  const uint8_t Klasa =
      aktywny && Wykazy->CzyUpgrade117() ? static_cast<uint8_t>(KlasaRuchuPartii(typDok, opcja1)) : 0;
  // A stocktaking loads the document's states once, before any pass, for RozliczRemanent.
  if (Klasa == 2) {
    GetStanyRemanentu()->Wyczysc();
    GetStanyRemanentu()->WczytajStanyDokumentu(dokId, true, true);
  }
  // Closes the line and link queries and empties both local tables on every way out; it is also
  // called once before the passes.
  struct TZamknijZbiory {
    TDmHLVRozliczanieDokumentu* M;
    void operator()() {
      for (TMCustomDataSet* D : std::initializer_list<TMCustomDataSet*>{M->QPoz, M->QRoz, M->QRozMMW, M->QPras})
        D->Close();
      M->DSRec->Clear();
      M->DSRozPrzec->Clear();
    }
    ~TZamknijZbiory() {
      try {
        (*this)();
      } catch (...) {
        // A destructor must not raise: the object goes either way.
      }
    }
  } Zamknij{this};
  // Writes kept back by a run that fails go nowhere: its rollback undoes the rest.
  PorzucFifo();
  // On every way out it also clears the flag that hides stored links, even when no pass read it.
  auto Porzuc = ScopeExit([this] {
    PorzucFifo();
    BezZapisanychRozliczen = false;
  });

  std::vector<int32_t> Poprzednie;
  TQelIntegerIndex IdxDok(16), IdxPoz(16), Pary(16);
  if (Klasa == 5) WczytajPoprzednieDostawy(Poprzednie, dokId, magId, typDok, IdxDok, IdxPoz);
  if (Klasa == 10) WczytajPoprzednieDokumentyZTekstu(Poprzednie, dokId, magId, typDok);
  // Clears what an earlier run left in the line and link queries and in the local tables.
  Zamknij();
  if (Klasa == 0) {
    // Class 0 only releases stored allocations: without any there is nothing to do.
    WczytajRozliczenia(dokId);
    if (!QRoz->Active() || QRoz->GetCount() == 0) return false;
  }
  WczytajPozycje(dokId);

  struct TLinia {
    int32_t Kolejnosc, TowId, TypPoz, TypTowaru;
    int16_t Stawka;
    long double Ilosc, Cena;
    std::string Tekst;
  };
  std::vector<TLinia> Linie;
  for (int I = 0; I < QPoz->GetCount(); ++I) {
    QPoz->SetPosition(I);
    TLinia L{QPoz->FieldByName("Kolejnosc")->GetAsInteger(),
             AsIntegerOr(QPoz->FieldByName("TowId"), -1),
             QPoz->FieldByName("TypPoz")->GetAsInteger(),
             QPoz->FieldByName("TypTowaru")->GetAsInteger(),
             StawkaVatZPola(QPoz->FieldByName("Stawka")),
             0,
             CenaZPola(QPoz->FieldByName("CenaPoRab")),
             Trim(QPoz->FieldByName("KodKreskowy")->GetAsString())};
    const long double Plus = Round3(IloscZPola(QPoz->FieldByName("IloscPlus"), true));
    const long double Minus = Round3(IloscZPola(QPoz->FieldByName("IloscMinus"), true));
    // Only goods of TypTowaru 0 or 1 move lots, and only in a nonzero class; every other line
    // keeps quantity 0. TypPoz 1 to 3 count plus less minus, TypPoz 4 minus less plus, and TypPoz
    // 7 only its minus, negated, so a TypPoz 7 line with plus 2 and minus 5 settles -5.
    if (Klasa != 0 && (L.TypTowaru == 0 || L.TypTowaru == 1)) {
      if (L.TypPoz >= 1 && L.TypPoz <= 3) L.Ilosc = Round3(Plus - Minus);
      if (L.TypPoz == 4) L.Ilosc = Round3(Minus - Plus);
      if (L.TypPoz == 7) L.Ilosc = -Minus;
    }
    Linie.push_back(L);
  }

  long double Koszt = 0, IloscWyjsc = 0, SumaRef = 0;
  bool BrakCeny = false;
  // Classes 5, 8 and 9 go over the lines twice. Class 5 settles the lines that name a delivery
  // line before the rest. Class 8 settles its issue lines before its receipts. Class 9 registers
  // its TypPoz 4 lines before handling the lines paired with them.
  const int Przebiegi = Klasa == 5 || Klasa == 8 || Klasa == 9 ? 2 : 1;
  for (int Przebieg = 1; Przebieg <= Przebiegi; ++Przebieg) {
    // The links are read again at each pass, so pass 2 sees what pass 1 wrote.
    WczytajRozliczenia(dokId);
    if (Klasa == 6)
      WczytajRozliczeniaPrasy(dokId);
    else if (Klasa == 4)
      WczytajRozliczeniaMM(dokId);
    else
      PoprzedniDokMM = -1;
    if (Klasa == 7) DSRec->Clear();
    if (Klasa == 8 && Przebieg == 2) DSRozPrzec->Clear();
    // A line that only issues from its candidate lots: no stored links to
    // keep and no step of its class before or after the issue.
    auto TylkoFifo = [&](const TLinia& L) {
      int X = 0;
      return !(Klasa == 8 && Przebieg == 2) && Klasa != 2 && Klasa != 4 && Klasa != 6 && Klasa != 9 &&
             Klasa != 5 && Klasa != 7 && !(QRoz->Active() && IdxRoz.Contains(L.Kolejnosc, X));
    };
    for (size_t Nr = 0; Nr < Linie.size(); ++Nr) {
      const TLinia& L = Linie[Nr];
      // Every other step reads and writes the database directly, so the writes buffered for
      // earlier lines are sent first.
      if (!TylkoFifo(L)) ZakonczFifo();
      int32_t PoprzDok = -1, PoprzPoz = -1, Para = -1;
      if (Klasa == 5) {
        int D = -1, K = -1;
        const bool Powiazana = IdxDok.Contains(L.Kolejnosc, D) && IdxPoz.Contains(L.Kolejnosc, K);
        if (Powiazana != (Przebieg == 1)) continue;
        if (Powiazana) {
          PoprzDok = D;
          PoprzPoz = K;
        }
      } else if (Klasa == 9) {
        int X = -1;
        if (L.TypPoz == 4) {
          if (Przebieg != 1) continue;
          // The first TypPoz 4 line of a product becomes the pair of that product's other lines in
          // pass 2.
          if (!Pary.Contains(L.TowId, X)) Pary.Add(L.TowId, L.Kolejnosc);
        } else {
          if (Przebieg != 2) continue;
          if (Pary.Contains(L.TowId, X)) Para = X;
        }
      } else if (Klasa == 8 && Przebieg == 1 && L.Ilosc >= 0) {
        continue;
      }
      // The product's data, read from the buffer only for a line that needs them.
      int32_t Obsluga = 0, TermWazn = 0;
      long double CenaEw = 0;
      bool Nowe = false, MaDane = false;
      TDateTime Dzien = 0;
      // Loads the product's values from DaneTowaruDlaPartii once per line, and from them Nowe and
      // Dzien. A line that its step settles fully, and that needs no Nowe, never reads them.
      auto Dane = [&] {
        if (MaDane) return;
        DaneTowaruDlaPartii(Wykazy, L.TowId, Obsluga, TermWazn, CenaEw);
        NoweIDzien(Obsluga, data, Nowe, Dzien);
        MaDane = true;
      };
      long double Pozostalo = L.Ilosc;
      bool Dotknieta;
      // The steps other than keeping stored links take Nowe and Dzien, so those lines load the
      // product's data before the step.
      const bool ZwyklyKrok = !(Klasa == 8 && Przebieg == 2) && Klasa != 2 && Klasa != 4 &&
                              !(Klasa == 9 && Przebieg == 2 && Para > 0) && Klasa != 6;
      if (!ZwyklyKrok) Dane();
      // In class 8, pass 2, an issue line only adds its links to DSRozPrzec. The next receipt line
      // receives them and then clears the table, so each receipt takes the issues gathered since
      // the previous one.
      if (Klasa == 8 && Przebieg == 2) {
        if (L.Ilosc < 0) {
          ZbierzRozchodyPrzesuniecia(dokId, L.Kolejnosc);
          continue;
        }
        Dotknieta = PrzyjmijZPrzesuniecia(L.TowId, dokId, L.Kolejnosc, Pozostalo, Nowe, magId, data, kolejnyWDniu,
                                          Dzien);
        DSRozPrzec->Clear();
      } else if (Klasa == 2) {
        RozliczRemanent(dokId, L.Kolejnosc, L.TowId, Pozostalo, Dzien);
        Dotknieta = true;
      } else if (Klasa == 4) {
        Dotknieta = PrzyjmijMM(L.TowId, L.Stawka, dokId, L.Kolejnosc, Pozostalo, Nowe, magId, data, kolejnyWDniu, Dzien);
      } else if (Klasa == 9 && Przebieg == 2 && Para > 0) {
        Dotknieta = PrzeniesZmianeStawki(L.TowId, L.Stawka, dokId, L.Kolejnosc, Para, Pozostalo, Nowe, magId, data,
                                         kolejnyWDniu, Dzien);
      } else if (Klasa == 6) {
        Dotknieta = RozliczPrase(L.TowId, dokId, L.Kolejnosc, Pozostalo, Nowe, Dzien);
      } else {
        Dotknieta = ZachowajIstniejaceRozliczenia(dokId, L.Kolejnosc, Pozostalo, Klasa, L.TowId, magId, L.Stawka,
                                                  L.Cena);
      }
      const bool Niezerowa = PorownajLiczby(3, Pozostalo, 0) != 0;
      if (Niezerowa) Dane();
      // A line is marked for PrzeliczCenyZPartii when a step touched its links or when it is about
      // to get new ones.
      if (Klasa != 0 && (Dotknieta || (Nowe && Niezerowa))) ZaznaczonePozycje.Add(dokId, L.Kolejnosc);
      // Rests are settled only where new links are allowed. Class 7 outputs wait for their cost
      // share, and class 8 receipts keep a positive rest unsettled.
      if (Nowe && Niezerowa && !((Klasa == 7 || Klasa == 8) && Pozostalo > 0)) {
        if (Klasa == 5)
          WydajZPoprzednichDostaw(Poprzednie, L.TowId, magId, dokId, L.Kolejnosc, L.Stawka, L.Cena, Pozostalo, Dzien,
                                  typDok, PoprzDok, PoprzPoz);
        // A return goes back to the lots it came from before any other lot. The buffer is sent
        // first because that step writes directly.
        if (Pozostalo > 0 && Klasa == 10) {
          ZakonczFifo();
          PrzyjmijZwrotDoPartii(Poprzednie, L.TowId, magId, dokId, L.Kolejnosc, Pozostalo, Dzien, typDok);
        }
        if (PorownajLiczby(3, Pozostalo, 0) < 0) {
          // One query for this line and the issuing lines after it; the
          // other engines keep a query a line.
          if (Wykazy->BazaDanych->GetRodzajBazyDanych() == rbdPostgreSQL && TylkoFifo(L) &&
              !CzytaneFifo(L.Kolejnosc)) {
            std::vector<TLiniaFifo> Czytane;
            // The batch runs from this line over the following lines while they only issue, up to
            // 32 lines. A later line is left out when it has no product, does not issue, or may
            // not get new links; it then gets no key in FFifo and queries on its own later.
            for (size_t N = Nr; N < Linie.size() && Czytane.size() < 32 && TylkoFifo(Linie[N]); ++N) {
              const TLinia& K = Linie[N];
              if (N != Nr && (K.TowId < 0 || PorownajLiczby(3, K.Ilosc, 0) >= 0)) continue;
              if (N != Nr) {
                int32_t O = 0, T = 0;
                long double C = 0;
                bool KNowe = false;
                TDateTime KDzien = 0;
                DaneTowaruDlaPartii(Wykazy, K.TowId, O, T, C);
                NoweIDzien(O, data, KNowe, KDzien);
                if (!KNowe) continue;
              }
              Czytane.push_back({K.TowId, K.Kolejnosc, K.Stawka, K.Cena, K.Tekst});
            }
            CzytajFifo(Czytane, magId, dokId, Klasa, kontrId, data, kolejnyWDniu);
          }
          WydajFifo(L.TowId, magId, dokId, L.Kolejnosc, L.Stawka, L.Cena, Pozostalo, Dzien, Klasa, kontrId, L.Tekst,
                    data, kolejnyWDniu);
        }
        // Whatever FIFO left short, and the positive rest of classes 10 and 5, goes to the newest
        // lot.
        if (PorownajLiczby(3, Pozostalo, 0) < 0 ||
            (PorownajLiczby(3, Pozostalo, 0) > 0 && (Klasa == 10 || Klasa == 5))) {
          ZakonczFifo();
          RozliczNaOstatniejPartii(L.TowId, magId, dokId, L.Kolejnosc, L.Stawka, L.Cena, Pozostalo, Dzien, Klasa,
                                   kontrId, L.Tekst, data, kolejnyWDniu);
        }
        // Any rest still open gets a lot of its own, priced at CenaEw for classes 2 and 10 and at
        // the line's price otherwise.
        if (PorownajLiczby(3, Pozostalo, 0) != 0) {
          ZakonczFifo();
          UtworzPartieZReszty(L.TowId, magId, data, kolejnyWDniu, Klasa == 2 || Klasa == 10 ? CenaEw : L.Cena, L.Stawka, dokId,
                              L.Kolejnosc, Pozostalo, Dzien, TermWazn, L.Tekst);
          Pozostalo = 0;
        }
      }
      if (Klasa != 7) continue;
      // Recipe: ingredients add their cost, outputs wait for their share.
      long double Cena = L.Cena;
      // A single output or ingredient without a price makes the share-out go by quantity.
      if (Cena <= 0) BrakCeny = true;
      long double SumaIlosci = 0, SumaWartosci = 0;
      // Ingredient links have negative value, so taking their sum off Koszt adds their cost: links
      // of -2 at 3.00 sum to -6.00 and raise Koszt by 6.00. A line without a price takes the
      // links' average.
      if (SumaRozliczenPozycji(SumaIlosci, SumaWartosci, dokId, L.Kolejnosc)) {
        Koszt = Round4(Koszt - SumaWartosci);
        if (Cena <= 0) Cena = Round4(SumaWartosci / SumaIlosci);
      }
      if (Pozostalo < 0) {
        // An ingredient that no lot covered adds its rest at the line price, or at 1 when it has
        // none.
        if (Cena <= 0) Cena = 1;
        Koszt = Round4(Koszt - Round4(Pozostalo * Cena));
      } else if (Pozostalo > 0) {
        // Outputs add their quantity and their value at the line price to the totals. Only those
        // allowed new links are stored for the share-out.
        IloscWyjsc = Round3(IloscWyjsc + Pozostalo);
        const long double Ref = Round4(Pozostalo * Cena);
        SumaRef = Round4(SumaRef + Ref);
        if (Nowe) {
          DSRec->Append();
          DSRec->FieldByName("Kolejnosc")->SetAsInteger(L.Kolejnosc);
          DSRec->FieldByName("TowId")->SetAsInteger(L.TowId);
          DSRec->FieldByName("KodKreskowy")->SetAsString(L.Tekst);
          DSRec->FieldByName("IloscNieroz")->SetAsExtended(Pozostalo);
          DSRec->FieldByName("WartoscRef")->SetAsExtended(Ref);
          DSRec->FieldByName("Stawka")->SetAsInteger(L.Stawka);
        }
      }
    }
    // Each pass ends by sending what its last lines left in the buffer.
    ZakonczFifo();
  }

  // Shares the recipe's cost over its outputs by their value at the line price, or by quantity
  // when a line had no price or that value sum is 0. The last output takes whatever is left, so
  // the shares add up to Koszt. For example, Koszt 100 with values 30 and 70 gives shares of 30
  // and then the remaining 70.
  if (Klasa == 7) {
    long double Reszta = Koszt;
    const int N = DSRec->GetCount();
    for (int I = 0; I < N; ++I) {
      DSRec->SetPosition(I);
      const int32_t Kolejnosc = DSRec->FieldByName("Kolejnosc")->GetAsInteger();
      const int32_t TowId = DSRec->FieldByName("TowId")->GetAsInteger();
      const std::string Tekst = DSRec->FieldByName("KodKreskowy")->GetAsString();
      const long double Ilosc = Round3(DSRec->FieldByName("IloscNieroz")->GetAsExtended());
      const long double Ref = Round4(DSRec->FieldByName("WartoscRef")->GetAsExtended());
      const auto Stawka = static_cast<int16_t>(DSRec->FieldByName("Stawka")->GetAsInteger());
      long double Udzial = 0;
      if (Reszta > 0) {
        if (I == N - 1)
          Udzial = Reszta;
        else if (!BrakCeny && SumaRef > 0)
          Udzial = Koszt * Ref / SumaRef;
        else
          Udzial = Koszt * Ilosc / IloscWyjsc;
        if (Udzial > Reszta) Udzial = Reszta;
        Udzial = Round4(Udzial);
        Reszta = Round4(Reszta - Udzial);
      } else {
        // When Koszt is 0 or less, every output's share is 0.
        Reszta = 0;
      }
      int32_t Obsluga = 0, TermWazn = 0;
      long double CenaEw = 0;
      DaneTowaruDlaPartii(Wykazy, TowId, Obsluga, TermWazn, CenaEw);
      bool Nowe = false;
      TDateTime Dzien = 0;
      NoweIDzien(Obsluga, data, Nowe, Dzien);
      // Each output gets a lot of its own priced at its share per unit, so a share of 30 over 4
      // units prices the lot at 7.5.
      UtworzPartieZReszty(TowId, magId, data, kolejnyWDniu, Round4(Udzial / Ilosc), Stawka, dokId, Kolejnosc, Ilosc,
                          Dzien, TermWazn, Tekst);
    }
  }
  return Klasa != 0;
}

// ================================================================ line prices from lots

void TDmHLVRozliczanieDokumentu::WczytajRozliczeniaDoCen(int32_t dokId, int16_t typDok, TQelIntegerIndex& idx) {
  // Loads a document's links with their lots' prices and rates, indexed by line, for
  // ObliczCenyPozycjiZPartii. Type 16 also takes links of meaning 4, which that step sums into
  // their own price.
  Otworz(QFifoRoz,
         "select Znaczenie, Kolejnosc, IloscPrt," + CRLF + KolumnaPartii("CenaZak", "CenaZak", true) +
             KolumnaPartii("Stawka", "Stawka", false) + "from RozPrtMag" + CRLF + "where DokId = " + Liczba(dokId) +
             CRLF + (typDok == 16 ? "and   Znaczenie in (0, 4)" : "and   Znaczenie = 0") + CRLF +
             "order by DokId, Kolejnosc, Znaczenie, PMId" + CRLF,
         true);
  Indeksuj(QFifoRoz, "Kolejnosc", idx);
}

namespace {

// Sums of one group of allocations: quantities to 3 places, values to 6.
struct TGrupaCen {
  long double Ilosc = 0, IloscAbs = 0, Netto = 0, Vat = 0, NettoAbs = 0;
  // Adds one link amount r at price cena. The net value is worked out on the absolute amount and
  // VAT on that net at the given rate. Both enter the signed sums with the sign of r and the
  // absolute sums without it: r = -2 at 3.00 adds -2 to Ilosc, 2 to IloscAbs, -6 to Netto and 6 to
  // NettoAbs.
  void Dodaj(long double r, long double cena, int16_t stawka) {
    const long double A = r < 0 ? -r : r;
    const long double Net = Iloczyn(cena, A);
    const long double Vat_ = VatOdNetto(stawka, Net);
    const long double Znak = r < 0 ? -1 : 1;
    Ilosc = Round3(Ilosc + r);
    IloscAbs = Round3(IloscAbs + A);
    Netto = TxfTools(Netto + Znak * Net).Round(6);
    Vat = TxfTools(Vat + Znak * Vat_).Round(6);
    NettoAbs = TxfTools(NettoAbs + Net).Round(6);
  }
};

}  // namespace

// Derives a line's warehouse price, net value and VAT from its links in QFifoRoz, starting at row
// pierwszy; only podtryb 1, 3, 4 and 7 are priced. Links of meaning 0 form group A, whose average
// is cenaMag. In podtryb 3, links of meaning 4 form group B, whose average is cena. When one group
// gives no price it takes the other's, and false means neither gave one.
bool TDmHLVRozliczanieDokumentu::ObliczCenyPozycjiZPartii(int32_t kolejnosc, uint8_t podtryb, int16_t stawka,
                                                          long double cenaReszty, long double ilosc,
                                                          long double ilosc2, int pierwszy, long double& cenaMag,
                                                          long double& cena, long double& netto,
                                                          long double& podatek) {
  cena = netto = podatek = 0;
  if ((podtryb != 1 && podtryb != 3 && podtryb != 4 && podtryb != 7) || pierwszy < 0 || !QFifoRoz->Active())
    return false;
  TGrupaCen A, B;
  long double Reszta = ilosc;
  for (int I = pierwszy; I < QFifoRoz->GetCount(); ++I) {
    QFifoRoz->SetPosition(I);
    if (QFifoRoz->FieldByName("Kolejnosc")->GetAsInteger() != kolejnosc) break;
    const long double R = Round3(IloscZPola(QFifoRoz->FieldByName("IloscPrt"), true));
    if (PorownajLiczby(3, R, 0) == 0) continue;
    // A lot without a positive price counts at 0.
    long double CenaZak = CenaZPola(QFifoRoz->FieldByName("CenaZak"));
    if (CenaZak <= 0) CenaZak = 0;
    const int16_t StawkaPartii = StawkaVatZPola(QFifoRoz->FieldByName("Stawka"));
    const int Znaczenie = QFifoRoz->FieldByName("Znaczenie")->GetAsInteger();
    if (Znaczenie == 0) {
      A.Dodaj(R, CenaZak, StawkaPartii);
      Reszta = Round3(Reszta - R);
    } else if (Znaczenie == 4 && podtryb == 3) {
      B.Dodaj(R, CenaZak, StawkaPartii);
    }
  }
  bool BDobra = false, ADobra = false;
  // Podtryb 3's price is the average of its meaning 4 links, so 4 at 2.00 and 1 at 3.00 give 11 /
  // 5 = 2.20.
  if (podtryb == 3 && B.IloscAbs > 0) {
    cena = Round4(B.NettoAbs / B.IloscAbs);
    BDobra = true;
  }
  // The uncovered rest at the line's price, or at the covered part's average.
  if (PorownajLiczby(3, Reszta, 0) != 0 && (A.IloscAbs > 0 || BDobra)) {
    // For example, ilosc 10 with a link of 6 at 2.00 and cenaReszty 2.50 leaves a rest of 4, and
    // cenaMag becomes (12 + 10) / 10 = 2.20. Without cenaReszty the rest is priced at the links'
    // 2.00.
    long double C = cenaReszty;
    if (C <= 0) C = A.IloscAbs != 0 ? A.NettoAbs / A.IloscAbs : 0;
    if (C <= 0) C = 0;
    A.Dodaj(Reszta, C, stawka);
  }
  if (A.IloscAbs > 0) {
    cenaMag = Round4(A.NettoAbs / A.IloscAbs);
    netto = Round4(A.Netto);
    podatek = Round4(A.Vat);
    ADobra = true;
  }
  if (!ADobra && !BDobra) return false;
  if (!ADobra) cenaMag = cena;
  if (!BDobra) cena = cenaMag;
  // Podtryb 4 lines count the other way, so their values change sign.
  if (podtryb == 4) {
    netto = -netto;
    podatek = -podatek;
  }
  // Podtryb 7 adds its plus quantity ilosc2 at cenaMag, and the resulting values are rounded to
  // two places.
  if (podtryb == 7) {
    const long double Q = Round3(ilosc2);
    if (PorownajLiczby(3, Q, 0) != 0) {
      const long double Znak = Q < 0 ? -1 : 1;
      const long double Net = Iloczyn(Q < 0 ? -Q : Q, cenaMag);
      netto = TxfTools(netto + Znak * Net).Round(2);
      podatek = TxfTools(podatek + Znak * VatOdNetto(stawka, Net)).Round(2);
    }
  }
  return true;
}

namespace {

bool Wsrod(int x, std::initializer_list<int> lista) {
  for (int Y : lista)
    if (Y == x) return true;
  return false;
}

// Whether the price rewrite of a document also sets its sale prices.
bool CenySprzedazyDokumentu(bool flaga, int typDok, int32_t opcja1, int poziomCen) {
  if (!flaga) return false;
  if (Wsrod(typDok, {6, 16, 23, 25, 78, 88})) return poziomCen == 6;
  if (typDok == 80) return opcja1 != 0 && poziomCen == 6;
  return Wsrod(typDok, {10, 11, 12});
}

bool Rozne4(long double a, long double b) { return Round4(a - b) != 0; }

}  // namespace

// Reprices the marked lines document by document. Each line's warehouse price and values are
// derived from its links and written when they differ. A document whose line prices change is
// saved whole, and one whose values alone change has its warehouse values stored. Lines whose sale
// price no longer matches are repriced and the document saved once more.
void TDmHLVRozliczanieDokumentu::PrzeliczCenyZPartii(bool cenySprzedazy, TQelSetOfIntegers* zapisane,
                                                     TDateTime teraz,
                                                     const std::function<void(TDmHLVDokument*)>& wyceniony) {
  // Marked lines per document, documents in ascending order.
  std::map<int32_t, std::unique_ptr<TQelSetOfIntegers>> Dokumenty;
  for (int I = 0; I < ZaznaczonePozycje.GetCount(); ++I) {
    int DokId = 0, Kolejnosc = 0;
    ZaznaczonePozycje.GetValues(I, DokId, Kolejnosc);
    auto& Linie = Dokumenty[DokId];
    if (!Linie) Linie = std::make_unique<TQelSetOfIntegers>(64);
    Linie->Add(Kolejnosc);
  }
  if (Dokumenty.empty()) return;
  THLVBazaDanych* B = Wykazy->BazaDanych;
  std::unique_ptr<TDmHLVDokument> Dokument;
  auto Element = [&](int32_t dokId) {
    // Made once and loaded again for each document, so wyceniony sees the document just handled.
    if (!Dokument) Dokument = TDmHLVWDBase::Utworz<TDmHLVDokument>(Wykazy);
    Dokument->Wczytaj(dokId);
    return Dokument.get();
  };
  auto ZapiszCaly = [&](TDmHLVDokument* D) {
    D->GetPozycje()->PrzeliczDokument(false, nullptr, 0);
    D->SetRazem(D->GetNetto() + D->GetPodatek());
    // Mode 1: the save does not settle this document again.
    D->TrybZapisu = 1;
    D->Zapisz();
    if (zapisane) zapisane->Add(D->GetId());
  };
  auto ZamknijZapytania = [this] {
    for (TKMQuery* Q : {QFifoDok, QFifoPoz, QFifoRoz}) Q->Close();
  };

  for (auto& [DokId, Linie] : Dokumenty) {
    if (Linie->GetIsEmpty()) continue;
    const std::string Id = Liczba(DokId);
    bool Zmiany = false, ZmianyCen = false;
    std::set<int32_t> DoPrzecenienia;
    bool TylkoWartosci = false;
    {
      auto Sprzatanie = ScopeExit([&] { ZamknijZapytania(); });
      TTransakcjaKroku T(B);
      // The header saved last is reused when it belongs to this document; otherwise the header
      // fields are read. A missing or inactive document is priced as class 0.
      TZapisanyNaglowek N = ZapisanyNaglowek;
      if (N.DokId != DokId) {
        Otworz(QFifoDok,
               "select TypDok, Opcja1, Opcja4, Aktywny, PoziomCen as PoziomCenDok" + CRLF + "from Dok" + CRLF +
                   "where DokId = " + Id + CRLF,
               false);
        N.Aktywny = !QFifoDok->Eof() && QFifoDok->FieldByName("Aktywny")->GetAsInteger() != 0;
        if (N.Aktywny) {
          N.TypDok = QFifoDok->FieldByName("TypDok")->GetAsInteger();
          N.Opcja1 = QFifoDok->FieldByName("Opcja1")->GetAsInteger();
          N.PoziomCen = QFifoDok->FieldByName("PoziomCenDok")->GetAsInteger();
        }
      }
      int TypDok = 0;
      uint8_t Klasa = 0;
      bool CenySp = false;
      if (N.Aktywny) {
        TypDok = N.TypDok;
        Klasa = static_cast<uint8_t>(KlasaRuchuPartii(static_cast<int16_t>(TypDok), N.Opcja1));
        CenySp = CenySprzedazyDokumentu(cenySprzedazy, TypDok, N.Opcja1, N.PoziomCen);
      }
      // Above 255 lines the "in" list is dropped and every line is read; the Linie->Contains test
      // below filters them.
      const bool CalyDokument = Linie->GetCount() > 255;
      Otworz(QFifoPoz,
             "select Kolejnosc, TypPoz, IloscPlus, IloscMinus, CenaPrzedRab, CenaPoRab, CenaMag, Stawka, TypTowaru, "
             "Netto, Podatek" + CRLF + "from PozDok" + CRLF + "where DokId = " + Id + CRLF +
                 (CalyDokument ? std::string()
                               : "and   Kolejnosc in (" + CRLF + ListaLiczbNaTekst(Linie.get(), 1, 16) + ")" + CRLF) +
                 "order by DokId, Kolejnosc",
             true);
      TQelIntegerIndex Idx(64);
      // Class 0 reads no links, so ObliczCenyPozycjiZPartii prices nothing and each marked line
      // that holds values has them cleared.
      if (Klasa != 0)
        WczytajRozliczeniaDoCen(DokId, static_cast<int16_t>(TypDok), Idx);
      else
        QFifoRoz->Close();

      std::vector<std::string> ZmianyLinii;
      for (int I = 0; I < QFifoPoz->GetCount(); ++I) {
        QFifoPoz->SetPosition(I);
        auto Pole = [this](const char* n) { return QFifoPoz->FieldByName(n); };
        const int32_t Kolejnosc = Pole("Kolejnosc")->GetAsInteger();
        if (!Linie->Contains(Kolejnosc)) continue;
        const int TypPoz = AsIntegerOr(Pole("TypPoz"), 0);
        const int TypTowaru = AsIntegerOr(Pole("TypTowaru"), 0);
        const long double Plus = Round3(IloscZPola(Pole("IloscPlus"), true));
        const long double Minus = Round3(IloscZPola(Pole("IloscMinus"), true));
        uint8_t Podtryb = 0;
        long double Ilosc = 0, Ilosc2 = 0;
        // The same quantities RozliczDokument gives the line, with the podtryb that prices it: 3
        // for TypPoz 1 to 3 on a type 16 document and 1 otherwise, 4 for TypPoz 4, and 7 for
        // TypPoz 7, whose plus is priced separately.
        if (Klasa != 0 && (TypTowaru == 0 || TypTowaru == 1)) {
          if (TypPoz >= 1 && TypPoz <= 3) {
            Podtryb = TypDok == 16 ? 3 : 1;
            Ilosc = Round3(Plus - Minus);
          } else if (TypPoz == 4) {
            Podtryb = 4;
            Ilosc = Round3(Minus - Plus);
          } else if (TypPoz == 7) {
            Podtryb = 7;
            Ilosc = -Minus;
            Ilosc2 = Plus;
          }
        }
        const int16_t Stawka = StawkaVatZPola(Pole("Stawka"));
        // Types 25, 78 and 88 set no sale price on a line of negative quantity.
        const bool CenySpLinii = CenySp && !(Wsrod(TypDok, {25, 78, 88}) && Ilosc < 0);
        const long double CenaPrzedRab = CenaZPola(Pole("CenaPrzedRab"));
        const long double CenaPoRab = CenaZPola(Pole("CenaPoRab"));
        long double CenaReszty = 0;
        // The rest without links is priced at the line's price after discount, or before discount
        // in class 2. Other classes leave it at 0, so the links' average prices it.
        if (Wsrod(Klasa, {1, 3, 4, 5, 6, 7, 8, 9, 11}))
          CenaReszty = CenaPoRab;
        else if (Klasa == 2)
          CenaReszty = CenaPrzedRab;
        long double H = CenaZPola(Pole("CenaMag")), P = 0, N = 0, V = 0;
        const long double StaraCenaMag = H;
        int Pierwszy = -1;
        // A line with no links gets pierwszy -1, for which ObliczCenyPozycjiZPartii returns false.
        if (!Idx.Contains(Kolejnosc, Pierwszy)) Pierwszy = -1;
        const bool ZPartii =
            ObliczCenyPozycjiZPartii(Kolejnosc, Podtryb, Stawka, CenaReszty, Ilosc, Ilosc2, Pierwszy, H, P, N, V);
        TMField* Netto = Pole("Netto");
        TMField* Podatek = Pole("Podatek");
        const bool Pod3 = Podtryb == 3;
        // A podtryb 3 line without links takes its stored warehouse price as its price.
        if (!ZPartii && Pod3) P = H;
        const bool PiszPrzedRab = Pod3 && Rozne4(CenaPrzedRab, P);
        const bool PiszPoRab = Pod3 && CenySpLinii && Rozne4(CenaPoRab, P);
        std::string Sql;
        if (ZPartii) {
          // A line is written only when something differs to four places or a value is missing.
          if (Rozne4(StaraCenaMag, H) || Netto->GetIsNull() || Rozne4(AsExtendedOr(Netto, 0), N) ||
              Podatek->GetIsNull() || Rozne4(AsExtendedOr(Podatek, 0), V) || PiszPrzedRab || PiszPoRab)
            Sql = " CenaMag = " + CenaDoSQL(H) + "," + CRLF + " Netto = " + KwotaDoSQL(N) + "," + CRLF +
                  " Podatek = " + KwotaDoSQL(V) + CRLF;
        } else if (Pod3) {
          // Without links, a podtryb 3 line, like any other line that holds values, has its values
          // cleared.
          if (!Netto->GetIsNull() || !Podatek->GetIsNull() || PiszPrzedRab || PiszPoRab)
            Sql = " Netto = null," + CRLF + " Podatek = null" + CRLF;
        } else if (!Netto->GetIsNull() || !Podatek->GetIsNull()) {
          Sql = " Netto = null," + CRLF + " Podatek = null" + CRLF;
        }
        if (!Sql.empty()) {
          std::string Ceny;
          if (PiszPrzedRab) Ceny += " CenaPrzedRab = " + CenaDoSQL(P) + "," + CRLF;
          if (PiszPoRab) Ceny += " CenaPoRab = " + CenaDoSQL(P) + "," + CRLF;
          T.PrzedZapisem();
          ZmianyLinii.push_back("update PozDok set" + CRLF + Ceny + Sql + "where DokId = " + Id + CRLF +
                                "and   Kolejnosc = " + Liczba(Kolejnosc));
          Zmiany = true;
          if (PiszPrzedRab || PiszPoRab) ZmianyCen = true;
        }
        // Outside type 16, lines whose price after discount differs from the new warehouse price
        // are repriced after the transaction.
        if (TypDok != 16 && CenySpLinii && PorownajZDokladnoscia(4, CenaPoRab, H) != 0)
          DoPrzecenienia.insert(Kolejnosc);
      }
      // The lines' rows were read whole above, so their updates can wait for
      // the end; PostgreSQL then takes them in one round trip.
      WykonajRazem(B, ZmianyLinii);
      if (Zmiany) {
        TDmHLVDokument* D = Element(DokId);
        // Changed prices need the whole document recalculated and saved; changed values alone are
        // recalculated and stored as warehouse values.
        if (ZmianyCen) {
          ZmienioneDokumenty.Add(DokId);
          ZapiszCaly(D);
        } else {
          D->GetPozycje()->PrzeliczDokument(true, nullptr, 0);
          TylkoWartosci = true;
          // Stamped here with the save's own time, a document needs no second
          // stamp from the marking of changed documents.
          if (!D->ZapiszWartosciMagazynowe(false, CzasZapisu ? 0 : teraz - 1.0 / 86400) || !CzasZapisu)
            ZmienioneDokumenty.Add(DokId);
        }
      }
      T.Zatwierdz();
    }
    // With no lines to reprice the document is done, and wyceniony hears only of a document whose
    // warehouse values were stored.
    if (DoPrzecenienia.empty()) {
      if (TylkoWartosci && wyceniony) wyceniony(Dokument.get());
      continue;
    }
    TDmHLVDokument* D = Element(DokId);
    TDmHLVPozycjeDok* P = D->GetPozycje();
    for (int I = 0; I < P->GetIloscPozycji(); ++I) {
      P->PrzejdzDoPozycji(I);
      if (!DoPrzecenienia.count(P->GetKolejnosc())) continue;
      // The line's sale price is set to its warehouse price, through the price after discount when
      // the line's method is not 0.
      if (P->GetMetoda() != 0)
        P->UstawPozycjeCenaPoRabacie(P->GetCenaMag(), P->GetIloscPlus(), 0, P->GetIloscMinus());
      else
        P->UstawPozycjeCena(P->GetCenaMag(), P->GetIloscPlus(), P->GetIloscMinus());
    }
    ZapiszCaly(D);
  }
}

// Stamps Zmiana with the server time on each changed document, in updates of up to 255 ids, with
// the last update taking what is left: 600 documents give updates of 255, 255 and 90. The set is
// not cleared here; WyczyscZmiany does that.
void TDmHLVRozliczanieDokumentu::OznaczZmienioneDokumenty() {
  TQelSetOfIntegers Partia(64);
  int Id = 0;
  const int N = ZmienioneDokumenty.GetCount();
  int I = 0;
  for (bool Jest = ZmienioneDokumenty.GetFirst(Id); Jest; Jest = ZmienioneDokumenty.GetNext(Id)) {
    Partia.Add(Id);
    if (++I < N && Partia.GetCount() < 255) continue;
    Wykazy->BazaDanych->ExecSQL("update Dok set Zmiana = getdate() where DokId in (" + CRLF +
                                ListaLiczbNaTekst(&Partia, 1, 16) + ")" + CRLF);
    Partia.Clear();
  }
}
