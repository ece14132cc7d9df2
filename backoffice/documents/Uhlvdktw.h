#pragma once
// The product card's buttons that open windows of the documents library:
// delivery history, price schedule, lots and the recipe or carton pattern.

// Installs them into the card's document services.
void HLVZarejestrujUslugiDokumentowTowaru();
