/*
 * Keeps a contractor's card history as text entries in the contractor's descriptions 10000..19999.
 * ZapiszZmianeKarty appends an entry when the code, the activity or the expiry day changed, and
 * ZbudujWpisHistoriiKarty builds its text. THLVHistoriaKarty reads the entries back through
 * OdczytajWpisHistoriiKarty, either from the own database or from a shop's copy, and orders them
 * by time. ZnajdzPoprzedniKodKarty walks the loaded entries from the newest. PodajHasloFTP trims
 * what the password dialog returns.
 */
#include "backoffice/dictionaries/contractors/Uhlvhika.h"

#include <algorithm>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Fhlvpwd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The meaning range of history entries, and how many meanings the shift moves down when the range
// is full.
const int PierwszyWpis = 10000, OstatniWpis = 19999, PolowaWpisow = 5000;

std::string BezSrednikow(const std::string& tekst) { return Trim(TxTools(tekst).DelChars(';')); }

// Builds the SQL condition on one contractor's descriptions in a meaning range, where od sets the
// lower comparison. E.g. Zakres(7, ">", 14999, 19999) gives KontrId = 7, Znaczenie > 14999 and
// Znaczenie <= 19999.
std::string Zakres(int kontrId, const char* od, int pierwszy, int ostatni) {
  return "where KontrId = " + IntToStr(kontrId) + "\r\n" + "and   Znaczenie " + od + " " + IntToStr(pierwszy) +
         "\r\n" + "and   Znaczenie <= " + IntToStr(ostatni) + "\r\n";
}

