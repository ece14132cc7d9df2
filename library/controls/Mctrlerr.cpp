/*
 * Defines the control library's error type and the naming rules that its named item lists share.
 * Each error code maps to a Polish and an English text split around the offending value (Extra),
 * and the language is chosen when the description is asked for. The message, icon and "CTRLS/"
 * code stay generic. Clone and Assign carry Code and Extra, so a copy describes itself the same
 * way. The naming helpers throw these errors with a code pair chosen by the caller, compare names
 * without regard to case, and derive a name from a caption.
 */
#include "library/controls/Mctrlerr.h"

#include "library/core/Qeltools.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One row of the table that QelDescription scans in order. Every code in the table appears only
// once, so the first match is the only match.
struct CtrlsText {
  int32_t Code;
  const char *Pl1, *Pl2;  // Polish text around Extra
  const char *En1, *En2;  // English text around Extra
};

// Texts without a second half take no Extra.
const CtrlsText Texts[] = {
    {501, "Data przekracza minimalną ", "", "Date exceeds minimum of ", ""},
    {502, "Data przekracza maksymalną ", "", "Date exceeds maximum of ", ""},
    {511, "Nazwa sekcji '", "' zawiera niedozwolone znaki", "Section name '", "' contains illegal characters"},
    {512, "Nazwa sekcji '", "' rozpoczyna się od niedozwolonego znaku", "Section name '",
     "' begins with illegal character"},
    {513, "Nazwa sekcji '", "' już została użyta w tej liście sekcji", "Section name '",
     "' already used in this section list"},
    {514, "Sekcja nie została dodana do listy", nullptr, "Section was not added to section list", nullptr},
    {515, "Indeks sekcji ", " znajduje się poza zakresem listy", "Section index ", " out of bounds"},
    {516, "Nie znaleziono sekcji o nazwie '", "'", "Section with name '", "' was not found"},
    {521, "Nazwa parametru konfiguracji '", "' zawiera niedozwolone znaki", "Configuration parameter name '",
     "' contains illegal characters"},
    {522, "Nazwa parametru konfiguracji '", "' rozpoczyna się od niedozwolonego znaku",
     "Configuration parameter name '", "' begins with illegal character"},
    {523, "Nazwa parametru konfiguracji '", "' już została użyta w tej liście parametrów",
     "Configuration parameter name '", "' already used in this configuration parameter list"},
    {524, "Parametr konfiguracji nie został dodany do listy", nullptr,
     "Configuration parameter was not added to configuration parameter list", nullptr},
    {525, "Indeks parametru konfiguracji ", " znajduje się poza zakresem listy", "Configuration parameter index ",
     " out of bounds"},
    {526, "Nie znaleziono parametru konfiguracji o nazwie '", "'", "Configuration parameter with name '",
     "' was not found"},
    {531, "Nazwa przycisku podpowiedzi '", "' zawiera niedozwolone znaki", "Hint button name '",
     "' contains illegal characters"},
    {532, "Nazwa przycisku podpowiedzi '", "' rozpoczyna się od niedozwolonego znaku", "Hint button name '",
     "' begins with illegal character"},
    {533, "Nazwa przycisku podpowiedzi '", "' już została użyta w tej liście przycisków", "Hint button name '",
     "' already used in this hint button list"},
    {534, "Przycisk podpowiedzi nie został dodany do listy", nullptr, "Hint button was not added to hint button list",
     nullptr},
    {535, "Indeks przycisku podpowiedzi ", " znajduje się poza zakresem listy", "Hint button index ",
     " out of bounds"},
    {536, "Nie znaleziono przycisku podpowiedzi o nazwie '", "'", "Hint button with name '", "' was not found"},
    {541, "Nazwa ikonki paska '", "' zawiera niedozwolone znaki", "Tool icon name '",
     "' contains illegal characters"},
    {542, "Nazwa ikonki paska '", "' rozpoczyna się od niedozwolonego znaku", "Tool icon name '",
     "' begins with illegal character"},
    {543, "Nazwa ikonki paska '", "' już została użyta w tej liście ikonek", "Tool icon name '",
     "' already used in this tool icon list"},
    {544, "Ikonka paska nie została dodana do listy", nullptr, "Tool icon was not added to tool icon list", nullptr},
    {545, "Indeks ikonki paska ", " znajduje się poza zakresem listy", "Tool icon index ", " out of bounds"},
    {546, "Nie znaleziono ikonki paska o nazwie '", "'", "Tool icon with name '", "' was not found"},
    {547, "Przycik paska nie został dodany do listy", nullptr, "Tool button was not added to tool button list",
     nullptr},
    {548, "Indeks przycisku paska ", " znajduje się poza zakresem listy", "Tool button index ", " out of bounds"},
};

}  // namespace

