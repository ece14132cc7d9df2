#include "backoffice/dictionaries/products/Uhlvtbuf.h"

#include <algorithm>

#include "library/core/Qeltools.h"

int THLVBuforTowarow::PrecyzjaDlaSortowania(THLVSposobSortowaniaTowarow sposob, bool wgIdentyfikatora) {
  switch (sposob) {
    case sstAsortyment:
    case sstJM:
    case sstKategoria:
      return wgIdentyfikatora ? -1 : 0;
    case sstPoziomCen:
    case sstStawka:
    case sstNrDrukarki:
    case sstUkrycNaKasie:
    case sstWartParam1:
    case sstWartParam2:
    case sstWartParam3:
    case sstWartParam4:
    case sstWartParam5:
      return 0;
    case sstIlosc:
    case sstIloscZBlokada:
      return 3;
    case sstZmiana:
      return 6;
    default:
      break;
  }
  if ((sposob >= sstMarza && sposob <= sstCenaDodBrutto) || sposob == sstMinRabatZReki ||
      sposob == sstMaxRabatZReki || sposob == sstDodRabatNaKasach)
    return 4;
  return -1;
}

int THLVBuforTowarow::WartoscZnakuDoPorownania(char znak) {
  const int Kod = static_cast<unsigned char>(znak);
  if (Kod >= 'A' && Kod <= 'Z') return 3 * (Kod - 'A' + 'a');
  switch (Kod) {
    case 0xB9: case 0xA5: return 3 * 'a' + 1;  // ą Ą
    case 0xE6: case 0xC6: return 3 * 'c' + 1;  // ć Ć
    case 0xEA: case 0xCA: return 3 * 'e' + 1;  // ę Ę
    case 0xB3: case 0xA3: return 3 * 'l' + 1;  // ł Ł
    case 0xF1: case 0xD1: return 3 * 'n' + 1;  // ń Ń
    case 0xF3: case 0xD3: return 3 * 'o' + 1;  // ó Ó
    case 0x9C: case 0x8C: return 3 * 's' + 1;  // ś Ś
    case 0x9F: case 0x8F: return 3 * 'z' + 1;  // ź Ź
    case 0xBF: case 0xAF: return 3 * 'z' + 2;  // ż Ż
    default: return 3 * Kod;
  }
}

int THLVBuforTowarow::PorownajTeksty(const std::string& a, const std::string& b) {
  for (size_t I = 0;; ++I) {
    const char Ca = I < a.size() ? a[I] : '\0';
    const char Cb = I < b.size() ? b[I] : '\0';
    const int Wa = WartoscZnakuDoPorownania(Ca), Wb = WartoscZnakuDoPorownania(Cb);
    if (Wa > Wb) return 1;
    if (Wa < Wb) return -1;
    if (Ca == '\0' || Cb == '\0') return 0;
  }
}

namespace {

constexpr const char* CRLF = "\r\n";

std::string LiteralCzasu(TDateTime Czas) { return TdtTools(Czas).ToDBField(fmtSQLAnyDateTime); }

// The tail shared by the normal and the reduced text.
void DopiszOgon(std::string& S, const THLVKsztaltSQLBufora& K, THLVBuforTowarow::TJakiTekstSQLTowarow etap,
                int towId) {
  switch (etap) {
    case THLVBuforTowarow::jtsZmienione:
      if (static_cast<double>(K.PoprzedniCzasAktualizacji) < 0.1)
        S += "order by T.TowId";
      else
        S += "where T.Zmiana > " + LiteralCzasu(K.PoprzedniCzasAktualizacji) + CRLF + "order by T.Zmiana";
      break;
    case THLVBuforTowarow::jtsJedenTowar:
      S += "where T.TowId = " + std::to_string(towId) + CRLF;
      return;
    default:
      S += "order by T.TowId";
      break;
  }
  S += CRLF;
}

}  // namespace

