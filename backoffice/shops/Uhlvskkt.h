#pragma once
// The shops library's part of the contractor windows.

// Registers THLVUslugiSklepowKontrahentow; called from the library's
// registration.
void HLVZarejestrujUslugiSklepowKontrahentow();
