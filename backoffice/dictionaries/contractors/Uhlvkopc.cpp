/*
 * Packs a contractor's options and descriptions into ";"-joined token texts, reads them back, and
 * changes the loyalty points kept inside them on the database. The Koduj/Dekoduj pairs and the
 * other pure text converters never touch the database; each decoder reads what its encoder writes
 * and falls back to defaults otherwise. The two point changers read the stored text, adjust it and
 * write it back inside WTransakcji, then record the change through the database's change register.
 * Replication-field checks combine the RodzajePolKontrahenta table with the data module's
 * CfgReplKth configuration.
 */
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/framework/Dhlvwdkt.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/core/Udes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Table number given to every change-register entry written here.
const int TabelaKontrahentow = 4;
// PunktyNaTekst clamps to this bound in both directions.
const long double MaksPunkty = 999999999.9999L;
const char* const KluczFTP = "WQZ: rokindaw melunterixa";
const char* const Cyfry = "0123456789";

bool Zawiera(const std::string& tekst, const char* token) { return TxTools(tekst).ContainsStr(token, true); }

long double R4(long double x) { return TxfTools(x).Round(4); }

bool Odstep(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first standalone number of the text: one that follows the start or a
// ";" with nothing but blanks and at most one "-" between; digits glued to
// a word ("ArtCnt:7") are never points.
long double PunktyZTekstu(const std::string& tekst) {
  // Commas become dots first, so "12,5" and "12.5" read alike.
  std::string T = TxTools(tekst).Chars2Char(',', '.');
  const std::string Znaki = "0123456789.";
  size_t Od = 0;
  while (true) {
    size_t I = T.find_first_of(Znaki, Od);
    if (I == std::string::npos) return 0;
    bool Minus = false, Samodzielna = true;
    // Walks back from the run's first character: blanks are skipped, ";" or the start proves it
    // standalone, one "-" marks it negative, and anything else (a letter, a colon, a second "-")
    // rejects the run.
    for (size_t J = I; J-- > 0;) {
      char C = T[J];
      if (Odstep(C)) continue;
      if (C == ';') break;
      if (C == '-' && !Minus) {
        Minus = true;
        continue;
      }
      Samodzielna = false;
      break;
    }
    // The run ends at the first character that is neither a digit nor a dot.
    size_t K = T.find_first_not_of(Znaki, I);
    if (K == std::string::npos) K = T.size();
    std::string Ciag = T.substr(I, K - I);
    // Example: "ZakNetto;-12,5" becomes "ZakNetto;-12.5"; the run "12.5" has "-" and then ";"
    // before it, so -12.5 is returned. Runs over 16 characters or with two dots are skipped.
    if (Samodzielna && Ciag.size() <= 16 && TxTools(Ciag).CountChar('.') <= 1) {
      try {
        long double W = R4(TxfTools().FromDBField(Ciag).Value());
        return Minus ? -W : W;
      } catch (const Exception&) {
        // A lone "." is no number: the search goes on.
      }
    }
    // Searching resumes after the rejected run.
    Od = K;
  }
}

void Dolacz(std::string& tekst, const std::string& token) {
  // The ";" goes only between tokens, never before the first.
  if (!tekst.empty()) tekst += ";";
  tekst += token;
}

}  // namespace

std::string PunktyNaTekst(long double punkty) {
  // Points beyond the bound are stored as the bound itself.
  if (punkty > MaksPunkty) punkty = MaksPunkty;
  if (punkty < -MaksPunkty) punkty = -MaksPunkty;
  return TxfTools(punkty).ToDBField(0, 4);
}

