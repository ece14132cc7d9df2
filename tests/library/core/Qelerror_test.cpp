#include "library/core/Qelerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include "platform/rtl/SysUtils.h"

namespace {

class ELanguage : public ::testing::Test
{
protected:
  void TearDown() override { EMException::Language = 0; }
};

// An EMException chain of three: tools error <- registry error <- abort.
std::unique_ptr<EMException> ChainOfThree()
{
  EMRegistryError reg("klucz");
  EMToolsError tools(7, "tekst", &reg);
  return std::make_unique<EMException>(&tools);
}

TEST_F(ELanguage, NullConvertsToUnknownException)
{
  auto e = EMException::ToEMExceptionPtr(nullptr);
  EXPECT_EQ(e->ClassName(), "EMException");
  EXPECT_EQ(e->GetCode(), "");
  EXPECT_EQ(e->Message, "Nieznany wyjątek");
  EXPECT_EQ(e->InnerException(), nullptr);
  EXPECT_EQ(e->GetTopicCount(), 1);
  EXPECT_EQ(e->GetTopics(-1), nullptr);
  EXPECT_EQ(e->GetTopics(1), nullptr);
  EXPECT_EQ(e->GetTitle(), "Wystąpił błąd");
}

TEST_F(ELanguage, ChainCopiesDeeply)
{
  auto src = ChainOfThree();
  ASSERT_EQ(src->GetTopicCount(), 3);
  std::unique_ptr<EMException> copy(EMException::ToEMException(src.get()));
  std::vector<std::string> codes, messages;
  for (int i = 0; i < 3; ++i) {
    codes.push_back(src->GetTopics(i)->GetCode());
    messages.push_back(src->GetTopics(i)->Message);
  }
  src.reset();
  ASSERT_EQ(copy->GetTopicCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy->GetTopics(i)->GetCode(), codes[i]);
    EXPECT_EQ(copy->GetTopics(i)->Message, messages[i]);
  }
  EXPECT_EQ(codes[1], "TOOLS/7");
  EXPECT_EQ(codes[2], "Reg");
  EXPECT_EQ(copy->GetTopics(1)->ClassName(), "EMToolsError");
  EXPECT_EQ(static_cast<EMToolsError *>(copy->GetTopics(1))->ToolsText, "tekst");
  // A thrown copy keeps the chain as well.
  try {
    throw *copy;
  } catch (const EMException &e) {
    EXPECT_EQ(e.GetTopicCount(), 3);
  }
}

class EAbortChild : public EAbort
{
  HLV_CLASS(EAbortChild, EAbort)
public:
  using EAbort::EAbort;
};

TEST_F(ELanguage, AbortsAndForeignExceptions)
{
  EAbort abort("x");
  auto a = EMException::ToEMExceptionPtr(&abort);
  EXPECT_TRUE(a->Aborted);
  EXPECT_EQ(a->Message, "Nieznany wyjątek\r\nx");
  EXPECT_EQ(a->QelMessage(), "Operacja została przerwana");

  EAbortChild child("y");
  auto c = EMException::ToEMExceptionPtr(&child);
  EXPECT_FALSE(c->Aborted);
  EXPECT_EQ(c->ClassName(), "EMException");
  EXPECT_EQ(c->Message, "Nieznany wyjątek\r\ny");

  EConvertError conv("zła liczba");
  auto k = EMException::ToEMExceptionPtr(&conv);
  EXPECT_EQ(k->ClassName(), "EMClassicException");
  EXPECT_EQ(k->GetCode(), "EConvertError");
  EXPECT_EQ(k->Message, "[EConvertError] Błąd aplikacji\r\nzła liczba");
  EXPECT_EQ(k->GetDescription(), "zła liczba");

  std::runtime_error std("plain");
  auto s = EMException::ToEMExceptionPtr(&std);
  EXPECT_EQ(s->GetCode(), "std::runtime_error");
  EXPECT_EQ(s->GetDescription(), "plain");
}

