#pragma once
// Group operations on the products marked in a product list opened for
// them: the SQL of the three batch changes (assortment, category, hiding on
// tills) and the dialogs of the product-extras windows that the other items
// hand the marked products to. Cloning into transfer templates is the
// documents library's (THLVUslugiDokumentowWykazuTowarow).
#include <string>

class TQelSetOfIntegers;

// "select TowId from Towar" with the condition (its own line ends), the id
// list only below 256 ids, in id order.
std::string SqlPotrzebyZmianyGrupowej(const std::string& warunek, TQelSetOfIntegers* zaznaczone);
// "update Towar" with the set line (its own line end) for the batch's ids.
std::string SqlZmianyGrupowej(const std::string& ustaw, TQelSetOfIntegers* partia);
// The head office's mark for its shops.
std::string SqlFlagSklepowZmianyGrupowej(TQelSetOfIntegers* partia);