// Value 2 of kwoty, ceny and vat and level 1 write no token. Example: (1, 0, 2, 3, 12.5) gives
// "ZakBrutto;ZakPoRb;PozSpNoc;12.5", which DekodujOpcjeKontrahenta turns back into the same five
// values.
std::string KodujOpcjeKontrahenta(int kwoty, int ceny, int vat, int poziom, long double punkty) {
  std::string T;
  if (kwoty == 0) Dolacz(T, "ZakNetto");
  if (kwoty == 1) Dolacz(T, "ZakBrutto");
  if (ceny == 0) Dolacz(T, "ZakPoRb");
  if (ceny == 1) Dolacz(T, "ZakPrzedRb");
  if (vat == 0) Dolacz(T, "PVatN");
  if (vat == 1) Dolacz(T, "PVatT");
  if (poziom == 2) Dolacz(T, "PozSpHurt");
  if (poziom == 3) Dolacz(T, "PozSpNoc");
  if (poziom == 4) Dolacz(T, "PozSpDod");
  // Points that round to 0 at four decimals write no token and decode back as 0.
  if (R4(punkty) != 0) Dolacz(T, PunktyNaTekst(punkty));
  return T;
}

THLVOpcjeKontrahenta DekodujOpcjeKontrahenta(const std::string& tekst) {
  THLVOpcjeKontrahenta O;
  // If both tokens of a pair are present, the one tested first wins; neither gives 2.
  O.KwotyZakupu = Zawiera(tekst, "ZakBrutto") ? 1 : Zawiera(tekst, "ZakNetto") ? 0 : 2;
  O.CenyZakupu = Zawiera(tekst, "ZakPrzedRb") ? 1 : Zawiera(tekst, "ZakPoRb") ? 0 : 2;
  O.PrzeliczanieVat = Zawiera(tekst, "PVatT") ? 1 : Zawiera(tekst, "PVatN") ? 0 : 2;
  O.PoziomCen = Zawiera(tekst, "PozSpDod")    ? 4
                : Zawiera(tekst, "PozSpNoc")  ? 3
                : Zawiera(tekst, "PozSpHurt") ? 2
                                              : 1;
  O.Punkty = PunktyZTekstu(tekst);
  return O;
}

std::string KodujOpcjeDodatkoweKontrahenta(bool blokada, int licznik) {
  std::string T = blokada ? "BlokDost" : "";
  // A counter of 0 or below writes no token.
  if (licznik > 0) Dolacz(T, "ArtCnt:" + IntToStr(licznik));
  return T;
}

void DekodujOpcjeDodatkoweKontrahenta(const std::string& tekst, bool& blokada, int& licznik) {
  blokada = Zawiera(tekst, "BlokDost");
  licznik = 0;
  // Example: "BlokDost;ArtCnt:12;X" leaves "12;X" after the tag, which is cut at the first
  // non-digit to "12". Text that does not start with digits gives 0, and a negative result is
  // raised to 0.
  int P = TxTools(tekst).FindStr("ArtCnt:", true);
  if (P < 0) return;
  std::string Reszta = Trim(tekst.substr(static_cast<size_t>(P) + 7));
  int K = TxTools(Reszta).FindAnyOtherChar(Cyfry);
  if (K > 0) Reszta = Reszta.substr(0, static_cast<size_t>(K));
  licznik = StrToIntDef(Reszta, 0);
  if (licznik < 0) licznik = 0;
}

std::string KodujOkresRozliczeniowy(int rodzaj, int dlugosc) {
  // A negative length is stored as 0.
  return IntToStr(rodzaj) + ";" + IntToStr(dlugosc < 0 ? 0 : dlugosc);
}

void DekodujOkresRozliczeniowy(const std::string& tekst, int& rodzaj, int& dlugosc) {
  rodzaj = dlugosc = 0;
  if (tekst.empty()) return;
  // The kind comes from the first character as stored; anything but "1" or "2" gives 0.
  rodzaj = tekst[0] == '1' ? 1 : tekst[0] == '2' ? 2 : 0;
  std::string T = Trim(tekst);
  // The length starts after a one-character kind and its ";": "2;14" gives kind 2 and length 14.
  if (tekst.size() > 2 && T.size() > 2) dlugosc = StrToIntDef(T.substr(2), 0);
}

