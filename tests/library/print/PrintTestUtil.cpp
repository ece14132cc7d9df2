/*
 * Helpers for the print tests. PrintCode runs a callable and reports the code of any EMPrintError
 * it throws. The recording device filters its logged calls by kind. MakeBand builds a band that is
 * measured with a recording device. BandWithPictures and BitmapImage return a band stream and a
 * bitmap image as byte strings.
 */
#include "PrintTestUtil.h"

int PrintCode(const std::function<void()> &F)
{
  try {
    F();
  } catch (const EMPrintError &E) {
    return E.Code;
  }
  return 0;
}

std::vector<TRecordingDevice::TCall> TRecordingDevice::Of(const std::string &kind) const
{
  std::vector<TCall> out;
  // Matching calls are copied in the order they were recorded.
  for (const auto &c : Calls)
    if (c.Kind == kind) out.push_back(c);
  return out;
}

std::unique_ptr<TMPrintBand> MakeBand(int columns, int rows, bool withStyle)
{
  auto band = std::make_unique<TMPrintBand>(nullptr);
  // The recording device's fixed metrics make measurement predictable: "abc" is 30 px wide and 40
  // px high.
  band->SetMeasureCanvas(std::make_unique<TRecordingDevice>());
  for (int i = 0; i < columns; ++i) band->Columns()->Add();
  for (int i = 0; i < rows; ++i) band->Rows()->Add();
  if (withStyle) band->Styles()->Add();
  return band;
}

std::string BandWithPictures(const std::vector<std::pair<std::string, std::string>> &pictures)
{
  // The four raw bytes of n, in the machine's own byte order.
  auto word = [](int32_t n) { return std::string(reinterpret_cast<const char *>(&n), 4); };
  // Signature, class, no name, then the Fields collection (value kind 14).
  std::string stream = std::string("TPF0") + char(11) + "TMPrintBand" + char(0) + char(6) + "Fields" + char(14);
  for (const auto &[cls, image] : pictures) {
    // Each picture's data is its class name after a one-byte length, then the image size as a
    // four-byte word, then the image bytes.
    const std::string data = char(cls.size()) + cls + word(static_cast<int32_t>(image.size())) + image;
    // An item (1) with its one binary (10) property and its end.
    stream += std::string(1, char(1)) + char(12) + "Picture.Data" + char(10) + word(static_cast<int32_t>(data.size())) +
              data + char(0);
  }
  // The ends of the collection, the band's properties and its children.
  return stream + std::string(3, '\0');
}

std::string BitmapImage(int width, int height)
{
  const std::vector<uint8_t> b = TBitmap(width, height).SaveToBytes();
  return std::string(b.begin(), b.end());
}