EMCtrlsError::EMCtrlsError(int32_t code, const std::string &extra, const std::exception *inner)
    : EMException(inner), Code(code), Extra(extra)
{
  AfterConstruction();
}

std::string EMCtrlsError::QelMessage() const { return Txt("Błąd komponentu kontrolki", "Control component error"); }

std::string EMCtrlsError::QelDescription() const
{
  // Linear lookup by code. Only a null second half drops Extra; an empty second half such as ""
  // for 501 still appends it. For example, 515 with Extra "7" in English gives "Section index 7
  // out of bounds".
  for (const auto &t : Texts) {
    if (t.Code != Code) continue;
    const char *first = English() ? t.En1 : t.Pl1;
    const char *second = English() ? t.En2 : t.Pl2;
    return second ? first + Extra + second : first;
  }
  // A code not in the table gives an empty description rather than an error.
  return std::string();
}

// The copy is built from Code and Extra alone, with no inner exception passed on.
EMException *EMCtrlsError::Clone() const { return new EMCtrlsError(Code, Extra); }

void EMCtrlsError::Assign(const EMException *source)
{
  EMException::Assign(source);
  // The base fields are always taken from the source. Code and Extra are copied only when the
  // source's class checks as EMCtrlsError by name; otherwise this object keeps its own code and
  // text.
  if (source && IsNameOfObjectParentClass(source, "EMCtrlsError", true)) {
    auto *s = static_cast<const EMCtrlsError *>(source);
    Code = s->Code;
    Extra = s->Extra;
  }
}

namespace {
// The only characters a name may hold: ASCII letters, digits and the underscore.
const char ControlNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
}

std::string ValidateControlName(const std::string &name, int32_t CharCode)
{
  // The checks run on the trimmed name, but the exception carries the name as passed. For example,
  // " 9ab " passes the character test, fails the digit test, and is raised as CharCode + 1 with "
  // 9ab ".
  std::string trimmed = Trim(name);
  if (TxTools(trimmed).ContainsAnyOtherChar(ControlNameChars)) throw EMCtrlsError(CharCode, name);
  // An empty trimmed name is not rejected here.
  if (!trimmed.empty() && trimmed[0] >= '0' && trimmed[0] <= '9') throw EMCtrlsError(CharCode + 1, name);
  return trimmed;
}

bool IsTheSameControlName(const std::string &a, const std::string &b)
{
  std::string ta = Trim(a), tb = Trim(b);
  // A blank name never matches anything, so several unnamed items never count as duplicates.
  return !ta.empty() && !tb.empty() && AnsiSameText(ta, tb);
}

std::string NameFromCaption(const std::string &caption)
{
  // Characters outside the allowed set are dropped after the Polish letters are folded. For
  // example, "3 rd col" becomes "3rdcol" and then "_3rdcol", so the result always passes
  // ValidateControlName.
  std::string derived = TxTools(TxTools(caption).NoPl()).DelAnyOtherChar(ControlNameChars);
  if (!derived.empty() && derived[0] >= '0' && derived[0] <= '9') derived = "_" + derived;
  return derived;
}
