#pragma once
// The band's grid and styles: named columns and rows, each with a graphic
// size (tenths of a millimetre) and a text size (characters, lines), and the
// named text styles. Setters clamp instead of failing and report each change
// to their collection, which tells the band.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/print/Mprerror.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"

class TMPrintBand;
class TMPrintField;
class TMPrintCollection;

// Name rules shared by columns, rows, styles and fields.
bool PrintIsTheSameName(const std::string &a, const std::string &b);
// The trimmed name, or the error illegalCode / digitCode with the name as passed.
std::string PrintValidateName(const std::string &name, int illegalCode, int digitCode);

// An item of a band collection: a name unique within the collection (case
// ignored; any number may be empty).
class TMPrintNamedItem : public TCollectionItem
{
  HLV_CLASS(TMPrintNamedItem, TCollectionItem)
public:
  const std::string &Name() const { return FName; }
  void SetName(const std::string &name);
  bool HasName(const std::string &name) const { return PrintIsTheSameName(FName, name); }
  std::string GetDisplayName() const;
  std::string GetNamePath() const;
  TMPrintCollection *GetCollection() const;
  TMPrintBand *GetBand() const;

protected:
  TMPrintNamedItem(TCollection *collection, int illegalCode, int digitCode, int usedCode);
  // Stem + 1, 2, ...: the first name the collection does not hold; an error
  // leaves the name empty.
  void AssignDefaultName(const std::string &stem);
  // The source's name when it is free here; a clash keeps the own name.
  void TryTakeName(const std::string &name);
  // Signals for this item alone or for the whole collection.
  void SignalItem() { Changed(false); }
  void SignalAll() { Changed(true); }

private:
  std::string FName;
  int FIllegalCode, FDigitCode, FUsedCode;
};

