#pragma once
// The product card's buttons that open windows of the documents library:
// delivery history, price schedule, lots and the recipe or carton pattern;
// and the product list's lot profiles, transfer-template lock and cloning.

// Registers them as the card's and the list's document services.
void HLVZarejestrujUslugiDokumentowTowaru();
