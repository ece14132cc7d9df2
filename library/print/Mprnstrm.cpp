/*
 * Turns a print band into a binary component stream and back. WriteBandStream fills a TWriter,
 * which appends typed values (a kind byte, then the value) to a string. ReadBandStream walks such
 * a stream with a TReader, which checks each read against the stream's end before its position
 * moves. The reader applies every named property to the band and to the items of its Columns,
 * Rows, Styles and Fields collections. Enumerated values travel as identifiers through the name
 * tables, and pictures travel as a nested block checked against a pixel budget that callers may
 * share across several bands.
 */
#include "library/print/Mprnstrm.h"

#include <cstring>
#include <memory>
#include <vector>

#include "library/print/Mprnband.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Jpeg.h"

namespace {

// Value kinds of the format.
enum : uint8_t {
  // Each value in the stream starts with one of these kind bytes. vaNull also serves as the zero
  // length that ends a property list: a property name is a short string, and an empty one is the
  // single byte 0.
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6, vaIdent = 7,
  vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13, vaCollection = 14,
  vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19, vaUTF8String = 20, vaDouble = 21,
};

// Pairs an enumerated or constant value with the identifier it is written as; the tables below are
// searched in order in both directions.
struct TIdent {
  int value;
  const char *name;
};

// Colours found here are written by name; any other colour value is written as a plain integer
// through IdentOrInt.
const TIdent kColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"}, {clNone, "clNone"}, {clDefault, "clDefault"},
};