long double PobierzPunktyKontrahenta(TDmHLVWDWykazy* wykazy, int id) {
  TZapytanieSlownika Z(wykazy->BazaDanych, true);
  // A contractor with no row has 0 points.
  if (!Z.CzyJestWiersz("select Rezerwa1 from Kontrahent where KontrId = " + IntToStr(id))) return 0;
  return DekodujOpcjeKontrahenta(Trim(Z.Pole("Rezerwa1")->GetAsString())).Punkty;
}

void ZmienPunktyKontrahenta(TDmHLVWDWykazy* wykazy, int id, bool ustaw, long double punkty, bool loguj,
                            const std::string& opcje, bool logSzybki) {
  // Adding zero writes nothing; setting to zero still goes on.
  if (punkty == 0 && !ustaw) return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    std::string Tekst = opcje;
    // A non-empty opcje is taken as the current option text and spares the read.
    if (Tekst.empty()) {
      TZapytanieSlownika Z(B, true);
      // With no row, nothing is written or logged.
      if (!Z.CzyJestWiersz("select Top 1 Rezerwa1 from Kontrahent where KontrId = " + IntToStr(id))) return;
      Tekst = Z.Pole("Rezerwa1")->GetAsString();
    }
    THLVOpcjeKontrahenta O = DekodujOpcjeKontrahenta(Trim(Tekst));
    long double Nowe;
    if (ustaw) {
      // A value equal to the stored one at four decimals writes nothing.
      if (R4(O.Punkty - punkty) == 0) return;
      Nowe = punkty;
    } else {
      Nowe = R4(O.Punkty + punkty);
    }
    // Only the five decoded options survive the rewrite of Rezerwa1.
    std::string Nowy = KodujOpcjeKontrahenta(O.KwotyZakupu, O.CenyZakupu, O.PrzeliczanieVat, O.PoziomCen, Nowe);
    B->ExecSQL(LinieSQL({"update Kontrahent", "set Rezerwa1 = " + LiteralSQL(Nowy) + ",", "    Zmiana = getdate()",
                         "where KontrId = " + IntToStr(id)}));
    if (!loguj) return;
    // The register entry carries the new total, not the difference.
    if (logSzybki)
      B->RejestrujZmianeSzybko(308, PunktyNaTekst(Nowe), TabelaKontrahentow, id, -1);
    else
      B->RejestrujZmiane(308, PunktyNaTekst(Nowe), TabelaKontrahentow, id, -1, "");
  });
}

std::string PunktyPoczatkoweNaTekst(long double wartosc) { return FloatToStr(wartosc); }

long double TekstNaPunktyPoczatkowe(const std::string& tekst, bool& ok) {
  std::string S(1, FormatSettings.DecimalSeparator);
  // Both "." and "," become the locale's separator, so "1.234,5" holds two separators, fails to
  // read and returns 0 with ok false.
  std::string T = StringReplace(StringReplace(Trim(tekst), ".", S, rfReplaceAll), ",", S, rfReplaceAll);
  long double W = 0;
  ok = TryStrToFloat(T, W);
  return ok ? W : 0;
}

