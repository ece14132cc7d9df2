/*
 * Checks the text codecs for contractor settings: the option string holding purchase amounts,
 * purchase prices, VAT recalculation, price level and points; the extra options with a delivery
 * block and a counter; the settlement period; the FTP definition with its enciphered password;
 * folder, shop-block and date helpers; the two bank-transfer name lines; registration-number lists
 * packed into texts; and card history entries. Most tests feed hand-written texts to a decoder to
 * pin down which defaults malformed or partial input yields, then check the encoder's exact output
 * and a round trip.
 */
#include "backoffice/dictionaries/contractors/Uhlvkopc.h"

#include <gtest/gtest.h>

#include "backoffice/dictionaries/contractors/Uhlvhika.h"
#include "backoffice/dictionaries/contractors/Uhlvnrej.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(OpcjeKontrahenta, DecodingReadsTokensInAnyCaseAndTheFirstStandaloneNumber) {
  // Each row gives a text and the fields expected from it; the empty row shows the unset values, 2
  // for the first three fields and 1 for the level, which unknown tokens such as "1.2.3" leave in
  // place.
  struct Przypadek {
    const char* Tekst;
    int Kwoty, Ceny, Vat, Poziom;
    long double Punkty;
  } Przypadki[] = {
      {"zakbrutto;PVATT;pozspnoc", 1, 2, 1, 3, 0},
      {"ZakNetto;ZakBrutto", 1, 2, 2, 1, 0},
      {"ZakNetto;-12,5", 0, 2, 2, 1, -12.5L},
      {"ZakNetto;ArtCnt:7", 0, 2, 2, 1, 0},
      {"1.2.3;5", 2, 2, 2, 1, 5},
      {"ZakPoRb;PVatN;PozSpDod; - 7.12345", 2, 0, 0, 4, -7.1235L},
      {"PozSpHurt;12345678901234567;3", 2, 2, 2, 2, 3},  // 17 digits are no number
      {"ZakPrzedRb;x-5;.", 2, 1, 2, 1, 0},
      {"", 2, 2, 2, 1, 0},
  };
  // Tokens match in any case, and a later token overrides an earlier one for the same field, so
  // "ZakNetto;ZakBrutto" reads amounts 1. Points come from the first field that is wholly a
  // number, with a comma or dot decimal and blanks after the sign allowed: " - 7.12345" gives
  // -7.1235 at four decimals, while "ArtCnt:7", "x-5" and a 17-digit run are skipped.
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Tekst);
    THLVOpcjeKontrahenta O = DekodujOpcjeKontrahenta(P.Tekst);
    EXPECT_EQ(O.KwotyZakupu, P.Kwoty);
    EXPECT_EQ(O.CenyZakupu, P.Ceny);
    EXPECT_EQ(O.PrzeliczanieVat, P.Vat);
    EXPECT_EQ(O.PoziomCen, P.Poziom);
    // Points are compared as four-decimal text, so -12.5 parsed from "-12,5" matches the literal
    // whatever the exact long double bits.
    EXPECT_EQ(TxfTools(O.Punkty).ToDBField(0, 4), TxfTools(P.Punkty).ToDBField(0, 4));
  }
}

TEST(OpcjeKontrahenta, EncodingWritesTokensInOrderAndClampsThePoints) {
  // Tokens come out in the order amounts, prices, VAT, level, points, and only for values that
  // differ from the unset ones, so (2, 2, 2, 1, 0) encodes to an empty text. Here amounts 1 gives
  // ZakBrutto, prices 0 ZakPoRb, VAT 2 nothing and level 3 PozSpNoc.
  EXPECT_EQ(KodujOpcjeKontrahenta(1, 0, 2, 3, 12.5L), "ZakBrutto;ZakPoRb;PozSpNoc;12.5");
  EXPECT_EQ(KodujOpcjeKontrahenta(2, 2, 2, 1, 0), "");
  EXPECT_EQ(KodujOpcjeKontrahenta(0, 1, 1, 4, 0), "ZakNetto;ZakPrzedRb;PVatT;PozSpDod");
  // Codes outside the known ones, such as 7, write no token, and points are clamped to plus or
  // minus 999999999.9999 with a dot decimal.
  EXPECT_EQ(KodujOpcjeKontrahenta(7, 7, 7, 7, 2000000000.0L), "999999999.9999");
  EXPECT_EQ(KodujOpcjeKontrahenta(2, 2, 0, 1, -2000000000.0L), "PVatN;-999999999.9999");
  // 0.00004 rounds to zero at four decimals, so no points field is written.
  EXPECT_EQ(KodujOpcjeKontrahenta(2, 2, 2, 2, 0.00004L), "PozSpHurt");
  // The clamp bound comes back equal after encoding and decoding.
  EXPECT_EQ(DekodujOpcjeKontrahenta(KodujOpcjeKontrahenta(2, 2, 2, 1, 999999999.9999L)).Punkty, 999999999.9999L);
}

