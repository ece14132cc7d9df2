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
  for (const auto &c : Calls)
    if (c.Kind == kind) out.push_back(c);
  return out;
}

std::unique_ptr<TMPrintBand> MakeBand(int columns, int rows, bool withStyle)
{
  auto band = std::make_unique<TMPrintBand>(nullptr);
  band->SetMeasureCanvas(std::make_unique<TRecordingDevice>());
  for (int i = 0; i < columns; ++i) band->Columns()->Add();
  for (int i = 0; i < rows; ++i) band->Rows()->Add();
  if (withStyle) band->Styles()->Add();
  return band;
}
