#pragma once
// The exchange program started at the user's log-on, straight into the tray:
// one value per database connection under the user's Run key, so copies for
// several connections start side by side.

#include <string>

#include "exchange/Konfig.h"

// The value's name for the record's connection.
std::string NazwaAutostartu(const SkIntHLVKonfig& k);
// Connection and user are quoted, so names with blanks come back whole.
void ZapiszAutostart(const SkIntHLVKonfig& k, int ileCzekac);
void UsunAutostart(const SkIntHLVKonfig& k);
// Whether the value exists; its delay goes into ileCzekac when it has one.
bool CzyAutostart(const SkIntHLVKonfig& k, int& ileCzekac);
