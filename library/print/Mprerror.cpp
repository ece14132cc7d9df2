/*
 * An error of the print engine that carries a numeric code and a detail text. The code shows as
 * "PRN/" plus the number, and the message is one fixed caption. The description is built from a
 * per-code table in Polish or English, with the detail set between the first and last parts for
 * codes that take it. Copying, Clone and Assign carry the code and text along with the base
 * exception's state.
 */
#include "library/print/Mprerror.h"

#include "library/core/Qeltools.h"

EMPrintError::EMPrintError(int32_t code, const std::string &text, const std::exception *cause)
    : EMException(cause), Code(code), Text(text)
{
  // The base class's post-construction step runs only after the code and text are set.
  AfterConstruction();
}

// The copy takes the base exception's state as well as both fields.
EMPrintError::EMPrintError(const EMPrintError &other) : EMException(other), Code(other.Code), Text(other.Text) {}

EMPrintError &EMPrintError::operator=(const EMPrintError &other)
{
  // Assigning an error to itself changes nothing.
  if (this != &other) {
    EMException::operator=(other);
    Code = other.Code;
    Text = other.Text;
  }
  return *this;
}

// For example, code 953 gives "PRN/953".
std::string EMPrintError::QelCode() const { return "PRN/" + std::to_string(Code); }

// Every code shows the same caption; Txt picks the Polish or English wording.
std::string EMPrintError::QelMessage() const { return Txt("Błąd generatora wydruku", "Print library error"); }

