/*
 * Checks that the print library's error class takes its description and message from a per-code
 * table, in English when the shared EMException::Language is 1 and in Polish for any other value.
 * It also checks that the class builds a "PRN/" code and a bracketed what() text, and that code
 * and text survive Assign, Clone and a thrown copy. LanguageScope saves the global language and
 * puts it back, so each test leaves it as it found it.
 */
#include "library/print/Mprerror.h"

#include <gtest/gtest.h>

namespace {

// Saved is initialised from the current language before the constructor body runs, so it always
// holds the value in force before the scope, and the destructor restores it even when an
// expectation fails mid-test.
struct LanguageScope {
  int32_t Saved = EMException::Language;
  explicit LanguageScope(int32_t l) { EMException::Language = l; }
  ~LanguageScope() { EMException::Language = Saved; }
};

TEST(EMPrintError, TableTextsWithTheirDetailInBothLanguages)
{
  // Each case pairs a code and the detail it is built with against the full expected texts,
  // showing where the detail is spliced in (quoted, after a colon and line break, or not at all as
  // for 904).
  struct Case {
    int code;
    std::string detail, en, pl;
  } cases[] = {
      {906, "Kol1", "Print column with name 'Kol1' was not found", "Nie znaleziono kolumny wydruku o nazwie 'Kol1'"},
      {905, "7", "Print column index 7 out of bounds", "Indeks kolumny wydruku 7 znajduje się poza zakresem listy"},
      {925, "-1", "Print field index -1 out of bounds", "Indeks pola wydruku -1 znajduje się poza zakresem listy"},
      {904, "", "Print column was not added to column list", "Kolumna wydruku nie została dodana do listy"},
      {961, "/p/x.q5p", "Invalid header in project file '/p/x.q5p'",
       "Nieprawidłowy nagłówek pliku projektu '/p/x.q5p'"},
      {963, "f", "No name assigned for band. Can not write it to project file 'f'",
       "Nie nadano nazwy dla pasma. Nie można zapisać pasma do pliku projektu 'f'"},
      {981, "/tmp/a.emf", "File creation error - file:\r\n/tmp/a.emf", "Nie można utworzyć pliku:\r\n/tmp/a.emf"},
      {941, "", "Header '' does not fit to a page", "Nagłówek '' nie mieści się na stronie"},
  };
  for (const auto &c : cases) {
    EMPrintError e(c.code, c.detail);
    {
      LanguageScope en(1);
      EXPECT_EQ(e.QelDescription(), c.en) << c.code;
      EXPECT_EQ(e.QelMessage(), "Print library error");
    }
    // 0, 2 and -5 show that Polish is not tied to one value: every language except 1 gives the
    // Polish texts and message.
    for (int lang : {0, 2, -5}) {
      LanguageScope pl(lang);
      EXPECT_EQ(e.QelDescription(), c.pl) << c.code << " language " << lang;
      EXPECT_EQ(e.QelMessage(), "Błąd generatora wydruku");
    }
  }
}

TEST(EMPrintError, CodeMessageAndIcon)
{
  LanguageScope en(1);
  EMPrintError e(906, "Kol1");
  EXPECT_EQ(e.QelCode(), "PRN/906");
  EXPECT_EQ(std::string(e.what()), "[PRN/906] Print library error");
  EXPECT_EQ(e.QelIcon(), qiError);
}

// Codes 931 and 939 both give the one construction-error text, while codes with no table entry
// give an empty description yet still a normal code and message.
TEST(EMPrintError, DocumentCodesShareOneTextAndUnknownCodesHaveNone)
{
  LanguageScope en(1);
  EXPECT_EQ(EMPrintError(931, "x").QelDescription(), "Print document construction error");
  EXPECT_EQ(EMPrintError(939, "other").QelDescription(), EMPrintError(931, "x").QelDescription());
  for (int code : {910, 920, 940, 999, 1000}) {
    EMPrintError e(code, "d");
    EXPECT_EQ(e.QelDescription(), "") << code;
    EXPECT_EQ(e.QelCode(), "PRN/" + std::to_string(code));
    EXPECT_EQ(e.QelMessage(), "Print library error");
  }
}

// Assigning from a plain EMException leaves Code and Text untouched; only another EMPrintError
// replaces them.
TEST(EMPrintError, AssignTakesCodeAndTextOnlyFromPrintErrors)
{
  EMPrintError target(906, "A");
  EMException plain;
  target.Assign(&plain);
  EXPECT_EQ(target.Code, 906);
  EXPECT_EQ(target.Text, "A");
  EMPrintError source(916, "B");
  target.Assign(&source);
  EXPECT_EQ(target.Code, 916);
  EXPECT_EQ(target.Text, "B");
}

// Clone keeps the code and text but not the inner exception, while a thrown copy keeps the inner
// pointer as well.
TEST(EMPrintError, CloneDropsTheInnerExceptionAndCopyKeepsAll)
{
  std::runtime_error cause("disk");
  EMPrintError e(962, "Naglowek", &cause);
  ASSERT_NE(e.InnerException(), nullptr);
  std::unique_ptr<EMException> c(e.Clone());
  auto *pc = dynamic_cast<EMPrintError *>(c.get());
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->Code, 962);
  EXPECT_EQ(pc->Text, "Naglowek");
  EXPECT_EQ(pc->InnerException(), nullptr);
  try {
    throw e;
  } catch (const EMPrintError &copy) {
    EXPECT_EQ(copy.Code, 962);
    EXPECT_EQ(copy.Text, "Naglowek");
    EXPECT_NE(copy.InnerException(), nullptr);
  }
}

} // namespace