// False whenever parsing in the compressed date-time format throws.
bool CzytajCzas(const std::string& tekst, TDateTime& czas) {
  try {
    czas = TdtTools().FromString(tekst, fmtDateTimeCompressed).Value();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void ZapiszZmianeKarty(TDmHLVWDWykazy* wykazy, int kontrId, const std::string& poprzKod, bool poprzAktywna,
                       TDateTime poprzTermin, const std::string& kod, bool aktywna, TDateTime termin,
                       const std::string& opis8, TDateTime czas) {
  // No entry is written when the codes match ignoring case and outer blanks, the activity is equal
  // and the expiry falls on the same day. Time of day and opis8 do not count.
  if (AnsiUpperCase(Trim(kod)) == AnsiUpperCase(Trim(poprzKod)) && aktywna == poprzAktywna &&
      TdtTools(termin).Date() == TdtTools(poprzTermin).Date())
    return;
  THLVBazaDanych* B = wykazy->BazaDanych;
  // The next meaning is one past the highest in range, or 10000 when the contractor has none.
  int Nastepne = PierwszyWpis;
  {
    TZapytanieSlownika Z(B, true);
    Z.Otworz("select max(Znaczenie) as MaxZnaczenie\r\nfrom KontrOpis\r\n" +
             Zakres(kontrId, ">=", PierwszyWpis, OstatniWpis));
    if (!Z.Koniec() && !Z.Pole("MaxZnaczenie")->GetIsNull()) Nastepne = Z.Pole("MaxZnaczenie")->GetAsInteger() + 1;
  }
  // Range full: 10000..14999 are deleted, 15000..19999 are copied down by 5000 and then deleted,
  // and the new entry goes to 15000. The first delete must come first, or the range would hold two
  // rows of each meaning.
  if (Nastepne > OstatniWpis) {
    const int Granica = PierwszyWpis + PolowaWpisow - 1;
    B->ExecSQL("delete from KontrOpis\r\n" + Zakres(kontrId, ">=", PierwszyWpis, Granica));
    B->ExecSQL("insert into KontrOpis (KontrId, Znaczenie, Tekst)\r\nselect " + IntToStr(kontrId) +
               ", Znaczenie - " + IntToStr(PolowaWpisow) + ", Tekst\r\nfrom KontrOpis\r\n" +
               Zakres(kontrId, ">", Granica, OstatniWpis));
    B->ExecSQL("delete from KontrOpis\r\n" + Zakres(kontrId, ">", Granica, OstatniWpis));
    Nastepne = Granica + 1;
  }
  B->ExecSQL("insert into KontrOpis (KontrId, Znaczenie, Tekst)\r\nvalues (" + IntToStr(kontrId) + ", " +
             IntToStr(Nastepne) + ", " +
             LiteralSQL(ZbudujWpisHistoriiKarty(czas, poprzKod, poprzAktywna, poprzTermin, kod, opis8)) + ")");
}

std::string ZbudujWpisHistoriiKarty(TDateTime czas, const std::string& poprzKod, bool poprzAktywna,
                                    TDateTime poprzTermin, const std::string& kod, const std::string& opis8) {
  // Six fields joined by ";": time, previous code, previous activity as 1 or 0, previous expiry,
  // new code and opis8. The texts lose their ";" so the fields never shift. The new activity and
  // expiry are not stored.
  return TdtTools(czas).ToString(fmtDateTimeCompressed) + ";" + BezSrednikow(poprzKod) + ";" +
         (poprzAktywna ? "1" : "0") + ";" + TdtTools(poprzTermin).ToString(fmtDateTimeCompressed) + ";" +
         BezSrednikow(kod) + ";" + BezSrednikow(opis8);
}

bool OdczytajWpisHistoriiKarty(const std::string& tekst, TDateTime& czas, std::string& poprzKod, bool& poprzAktywna,
                               TDateTime& poprzTermin) {
  // Outputs are reset first, so a failed parse leaves zeros and an empty code.
  czas = 0;
  poprzKod.clear();
  poprzAktywna = false;
  poprzTermin = 0;
  int Pole = 0;
  size_t I = 0;
  // Only the first four fields are read; the new code and opis8 are ignored.
  while (Pole < 4 && I <= tekst.size()) {
    size_t K = tekst.find(';', I);
    if (K == std::string::npos) K = tekst.size();
    // Each field is cut to 255 characters and then trimmed.
    std::string T = Trim(tekst.substr(I, std::min<size_t>(K - I, 255)));
    I = K + 1;
    switch (++Pole) {
      case 1:
        if (!CzytajCzas(T, czas)) return false;
        break;
      case 2: poprzKod = T; break;
      // An empty or non-numeric field gives -1 and so counts as active; only a field reading as 0
      // is inactive.
      case 3: poprzAktywna = StrToIntDef(T, -1) != 0; break;
      case 4:
        if (!CzytajCzas(T, poprzTermin)) return false;
        // The expiry keeps only its date.
        poprzTermin = TdtTools(poprzTermin).Date();
        break;
    }
    // The last field ends the loop, so a text with fewer than four fields fails the check below;
    // e.g. "t;ABC;1" stops at field 3.
    if (K == tekst.size()) break;
  }
  return Pole == 4;
}

THLVHistoriaKarty::THLVHistoriaKarty(TDmHLVWDWykazy* wykazy, int kontrId, int sklepId)
    : Wykazy(wykazy), KontrId(kontrId), SklepId(sklepId) {}

void THLVHistoriaKarty::Wczytaj() {
  FWpisy.clear();
  FBiezacy = -1;
  // A negative SklepId reads the contractor's own descriptions; otherwise the shop's copy is read,
  // keyed by shop and by the contractor's id in that shop.
  std::string Sql =
      SklepId < 0
          ? "select Znaczenie, Tekst\r\nfrom KontrOpis\r\n" + Zakres(KontrId, ">=", PierwszyWpis, OstatniWpis) +
                "order by KontrId, Znaczenie"
          : "select Znaczenie, Tekst\r\nfrom SklepKontrOpis\r\nwhere SklepId = " + IntToStr(SklepId) +
                "\r\nand   SklepKontrId = " + IntToStr(KontrId) + "\r\n" + "and   Znaczenie >= " +
                IntToStr(PierwszyWpis) + "\r\n" + "and   Znaczenie <= " + IntToStr(OstatniWpis) + "\r\n" +
                "order by SklepId, SklepKontrId, Znaczenie";
  TZapytanieSlownika Z(Wykazy->BazaDanych, true);
  for (Z.Otworz(Sql); !Z.Koniec(); Z.Dalej()) {
    TWpis W{Z.Pole("Znaczenie")->GetAsInteger(), 0, "", false, 0};
    // Entries that don't parse are left out, so indexes count only the parsed ones.
    if (OdczytajWpisHistoriiKarty(Z.Pole("Tekst")->GetAsString(), W.DataCzas, W.PoprzKodKarty, W.PoprzKartaAktywna,
                                  W.PoprzTermWaznKarty))
      FWpisy.push_back(W);
  }
  std::stable_sort(FWpisy.begin(), FWpisy.end(), [](const TWpis& A, const TWpis& B) {
    return A.DataCzas != B.DataCzas ? A.DataCzas < B.DataCzas : A.Znaczenie < B.Znaczenie;
  });
}

void THLVHistoriaKarty::UstawWpis(int indeks) {
  // An index out of range leaves the current entry unchanged; until one is set, the getters return
  // 0 and "".
  if (indeks >= 0 && indeks < PobierzLiczbeWpisow()) FBiezacy = indeks;
}

TDateTime THLVHistoriaKarty::PobierzDataCzas() const { return FBiezacy >= 0 ? FWpisy[FBiezacy].DataCzas : 0; }

std::string THLVHistoriaKarty::PobierzPoprzKodKarty() const {
  return FBiezacy >= 0 ? FWpisy[FBiezacy].PoprzKodKarty : std::string();
}

TDateTime ZnajdzPoprzedniKodKarty(TDmHLVWDWykazy* wykazy, int sklepId, int kontrId, const std::string& kod,
                                  std::string& poprzedni) {
  poprzedni.clear();
  THLVHistoriaKarty H(wykazy, kontrId, sklepId);
  H.Wczytaj();
  // Walks from the newest entry, and the first previous code that differs from kod wins. E.g.
  // previous codes A, B, B, oldest first, with kod B give A and the time of that entry.
  for (int I = H.PobierzLiczbeWpisow() - 1; I >= 0; --I) {
    H.UstawWpis(I);
    if (H.PobierzPoprzKodKarty() != kod) {
      poprzedni = H.PobierzPoprzKodKarty();
      return H.PobierzDataCzas();
    }
  }
  // No differing entry: poprzedni stays empty.
  return 0;
}

bool PodajHasloFTP(std::string& haslo) {
  // Works on a copy, so haslo changes only when the dialog returns true.
  std::string H = haslo;
  if (!PodajHasloFTPWOknie(H)) return false;
  haslo = Trim(H);
  return true;
}