void ZmienPunktyPoczatkoweKontrahenta(TDmHLVWDWykazy* wykazy, int id, long double& zmiana, long double wartosc,
                                      const std::string& komentarz, int znaczenie, bool dodaj) {
  // zmiana stays 0 whenever nothing is written.
  zmiana = 0;
  if (id < 0) return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  WTransakcji(B, [&] {
    zmiana = 0;
    bool Jest;
    std::string Tekst;
    {
      TZapytanieSlownika Z(B, true);
      Jest = Z.CzyJestWiersz("select Tekst from KontrOpis where KontrId = " + IntToStr(id) +
                             " and Znaczenie = " + IntToStr(znaczenie));
      if (Jest) Tekst = Z.Pole("Tekst")->GetAsString();
    }
    if (Jest) {
      bool Ok;
      // A stored text that does not read as a number counts as 0.
      long double Stara = TekstNaPunktyPoczatkowe(Tekst, Ok);
      long double Nowa = dodaj ? Stara + wartosc : wartosc;
      // Example: stored "5", adding 2 gives 7 and zmiana 2, logged as "z: 5 na: 7"; setting 5
      // again writes nothing.
      if (Nowa == Stara) return;
      zmiana = Nowa - Stara;
      B->ExecSQL("Update KontrOpis set Tekst = " + LiteralSQL(PunktyPoczatkoweNaTekst(Nowa)) +
                 " where KontrId = " + IntToStr(id) + " and Znaczenie = " + IntToStr(znaczenie));
      B->RejestrujZmiane(310, "z: " + PunktyNaTekst(Stara) + " na: " + PunktyNaTekst(Nowa), TabelaKontrahentow, id,
                         -1, komentarz);
    } else {
      // Without a row the value is inserted as is, whether adding or setting, and even when it is
      // 0.
      zmiana = wartosc;
      B->ExecSQL("Insert into KontrOpis (KontrId, Znaczenie, Tekst) Values (" + IntToStr(id) + ", " +
                 IntToStr(znaczenie) + ", " + LiteralSQL(PunktyPoczatkoweNaTekst(wartosc)) + ")");
      B->RejestrujZmiane(310, "z: 0 na: " + PunktyNaTekst(wartosc), TabelaKontrahentow, id, -1, komentarz);
    }
  });
}

std::string NazwaPolaReplikacjiKontrahenta(int indeks, bool nazwaParametru) {
  if (indeks < 0 || indeks >= 38) return nazwaParametru ? "" : "???";
  return nazwaParametru ? RodzajePolKontrahenta[indeks].Nazwa : RodzajePolKontrahenta[indeks].Tytul;
}

bool CzyPoleKontrahentaWCentrali(int indeks, TDmHLVWDWykazy* wykazy, bool domyslnie) {
  if (indeks < 0 || indeks >= 38) return false;
  // With domyslnie the table's default decides and the configuration is not read.
  if (domyslnie) return RodzajePolKontrahenta[indeks].Domyslna != 0;
  TMCfgParam* P = wykazy->CfgReplKth ? wykazy->CfgReplKth->FindParam(RodzajePolKontrahenta[indeks].Nazwa) : nullptr;
  // A missing configuration or parameter means the field is not kept by the head office.
  return P && StrToIntDef(Trim(P->Value()), 0) != 0;
}

THLVPolaReplikacjiKontrahenta WczytajPolaReplikacjiKontrahenta(TDmHLVWDWykazy* wykazy) {
  THLVPolaReplikacjiKontrahenta Z;
  for (int I = 0; I < 38; ++I)
    if (CzyPoleKontrahentaWCentrali(I, wykazy, false)) Z.set(static_cast<size_t>(I));
  return Z;
}

bool RozbierzDefinicjePolaczeniaFTP(std::string& host, int& port, bool& pasywny, std::string& uzytkownik,
                                    std::string& haslo, const std::string& definicja) {
  // Every output is reset first, so a short definition leaves defaults in the fields it lacks.
  host.clear();
  port = -1;
  pasywny = false;
  uzytkownik.clear();
  haslo.clear();
  TStringList Pola;
  int Ile = TxTools(Trim(definicja)).ParseLineFields(&Pola, ';');
  auto Pole = [&](int I) { return I < Pola.Count() ? Trim(Pola[I]) : std::string(); };
  host = Trim(OdkodujZnakiSpecjalne(Pole(0)));
  port = StrToIntDef(Pole(1), -1);
  // A missing or unreadable port gives -1, and anything below -1 is raised to -1.
  if (port < -1) port = -1;
  pasywny = StrToIntDef(Pole(2), 0) != 0;
  uzytkownik = Trim(OdkodujZnakiSpecjalne(Pole(3)));
  // The password is read only from a fifth field, with the decoded user name passed to TdesTools;
  // if decryption fails, it stays empty.
  if (Pola.Count() > 4) {
    bool Ok = false;
    TdesTools D(true, uzytkownik, KluczFTP);
    std::string H = D.DecryptFromStr(Pole(4), Ok);
    if (Ok) haslo = H;
  }
  // The fields are filled even when false is returned, which happens with fewer than five fields
  // or an empty host.
  return Ile >= 5 && Pola.Count() >= 5 && !host.empty();
}