// Charset numbers listed here are written by name; an unlisted one is written as an integer.
const TIdent kCharsets[] = {
    {0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"}, {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

const TIdent kPitches[] = {{fpDefault, "fpDefault"}, {fpVariable, "fpVariable"}, {fpFixed, "fpFixed"}};
const TIdent kAlignments[] = {{maLeftTop, "maLeftTop"}, {maRightBottom, "maRightBottom"}, {maCenter, "maCenter"}};
const TIdent kRotations[] = {{frot0, "frot0"}, {frot90, "frot90"}, {frot180, "frot180"}, {frot270, "frot270"}};
// Unlike the other tables, these values are bits: Set writes the name of each bit present and
// reads back the OR of the names it knows.
const TIdent kFontStyles[] = {{fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"},
                              {fsStrikeOut, "fsStrikeOut"}};

// First identifier whose value matches, or null when the value has no name in the table.
template <size_t N>
const char *NameOf(const TIdent (&table)[N], int value)
{
  for (const auto &t : table)
    if (t.value == value) return t.name;
  return nullptr;
}

// Matches the name without regard to case, so "CLRED" reads as clRed; value is left untouched when
// false is returned.
template <size_t N>
bool ValueOf(const TIdent (&table)[N], const std::string &name, int &value)
{
  for (const auto &t : table)
    if (SameText(name, t.name)) {
      value = t.value;
      return true;
    }
  return false;
}

// Every read or write failure goes through here; because it never returns, the switch defaults
// below may end without a return value.
[[noreturn]] void Bad(const std::string &what) { throw EMPrintStreamError("Invalid band stream: " + what); }

// Graphics travel as the graphic's class name and its own data (a 32-bit
// size and the file image), made and read in memory.
std::string GraphicBytes(const TGraphic *g, std::string &cls)
{
  std::vector<uint8_t> bytes;
  // Only bitmaps and JPEG images can be streamed; any other graphic class stops the write before
  // any of its bytes are produced.
  if (const auto *b = dynamic_cast<const TBitmap *>(g))
    cls = "TBitmap", bytes = b->SaveToBytes();
  else if (const auto *j = dynamic_cast<const TJPEGImage *>(g))
    cls = "TJPEGImage", bytes = j->SaveToBytes();
  else
    Bad("picture of class " + g->ClassName());
  return std::string(bytes.begin(), bytes.end());
}

// ------------------------------------------------------------------ writer

class TWriter
{
public:
  // The stream built so far; WriteBandStream seeds it with the signature and returns it at the
  // end.
  std::string Out;

  void Byte(uint8_t b) { Out += static_cast<char>(b); }
  void Raw(const void *p, size_t n) { Out.append(static_cast<const char *>(p), n); }
  // A one-byte length comes first, so a length above 255 cannot be represented and is refused
  // rather than truncated.
  void ShortStr(const std::string &s)
  {
    if (s.size() > 255) Bad("name longer than 255");
    Byte(static_cast<uint8_t>(s.size()));
    Out += s;
  }
  void Name(const std::string &s) { ShortStr(s); }
  // Picks the smallest of three widths that holds the value: for example, -5 becomes vaInt8 and
  // one byte, 200 becomes vaInt16 and two bytes, and 70000 becomes vaInt32 and four bytes.
  void Int(int64_t v)
  {
    if (v >= -128 && v <= 127) {
      Byte(vaInt8);
      int8_t x = static_cast<int8_t>(v);
      Raw(&x, 1);
    } else if (v >= -32768 && v <= 32767) {
      Byte(vaInt16);
      int16_t x = static_cast<int16_t>(v);
      Raw(&x, 2);
    } else {
      Byte(vaInt32);
      int32_t x = static_cast<int32_t>(v);
      Raw(&x, 4);
    }
  }
  // Up to 255 bytes fit the short form with a one-byte length; a 300-byte text is written as
  // vaLString with a four-byte length instead. The bytes go out unconverted.
  void Str(const std::string &s)
  {
    if (s.size() <= 255) {
      Byte(vaString);
      Byte(static_cast<uint8_t>(s.size()));
    } else {
      Byte(vaLString);
      int32_t n = static_cast<int32_t>(s.size());
      Raw(&n, 4);
    }
    Out += s;
  }
  void Bool(bool b) { Byte(b ? vaTrue : vaFalse); }
  void Ident(const std::string &s)
  {
    Byte(vaIdent);
    ShortStr(s);
  }
  // Written as vaExtended with ten bytes taken from the long double's memory, the same ten bytes
  // the reader copies back.
  void Float(long double v)
  {
    Byte(vaExtended);
    unsigned char buf[sizeof(long double)] = {};
    std::memcpy(buf, &v, sizeof v);
    Raw(buf, 10);
  }
  // Writes the name of each style bit that is set, then an empty name as the terminator: fsBold
  // with fsItalic becomes vaSet, "fsBold", "fsItalic", "".
  void Set(TFontStyles s)
  {
    Byte(vaSet);
    for (const auto &t : kFontStyles)
      if (s & static_cast<unsigned>(t.value)) ShortStr(t.name);
    ShortStr("");
  }
  // A four-byte length precedes the raw bytes, so the reader can bound the block before taking it.
  void Binary(const std::string &data)
  {
    Byte(vaBinary);
    int32_t n = static_cast<int32_t>(data.size());
    Raw(&n, 4);
    Out += data;
  }
  // The reader's IdentOrInt tells the two forms apart by the kind byte, so values missing from the
  // table still survive a write and a read.
  template <size_t N>
  void IdentOrInt(const TIdent (&table)[N], int v)
  {
    if (const char *n = NameOf(table, v))
      Ident(n);
    else
      Int(v);
  }

  // Only values that differ from the constants compared here are written. A column with Width 100
  // and TextWidth 1 produces no entry for either, and the reader leaves those properties as its
  // newly added item has them.
  void Column(const TMPrintColumn *c)
  {
    if (!c->Name().empty()) Name("Name"), Str(c->Name());
    if (!c->Active()) Name("Active"), Bool(false);
    if (c->TextWidth() != 1) Name("TextWidth"), Int(c->TextWidth());
    if (c->Width() != 100) Name("Width"), Int(c->Width());
  }
  void Row(const TMPrintRow *r)
  {
    if (!r->Name().empty()) Name("Name"), Str(r->Name());
    if (!r->Active()) Name("Active"), Bool(false);
    if (r->TextHeight() != 1) Name("TextHeight"), Int(r->TextHeight());
    if (r->Height() != 100) Name("Height"), Int(r->Height());
  }
  // The font's charset, colour, height and style are always written; the other properties are
  // written only when they differ from the compared value.
  void Style(const TMPrintStyle *s)
  {
    if (!s->Name().empty()) Name("Name"), Str(s->Name());
    const TFont *f = s->Font();
    Name("Font.Charset"), IdentOrInt(kCharsets, f->Charset());
    Name("Font.Color"), IdentOrInt(kColors, f->Color());
    Name("Font.Height"), Int(f->Height());
    if (!f->Name().empty()) Name("Font.Name"), Str(f->Name());
    if (f->Pitch() != fpDefault) Name("Font.Pitch"), Ident(NameOf(kPitches, f->Pitch()));
    Name("Font.Style"), Set(f->Style());
    if (s->Spacing() != 0) Name("Spacing"), Float(s->Spacing());
    static const char *margins[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    for (int i = 0; i < 4; ++i)
      if (s->GetMargin(i) != 0) Name(margins[i]), Float(s->GetMargin(i));
    if (s->FontQuality() != 0) Name("FontQuality"), Int(s->FontQuality());
    if (s->TextModeStyle() != 0) Name("TextModeStyle"), Set(s->TextModeStyle());
    if (s->BreakFactor() != 5) Name("BreakFactor"), Int(s->BreakFactor());
    if (s->CharSpacing() != 0) Name("CharSpacing"), Float(s->CharSpacing());
  }
  // Layout of the Picture.Data block: one byte of class-name length, the name, a four-byte image
  // size, then the image. Picture in the reader takes it apart in that order.
  static std::string PictureData(const TGraphic *g)
  {
    std::string cls;
    const std::string bytes = GraphicBytes(g, cls);
    std::string data;
    data += static_cast<char>(cls.size());
    data += cls;
    int32_t n = static_cast<int32_t>(bytes.size());
    data.append(reinterpret_cast<const char *>(&n), 4);
    return data + bytes;
  }
  void Field(const TMPrintField *f, const TMPrintBand *band)
  {
    // Sides are indexed 0 to 3 as Left, Top, Right, Bottom, and each property name joins a prefix
    // to a side, such as FrameTop for index 1.
    static const char *sides[] = {"Left", "Top", "Right", "Bottom"};
    if (!f->Name().empty()) Name("Name"), Str(f->Name());
    // Lines are a vaList of strings closed by vaNull; an empty list is left out altogether.
    if (f->GetLines()->Count() > 0) {
      Name("Lines.Strings");
      Byte(vaList);
      for (int i = 0; i < f->GetLines()->Count(); ++i) Str(f->GetLines()->Get(i));
      Byte(vaNull);
    }
    for (int i = 0; i < 4; ++i)
      if (f->GetTextFrame(i) != 0) Name(std::string("TextFrame") + sides[i]), Int(f->GetTextFrame(i));
    if (f->AlignmentH() != maLeftTop) Name("AlignmentH"), Ident(NameOf(kAlignments, f->AlignmentH()));
    if (f->AlignmentV() != maLeftTop) Name("AlignmentV"), Ident(NameOf(kAlignments, f->AlignmentV()));
    if (f->Rotation() != frot0) Name("Rotation"), Ident(NameOf(kRotations, f->Rotation()));
    if (f->AdjustRows()) Name("AdjustRows"), Bool(true);
    for (int i = 0; i < 4; ++i)
      if (f->GetFrame(i) != 0) Name(std::string("Frame") + sides[i]), Int(f->GetFrame(i));
    if (f->FrameColor() != 0) Name("FrameColor"), IdentOrInt(kColors, f->FrameColor());
    if (f->Background()) Name("Background"), Bool(true);
    if (f->BackgroundColor() != clWhite) Name("BackgroundColor"), IdentOrInt(kColors, f->BackgroundColor());
    const TGraphic *g = f->Picture()->Graphic();
    // An empty graphic is not written, so reading such a field leaves its picture as the new item
    // has it.
    if (g && !g->Empty()) Name("Picture.Data"), Binary(PictureData(g));
    if (f->PPI() != 150) Name("PPI"), Int(f->PPI());
    for (int i = 0; i < 4; ++i)
      if (f->GetTextDistance(i) != 0) Name(std::string("TextDistance") + sides[i]), Int(f->GetTextDistance(i));
    for (int i = 0; i < 4; ++i)
      if (f->GetDistance(i) != 0) Name(std::string("Distance") + sides[i]), Int(f->GetDistance(i));
    if (f->OwnerDraw()) Name("OwnerDraw"), Bool(true);
    if (f->AutoBreak()) Name("AutoBreak"), Bool(true);
    if (!f->StoreDetails()) Name("StoreDetails"), Bool(false);
    if (f->FinallyHidden()) Name("FinallyHidden"), Bool(true);
    (void)band;
    // Both ends are written when either is set, with -1 standing for the missing end; the numbers
    // are the Index of the referenced column.
    if (f->ColBegin() || f->ColEnd()) {
      Name("ColBeginIndex"), Int(f->ColBegin() ? f->ColBegin()->Index() : -1);
      Name("ColEndIndex"), Int(f->ColEnd() ? f->ColEnd()->Index() : -1);
    }
    if (f->RowBegin() || f->RowEnd()) {
      Name("RowBeginIndex"), Int(f->RowBegin() ? f->RowBegin()->Index() : -1);
      Name("RowEndIndex"), Int(f->RowEnd() ? f->RowEnd()->Index() : -1);
    }
    // The style is referenced by its Index, not by its name.
    if (f->Style()) Name("StyleIndex"), Int(f->Style()->Index());
  }
  // Each item is framed by vaList and vaNull, and a final vaNull closes the collection; the
  // reader's Properties sees the item's closing vaNull as an empty name.
  template <class C, class Item>
  void Collection(const char *name, const C *c, Item item)
  {
    Name(name);
    Byte(vaCollection);
    for (int i = 0; i < c->Count(); ++i) {
      Byte(vaList);
      item(i);
      Byte(vaNull);
    }
    Byte(vaNull);
  }
};

// ------------------------------------------------------------------ reader

class TReader
{
public:
  // The reader keeps only a reference to the data, so the string must outlive it; Picture's nested
  // reader works on a local string that lives to the end of that method.
  explicit TReader(const std::string &data) : D(data) {}
  const std::string &D;
  // Read position. Every advance below is checked first, so P never passes D.size() and D.size() -
  // P cannot wrap.
  size_t P = 0;
  // Pixels still allowed for pictures; ReadBandStream sets it before any read, and each accepted
  // picture lowers it.
  TMPictureBudget *Budget = nullptr;

  uint8_t Byte()
  {
    if (P >= D.size()) Bad("unexpected end");
    return static_cast<uint8_t>(D[P++]);
  }
  // Looks at the next kind byte without consuming it, for reads that must choose a branch before
  // the value is taken.
  uint8_t Peek()
  {
    if (P >= D.size()) Bad("unexpected end");
    return static_cast<uint8_t>(D[P]);
  }
  void Raw(void *out, size_t n)
  {
    if (D.size() - P < n) Bad("unexpected end");
    std::memcpy(out, D.data() + P, n);
    P += n;
  }
  std::string Bytes(size_t n)
  {
    if (D.size() - P < n) Bad("unexpected end");
    std::string s = D.substr(P, n);
    P += n;
    return s;
  }
  // The length byte limits the read to at most 255 bytes.
  std::string ShortStr() { return Bytes(Byte()); }
  int32_t Int32()
  {
    int32_t v;
    Raw(&v, 4);
    return v;
  }

  // Accepts any of the four integer widths, including vaInt64, which the writer never produces;
  // any other kind is a stream error.
  int64_t Int()
  {
    switch (uint8_t k = Byte()) {
    case vaInt8: {
      int8_t v;
      Raw(&v, 1);
      return v;
    }
    case vaInt16: {
      int16_t v;
      Raw(&v, 2);
      return v;
    }
    case vaInt32:
      return Int32();
    case vaInt64: {
      int64_t v;
      Raw(&v, 8);
      return v;
    }
    default:
      Bad("integer expected, value kind " + std::to_string(k));
    }
  }
  // Narrows to int, so a vaInt64 holding 3000000000 is refused instead of being turned into a
  // different number.
  int Int32Value()
  {
    const int64_t v = Int();
    if (v < INT32_MIN || v > INT32_MAX) Bad("integer out of range");
    return static_cast<int>(v);
  }
  // Peeks instead of taking the kind byte so that integer kinds reach Int with their kind byte
  // still in place; every other branch consumes the kind byte itself with ++P.
  long double Float()
  {
    switch (uint8_t k = Peek()) {
    case vaExtended: {
      ++P;
      unsigned char buf[sizeof(long double)] = {};
      Raw(buf, 10);
      long double v;
      std::memcpy(&v, buf, sizeof v);
      return v;
    }
    case vaDouble:
    case vaDate: {
      ++P;
      double v;
      Raw(&v, 8);
      return v;
    }
    case vaSingle: {
      ++P;
      float v;
      Raw(&v, 4);
      return v;
    }
    // Currency is a 64-bit integer scaled by 10000: 12345 reads as 1.2345.
    case vaCurrency: {
      ++P;
      int64_t v;
      Raw(&v, 8);
      return static_cast<long double>(v) / 10000;
    }
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      return static_cast<long double>(Int());
    default:
      Bad("real number expected, value kind " + std::to_string(k));
    }
  }
  // Short and long texts come back as they were written; UTF-8 and UTF-16 texts are converted to
  // code page 1250, so every branch returns text in the same encoding.
  std::string Str()
  {
    switch (uint8_t k = Byte()) {
    case vaString:
      return ShortStr();
    case vaLString:
      return Bytes(static_cast<size_t>(Count()));
    case vaUTF8String:
      return Utf8ToCp1250(Bytes(static_cast<size_t>(Count())));
    case vaWString: {
      // The characters are taken from the stream before a string is made for
      // them, so a length the stream does not hold allocates nothing.
      const size_t n = static_cast<size_t>(Count());
      // Two bytes per UTF-16 unit: a count of 3 takes 6 bytes, copied in memory order into the
      // u16string.
      const std::string bytes = Bytes(n * 2);
      std::u16string w(n, u'\0');
      std::memcpy(w.data(), bytes.data(), bytes.size());
      return Utf16ToCp1250(w);
    }
    default:
      Bad("text expected, value kind " + std::to_string(k));
    }
  }
  // Lengths are signed 32-bit values in the stream; a negative one would become an enormous
  // size_t, so it is refused here.
  int32_t Count()
  {
    const int32_t n = Int32();
    if (n < 0) Bad("negative length");
    return n;
  }
  bool Bool()
  {
    switch (uint8_t k = Byte()) {
    case vaTrue:
      return true;
    case vaFalse:
      return false;
    default:
      Bad("Boolean expected, value kind " + std::to_string(k));
    }
  }
  std::string Ident()
  {
    if (Byte() != vaIdent) Bad("identifier expected");
    return ShortStr();
  }
  // Unlike Set, an identifier missing from the table is an error, since the property would have no
  // value to take.
  template <size_t N>
  int Enum(const TIdent (&table)[N])
  {
    const std::string n = Ident();
    int v = 0;
    if (!ValueOf(table, n, v)) Bad("unknown identifier " + n);
    return v;
  }
  // The next kind byte decides: vaIdent goes through the table, and anything else must be an
  // integer that fits an int.
  template <size_t N>
  int IdentOrInt(const TIdent (&table)[N])
  {
    const uint8_t k = Peek();
    if (k == vaIdent) return Enum(table);
    return Int32Value();
  }
  // Reads names until it meets an empty one. Names not in kFontStyles are skipped rather than
  // refused, so a stream with an unknown style bit still loads.
  TFontStyles Set()
  {
    if (Byte() != vaSet) Bad("set expected");
    TFontStyles s = 0;
    for (;;) {
      const std::string n = Trim(ShortStr());
      if (n.empty()) return s;
      int v = 0;
      if (ValueOf(kFontStyles, n, v)) s |= static_cast<unsigned>(v);
    }
  }
  std::string Binary()
  {
    if (Byte() != vaBinary) Bad("binary data expected");
    return Bytes(static_cast<size_t>(Count()));
  }
  // A property list up to its end; each name goes to the handler.
  template <class F>
  void Properties(F handle)
  {
    for (;;) {
      // A zero byte reads as an empty name, which ends the list.
      const std::string name = ShortStr();
      if (name.empty()) return;
      handle(name);
    }
  }
  // A collection's items replace the ones it holds.
  template <class Add, class F>
  void Collection(TCollection *target, Add add, F handle)
  {
    if (Byte() != vaCollection) Bad("collection expected");
    // Cleared before the first item is read, so a stream that fails partway leaves the collection
    // holding only the items read so far.
    target->Clear();
    for (;;) {
      uint8_t k = Peek();
      if (k == vaNull) {
        ++P;
        return;
      }
      // The writer never emits an order value, but a stream that numbers its items is accepted and
      // the number is discarded.
      if (k == vaInt8 || k == vaInt16 || k == vaInt32) Int();  // an item's order value
      if (Byte() != vaList) Bad("collection item expected");
      // Each item is added before its properties are read, so the handler always works on an item
      // already in the collection.
      auto *item = add();
      Properties([&](const std::string &name) { handle(item, name); });
    }
  }

  static void Unknown(const std::string &owner, const std::string &name)
  {
    Bad("property " + owner + "." + name + " does not exist");
  }

  void Picture(TMPrintField *f)
  {
    const std::string data = Binary();
    // A nested reader over the block bounds the class name and the image size by the block itself,
    // not by the whole stream.
    TReader r(data);
    const std::string cls = r.ShortStr();
    const std::string bytes = r.Bytes(static_cast<size_t>(r.Count()));
    const std::vector<uint8_t> image(bytes.begin(), bytes.end());
    const bool bitmap = cls == "TBitmap";
    if (!bitmap && cls != "TJPEGImage") Bad("picture of class " + cls);
    // Sized from its header before anything is decoded or encoded; a header
    // that cannot be read is left to the decoder to refuse.
    int w = 0, h = 0;
    const bool sized = bitmap ? TBitmap::HeaderSize(image, w, h) : TJPEGImage::HeaderSize(image, w, h);
    // The size the picture will take when the band is written again: a bitmap's saved size for w
    // by h, or a JPEG's own byte count. An unreadable header counts as zero here.
    const long long written = !sized ? 0 : bitmap ? TBitmap::SavedSize(w, h) : static_cast<long long>(image.size());
    const long long pixels = static_cast<long long>(w) * h;
    // Pixels are checked against the budget before decoding. They are subtracted only once both
    // checks have passed, so a refused picture does not use up budget.
    if (pixels > Budget->Pixels)
      Bad("pictures of more than " + std::to_string(MaxPicturePixels) + " pixels read together");
    // A picture whose written form is longer than a band's stream may be
    // would leave its band impossible to save: it is refused when read.
    if (1 + static_cast<long long>(cls.size()) + 4 + written > static_cast<long long>(MaxBandStream))
      Bad("picture of " + std::to_string(w) + " x " + std::to_string(h) +
          " pixels does not fit a band's stream when written");
    // For a bitmap, the check above compares 1 + 7 + 4 plus its saved size with MaxBandStream: the
    // twelve bytes of framing that PictureData adds for "TBitmap".
    Budget->Pixels -= pixels;
    std::unique_ptr<TGraphic> g;
    // Decoder failures become stream errors, so callers see one kind of exception for any bad
    // band.
    try {
      if (bitmap) {
        auto b = std::make_unique<TBitmap>();
        b->LoadFromBytes(image);
        g = std::move(b);
      } else {
        auto j = std::make_unique<TJPEGImage>();
        j->LoadFromBytes(image);
        g = std::move(j);
      }
    } catch (const std::exception &e) {
      Bad(std::string("picture data: ") + e.what());
    }
    TPicture p;
    p.SetGraphic(g.get());
    f->SetPicture(&p);
  }

  // The side-indexed names are tried first, for all four sides. Each branch returns as soon as its
  // value is read, so the position moves past exactly one value per name.
  void Field(TMPrintField *f, const std::string &n)
  {
    static const char *sides[] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
      if (n == std::string("TextFrame") + sides[i]) return f->SetTextFrame(i, Int32Value());
      if (n == std::string("Frame") + sides[i]) return f->SetFrame(i, Int32Value());
      if (n == std::string("TextDistance") + sides[i]) return f->SetTextDistance(i, Int32Value());
      if (n == std::string("Distance") + sides[i]) return f->SetDistance(i, Int32Value());
    }
    if (n == "Name") return f->SetName(Str());
    // The strings are collected into a separate list and set at once, after the closing vaNull is
    // consumed.
    if (n == "Lines.Strings") {
      if (Byte() != vaList) Bad("list expected");
      TStringList lines;
      while (Peek() != vaNull) lines.Add(Str());
      ++P;
      return f->SetLines(&lines);
    }
    if (n == "AlignmentH") return f->SetAlignmentH(static_cast<TMAlignment>(Enum(kAlignments)));
    if (n == "AlignmentV") return f->SetAlignmentV(static_cast<TMAlignment>(Enum(kAlignments)));
    if (n == "Rotation") return f->SetRotation(static_cast<TMPrintFontRotation>(Enum(kRotations)));
    if (n == "AdjustRows") return f->SetAdjustRows(Bool());
    if (n == "FrameColor") return f->SetFrameColor(IdentOrInt(kColors));
    if (n == "Background") return f->SetBackground(Bool());
    if (n == "BackgroundColor") return f->SetBackgroundColor(IdentOrInt(kColors));
    if (n == "Picture.Data") return Picture(f);
    if (n == "PPI") return f->SetPPI(Int32Value());
    if (n == "OwnerDraw") return f->SetOwnerDraw(Bool());
    if (n == "AutoBreak") return f->SetAutoBreak(Bool());
    if (n == "StoreDetails") return f->SetStoreDetails(Bool());
    if (n == "FinallyHidden") return f->SetFinallyHidden(Bool());
    // Index references go to the field's Load methods as read; the -1 written for an unset end is
    // passed on unchanged.
    if (n == "ColBeginIndex") return f->LoadColBegin(Int32Value());
    if (n == "ColEndIndex") return f->LoadColEnd(Int32Value());
    if (n == "RowBeginIndex") return f->LoadRowBegin(Int32Value());
    if (n == "RowEndIndex") return f->LoadRowEnd(Int32Value());
    if (n == "StyleIndex") return f->LoadStyle(Int32Value());
    // TextFontStyle and AdjustRowIndex are accepted although the writer does not produce them.
    if (n == "TextFontStyle") return f->LoadTextFontStyle(Set());
    if (n == "AdjustRowIndex") return f->LoadAdjustRowIndex(Int32Value());
    // Any other name stops the read: the size of its value cannot be known, so the rest of the
    // stream could not be found.
    Unknown("TMPrintField", n);
  }

  void Style(TMPrintStyle *s, const std::string &n)
  {
    TFont *f = s->Font();
    if (n == "Name") return s->SetName(Str());
    if (n == "Font.Charset") return f->SetCharset(IdentOrInt(kCharsets));
    if (n == "Font.Color") return f->SetColor(IdentOrInt(kColors));
    if (n == "Font.Height") return f->SetHeight(Int32Value());
    if (n == "Font.Name") return f->SetName(Str());
    if (n == "Font.Pitch") return f->SetPitch(static_cast<TFontPitch>(Enum(kPitches)));
    if (n == "Font.Style") return f->SetStyle(Set());
    // Float also accepts integer kinds, so a spacing or margin stored as an integer still reads.
    if (n == "Spacing") return s->SetSpacing(static_cast<double>(Float()));
    static const char *margins[] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};
    for (int i = 0; i < 4; ++i)
      if (n == margins[i]) return s->SetMargin(i, static_cast<double>(Float()));
    if (n == "FontQuality") return s->SetFontQuality(Int32Value());
    if (n == "TextModeStyle") return s->SetTextModeStyle(Set());
    if (n == "BreakFactor") return s->SetBreakFactor(Int32Value());
    if (n == "CharSpacing") return s->SetCharSpacing(static_cast<double>(Float()));
    Unknown("TMPrintStyle", n);
  }
};

} // namespace

std::string WriteBandStream(const TMPrintBand *band)
{
  // Stream layout: the signature, the class name, the component name, the band's properties, then
  // two zero bytes.
  TWriter w;
  w.Out = "TPF0";
  w.ShortStr("TMPrintBand");
  w.ShortStr(band->Name());
  // A Tag of 0 is left out, so the reader keeps whatever Tag the band already has.
  if (band->Tag != 0) w.Name("Tag"), w.Int(band->Tag);
  // Columns, Rows and Styles are written before Fields, whose column, row and style references are
  // indexes into those collections.
  w.Collection("Columns", band->Columns(), [&](int i) { w.Column(band->Columns()->GetColumns(i)); });
  w.Collection("Rows", band->Rows(), [&](int i) { w.Row(band->Rows()->GetRows(i)); });
  w.Collection("Styles", band->Styles(), [&](int i) { w.Style(band->Styles()->GetStyles(i)); });
  w.Collection("Fields", band->Fields(), [&](int i) { w.Field(band->Fields()->GetFields(i), band); });
  if (band->TextCondensed()) w.Name("TextCondensed"), w.Bool(true);
  w.Byte(vaNull);  // end of the properties
  w.Byte(vaNull);  // no children
  return w.Out;
}

void ReadBandStream(const std::string &stream, TMPrintBand *band, TMPictureBudget *budget)
{
  TMPictureBudget own;
  TReader r(stream);
  // With a null budget, this one band gets a budget of its own; a budget passed in is shared by
  // every band read with it.
  r.Budget = budget ? budget : &own;
  if (r.Bytes(4) != "TPF0") Bad("no TPF0 signature");
  // A first byte with its top four bits set is a flags byte. For example, 0xF2 has the 2 bit set,
  // so an integer child position follows, and it is discarded.
  if ((r.Peek() & 0xF0) == 0xF0) {
    const uint8_t flags = r.Byte();
    if (flags & 2) r.Int();  // child position
  }
  if (r.ShortStr() != "TMPrintBand") Bad("not a TMPrintBand");
  const std::string name = r.ShortStr();
  // An empty name leaves the band's name as it was.
  if (!name.empty()) band->SetName(name);
  r.Properties([&](const std::string &n) {
    if (n == "Tag") {
      band->Tag = r.Int32Value();
    } else if (n == "Columns") {
      r.Collection(band->Columns(), [&] { return band->Columns()->Add(); },
                   [&](TMPrintColumn *c, const std::string &p) {
                     if (p == "Name") return c->SetName(r.Str());
                     if (p == "Active") return c->SetActive(r.Bool());
                     if (p == "TextWidth") return c->SetTextWidth(r.Int32Value());
                     if (p == "Width") return c->SetWidth(r.Int32Value());
                     TReader::Unknown("TMPrintColumn", p);
                   });
    } else if (n == "Rows") {
      r.Collection(band->Rows(), [&] { return band->Rows()->Add(); },
                   [&](TMPrintRow *c, const std::string &p) {
                     if (p == "Name") return c->SetName(r.Str());
                     if (p == "Active") return c->SetActive(r.Bool());
                     if (p == "TextHeight") return c->SetTextHeight(r.Int32Value());
                     if (p == "Height") return c->SetHeight(r.Int32Value());
                     TReader::Unknown("TMPrintRow", p);
                   });
    } else if (n == "Styles") {
      r.Collection(band->Styles(), [&] { return band->Styles()->Add(); },
                   [&](TMPrintStyle *s, const std::string &p) { r.Style(s, p); });
    } else if (n == "Fields") {
      r.Collection(band->Fields(), [&] { return band->Fields()->Add(); },
                   [&](TMPrintField *f, const std::string &p) { r.Field(f, p); });
    } else if (n == "TextCondensed") {
      band->SetTextCondensed(r.Bool());
    } else {
      TReader::Unknown("TMPrintBand", n);
    }
  });
  // This is the second zero byte that WriteBandStream writes; any other byte would start a child
  // component, which bands do not have.
  if (r.Byte() != vaNull) Bad("a band has no child components");
  // ReadState runs only after every property has been applied; the band is marked modified after
  // that.
  band->ReadState();
  band->Modified = true;
}