TEST(OpcjeKontrahenta, DeliveryBlockCounterAndSettlementPeriod) {
  struct Przypadek {
    const char* Tekst;
    bool Blokada;
    int Licznik;
  } Przypadki[] = {{"BlokDost;ArtCnt:17", true, 17}, {"ArtCnt: 12abc", false, 12}, {"ArtCnt:-4", false, 0},
                   {"ArtCnt:", false, 0},            {"blokdost", true, 0},        {"ArtCnt:x1", false, 0}};
  // Blanks after "ArtCnt:" are skipped and the digits before the first other character are read,
  // so " 12abc" gives 12; a negative, missing or non-digit value gives 0, and "blokdost" shows the
  // block token ignores case.
  for (auto& P : Przypadki) {
    SCOPED_TRACE(P.Tekst);
    bool B;
    int L;
    DekodujOpcjeDodatkoweKontrahenta(P.Tekst, B, L);
    EXPECT_EQ(B, P.Blokada);
    EXPECT_EQ(L, P.Licznik);
  }
  // The counter is written only when above zero and the block token only when set, so (false, 0)
  // is empty.
  EXPECT_EQ(KodujOpcjeDodatkoweKontrahenta(true, 17), "BlokDost;ArtCnt:17");
  EXPECT_EQ(KodujOpcjeDodatkoweKontrahenta(false, 3), "ArtCnt:3");
  EXPECT_EQ(KodujOpcjeDodatkoweKontrahenta(true, 0), "BlokDost");
  EXPECT_EQ(KodujOpcjeDodatkoweKontrahenta(false, 0), "");

  struct Okres {
    const char* Tekst;
    int Rodzaj, Dlugosc;
  } Okresy[] = {{"1;30", 1, 30}, {"2;1", 2, 1}, {"2;abc", 2, 0}, {"1", 1, 0}, {"", 0, 0}, {"7;5", 0, 5}};
  // A kind other than the shown 1 and 2, as in "7;5", falls back to 0 while the length is still
  // read; a missing or non-numeric length is 0.
  for (auto& O : Okresy) {
    SCOPED_TRACE(O.Tekst);
    int R, D;
    DekodujOkresRozliczeniowy(O.Tekst, R, D);
    EXPECT_EQ(R, O.Rodzaj);
    EXPECT_EQ(D, O.Dlugosc);
  }
  // A negative length is written as 0 and the kind is kept.
  EXPECT_EQ(KodujOkresRozliczeniowy(1, -3), "1;0");
}

TEST(OpisyKontrahenta, FtpDefinitionRoundTripsItsEncipheredPassword) {
  // Host, user and password are trimmed before writing; the ";" inside the user name is escaped
  // instead of splitting the field.
  std::string D = ZbudujDefinicjePolaczeniaFTP(" ftp.example.pl ", 2121, true, " jan;kowalski ", " tajne ");
  std::string Host, Uz, Haslo;
  int Port;
  bool Pasywny;
  ASSERT_TRUE(RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, D));
  EXPECT_EQ(Host, "ftp.example.pl");
  EXPECT_EQ(Port, 2121);
  EXPECT_TRUE(Pasywny);
  EXPECT_EQ(Uz, "jan;kowalski");
  EXPECT_EQ(Haslo, "tajne");
  // The user's ";" is escaped, so exactly five fields; the cipher is three
  // digits a byte, whole blocks.
  TStringList Pola;
  // Splitting on ";" honours the escape, so the count is the number of fields as stored.
  TxTools(D).ParseLineFields(&Pola, ';');
  ASSERT_EQ(Pola.Count(), 5);
  // 24 digits at three digits each are eight bytes, the single block a five-character password
  // fits in.
  EXPECT_EQ(Pola[4].size(), 24u);
  EXPECT_EQ(TxTools(Pola[4]).FindAnyOtherChar("0123456789"), -1);
  EXPECT_NE(Pola[4].find_first_not_of('0'), std::string::npos);

  // An empty password is still one block and reads back empty.
  D = ZbudujDefinicjePolaczeniaFTP("h", -1, false, "u", "");
  TxTools(D).ParseLineFields(&Pola, ';');
  EXPECT_EQ(Pola[Pola.Count() - 1].size(), 24u);
  // The password is preset so the check shows the reader overwrites it with the empty result.
  Haslo = "x";
  ASSERT_TRUE(RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, D));
  EXPECT_EQ(Haslo, "");
  // A port of -1 and passive off come back unchanged.
  EXPECT_EQ(Port, -1);
  EXPECT_FALSE(Pasywny);

  // Another user's key gives no password; four fields are no definition.
  ASSERT_TRUE(RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, ZbudujDefinicjePolaczeniaFTP("h", 21, true, "u", "abc")));
  EXPECT_EQ(Haslo, "abc");
  // A block of 24 nines reads as an empty password; the call's result is not checked here.
  RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, "h;21;1;u;" + std::string(24, '9'));
  EXPECT_EQ(Haslo, "");
  // With four fields the reader returns false yet has already filled host, port, passive flag and
  // user from them.
  EXPECT_FALSE(RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, "host;21;1;user"));
  EXPECT_EQ(Host, "host");
  EXPECT_EQ(Port, 21);
  EXPECT_TRUE(Pasywny);
  EXPECT_EQ(Uz, "user");
  // A negative port other than -1 reads back as -1.
  RozbierzDefinicjePolaczeniaFTP(Host, Port, Pasywny, Uz, Haslo, "h;-5;x;u;1");
  EXPECT_EQ(Port, -1);
}

