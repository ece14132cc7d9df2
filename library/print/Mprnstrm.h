#pragma once
// The band in the class library's binary component stream (signature
// "TPF0"): exactly the properties a band, its columns, rows, styles and
// fields carry, written in the library's order and value kinds, and read back
// from whatever value kinds that library's own writers use for them.

#include <cstddef>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

class TMPrintBand;

// A stream that is not a band's stream in that format.
class EMPrintStreamError : public EStreamError
{
  HLV_CLASS(EMPrintStreamError, EStreamError)
 public:
  using EStreamError::EStreamError;
};

// The longest band stream a print project file's 8-digit size field holds.
constexpr size_t MaxBandStream = 99999999;

// The pixels that the pictures of what is read together (one band stream,
// or every band of one project read) may hold in all: a few bytes of header
// may declare a large picture, and a stream may hold any number of them.
struct TMPictureBudget {
  long long Pixels = MaxPicturePixels;
};

// The band's stream, from the signature to the end of its (empty) child list.
std::string WriteBandStream(const TMPrintBand *band);
// Reads a stream into an empty band, then runs the band's reading steps
// (ReadState). Raises EMPrintStreamError for a stream it cannot read. Its
// pictures are counted against budget, or against one of their own.
void ReadBandStream(const std::string &stream, TMPrintBand *band, TMPictureBudget *budget = nullptr);