namespace {

struct TPrintErrorText {
  int32_t code;
  // The first and second strings of each language stand before and after the detail.
  const char *pl1, *pl2, *en1, *en2;
};

// First part, detail, last part; a row without a last part ignores nothing:
// the detail still stands at the end (empty for those codes' raisers).
const TPrintErrorText kTexts[] = {
    {901, "Nazwa kolumny wydruku '", "' zawiera niedozwolone znaki", "Print column name '", "' contains illegal characters"},
    {902, "Nazwa kolumny wydruku '", "' rozpoczyna się od niedozwolonego znaku", "Print column name '",
     "' begins with illegal character"},
    {903, "Nazwa kolumny wydruku '", "' już została użyta w tej liście kolumn", "Print column name '",
     "' already used in this column list"},
    {904, "Kolumna wydruku nie została dodana do listy", "", "Print column was not added to column list", ""},
    {905, "Indeks kolumny wydruku ", " znajduje się poza zakresem listy", "Print column index ", " out of bounds"},
    {906, "Nie znaleziono kolumny wydruku o nazwie '", "'", "Print column with name '", "' was not found"},
    {907, "Nazwa stylu wydruku '", "' zawiera niedozwolone znaki", "Print style name '", "' contains illegal characters"},
    {908, "Nazwa stylu wydruku '", "' rozpoczyna się od niedozwolonego znaku", "Print style name '",
     "' begins with illegal character"},
    {909, "Nazwa stylu wydruku '", "' już została użyta w tej liście stylów", "Print style name '",
     "' already used in this style list"},
    {911, "Nazwa wiersza wydruku '", "' zawiera niedozwolone znaki", "Print row name '", "' contains illegal characters"},
    {912, "Nazwa wiersza wydruku '", "' rozpoczyna się od niedozwolonego znaku", "Print row name '",
     "' begins with illegal character"},
    {913, "Nazwa wiersza wydruku '", "' już została użyta w tej liście wierszy", "Print row name '",
     "' already used in this row list"},
    {914, "Wiersz wydruku nie został dodany do listy", "", "Print row was not added to row list", ""},
    {915, "Indeks wiersza wydruku ", " znajduje się poza zakresem listy", "Print row index ", " out of bounds"},
    {916, "Nie znaleziono wiersza wydruku o nazwie '", "'", "Print row with name '", "' was not found"},
    {917, "Styl wydruku nie został dodany do listy", "", "Print style was not added to style list", ""},
    {918, "Indeks stylu wydruku ", " znajduje się poza zakresem listy", "Print style index ", " out of bounds"},
    {919, "Nie znaleziono stylu wydruku o nazwie '", "'", "Print style with name '", "' was not found"},
    {921, "Nazwa pola wydruku '", "' zawiera niedozwolone znaki", "Print field name '", "' contains illegal characters"},
    {922, "Nazwa pola wydruku '", "' rozpoczyna się od niedozwolonego znaku", "Print field name '",
     "' begins with illegal character"},
    {923, "Nazwa pola wydruku '", "' już została użyta w tej liście pól", "Print field name '",
     "' already used in this field list"},
    {924, "Pole wydruku nie zostało dodane do listy", "", "Print field was not added to field list", ""},
    {925, "Indeks pola wydruku ", " znajduje się poza zakresem listy", "Print field index ", " out of bounds"},
    {926, "Nie znaleziono pola wydruku o nazwie '", "'", "Print field with name '", "' was not found"},
    {941, "Nagłówek '", "' nie mieści się na stronie", "Header '", "' does not fit to a page"},
    {942, "Stopka '", "' nie mieści się na stronie", "Footer '", "' does not fit to a page"},
    {943, "Ani jeden rekord pasma '", "' nie mieści się na stronie", "No record of band '", "' does not fit to a page"},
    {951, "Błąd otwierania portu drukarki tekstowej", "", "Text printer port open failure", ""},
    {952, "Brak domyślnej drukarki", "", "No default printer", ""},
    {953, "Błąd zapisu do portu drukarki tekstowej", "", "Text printer port write error", ""},
    {954, "Przerwany zapis do portu drukarki tekstowej", "", "Text printer port write incomplete", ""},
    {961, "Nieprawidłowy nagłówek pliku projektu '", "'", "Invalid header in project file '", "'"},
    {962, "Nie znaleziono pasma '", "' w pliku projektu", "Band '", "' not found in project file"},
    {963, "Nie nadano nazwy dla pasma. Nie można zapisać pasma do pliku projektu '", "'",
     "No name assigned for band. Can not write it to project file '", "'"},
    {964, "Nazwa pasma '", "' już została użyta w projekcie", "Band name '", "' already used in project"},
    {965, "W projekcie nie znaleziono pasma o nazwie '", "'", "Print band with name '", "' was not found in project"},
    {971, "Nie można drukować w trybie tekstowym", "", "Text mode printing is unavailable", ""},
    {981, "Nie można utworzyć pliku:\r\n", "", "File creation error - file:\r\n", ""},
    {982, "Nie można skopiować tymczasowego pliku do portu '", "'", "Failed to copy temporary file to port '", "'"},
};

// Codes whose text takes the detail; the others show their fixed text only.
bool TakesDetail(int32_t code)
{
  // The listed codes have fixed texts, and any detail they were raised with is dropped.
  switch (code) {
  case 904: case 914: case 917: case 924: case 951: case 952: case 953: case 954: case 971:
    return false;
  default:
    return true;
  }
}

} // namespace

std::string EMPrintError::QelDescription() const
{
  // Codes 931 to 939 all share one construction-error text, with neither a table row nor a detail.
  if (Code >= 931 && Code <= 939) return Txt("Błąd tworzenia dokumentu wydruku", "Print document construction error");
  // Rows are searched in order and the first with the code is used. For example, 906 with the
  // detail "Total" in English gives "Print column with name 'Total' was not found".
  for (const auto &t : kTexts)
    if (t.code == Code) {
      const bool en = English();
      std::string s = en ? t.en1 : t.pl1;
      if (TakesDetail(Code)) s += Text;
      s += en ? t.en2 : t.pl2;
      return s;
    }
  // A code with no row gives an empty description.
  return std::string();
}

// The copy is built from the code and the text alone, so it carries no cause.
EMException *EMPrintError::Clone() const { return new EMPrintError(Code, Text); }

void EMPrintError::Assign(const EMException *source)
{
  EMException::Assign(source);
  // The base part is always copied; the code and text only when the class-name check accepts the
  // source as an EMPrintError.
  if (source && IsNameOfObjectParentClass(source, "EMPrintError", true)) {
    // The name check above is what makes this downcast valid.
    auto *s = static_cast<const EMPrintError *>(source);
    Code = s->Code;
    Text = s->Text;
  }
}