EMException *OnlyRuntime(const std::exception *e)
{
  if (dynamic_cast<const std::runtime_error *>(e)) return new EMToolsError(1, "rt");
  return nullptr;
}

TEST_F(ELanguage, TranslatorsAreAskedNewestFirst)
{
  EMException::RegisterExceptionTranslator(&OnlyRuntime);
  EMException::RegisterExceptionTranslator(&OnlyRuntime);
  EMException::RegisterExceptionTranslator(nullptr);
  std::runtime_error rt("r");
  EXPECT_EQ(EMException::ToEMExceptionPtr(&rt)->GetCode(), "TOOLS/1");
  EMException::UnregisterExceptionTranslator(&OnlyRuntime);
  EXPECT_EQ(EMException::ToEMExceptionPtr(&rt)->GetCode(), "std::runtime_error");
}

TEST_F(ELanguage, MessagesFollowTheLanguageAtConstruction)
{
  EMToolsError pl(3, "");
  EXPECT_EQ(pl.Message, "[TOOLS/3] Błąd narzędzi podstawowych");
  EMException::Language = 1;
  EMToolsError en(3, "");
  EXPECT_EQ(en.Message, "[TOOLS/3] Basic tools error");
  EXPECT_EQ(pl.Message, "[TOOLS/3] Błąd narzędzi podstawowych");  // composed once
  EXPECT_EQ(pl.QelMessage(), "Basic tools error");
  EXPECT_EQ(en.GetTitle(), "Warning");
  for (int lang : {2, -1, 0}) {
    EMException::Language = lang;
    EMMaskEditError m;
    EXPECT_EQ(m.Message, "[Mask] Błąd wprowadzania tekstu");
  }
}

TEST_F(ELanguage, Win32LastErrorDescription)
{
  EMWin32LastError e(2, "CreateFile");
  EXPECT_EQ(e.GetCode(), "L/2");
  EXPECT_EQ(e.Message, "[L/2] Błąd wywołania funkcji API Win32");
  std::string d = e.GetDescription();
  EXPECT_EQ(d, "Error: 0x00000002\r\nAPI Function: CreateFile\r\nMessage: " + SysErrorMessage(2));
  EMWin32LastError blank(2, "  ");
  EXPECT_EQ(blank.GetDescription(), "Error: 0x00000002\r\nMessage: " + SysErrorMessage(2));

  SetLastError(ENOENT);
  try {
    EMWin32LastError::Generate("open");
    FAIL();
  } catch (const EMWin32LastError &g) {
    EXPECT_EQ(g.ErrorNumber, ENOENT);
    EXPECT_EQ(g.FunctionName, "open");
  }
}

TEST_F(ELanguage, RegistryDescription)
{
  EMRegistryError r("szczegóły");
  EXPECT_EQ(r.GetDescription(),
            "Błąd operacji na rejestrze systemu.\r\n"
            "Przyczyną może być brak uprawnień do modyfikacji części rejestru "
            "lub typ danych inny niż aplikacja zakłada podczas odczytu. "
            "Sprawdź czy zalogowany użytkownik systemu Windows posiada uprawnienia administratora.\r\n"
            "Więcej szczegółów:\r\nszczegóły");
  EMException::Language = 1;
  EMRegistryError blank(" ");
  EXPECT_EQ(blank.GetDescription(), "Registry operation error.\r\n ");
}

TEST_F(ELanguage, ShowGoesThroughTheHandler)
{
  std::string seen;
  EMException::SetShowHandler([&](const std::exception *e) { seen = e ? e->what() : "null"; });
  EMToolsError t(4, "");
  t.ShowNow();
  EXPECT_EQ(seen, "[TOOLS/4] Błąd narzędzi podstawowych");
  EMException::ShowExceptionNow(nullptr);
  EXPECT_EQ(seen, "null");
  EMException::SetShowHandler(nullptr);
}

}  // namespace
