#pragma once
// Barcode check digits (GS1 modulo 10: weights 3 and 1 from the rightmost
// data digit) and the kinds of product codes. None of these fail: any text
// gives a result.
#include <string>

// The digits of kod, cut or padded with "0" on the right to 7 (12), and the
// check digit: always 8 (13) digits.
void UstawCyfreKontrolnaEAN8(std::string& kod);
void UstawCyfreKontrolnaEAN13(std::string& kod);
// Under 12 digits the 11-digit form (10 digits padded on the left, the check
// digit over an implied leading "0"); else the first 11 and the check digit.
void UstawCyfreKontrolnaUPCA(std::string& kod);
// 0 a correct EAN-8, 1 a wrong one, 2 a correct EAN-13, 3 a wrong one,
// 4 no EAN code (another length or a character that is not a digit).
int SprawdzKodEAN(const std::string& kod);
// 0 other, 1 EAN-8, 2 EAN-13, 3 UPC-A (an 11-digit code gets its "0"),
// 5 a weighted-code pattern "2...??" cut before its first "?" (with
// bezPrefiksu also without the prefix and the leading zeros). Trims kod.
unsigned char RodzajKoduKreskowego(std::string& kod, bool bezPrefiksu);
