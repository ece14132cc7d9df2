#pragma once
// Puts the product windows and dialogs behind the product modules' window
// hooks.
void ZainstalujOknaTowarow();
