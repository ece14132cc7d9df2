#pragma once
// The page of a character-cell document: a grid of cells, each a character
// with its font style or up to four frame arms from which single and double
// box lines are formed. Pages of text documents are painted into it, and the
// printer, the preview and the metafile export read or draw it.
//
// Every map has a border of one cell that is never drawn: a map of page
// width + 2 by page height + 2 painted with origin -1 puts page cell (0, 0)
// on map cell (1, 1).

#include <cstdint>
#include <vector>

#include "platform/vcl/Graphics.h"

class TMPrintCharMap;

class TMPrintChar
{
public:
  TMPrintCharMap *Map = nullptr;
  int Line = -1;
  int Column = -1;
  char Character = 0;
  TFontStyles Style = 0;
  int ArmLeft = 0;
  int ArmTop = 0;
  int ArmRight = 0;
  int ArmBottom = 0;

  void Clear();
  void PutCharacter(TFontStyles style, char character);
  // Arms are only ever raised: a double line wins over a single one.
  void PutFrame(int left, int top, int right, int bottom);
  bool FramesUsed() const;
  // The arms the cell is drawn with: lone arms completed into through-lines
  // and joined to the neighbours' stored arms.
  bool GetFinalFrame(int &left, int &top, int &right, int &bottom) const;
  // What the cell shows, for looking at a map: its character, '+', '-', '='
  // or '|' for its final frame, or a blank.
  char Printed() const;

private:
  void MarkUsed();
};

class TMPrintCharMap
{
public:
  TMPrintCharMap(int width, int height);
  TMPrintCharMap(const TMPrintCharMap &) = delete;
  TMPrintCharMap &operator=(const TMPrintCharMap &) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Null outside the map.
  TMPrintChar *Chars(int x, int y);
  const TMPrintChar *Chars(int x, int y) const;
  bool IsLineEmpty(int y) const;
  void Clear();
  // The inner cells spread over rect: frames as black bars, characters
  // centred in their nominal cell. charWidth and context are accepted from
  // the callers but do not change the drawing.
  void Draw(TCanvas *canvas, const TRect &rect, int charWidth, int fontHeight, int context) const;
  // The map's lines as Printed shows them.
  std::vector<std::string> Lines() const;

  static void ComputeFontSize(TCanvas *canvas, int width, int height, int lines, int chars, int &charWidth,
                              int &fontHeight);
  static void NegotiateFontSizes(TCanvas *canvas, int width, int height, int normalChars, int condensedChars,
                                 int lines, int &normalCharWidth, int &normalFontHeight, int &condensedCharWidth,
                                 int &condensedFontHeight, int growPercent);
  // The map (with its border) and the pixel rectangle it is drawn into for a
  // printable area inner of a sheet outer divided into columns by lines.
  static bool GetRequiredMapSize(TRect &mapRect, TRect &graphRect, const TRect &inner, const TRect &outer,
                                 int columns, int lines);
  static bool TextRectToGraphRect(TRect &graphRect, const TRect &textRect, int cellWidth, int cellHeight,
                                  int originX, int originY);

private:
  friend class TMPrintChar;
  int FWidth;
  int FHeight;
  std::vector<TMPrintChar> FCells;
  std::vector<uint8_t> FLineEmpty;
};
