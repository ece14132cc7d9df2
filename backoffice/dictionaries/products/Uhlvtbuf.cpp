#include "backoffice/dictionaries/products/Uhlvtbuf.h"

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
