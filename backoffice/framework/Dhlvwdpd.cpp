// Parameter editors of dates, times of day, intervals and texts, and the
// guarded date up to which a period may be closed without touching reports.
#include <cmath>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/framework/Dhlvwdpe.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Uminedit.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SysUtils.h"

using namespace hlvedytory;


namespace {

// Reads the compressed date-time text and drops the time of day, so the result is a whole day
// number. The callers wrap it in try/catch for text that does not parse.
TDateTime DataZeSkroconej(const std::string& Tekst) {
  return std::trunc(TdtTools().FromString(Tekst, fmtDateTimeCompressed).Value());
}

// The eight digits yyyymmdd of a date.
std::string OsiemCyfr(TDateTime D) {
  // The day is truncated before formatting, so the compressed text begins with the date and its
  // first eight characters after Trim are the yyyymmdd digits. DataZeSkroconej reads that form
  // back.
  return Trim(TdtTools(std::trunc(D)).ToString(fmtDateTimeCompressed)).substr(0, 8);
}

std::string Data4Y(TDateTime D) { return TdtTools(D).ToString(fmt4YDate); }

void DataWszystkieTypy(TDateTime D, std::string& AString, int32_t& AInteger, double& AFloat, long double& AExtended,
                       TDateTime& ADateTime) {
  // The string output uses the four-digit-year date format, not the compressed form that is
  // stored.
  AString = Data4Y(D);
  // The integer output is the whole day number without the time of day; the float, extended and
  // date outputs keep the full value.
  AInteger = static_cast<int32_t>(std::trunc(D));
  AFloat = D;
  AExtended = D;
  ADateTime = D;
}

// Used by the "from date" decoder whenever the stored text gives no usable date (see the 0.1 check
// below).
const TDateTime DataZastepcza = EncodeDate(2006, 1, 2);
// Floor of the closed-period date: the decoder never returns less, and neither does NajnizszaData.
const TDateTime PoczatekOkresow = EncodeDate(2000, 1, 1);

// The latest settled day of the warehouse day settlement, 0 for none.
TDateTime OstatniDzienRozliczony(THLVBazaDanych* Baza) {
  // The query is bound to the given database and opened forward-only, since only one row is read.
  TKMQuery Q(nullptr);
  Baza->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  TStringList L;
  // Only days with a non-zero status count as settled. With none, max yields one row whose field
  // is null, which leaves D at 0.
  L.Add("select max(Dzien) as Dzien from DzienRozl where Status <> 0");
  Q.SetSQL(&L);
  Q.Open();
  TDateTime D = 0;
  {
    // ScopeExit closes the query when the block is left, including when First or FieldByName
    // throws, so the cursor is never left open.
    auto Sprzatanie = ScopeExit([&] { Q.Close(); });
    Q.First();
    // The time of day is dropped so that comparisons with whole days, such as Rozliczony + 1, fall
    // on day boundaries.
    if (!Q.Eof() && !Q.FieldByName("Dzien")->GetIsNull()) D = std::trunc(Q.FieldByName("Dzien")->GetAsDateTime());
  }
  return D;
}

}  // namespace

TDateTime TDmHLVWDWykazy::GetDataOstatniegoBO() {
  // The last opening-balance date is fetched once and cached. The flag is set only after the call
  // returns, so a call that throws leaves it unread and the next call tries again.
  if (!DataOstatniegoBOWczytana) {
    DataOstatniegoBO = HLVUsluga<THLVUslugiSlownikowWykazow>().PobierzDateOstatniegoBO(this);
    DataOstatniegoBOWczytana = true;
  }
  return DataOstatniegoBO;
}

// ------------------------------------------ dates falling back to 2 Jan 2006