std::string THLVBuforTowarow::TekstSQLTowarow(const THLVKsztaltSQLBufora& K, TJakiTekstSQLTowarow etap, int towId) {
  const std::string T1 = Top1SQL(K.Rodzaj);
  std::string S = std::string("/* Bufor towarow - wczytywanie towarow */") + CRLF;
  auto Linia = [&S](const std::string& L) { S += L + CRLF; };
  if (K.Okrojony) {
    Linia("select T.TowId, T.AsId, T.ArtId, T.JMId, T.KatId, T.Nazwa, T.Skrot, T.Kod, T.TypTowaru, T.SledzPartii, T.CKU,");
    if (K.Partie) Linia(" T.ObslugaPartii,");
    Linia(" T.Indeks1, T.Indeks2, T.Opis1, T.Opis2, T.Opis3, T.Opis4, T.NrDrukarki,");
    if (K.UkrycNaKasie) Linia(" T.UkrycNaKasie,");
    Linia(" T.CenaEw, T.CenaDet, T.CenaHurt, T.CenaNoc, T.CenaDod, T.CenaOtwarta, T.BlokCenSp,");
    Linia(" T.TermWazn, T.PoziomCen, T.PrefPLU, T.Stawka, T.Aktywny, T.Rezerwa2, T.Zmiana,");
    Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = T.ArtId) as ArtNazwa");
    Linia("from Towar T");
    DopiszOgon(S, K, etap == jtsZmienione || etap == jtsJedenTowar ? etap : jtsWszystkie, towId);
    return S;
  }
  if (etap == jtsKluczeNieaktywnych) {
    Linia("select TowId, AsId, ArtId, JMId, KatId, Producent, Nazwa, Kod, TypTowaru, SledzPartii, CKU, Stawka, "
          "Aktywny, Zmiana, NrDrukarki,");
    if (K.UkrycNaKasie) Linia(" UkrycNaKasie,");
    if (K.Partie) Linia(" ObslugaPartii,");
    Linia(" (select " + T1 + "Tekst from Notatki where TowId = Towar.TowId and Kolejnosc = 2) as StareCeny,");
    Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = Towar.ArtId) as ArtNazwa");
    Linia("from Towar");
    Linia("where Aktywny = 0");
    Linia("order by TowId");
    return S;
  }
  Linia("select T.TowId, T.AsId, T.ArtId, T.JMId, T.KatId, T.Producent, T.Nazwa, T.Skrot, T.Kod, T.TypTowaru, "
        "T.SledzPartii,");
  if (K.Partie) Linia(" T.ObslugaPartii,");
  Linia(" T.Indeks1, T.Indeks2, T.CKU, T.BlokCenyZak, T.BlokCenSp,");
  Linia(" T.Opis1, T.Opis2, T.Opis3, T.Opis4, T.NrDrukarki,");
  if (K.UkrycNaKasie) Linia(" T.UkrycNaKasie,");
  Linia(" (select " + T1 + "Nazwa from Kontrahent where KontrId = T.Producent) as NazwaProducenta,");
  Linia(" T.IleWZgrzewce, T.TermWazn, T.Marza, T.OpcjaMarzy, T.HurtRabat, T.OpcjaRabatu, T.NocNarzut, T.OpcjaNarzutu,");
  Linia(" T.CenaEw, T.CenaDet, T.CenaHurt, T.CenaNoc, T.CenaDod, T.CenaOtwarta,");
  Linia(" T.PoziomCen, T.PrefPLU, T.Stawka, T.Aktywny, T.Rezerwa2, T.Zmiana,");
  Linia(" (select sum(StanMag) from Istw where TowId = T.TowId) as Ilosc,");
  Linia(" (select sum(StanMag - BlokadaMag) from Istw");
  S += "  where TowId = T.TowId";
  if (!K.MagazynySumowane.empty()) {
    S += std::string(CRLF) + "  and   MagId in (";
    const size_t Ile = std::min<size_t>(K.MagazynySumowane.size(), 255);
    for (size_t i = 0; i < Ile; ++i) {
      if (i > 0) S += i % 16 == 0 ? std::string(",") + CRLF + std::string(18, ' ') : std::string(", ");
      S += std::to_string(K.MagazynySumowane[i]);
    }
    S += ")";
  }
  Linia(") as IloscZBlokada,");
  for (int i = 0; i < 5; ++i)
    if (K.Parametry[i] >= 0)
      Linia(" (select Wartosc from TowWartosc where TowId = T.TowId and ParId = " + std::to_string(K.Parametry[i]) +
            ") as WartParam" + std::to_string(i + 1) + ",");
  Linia(" (select count(*) from KodDod where TowId = T.TowId) as IleKodowDod,");
  Linia(" (select " + T1 + "Tekst from Notatki where TowId = T.TowId and Kolejnosc = 2) as StareCeny,");
  Linia(" (select " + T1 + "ArtNazwa from Artykul where ArtId = T.ArtId) as ArtNazwa");
  Linia("from Towar T");
  if (etap == jtsAktywne) {
    Linia("where T.Aktywny <> 0");
    Linia("order by T.TowId");
    return S;
  }
  DopiszOgon(S, K, etap, towId);
  return S;
}

std::string THLVBuforTowarow::TekstSQLKodow(const THLVKsztaltSQLBufora& K, bool wszystkie, int towId) {
  std::string S = std::string("/* Bufor towarow - wczytywanie kodow dodatkowych */") + CRLF;
  if (wszystkie) return S + "select TowId, Kod as KodDodatkowy from KodDod order by TowId" + CRLF;
  if (towId >= 0) return S + "select TowId, Kod as KodDodatkowy from KodDod where TowId = " + std::to_string(towId);
  S += std::string("select T.TowId, KD.Kod as KodDodatkowy") + CRLF;
  const std::string Od = LiteralCzasu(K.PoprzedniCzasAktualizacji);
  if (K.Rodzaj == rbdSybaseASE) {
    S += std::string("from Towar T, KodDod KD") + CRLF;
    S += std::string("where T.TowId *= KD.TowId") + CRLF;
    S += "and   T.Zmiana > " + Od + CRLF;
  } else {
    S += std::string("from Towar T left outer join KodDod KD on (T.TowId = KD.TowId)") + CRLF;
    S += "where T.Zmiana > " + Od + CRLF;
  }
  return S;
}