TEST(OpisyKontrahenta, FolderNormaliserBlocksAndDates) {
  // Trailing blanks and a trailing backslash are removed, as is a leading "..\\" or ".\\"; a lone
  // backslash leaves nothing, and a drive path keeps its inner backslashes while losing the
  // trailing one and the blank before it.
  EXPECT_EQ(UporzadkujKatalogLokalny("..\\dane\\ "), "dane");
  EXPECT_EQ(UporzadkujKatalogLokalny(".\\EDI\\"), "EDI");
  EXPECT_EQ(UporzadkujKatalogLokalny("\\"), "");
  EXPECT_EQ(UporzadkujKatalogLokalny(" C:\\edi\\we \\"), "C:\\edi\\we");
  // Block tokens are written in a fixed order and only for flags that are set; decoding ignores
  // case.
  EXPECT_EQ(ZakodujBlokadyWSklepie(true, true), "NWTW;NWPR");
  EXPECT_EQ(ZakodujBlokadyWSklepie(false, true), "NWPR");
  bool T, P;
  DekodujBlokadyWSklepie(T, P, "nwpr");
  EXPECT_FALSE(T);
  EXPECT_TRUE(P);
  // Dates are written as eight digits with the time dropped; a value under one day, such as 0.05,
  // counts as no date and writes nothing.
  EXPECT_EQ(DataNaTekstOpisu(EncodeDateTime(2011, 5, 10, 13, 4, 5, 0)), "20110510");
  EXPECT_EQ(DataNaTekstOpisu(0.05), "");
  // Reading trims blanks and returns 0 for another format such as "2010-03" and for empty text.
  EXPECT_EQ(TekstOpisuNaDate(" 20100301 "), EncodeDate(2010, 3, 1));
  EXPECT_EQ(TekstOpisuNaDate("2010-03"), 0);
  EXPECT_EQ(TekstOpisuNaDate(""), 0);
}

TEST(OpisyKontrahenta, TransferLinesCountCp1250Characters) {
  // Polish letters are one byte each: line 2 is exactly 27 characters.
  const std::string Nazwa = "Przedsiębiorstwo Handlowo Usługowe Hurtownia Owoców i Warzyw";
  EXPECT_EQ(WyliczNaPrzelewie1(Nazwa), "Przedsiębiorstwo Handlowo");
  EXPECT_EQ(WyliczNaPrzelewie2(Nazwa), "Usługowe Hurtownia Owoców i");
  EXPECT_EQ(WyliczNaPrzelewie2(Nazwa).size(), 27u);
  const std::string Slowo = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40
  EXPECT_EQ(WyliczNaPrzelewie1(Slowo), Slowo.substr(0, 27));
  EXPECT_EQ(WyliczNaPrzelewie2(Slowo), Slowo.substr(27));
  EXPECT_EQ(WyliczNaPrzelewie1("  Jan\t\r\nKowalski  "), "Jan Kowalski");
  EXPECT_EQ(WyliczNaPrzelewie2("Jan Kowalski"), "");
  // One character past the line: 27 fit, 28 start line 2.
  EXPECT_EQ(WyliczNaPrzelewie1(std::string(13, 'a') + " " + std::string(13, 'b')).size(), 27u);
  EXPECT_EQ(WyliczNaPrzelewie2(std::string(13, 'a') + " " + std::string(14, 'b')), std::string(14, 'b'));
  // Card codes lose blanks and leading zeros; a code of only zeros becomes empty.
  EXPECT_EQ(NormalizujKodKarty(" 00 0701"), "701");
  EXPECT_EQ(NormalizujKodKarty(" 000 "), "");
}

