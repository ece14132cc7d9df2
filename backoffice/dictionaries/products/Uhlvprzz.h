#pragma once
// A retail price change recorded in today's frozen price-change document of
// the user, one per warehouse.

class TDmHLVTowar;
class TDmHLVWDWykazy;

// towar is stored and carries its new prices; staraCenaDet is the retail
// price (net) before the change. The id of the last document saved, or -1.
int DopiszZmianeCenyDoDokumentu(TDmHLVWDWykazy* wykazy, TDmHLVTowar* towar, long double staraCenaDet);
