#pragma once
// An enhanced metafile of one printed page: a canvas to paint the page on,
// written as a metafile whose header carries the page's description and its
// frame in hundredths of a millimetre, the page itself as one picture record.

#include <memory>
#include <string>

#include "platform/vcl/Graphics.h"

class TMPrintMetafile
{
public:
  // The page is painted at ppi pixels per inch; frame is in 0.01 mm.
  TMPrintMetafile(const std::string &fileName, const std::string &description, const TRect &frame, int ppi);
  ~TMPrintMetafile();
  TMPrintMetafile(const TMPrintMetafile &) = delete;
  TMPrintMetafile &operator=(const TMPrintMetafile &) = delete;

  // False when the file could not be created.
  bool Created() const { return FFile != nullptr; }
  TCanvas *Canvas() { return FBitmap->Canvas(); }
  int PixelsPerInch() const { return FPPI; }
  // Writes the records and closes the file; false when writing failed.
  bool Close();

private:
  std::string FDescription;
  TRect FFrame;
  int FPPI;
  std::unique_ptr<TBitmap> FBitmap;
  FILE *FFile = nullptr;
};
