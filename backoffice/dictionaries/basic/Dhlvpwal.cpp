/*
 * Loads a receipt's currency payment rows through Czytaj: the head office's own rows from
 * ParWaluta, or a shop's copy whose WalId is looked up in SklepWaluta by the shop's currency id.
 */
#include "backoffice/dictionaries/basic/Dhlvpwal.h"

#include "platform/rtl/SysUtils.h"

void TDmHLVParWaluty::Wczytaj(int parId) {
  Czytaj("select * from ParWaluta\r\nwhere ParId = " + IntToStr(parId) + "\r\norder by WalId asc");
}

void TDmHLVParWaluty::WczytajKopieZeSklepu(int sklepId, int sklepParId) {
  Czytaj(
      "select SPW.*, (select WalId from SklepWaluta SW where SW.SklepId = SPW.SklepId and SW.SklepWalId = "
      "SPW.SklepWalId) as WalId from SklepParWaluta SPW\r\nwhere SPW.SklepId = " +
      IntToStr(sklepId) + "\r\nand   SPW.SklepParId = " + IntToStr(sklepParId) +
      "\r\norder by SPW.SklepId asc, SPW.SklepWalId asc");
}