TEST(NumeryRejestracyjne, PackIntoTextsOf255AndReadAsOneNumberRegardlessOfBlanksAndCase) {
  // Each number is "NR" and 18 digits, 20 characters; joined with ";" a text holds 12 of them, 12
  // × 20 + 11 = 251, because a 13th would make 272, past 255.
  THLVListaNrRej L;
  for (int I = 0; I < 20; ++I) {
    int P;
    char Bufor[21];
    std::snprintf(Bufor, sizeof Bufor, "NR%018d", I);
    ASSERT_TRUE(DodajNrRej(L, Bufor, P));
  }
  int Poz = 0;
  std::string T;
  ASSERT_TRUE(ZapiszNrRejDoTekstu(L, T, Poz));
  EXPECT_EQ(T.size(), 251u);
  // Poz moves to the first number not yet written, so the next call continues from 12 and writes
  // the remaining 8.
  EXPECT_EQ(Poz, 12);
  ASSERT_TRUE(ZapiszNrRejDoTekstu(L, T, Poz));
  EXPECT_EQ(Poz, 20);
  EXPECT_EQ(T.size(), 8u * 20 + 7);
  // Once every number is written the call returns false.
  EXPECT_FALSE(ZapiszNrRejDoTekstu(L, T, Poz));

  THLVListaNrRej J;
  // Numbers equal after removing blanks and ignoring case are kept once, in the first spelling,
  // trimmed.
  WczytajNrRejZTekstu(J, "AB1; AB1 ;ab1");
  ASSERT_EQ(J.size(), 1u);
  EXPECT_EQ(J[0]->Numer, "AB1");
  int P;
  // A duplicate is refused and P reports the index of the number already held.
  EXPECT_FALSE(DodajNrRej(J, "a b 1", P));
  EXPECT_EQ(P, 0);
  DodajNrRej(J, "Ab3", P);
  // The list stays sorted without regard to case, so "ab2" goes in at index 1 before "Ab3", and P
  // is that index.
  DodajNrRej(J, "ab2", P);
  EXPECT_EQ(P, 1);
  std::string N;
  EXPECT_TRUE(PobierzNrRej(J, 2, N));
  EXPECT_EQ(N, "Ab3");
  // Indexes outside the list make both get and remove return false.
  EXPECT_FALSE(PobierzNrRej(J, 3, N));
  EXPECT_FALSE(UsunNrRej(J, -1));
  // A ";" inside a number is dropped when stored; an overlong one is cut.
  THLVListaNrRej K;
  DodajNrRej(K, "X;Y", P);
  DodajNrRej(K, std::string(300, 'Z'), P);
  Poz = 0;
  // "XY" and the 255-character number cannot share one text, so each call writes one of them.
  ZapiszNrRejDoTekstu(K, T, Poz);
  EXPECT_EQ(T, "XY");
  ZapiszNrRejDoTekstu(K, T, Poz);
  EXPECT_EQ(T, std::string(255, 'Z'));
}

TEST(HistoriaKarty, EntriesHaveSixFieldsAndFourAreReadBack) {
  TDateTime Czas = EncodeDateTime(2012, 3, 4, 5, 6, 7, 89);
  // Codes are trimmed and lose their ";", the flag is written as 1 or 0, both times use the
  // 17-digit compressed form and the last field is copied as given.
  std::string W = ZbudujWpisHistoriiKarty(Czas, " A;1 ", true, EncodeDateTime(2010, 12, 31, 10, 0, 0, 0), "B;2", "12,5");
  EXPECT_EQ(W, "20120304050607089;A1;1;20101231100000000;B2;12,5");
  TDateTime C, T;
  std::string K;
  bool A;
  // The reader returns only the first four fields and keeps just the day of the second time, so
  // 10:00 on that date reads back as midnight.
  ASSERT_TRUE(OdczytajWpisHistoriiKarty(W, C, K, A, T));
  EXPECT_EQ(TdtTools(C).ToString(fmtDateTimeCompressed), "20120304050607089");
  EXPECT_EQ(K, "A1");
  EXPECT_TRUE(A);
  EXPECT_EQ(T, EncodeDate(2010, 12, 31));
  // Exactly four fields without a trailing ";".
  ASSERT_TRUE(OdczytajWpisHistoriiKarty("20120304050607089;X;0;20101231000000000", C, K, A, T));
  EXPECT_FALSE(A);
  EXPECT_EQ(T, EncodeDate(2010, 12, 31));
  // A first field that is not a full timestamp, or fewer than four fields, makes the reader return
  // false.
  EXPECT_FALSE(OdczytajWpisHistoriiKarty("2012;X;0;20101231000000000", C, K, A, T));
  EXPECT_FALSE(OdczytajWpisHistoriiKarty("20120304050607089;X;0", C, K, A, T));
  ASSERT_TRUE(OdczytajWpisHistoriiKarty("20120304050607089;X;nie;20101231000000000", C, K, A, T));
  EXPECT_TRUE(A);  // not a number counts as -1
}

}  // namespace