void TDmHLVWDWykazy::CfgSprzedazParamsZbijanieSpDetOdDatyDecode(TObject* Sender, TMFieldType, std::string& AString,
                                                                 int32_t& AInteger, double& AFloat,
                                                                 long double& AExtended, TDateTime& ADateTime) {
  std::string T = Trim(Parametr(Sender)->Value());
  TDateTime D = 0;
  // Text shorter than eight characters cannot hold yyyymmdd and is not parsed. A parse failure
  // also leaves D at 0.
  if (T.size() >= 8) {
    try {
      D = DataZeSkroconej(T);
    } catch (const std::exception&) {
      D = 0;
    }
  }
  // Any day number up to 0.1, including a missing or unparsable value, falls back to
  // DataZastepcza, so the grid and calendar always get a real date.
  if (D <= 0.1) D = DataZastepcza;
  DataWszystkieTypy(D, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TDmHLVWDWykazy::CfgSprzedazParamsZbijanieSpDetOdDatyGetText(TObject* Sender, std::string& Text, bool) {
  TDateTime D = Parametr(Sender)->GetAsDateTime();
  // The grid shows the date followed by its Polish weekday name.
  Text = Data4Y(D) + " " + TdtTools(D).ToDayOfWeekNamePl(false);
}

void TDmHLVWDWykazy::CfgSprzedazParamsZbijanieSpDetOdDatyPrepareCalendar(TObject* Sender, TMCalendarData& CalData) {
  CalData.Date = Parametr(Sender)->GetAsDateTime();
}

void TDmHLVWDWykazy::CfgSprzedazParamsZbijanieSpDetOdDatySetDateTime(TObject* Sender, TDateTime DT) {
  // Only the date is stored, as eight digits, so any time of day passed with DT is lost.
  Parametr(Sender)->SetValue(OsiemCyfr(DT));
}

// -------------------------------------------------- accounting closed period

void TDmHLVWDWykazy::CfgKsiegowoscParamsKoniecOkresuZamknietegoGetText(TObject* Sender, std::string& Text, bool) {
  Text = Data4Y(Parametr(Sender)->GetAsDateTime());
}

void TDmHLVWDWykazy::CfgKsiegowoscParamsKoniecOkresuZamknietegoSetText(TObject* Sender, const std::string& Text,
                                                                        int) {
  // Typed text is read in the same four-digit-year format the getter shows, and the time of day is
  // dropped before storing.
  TDateTime D = TdtTools().FromString(Text, fmt4YDate).Value();
  Parametr(Sender)->SetAsDateTime(std::trunc(D));
}

// ------------------------------------------------ interval between sessions

void TDmHLVWDWykazy::NormalizujOdstepCzasu(std::string& tekst, int& sekundy, TDateTime& czas) {
  // Splits the trimmed text at colons: two fields mean minutes and seconds, three mean hours,
  // minutes and seconds. Any other field count, a field that is not a number, or an out-of-range
  // part gives the default 00:15:00. The text is rewritten as hh:mm:ss, and the total seconds and
  // a TDateTime are returned. Example: "5:30" gives 330 seconds and "00:05:30".
  std::vector<std::string> Pola;
  std::string T = Trim(tekst), Pole;
  for (char C : T) {
    if (C == ':') {
      Pola.push_back(Pole);
      Pole.clear();
    } else {
      Pole += C;
    }
  }
  // An empty last field is not pushed, so "5:" has one field and takes the default. In ":30" the
  // empty first field fails to parse, so it also takes the default.
  if (!Pole.empty()) Pola.push_back(Pole);
  int H = -1, M = -1, S = -1;
  if (Pola.size() == 2) {
    H = 0;
    M = Liczba(Trim(Pola[0]), -1);
    S = Liczba(Trim(Pola[1]), -1);
  } else if (Pola.size() == 3) {
    H = Liczba(Trim(Pola[0]), -1);
    M = Liczba(Trim(Pola[1]), -1);
    S = Liczba(Trim(Pola[2]), -1);
  }
  // Example: "1:2:3:4" has four fields, so H, M and S stay -1 and this branch sets 15 minutes,
  // which is 900 seconds.
  if (H < 0 || H > 23 || M < 0 || M > 59 || S < 0 || S > 59) {
    H = 0;
    M = 15;
    S = 0;
  }
  sekundy = H * 3600 + M * 60 + S;
  czas = EncodeTime(static_cast<uint16_t>(H), static_cast<uint16_t>(M), static_cast<uint16_t>(S), 0);
  // Pads each part to two digits, so 7 becomes "07".
  auto Dwie = [](int V) { return (V < 10 ? "0" : "") + IntToStr(V); };
  tekst = Dwie(H) + ":" + Dwie(M) + ":" + Dwie(S);
}

void TDmHLVWDWykazy::CfgCentralaParamsJHlvReplKlientOdstepPolaczenDecode(TObject* Sender, TMFieldType,
                                                                          std::string& AString, int32_t& AInteger,
                                                                          double& AFloat, long double& AExtended,
                                                                          TDateTime& ADateTime) {
  std::string T = Trim(Parametr(Sender)->Value());
  int S = 0;
  TDateTime C = 0;
  // Decoding normalizes only the outputs; the stored text is rewritten in normalized form only by
  // the SetText handler below.
  NormalizujOdstepCzasu(T, S, C);
  AString = T;
  AInteger = S;
  ADateTime = C;
  // The float and extended outputs carry the TDateTime, a fraction of a day, while the integer
  // output carries the seconds.
  AFloat = C;
  AExtended = C;
}

void TDmHLVWDWykazy::CfgCentralaParamsJHlvReplKlientOdstepPolaczenSetText(TObject* Sender, const std::string& Text,
                                                                           int) {
  std::string T = Trim(Text);
  int S = 0;
  TDateTime C = 0;
  NormalizujOdstepCzasu(T, S, C);
  // Invalid input is not rejected: it is saved as the default 00:15:00.
  Parametr(Sender)->SetValue(T);
}

// --------------------------------------------------------- day-closing times

namespace {

// Clamps a minute count into one day: a negative value gives 1, and anything from 1440 up gives
// 1439.
int MinutyWDobie(int V) { return V < 0 ? 1 : (V >= 1440 ? 1439 : V); }

// "h:m" or "h;m", each part one or two digits, within a day; -1 otherwise.
int MinutyZTekstu(const std::string& Tekst) {
  std::string T = Trim(Tekst);
  // Either ':' or ';' separates hours from minutes. A second separator stays in the minutes part
  // and fails the digit check, so "12:5:3" gives -1. Example: "7;05" gives 7 * 60 + 5 = 425.
  size_t Sep = T.find_first_of(":;");
  if (Sep == std::string::npos) return -1;
  std::string Gs = Trim(T.substr(0, Sep)), Ms = Trim(T.substr(Sep + 1));
  auto Cyfry = [](const std::string& S) {
    if (S.empty() || S.size() > 2) return false;
    for (char C : S)
      if (C < '0' || C > '9') return false;
    return true;
  };
  if (!Cyfry(Gs) || !Cyfry(Ms)) return -1;
  int G = std::stoi(Gs), M = std::stoi(Ms);
  if (G > 23 || M > 59) return -1;
  return G * 60 + M;
}

}  // namespace

void TDmHLVWDWykazy::CfgInneParamsGodzinaZamknieciaDniaDecode(TObject* Sender, TMFieldType, std::string& AString,
                                                               int32_t& AInteger, double& AFloat,
                                                               long double& AExtended, TDateTime& ADateTime) {
  // The parameter is stored as a minute count, and text that is not a number reads as 0. Example:
  // "425" decodes as 07:05, while "2000" is clamped to 1439, which is 23:59.
  int V = MinutyWDobie(Liczba(Parametr(Sender)->Value(), 0));
  int H = WZakresie(V / 60, 0, 23), M = V % 60;
  AInteger = V;
  AFloat = V;
  AExtended = V;
  ADateTime = EncodeTime(static_cast<uint16_t>(H), static_cast<uint16_t>(M), 0, 0);
  auto Dwie = [](int X) { return (X < 10 ? "0" : "") + IntToStr(X); };
  AString = Dwie(H) + ":" + Dwie(M);
}

void TDmHLVWDWykazy::CfgInneParamsGodzinaZamknieciaDniaEncode(TObject* Sender, TMFieldType DataType,
                                                               const std::string& AString, int32_t AInteger,
                                                               double AFloat, long double AExtended,
                                                               TDateTime ADateTime) {
  int V = 0;
  switch (DataType) {
    case mftString:
      V = MinutyZTekstu(AString);
      // Text that is not a valid h:m time is dropped, and the stored value stays as it was.
      if (V < 0) return;
      break;
    case mftInteger: V = AInteger; break;
    // Fractions are truncated, so 90.7 is stored as minute 90.
    case mftFloat: V = static_cast<int>(std::trunc(AFloat)); break;
    case mftExtended: V = static_cast<int>(std::trunc(AExtended)); break;
    case mftDateTime: {
      uint16_t H, M, S, Ms;
      // Seconds and milliseconds are ignored.
      DecodeTime(ADateTime, H, M, S, Ms);
      V = H * 60 + M;
      break;
    }
  }
  // Every accepted value is clamped into the day and stored as its decimal minute count.
  Parametr(Sender)->SetValue(IntToStr(MinutyWDobie(V)));
}

// --------------------------------------------------------------------- texts

void TDmHLVWDWykazy::CfgCentralaParamsPrefixCKUDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                       int32_t& AInteger, double& AFloat, long double& AExtended,
                                                       TDateTime& ADateTime) {
  Parametr(Sender)->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  // Blanks around the text are removed after the default decoding.
  AString = Trim(AString);
}

namespace {

// An empty role name is the default one of the role's number (the last
// character of the parameter's name).
void NazwaRoli(TMCfgParam* P, TMFieldType DataType, std::string& AString, int32_t& AInteger, double& AFloat,
               long double& AExtended, TDateTime& ADateTime) {
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  AString = Trim(AString);
  // A non-empty stored name is kept. A parameter with an empty name has no last character to
  // choose a role by.
  if (!AString.empty() || P->Name().empty()) return;
  // A name ending in any other character leaves the role name empty.
  switch (P->Name().back()) {
    case '1': AString = "KASJER"; break;
    case '2': AString = "NADZÓR"; break;
    case '3': AString = "MENADŻER"; break;
    case '4': AString = "SERWIS"; break;
    default: break;
  }
}

}  // namespace

void TDmHLVWDWykazy::CfgWykazyParamsRolaUzytkownikaDecode(TObject* Sender, TMFieldType DataType, std::string& AString,
                                                           int32_t& AInteger, double& AFloat, long double& AExtended,
                                                           TDateTime& ADateTime) {
  NazwaRoli(Parametr(Sender), DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TDmHLVWDWykazy::CfgSprzedazParamsSprzedazRolaKasjeraDecode(TObject* Sender, TMFieldType DataType,
                                                                 std::string& AString, int32_t& AInteger,
                                                                 double& AFloat, long double& AExtended,
                                                                 TDateTime& ADateTime) {
  NazwaRoli(Parametr(Sender), DataType, AString, AInteger, AFloat, AExtended, ADateTime);
}

void TDmHLVWDWykazy::CfgVavaRareParamsVavaRareDodFPlatDecode(TObject* Sender, TMFieldType DataType,
                                                              std::string& AString, int32_t& AInteger, double& AFloat,
                                                              long double& AExtended, TDateTime& ADateTime) {
  static const std::string Dozwolone =
      "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻaąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż0123456789_ ";
  TMCfgParam* P = Parametr(Sender);
  P->DefaultDecode(DataType, AString, AInteger, AFloat, AExtended, ADateTime);
  std::string T;
  // Keeps only characters found in Dozwolone and drops every other char.
  for (char C : AString)
    if (Dozwolone.find(C) != std::string::npos) T += C;
  T = Trim(T);
  // The filtered text is cut to EditLimit when that is positive, then trimmed again because the
  // cut may end on a space.
  if (P->EditLimit() > 0 && T.size() > static_cast<size_t>(P->EditLimit()))
    T = Trim(T.substr(0, static_cast<size_t>(P->EditLimit())));
  AString = T;
}

// ------------------------------------------------ date of the VAT-rate change

void TDmHLVWDWykazy::CfgInneParamsDataZmianyStawekVATDecode(TObject* Sender, TMFieldType, std::string& AString,
                                                             int32_t& AInteger, double& AFloat,
                                                             long double& AExtended, TDateTime& ADateTime) {
  std::string T = Trim(Parametr(Sender)->Value());
  TDateTime D = 0;
  // Empty or unparsable text and any day below 0.1 decode as 0. The string output is then cleared,
  // so an unset date shows blank rather than the zero date.
  if (!T.empty()) {
    try {
      D = DataZeSkroconej(T);
    } catch (const std::exception&) {
      D = 0;
    }
  }
  if (D < 0.1) D = 0;
  DataWszystkieTypy(D, AString, AInteger, AFloat, AExtended, ADateTime);
  if (D == 0) AString.clear();
}

void TDmHLVWDWykazy::CfgInneParamsDataZmianyStawekVATBtnClick(TObject* Sender, bool&) {
  TMCfgParam* P = Parametr(Sender);
  TDateTime D = P->GetAsDateTime();
  // The dialog edits D in place; the parameter changes only when the dialog returns true.
  if (HLVUsluga<THLVUslugiSlownikowWykazow>().EdytujDateZmianyStawekVAT(this, D)) P->SetAsDateTime(D);
}

// ------------------------------------ closed period without effect on reports

namespace {

// Bounds for one change of the closed-period date, computed afresh on each pick.
struct TGraniceOkresu {
  TDateTime Min;        // no closed period at or before it
  TDateTime Rozliczony;  // the last settled day, 0 for none
};

}  // namespace

void TDmHLVWDWykazy::CfgInneParamsOkresZamknietyNieDoRuszeniaDecode(TObject* Sender, TMFieldType,
                                                                     std::string& AString, int32_t& AInteger,
                                                                     double& AFloat, long double& AExtended,
                                                                     TDateTime& ADateTime) {
  std::string T = Trim(Parametr(Sender)->Value());
  // Empty or unparsable text and any date before PoczatekOkresow decode as PoczatekOkresow. The
  // empty value that SetDateTime writes for the lowest date therefore decodes the same way.
  TDateTime D = PoczatekOkresow;
  if (!T.empty()) {
    try {
      D = DataZeSkroconej(T);
    } catch (const std::exception&) {
      D = PoczatekOkresow;
    }
  }
  if (D < PoczatekOkresow) D = PoczatekOkresow;
  DataWszystkieTypy(D, AString, AInteger, AFloat, AExtended, ADateTime);
}

namespace {

TDateTime NajnizszaData(TDmHLVWDWykazy* W) {
  // The lowest date is the day before the last opening balance, but never below PoczatekOkresow.
  // Example: a balance on day N gives N - 1, and a balance at or before the floor gives the floor.
  TDateTime BO = std::trunc(W->GetDataOstatniegoBO());
  return BO <= PoczatekOkresow ? PoczatekOkresow : BO - 1;
}

}  // namespace

void TDmHLVWDWykazy::CfgInneParamsOkresZamknietyNieDoRuszeniaGetText(TObject* Sender, std::string& Text, bool) {
  TDateTime D = std::trunc(Parametr(Sender)->GetAsDateTime());
  // A date at or below the lowest one counts as unset and shows blank.
  Text = D > NajnizszaData(this) ? Data4Y(D) : std::string();
}

void TDmHLVWDWykazy::CfgInneParamsOkresZamknietyNieDoRuszeniaPrepareCalendar(TObject* Sender,
                                                                              TMCalendarData& CalData) {
  TDateTime D = Parametr(Sender)->GetAsDateTime(), Min = NajnizszaData(this);
  // The calendar never opens before the lowest date.
  CalData.Date = D < Min ? Min : D;
}

void TDmHLVWDWykazy::CfgInneParamsOkresZamknietyNieDoRuszeniaSetDateTime(TObject* Sender, TDateTime DT) {
  TMCfgParam* P = Parametr(Sender);
  // The last settled day is looked up only when CzyUpgrade117 returns true. Otherwise it is 0, and
  // neither guard below can fire, because Min is at least PoczatekOkresow.
  TGraniceOkresu G{NajnizszaData(this), CzyUpgrade117() ? OstatniDzienRozliczony(BazaDanych) : 0};
  // The latest allowed date is today, but never earlier than one day after Min, so the range is
  // never empty.
  TDateTime Max = std::trunc(Date());
  if (Max < G.Min + 1) Max = G.Min + 1;
  TDateTime Cur = P->GetAsDateTime();
  // A stored value below Min counts as Min, so picking the lowest date again on an unset parameter
  // changes nothing.
  if (Cur < G.Min) Cur = G.Min;
  if (DT == Cur) return;
  std::string Cudzyslow = std::string("Parametr \"") + P->Title() + "\"";
  // Once a day at or after Min is settled, a current value not after that day is locked. Example:
  // settled day N with a current value of N refuses any change.
  if (G.Rozliczony >= G.Min && std::trunc(Cur) < G.Rozliczony + 1) {
    Ostrzezenie(Cudzyslow + " jest w okresie zamkniętym lub nie został ustawiony przed rozliczeniem pierwszego "
                            "dnia. Teraz nie można go zmienić.",
                "Modyfikacja parametru zabroniona");
    return;
  }
  TDateTime D = std::trunc(DT);
  // The picked day is clamped into Min..Max before the settled-day check.
  if (D > Max) D = Max;
  if (D < G.Min) D = G.Min;
  // A date on or before the last settled day is moved to the day after it, with a warning.
  if (D < G.Rozliczony + 1) {
    Ostrzezenie(Cudzyslow + " po modyfikacji musi być w okresie otwartym.", "Korekta parametru");
    D = G.Rozliczony + 1;
  }
  // The lowest date is stored as an empty value, which decodes back to PoczatekOkresow.
  P->SetValue(D > G.Min ? OsiemCyfr(D) : std::string());
}

void TDmHLVWDWykazy::CfgPartieParamsOkresZamknietyNieDoRuszeniaSetText(TObject* Sender, const std::string& Text,
                                                                        int) {
  TMCfgParam* P = Parametr(Sender);
  std::string T = Trim(Text);
  // Text equal to the current edit text, ignoring case, is no change, so no check or warning runs.
  if (AnsiCompareText(T, Trim(P->GetEditText())) == 0) return;
  // Empty text means the lowest date, which SetDateTime stores as empty. Other text is read in the
  // four-digit-year format and goes through the same bounds and warnings as a calendar pick.
  TDateTime D = T.empty() ? NajnizszaData(this) : std::trunc(TdtTools().FromString(T, fmt4YDate).Value());
  CfgInneParamsOkresZamknietyNieDoRuszeniaSetDateTime(Sender, D);
}