std::string ZbudujDefinicjePolaczeniaFTP(const std::string& host, int port, bool pasywny,
                                         const std::string& uzytkownik, const std::string& haslo) {
  // The trimmed user name goes to TdesTools here, as it does when the definition is parsed.
  TdesTools D(true, Trim(uzytkownik), KluczFTP);
  return ZakodujZnakiSpecjalne(Trim(host)) + ";" + IntToStr(port) + ";" + (pasywny ? "1" : "0") + ";" +
         ZakodujZnakiSpecjalne(Trim(uzytkownik)) + ";" + D.EncryptToStr(Trim(haslo), false);
}

std::string UporzadkujKatalogLokalny(const std::string& tekst) {
  std::string T = Trim(tekst);
  while (!T.empty() && (T[0] == '.' || T[0] == '\\')) T = Trim(T.substr(1));
  while (!T.empty() && T.back() == '\\') T = Trim(T.substr(0, T.size() - 1));
  return T;
}

std::string ZakodujBlokadyWSklepie(bool towary, bool prasa) {
  std::string T = towary ? "NWTW" : "";
  if (prasa) Dolacz(T, "NWPR");
  return T;
}

void DekodujBlokadyWSklepie(bool& towary, bool& prasa, const std::string& tekst) {
  towary = Zawiera(tekst, "NWTW");
  prasa = Zawiera(tekst, "NWPR");
}

std::string DataNaTekstOpisu(TDateTime data) {
  // Values below 0.1 are taken as no date and give an empty text.
  if (data < 0.1) return "";
  // The time part is dropped and the first 8 characters of the compressed form are kept.
  return Trim(TdtTools(TdtTools(data).Date()).ToString(fmtDateTimeCompressed)).substr(0, 8);
}

TDateTime TekstOpisuNaDate(const std::string& tekst) {
  std::string T = Trim(tekst);
  if (T.empty()) return 0;
  try {
    // The time part is dropped; text that does not parse gives 0.
    return TdtTools(TdtTools().FromString(T, fmtDateTimeCompressed).Value()).Date();
  } catch (const Exception&) {
    return 0;
  }
}

namespace {

void LiniePrzelewu(const std::string& nazwa, std::string& l1, std::string& l2) {
  l1.clear();
  l2.clear();
  size_t I = 0;
  bool Druga = false;
  while (true) {
    while (I < nazwa.size() && Odstep(nazwa[I])) ++I;
    size_t K = I;
    while (K < nazwa.size() && !Odstep(nazwa[K])) ++K;
    std::string Slowo = Trim(nazwa.substr(I, K - I));
    I = K;
    if (Slowo.empty()) break;
    if (!Druga) {
      if (l1.empty()) {
        l1 = Slowo;
        if (Slowo.size() >= 28) {
          l2 = Slowo.substr(27);
          Druga = true;
        }
      } else if (l1.size() + 1 + Slowo.size() <= 27) {
        l1 += " " + Slowo;
      } else {
        l2 = Slowo;
        Druga = true;
      }
    } else {
      l2 += " " + Slowo;
    }
    if (Druga && l2.size() > 26) break;
  }
  // Both lines are cut to 27 characters, so an overlong word is cut too.
  l1 = Trim(l1.substr(0, 27));
  l2 = Trim(l2.substr(0, 27));
}

}  // namespace

std::string WyliczNaPrzelewie1(const std::string& nazwa) {
  std::string L1, L2;
  LiniePrzelewu(nazwa, L1, L2);
  return L1;
}

std::string WyliczNaPrzelewie2(const std::string& nazwa) {
  std::string L1, L2;
  LiniePrzelewu(nazwa, L1, L2);
  return L2;
}

std::string NormalizujKodKarty(const std::string& kod) {
  std::string T = Trim(kod);
  while (!T.empty() && T[0] == '0') T = Trim(T.substr(1));
  return T;
}