// The band's collections: lookups by name and index with their error codes,
// and every change forwarded to the band.
class TMPrintCollection : public TCollection
{
  HLV_CLASS(TMPrintCollection, TCollection)
public:
  TMPrintBand *GetOwner() const { return FBand; }
  TMPrintNamedItem *FindItem(const std::string &name) const;
  TMPrintNamedItem *ItemByName(const std::string &name) const;
  TMPrintNamedItem *ItemAt(int index) const;
  TMPrintNamedItem *AddItem();
  // The band's name (when it has one) and the collection's property.
  std::string GetNamePath() const;
  // A batch of changes closed also on failure.
  template <class F>
  void Batch(F work)
  {
    BeginUpdate();
    try {
      work();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

protected:
  TMPrintCollection(TMPrintBand *band, const char *property, TItemFactory factory, int notAddedCode, int indexCode,
                    int notFoundCode);
  void Update(TCollectionItem *item) override;

private:
  TMPrintBand *FBand;
  const char *FProperty;
  int FNotAddedCode, FIndexCode, FNotFoundCode;
};

// ------------------------------------------------------------------ columns

class TMPrintColumns;

class TMPrintColumn : public TMPrintNamedItem
{
  HLV_CLASS(TMPrintColumn, TMPrintNamedItem)
public:
  explicit TMPrintColumn(TCollection *collection);
  ~TMPrintColumn() override;

  static std::string ValidateName(const std::string &name) { return PrintValidateName(name, 901, 902); }
  static bool IsTheSameName(const std::string &a, const std::string &b) { return PrintIsTheSameName(a, b); }

  bool Active() const { return FActive; }
  void SetActive(bool value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  int TextWidth() const { return FTextWidth; }
  void SetTextWidth(int value);
  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int value) { FDefaultWidth = value < 0 ? 0 : value; }
  int DefaultTextWidth() const { return FDefaultTextWidth; }
  void SetDefaultTextWidth(int value) { FDefaultTextWidth = value < 0 ? 0 : value; }

  int GetRealWidth() const { return FActive ? FWidth : 0; }
  int GetRealTextWidth() const { return FActive ? FTextWidth : 0; }
  int GetLeft() const;
  int GetTextLeft() const;
  TMPrintColumns *GetColumns() const;

  void Assign(const TPersistent *source) override;

private:
  bool FActive = true;
  int FTextWidth = 1;
  int FWidth = 100;
  int FDefaultWidth = 100;
  int FDefaultTextWidth = 1;
};

class TMPrintColumns : public TMPrintCollection
{
  HLV_CLASS(TMPrintColumns, TMPrintCollection)
public:
  explicit TMPrintColumns(TMPrintBand *band);
  TMPrintColumn *GetColumns(int index) const { return static_cast<TMPrintColumn *>(ItemAt(index)); }
  void SetColumns(int index, const TMPrintColumn *column) { GetColumns(index)->Assign(column); }
  TMPrintColumn *Find(const std::string &name) const { return static_cast<TMPrintColumn *>(FindItem(name)); }
  TMPrintColumn *ByName(const std::string &name) const { return static_cast<TMPrintColumn *>(ItemByName(name)); }
  TMPrintColumn *Add() { return static_cast<TMPrintColumn *>(AddItem()); }
};

// --------------------------------------------------------------------- rows

class TMPrintRows;

class TMPrintRow : public TMPrintNamedItem
{
  HLV_CLASS(TMPrintRow, TMPrintNamedItem)
public:
  explicit TMPrintRow(TCollection *collection);
  ~TMPrintRow() override;

  static std::string ValidateName(const std::string &name) { return PrintValidateName(name, 911, 912); }
  static bool IsTheSameName(const std::string &a, const std::string &b) { return PrintIsTheSameName(a, b); }

  bool Active() const { return FActive; }
  void SetActive(bool value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int value) { FDefaultHeight = value < 0 ? 0 : value; }
  int DefaultTextHeight() const { return FDefaultTextHeight; }
  void SetDefaultTextHeight(int value) { FDefaultTextHeight = value < 0 ? 0 : value; }

  int GetRealHeight() const { return FActive ? FHeight : 0; }
  int GetRealTextHeight() const { return FActive ? FTextHeight : 0; }
  int GetTop() const;
  int GetTextTop() const;
  TMPrintRows *GetRows() const;

  // The fields with AdjustRows whose rows include this one, kept so that
  // placing a record walks only them.
  void SaveAutoAdjustingFields();
  void ClearAutoAdjustingFields() { FAdjusting.reset(); }
  // Drops a field from the list, keeping the others in order.
  void ForgetField(TMPrintField *field);
  const std::vector<TMPrintField *> *AutoAdjustingFields() const { return FAdjusting.get(); }
  void AutoAdjustToFields(bool textMode, bool fromDefault);
  void AdjustToFields(TMPrintField *const *fields, int count, bool textMode, bool fromDefault);

  void Assign(const TPersistent *source) override;

private:
  void SignalSuspended();
  bool FActive = true;
  int FTextHeight = 1;
  int FDefaultTextHeight = 1;
  int FHeight = 100;
  int FDefaultHeight = 100;
  // Room for the band's field count plus one, empty entries at the end.
  std::unique_ptr<std::vector<TMPrintField *>> FAdjusting;
};

class TMPrintRows : public TMPrintCollection
{
  HLV_CLASS(TMPrintRows, TMPrintCollection)
public:
  explicit TMPrintRows(TMPrintBand *band);
  TMPrintRow *GetRows(int index) const { return static_cast<TMPrintRow *>(ItemAt(index)); }
  void SetRows(int index, const TMPrintRow *row) { GetRows(index)->Assign(row); }
  TMPrintRow *Find(const std::string &name) const { return static_cast<TMPrintRow *>(FindItem(name)); }
  TMPrintRow *ByName(const std::string &name) const { return static_cast<TMPrintRow *>(ItemByName(name)); }
  TMPrintRow *Add() { return static_cast<TMPrintRow *>(AddItem()); }
  void DisableSavingAutoAdjustFields() { ++FSavingSuspended; }
  void EnableSavingAutoAdjustFields() { --FSavingSuspended; }
  bool SavingSuspended() const { return FSavingSuspended != 0; }
  // Work with the saving suspended, lifted also on failure.
  template <class F>
  void Suspended(F work)
  {
    DisableSavingAutoAdjustFields();
    try {
      work();
    } catch (...) {
      EnableSavingAutoAdjustFields();
      throw;
    }
    EnableSavingAutoAdjustFields();
  }

protected:
  void Update(TCollectionItem *item) override;

private:
  int FSavingSuspended = 0;
};

// ------------------------------------------------------------------- styles

class TMPrintStyles;

class TMPrintStyle : public TMPrintNamedItem
{
  HLV_CLASS(TMPrintStyle, TMPrintNamedItem)
public:
  explicit TMPrintStyle(TCollection *collection);
  ~TMPrintStyle() override;

  static std::string ValidateName(const std::string &name) { return PrintValidateName(name, 907, 908); }
  static bool IsTheSameName(const std::string &a, const std::string &b) { return PrintIsTheSameName(a, b); }

  TFont *Font() const { return FFont.get(); }
  void SetFont(const TFont *font);
  double Spacing() const { return FSpacing; }
  void SetSpacing(double value);
  double GetMargin(int index) const { return index >= 0 && index <= 3 ? FMargin[index] : 0; }
  void SetMargin(int index, double value);
  double LeftMargin() const { return FMargin[0]; }
  double TopMargin() const { return FMargin[1]; }
  double RightMargin() const { return FMargin[2]; }
  double BottomMargin() const { return FMargin[3]; }
  int FontQuality() const { return FFontQuality; }
  void SetFontQuality(int value);
  TFontStyles TextModeStyle() const { return FTextModeStyle; }
  void SetTextModeStyle(TFontStyles value);
  int BreakFactor() const { return FBreakFactor; }
  void SetBreakFactor(int value);
  double CharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(double value);
  TMPrintStyles *GetStyles() const;

  void Assign(const TPersistent *source) override;

private:
  void FontChange();
  std::unique_ptr<TFont> FFont;
  double FSpacing = 1;
  double FMargin[4] = {0, 0, 0, 0};
  int FFontQuality = 0;
  TFontStyles FTextModeStyle = 0;
  int FBreakFactor = 5;
  double FCharSpacing = 0;
};

class TMPrintStyles : public TMPrintCollection
{
  HLV_CLASS(TMPrintStyles, TMPrintCollection)
public:
  explicit TMPrintStyles(TMPrintBand *band);
  TMPrintStyle *GetStyles(int index) const { return static_cast<TMPrintStyle *>(ItemAt(index)); }
  void SetStyles(int index, const TMPrintStyle *style) { GetStyles(index)->Assign(style); }
  TMPrintStyle *Find(const std::string &name) const { return static_cast<TMPrintStyle *>(FindItem(name)); }
  TMPrintStyle *ByName(const std::string &name) const { return static_cast<TMPrintStyle *>(ItemByName(name)); }
  TMPrintStyle *Add() { return static_cast<TMPrintStyle *>(AddItem()); }
};
