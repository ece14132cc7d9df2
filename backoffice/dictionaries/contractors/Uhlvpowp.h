#pragma once
// The customer-card data of a fiscal receipt kept with a document made from
// it (document text 33): "card;points card;n;yyyymmddhhnnsszzz". An empty
// card code is the empty text; a ";" inside a code is left out.
#include <string>

#include "platform/rtl/DateTime.h"

std::string ZbudujPowiazanieParagonu(const std::string& kodKarty, const std::string& kodKartyPunktow, int liczba,
                                     TDateTime data);
// False when the text holds no card code; never raises.
bool OdczytajPowiazanieParagonu(const std::string& tekst, std::string& kodKarty, std::string& kodKartyPunktow,
                                int& liczba, TDateTime& data);
