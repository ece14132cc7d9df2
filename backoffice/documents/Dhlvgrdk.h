#pragma once
// The warehouse documents of the group operations on products, made with
// the document element: price changes of the group margin run, and the
// VAT-change documents of the group rate change.

// Registers them for the products' group operations.
void HLVZarejestrujDokumentyOperacjiGrupowych();
