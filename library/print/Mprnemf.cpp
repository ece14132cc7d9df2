/*
 * Writes one page as an enhanced metafile holding a single bitmap. The constructor opens the
 * output file and makes a white bitmap sized from the frame and resolution. Close then builds the
 * whole file in memory as three records (header, stretched picture from the bitmap's pixels, end
 * of file), patches the total size into the header, writes the bytes and closes the file. If the
 * file could not be opened, Close returns false and nothing is written. The destructor only closes
 * a file that Close has not already closed.
 */
#include "library/print/Mprnemf.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/rtl/CodePage.h"

namespace
{
constexpr uint32_t EmrHeader = 1, EmrEof = 14, EmrStretchDIBits = 81;
constexpr uint32_t SrcCopy = 0x00CC0020;
// The reference device: a 96-dpi screen of 1920 x 1080 pixels.
constexpr int RefWidth = 1920, RefHeight = 1080, RefWidthMm = 508, RefHeightMm = 286;

// Appends little-endian values to a growing byte buffer; Put32 overwrites four bytes already
// written, so a value known only at the end can be placed earlier.
struct TWriter {
  std::vector<uint8_t> Bytes;
  void U32(uint32_t v)
  {
    for (int i = 0; i < 4; ++i) Bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void U16(uint16_t v)
  {
    Bytes.push_back(static_cast<uint8_t>(v));
    Bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Rect(const TRect &r)
  {
    I32(r.Left);
    I32(r.Top);
    I32(r.Right);
    I32(r.Bottom);
  }
  void Put32(size_t at, uint32_t v)
  {
    for (int i = 0; i < 4; ++i) Bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }
};

// The description as UTF-16LE code units, ended by two zero characters.
std::vector<uint16_t> Utf16(const std::string &cp1250)
{
  std::vector<uint16_t> out;
  const std::string utf8 = Cp1250ToUtf8(cp1250);
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    int n;
    // Lead bytes below 0x80 are one byte and 110xxxxx lead bytes start two; every other lead byte
    // is read as three. Each continuation byte adds its low six bits.
    if (c < 0x80) cp = c, n = 1;
    else if ((c >> 5) == 6) cp = c & 0x1F, n = 2;
    else cp = c & 0x0F, n = 3;
    // The bound stops at the end of the string, so a cut-short sequence keeps the bits read so far
    // instead of reading past the end.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(static_cast<uint16_t>(cp));
    i += static_cast<size_t>(n);
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}
} // namespace

TMPrintMetafile::TMPrintMetafile(const std::string &fileName, const std::string &description, const TRect &frame,
                                 int ppi)
    : FDescription(description), FFrame(frame), FPPI(ppi)
{
  // If the open fails, FFile stays null and Close returns false; the bitmap is still made.
  FFile = std::fopen(Cp1250ToUtf8(fileName).c_str(), "wb");
  // The frame is in 0.01 mm: pixels = frame / 2540 inch x ppi.
  const int w = std::max(1, static_cast<int>(static_cast<long long>(frame.Width()) * ppi / 2540));
  const int h = std::max(1, static_cast<int>(static_cast<long long>(frame.Height()) * ppi / 2540));
  FBitmap = std::make_unique<TBitmap>(w, h);
  FBitmap->Canvas()->Brush()->SetColor(clWhite);
  FBitmap->Canvas()->FillRect(TRect(0, 0, w, h));
}

TMPrintMetafile::~TMPrintMetafile()
{
  if (FFile) std::fclose(FFile);
}

bool TMPrintMetafile::Close()
{
  if (!FFile) return false;
  const int w = FBitmap->Width(), h = FBitmap->Height();
  // The page in reference-device pixels.
  const int rw = static_cast<int>(static_cast<long long>(FFrame.Width()) * RefWidth / (RefWidthMm * 100));
  const int rh = static_cast<int>(static_cast<long long>(FFrame.Height()) * RefHeight / (RefHeightMm * 100));
  const TRect bounds(0, 0, std::max(0, rw - 1), std::max(0, rh - 1));
  TWriter out;
  const std::vector<uint16_t> text = Utf16(FDescription);
  // The description is padded to a multiple of four bytes so that the next record starts aligned.
  const uint32_t descBytes = static_cast<uint32_t>(text.size() * 2), descPadded = (descBytes + 3) / 4 * 4;
  // Header.
  out.U32(EmrHeader);
  // 108 is the size of the fixed header fields written below, so the description starts at offset
  // 108 and the record size covers it with its padding.
  out.U32(108 + descPadded);
  out.Rect(bounds);
  // Header rectangles are inclusive, hence one is taken off the right and bottom edges here and in
  // bounds.
  out.Rect(TRect(FFrame.Left, FFrame.Top, FFrame.Right - 1, FFrame.Bottom - 1));
  out.U32(0x464D4520);  // " EMF"
  out.U32(0x10000);
  // The file size is not known until every record is written, so its place is remembered and
  // patched with Put32 at the end.
  const size_t bytesAt = out.Bytes.size();
  out.U32(0);  // file size, below
  out.U32(3);  // records: header, picture, end
  out.U16(1);
  out.U16(0);
  out.U32(static_cast<uint32_t>(text.size()));
  out.U32(108);
  out.U32(0);
  out.I32(RefWidth);
  out.I32(RefHeight);
  out.I32(RefWidthMm);
  out.I32(RefHeightMm);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.I32(RefWidthMm * 1000);
  out.I32(RefHeightMm * 1000);
  for (uint16_t c : text) out.U16(c);
  while (out.Bytes.size() % 4) out.Bytes.push_back(0);
  // The page: a 24-bit bottom-up picture stretched over the bounds.
  const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) / 4 * 4), bits = stride * static_cast<uint32_t>(h);
  out.U32(EmrStretchDIBits);
  // The record is 80 bytes of fields, then the 40-byte bitmap header at offset 80 and the pixels
  // at offset 120.
  out.U32(80 + 40 + bits);
  out.Rect(bounds);
  out.I32(0);
  out.I32(0);
  out.I32(0);
  out.I32(0);
  out.I32(w);
  out.I32(h);
  out.U32(80);
  out.U32(40);
  out.U32(120);
  out.U32(bits);
  out.U32(0);  // DIB_RGB_COLORS
  out.U32(SrcCopy);
  out.I32(rw);
  out.I32(rh);
  out.U32(40);
  out.I32(w);
  out.I32(h);
  out.U16(1);
  out.U16(24);
  out.U32(0);
  out.U32(bits);
  // Pixels per metre from pixels per inch: 300 ppi gives 3000000 / 254 = 11811.
  out.I32(FPPI * 10000 / 254);
  out.I32(FPPI * 10000 / 254);
  out.U32(0);
  out.U32(0);
  TCanvas *c = FBitmap->Canvas();
  // Rows go from the bottom up, as the positive height in the bitmap header requires, and each
  // pixel is stored blue, green, red.
  for (int y = h - 1; y >= 0; --y) {
    const size_t row = out.Bytes.size();
    for (int x = 0; x < w; ++x) {
      const TColor p = c->Pixels(x, y);
      out.Bytes.push_back(static_cast<uint8_t>(GetBValue(p)));
      out.Bytes.push_back(static_cast<uint8_t>(GetGValue(p)));
      out.Bytes.push_back(static_cast<uint8_t>(GetRValue(p)));
    }
    while (out.Bytes.size() - row < stride) out.Bytes.push_back(0);
  }
  out.U32(EmrEof);
  out.U32(20);
  out.U32(0);
  out.U32(16);
  out.U32(20);
  out.Put32(bytesAt, static_cast<uint32_t>(out.Bytes.size()));
  const bool ok = std::fwrite(out.Bytes.data(), 1, out.Bytes.size(), FFile) == out.Bytes.size();
  // FFile is cleared whatever fclose returns, so neither the destructor nor a second Close closes
  // it again.
  const bool closed = std::fclose(FFile) == 0;
  FFile = nullptr;
  return ok && closed;
}
