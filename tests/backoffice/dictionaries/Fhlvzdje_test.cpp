// The photo chooser over a folder of real JPEG files, written here with
// libjpeg: the listing and its order, the picture shown, an unreadable
// file, the incremental search, the answers of both modes.
#include "backoffice/dictionaries/articles/Fhlvzdje.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/controls/Qelgrid.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/VclTest.h"
#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ScriptedWindows.h"

namespace {

using hlvtest::BazaDlaOkien;

// A real JPEG of one colour, compressed by libjpeg.
void ZapiszJpeg(const std::string& Plik, int W, int H, TColor Kolor) {
  // Fills a W×H bitmap with one colour and saves it through TJPEGImage. The sizes are later used
  // to tell which picture is shown.
  TBitmap B(W, H);
  B.Canvas()->Brush()->SetColor(Kolor);
  B.Canvas()->FillRect(TRect(0, 0, W, H));
  TJPEGImage J;
  J.Assign(&B);
  J.SaveToFile(Plik);
}

// Presses a status bar button through the form's own click handler. It returns whether the button
// was handled, which is false, for example, for OK in preview mode.
bool Klik(TFmHLVWDDlgBase* F, const char* Nazwa) {
  bool Handled = false;
  F->StatBarButtonClick(F->StatBar, F->StatBar->FindButton(Nazwa), Handled);
  return Handled;
}

// Collects the column-0 text of each grid row through the grid's text callback.
std::vector<std::string> Wiersze(TFmHLVZdjecie* O) {
  std::vector<std::string> W;
  for (int R = 0; R < O->GrLista->Rows(); ++R) {
    std::string T;
    O->GrListaGetText(O->GrLista, 0, R, T);
    W.push_back(T);
  }
  return W;
}

// Queues an answer for the next modal window. Any other window fails the test and is cancelled;
// for the photo chooser, Praca's return value becomes the modal result.
void Okno(std::function<int(TFmHLVZdjecie*)> Praca) {
  hlvtest::AnswerModal([Praca](TCustomForm* F) {
    auto* O = dynamic_cast<TFmHLVZdjecie*>(F);
    if (!O) {
      ADD_FAILURE() << "unexpected window " << F->Caption();
      return static_cast<int>(mrCancel);
    }
    return Praca(O);
  });
}

// The fixture builds a temp folder with three JPEGs of different sizes and letter case, a folder
// named x.jpg and a text file. The listing must skip the last two.
struct ZdjecieTowaru : ::testing::Test {
  BazaDlaOkien B;
  hlvtest::TempDir Zdjecia;
  std::vector<std::string> Bledy;
  ZdjecieTowaru() {
    ZapiszJpeg(Zdjecia.Path() + "/a.jpg", 40, 30, clRed);
    ZapiszJpeg(Zdjecia.Path() + "/B.JPG", 64, 48, clBlue);
    ZapiszJpeg(Zdjecia.Path() + "/c.jpg", 20, 20, clLime);
    std::filesystem::create_directory(Zdjecia.Path() + "/x.jpg");
    std::ofstream(Zdjecia.Path() + "/notatki.txt") << "nie zdjęcie";
    B.KatalogZdjec(Zdjecia.Path());
    // Errors shown through EMException are recorded in Bledy instead of opening a window; a null
    // error is recorded as "?".
    EMException::SetShowHandler([this](const std::exception* E) { Bledy.push_back(E ? E->what() : "?"); });
  }
  // Resets the handler so that later tests get the default error display.
  ~ZdjecieTowaru() override { EMException::SetShowHandler(nullptr); }
};

TEST_F(ZdjecieTowaru, ListsTheFolderJpegsSortedAndShowsThePresentPhoto) {
  // This padded, lower-case name still selects B.JPG in row 2, so the match trims spaces and
  // ignores case.
  std::string Plik = " b.jpg ";
  Okno([](TFmHLVZdjecie* O) {
    EXPECT_EQ(O->Caption(), "Zdjęcie towaru");
    // Case ignored in the order and the extension; no folder, no other file.
    EXPECT_EQ(Wiersze(O), (std::vector<std::string>{"<nie wybrano>", "a.jpg", "B.JPG", "c.jpg"}));
    // Row 0 is "<nie wybrano>", so the files start at row 1.
    EXPECT_EQ(O->GrLista->SelRow(), 2);
    EXPECT_EQ(O->LblZdjecie->Caption(), "B.JPG");
    EXPECT_TRUE(O->Image->Visible());
    EXPECT_FALSE(O->LblBlad->Visible());
    EXPECT_EQ(O->Image->Picture()->Width(), 64);
    EXPECT_EQ(O->Image->Picture()->Height(), 48);
    EXPECT_TRUE(O->Image->Stretch());
    // The picture box is square, and Stretch scales the 64×48 picture into it.
    EXPECT_EQ(O->Image->Width(), O->Image->Height());
    EXPECT_TRUE(O->PanLista->Visible());
    // The list panel starts 8 pixels to the right of the image.
    EXPECT_EQ(O->PanLista->Left(), O->Image->Width() + O->Image->Left() + 8);
    EXPECT_EQ(O->StatBar->FindButton("OK")->ShortCutText(), "F2, Enter");
    EXPECT_EQ(O->StatBar->FindButton("Anuluj")->Text(), "Bez zmian");
    // Messages are processed after the resize so that the grab shows the new layout.
    O->SetBounds(O->Left(), O->Top(), 520, 360);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(O, "Fhlvzdje_wybor.png"));
    // Another row shows its picture; "<nie wybrano>" and OK clear the photo.
    O->GrLista->SetSelRow(1);
    EXPECT_EQ(O->LblZdjecie->Caption(), "a.jpg");
    EXPECT_EQ(O->Image->Picture()->Width(), 40);
    O->GrLista->SetSelRow(0);
    EXPECT_EQ(O->LblZdjecie->Caption(), "");
    EXPECT_FALSE(O->Image->Visible());
    // OK on row 0 makes WybierzZdjecie return true and empty Plik.
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  EXPECT_TRUE(WybierzZdjecie(B.Wykazy(), Plik, true));
  EXPECT_EQ(Plik, "");
  EXPECT_TRUE(Bledy.empty());
}

TEST_F(ZdjecieTowaru, ANameNotInTheFolderSelectsNothingAndEnterChoosesTheRow) {
  std::string Plik = "brak.jpg";
  Okno([](TFmHLVZdjecie* O) {
    // A name missing from the folder selects row 0, and no caption is shown.
    EXPECT_EQ(O->GrLista->SelRow(), 0);
    EXPECT_EQ(O->LblZdjecie->Caption(), "");
    O->GrLista->SetSelRow(3);
    bool Dalej = true;
    // Enter in the grid accepts row 3, c.jpg, by setting the modal result itself.
    O->ObsluzEnter(O->GrLista, Dalej, false);
    return O->ModalResult();
  });
  EXPECT_TRUE(WybierzZdjecie(B.Wykazy(), Plik, true));
  EXPECT_EQ(Plik, "c.jpg");
  // Cancelling leaves the photo as it was.
  Okno([](TFmHLVZdjecie* O) {
    O->GrLista->SetSelRow(1);
    EXPECT_TRUE(Klik(O, "Anuluj"));
    return O->ModalResult();
  });
  // Cancelling returns false and leaves Plik as it was, even though row 1 was selected.
  EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, true));
  EXPECT_EQ(Plik, "c.jpg");
}

TEST_F(ZdjecieTowaru, AnUnreadableFileShowsItsErrorOnceAndCanStillBeChosen) {
  // Writes a file that carries a .jpg name but cannot be read as a picture.
  std::ofstream(Zdjecia.Path() + "/zepsute.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0", 4) << "to nie jest JPEG";
  std::string Plik = "zepsute.jpg";
  Okno([this](TFmHLVZdjecie* O) {
    EXPECT_EQ(O->LblZdjecie->Caption(), "zepsute.jpg");
    EXPECT_TRUE(O->LblBlad->Visible());
    EXPECT_FALSE(O->Image->Visible());
    // Opening the window on this file reports its error exactly once.
    EXPECT_EQ(Bledy.size(), 1u);
    O->SetBounds(O->Left(), O->Top(), 420, 300);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(O, "Fhlvzdje_blad.png"));
    // A readable one afterwards puts the picture back.
    O->GrLista->SetSelRow(1);
    // Selecting a readable row hides the error label and shows the image again.
    EXPECT_FALSE(O->LblBlad->Visible());
    EXPECT_TRUE(O->Image->Visible());
    O->GrLista->SetSelRow(5);
    EXPECT_EQ(Bledy.size(), 2u);
    EXPECT_TRUE(Klik(O, "OK"));
    return O->ModalResult();
  });
  EXPECT_TRUE(WybierzZdjecie(B.Wykazy(), Plik, true));
  EXPECT_EQ(Plik, "zepsute.jpg");
}

TEST_F(ZdjecieTowaru, TypingSearchesTheNamesAndKeepsOnlyWhatMatched) {
  // With these two files the rows are: <nie wybrano>, a.jpg, B.JPG, bab.jpg, baz.jpg, c.jpg (rows
  // 0 to 5).
  ZapiszJpeg(Zdjecia.Path() + "/bab.jpg", 8, 8, clWhite);
  ZapiszJpeg(Zdjecia.Path() + "/baz.jpg", 8, 8, clWhite);
  std::string Plik;
  Okno([](TFmHLVZdjecie* O) {
    // a.jpg, B.JPG, bab.jpg, baz.jpg, c.jpg
    struct {
      char Klawisz;
      const char* Tekst;
      int Wiersz;
    } Kroki[] = {{'b', "b", 2}, {'x', "b", 2}, {'a', "ba", 3}, {'z', "baz", 4}, {'\b', "ba", 3},
                 {'C', "ba", 3}, {'\b', "b", 2}, {'\b', "", 2}, {'c', "c", 5}};
    // Each key is consumed (Z becomes 0). A key that matches nothing, like 'x' after "b" or 'C'
    // after "ba", leaves both the text and the row unchanged. Backspace shortens the text and
    // selects the first match of what is left; the empty text keeps the row.
    for (const auto& K : Kroki) {
      char Z = K.Klawisz;
      O->GrListaKeyPress(O->GrLista, Z);
      EXPECT_EQ(Z, 0) << K.Klawisz;
      EXPECT_EQ(O->TekstSzukania, K.Tekst) << K.Klawisz;
      EXPECT_EQ(O->GrLista->SelRow(), K.Wiersz) << K.Klawisz;
    }
    // The search line shows the text in red.
    std::string T;
    // Only the first character of the search line is compared.
    O->GrZnajdzGetText(O->GrZnajdz, 0, 0, T);
    EXPECT_EQ(T.substr(0, 1), "c");
    EXPECT_EQ(O->GrLista->SelRow(), 5);
    TColor Tlo = 0, Tekst = 0;
    O->GrZnajdzGetColors(O->GrZnajdz, 0, 0, Tlo, Tekst, false);
    EXPECT_EQ(Tekst, RGB(255, 0, 0));
    EXPECT_EQ(Tlo, clWindow);
    // Choosing a row by hand clears the search.
    O->GrLista->SetSelRow(1);
    EXPECT_EQ(O->TekstSzukania, "");
    // A control key passes on untouched.
    char Tab = '\t';
    // Tab is not consumed, so it stays '\t'.
    O->GrListaKeyPress(O->GrLista, Tab);
    EXPECT_EQ(Tab, '\t');
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, true));
}

TEST_F(ZdjecieTowaru, TheSearchClearsAfterTheListsTimeoutAndItsCursorBlinks) {
  double Sekundy = 0;
  // The clock is fixed at day 45000 plus Sekundy turned into a fraction of a day. Setting Sekundy
  // moves time without waiting.
  SetNowFunction([&Sekundy] { return TDateTime(45000.0 + Sekundy / SecsPerDay); });
  std::string Plik;
  Okno([&Sekundy](TFmHLVZdjecie* O) {
    EXPECT_TRUE(O->TimerKasowaniePrzeszukiwarki->Enabled());
    // The timer runs every 300 ms.
    EXPECT_EQ(O->TimerKasowaniePrzeszukiwarki->Interval(), 300u);
    // The timer steps below need the chooser to be the active form. If it is not, the check fails
    // and the window is cancelled.
    O->AktywujKontrolke(O->GrLista);
    Application->ProcessMessages();
    char Z = 'c';
    O->GrListaKeyPress(O->GrLista, Z);
    EXPECT_EQ(O->TekstSzukania, "c");
    EXPECT_EQ(Screen->ActiveForm(), O);
    if (Screen->ActiveForm() != O) return static_cast<int>(mrCancel);
    const bool Kursor = O->Kursor;
    Sekundy = 9;  // within the ten seconds the lists share
    O->TimerKasowaniePrzeszukiwarkiTimer(O);
    // Each tick toggles the search cursor.
    EXPECT_EQ(O->Kursor, !Kursor);
    EXPECT_EQ(O->TekstSzukania, "c");
    // 10.5 seconds passes the ten-second limit, so the next tick clears the text.
    Sekundy = 10.5;
    O->TimerKasowaniePrzeszukiwarkiTimer(O);
    EXPECT_EQ(O->TekstSzukania, "");
    EXPECT_EQ(O->GrLista->SelRow(), 3);  // the row found stays
    return static_cast<int>(mrCancel);
  });
  EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, true));
  SetNowFunction(nullptr);
}

TEST_F(ZdjecieTowaru, PreviewShowsAWiderPictureWithoutListOrOk) {
  // Passing false opens preview mode: there is no list, OK is hidden and ignored, and the cancel
  // button reads "Powrót".
  std::string Plik = "a.jpg";
  int Bok = 0;
  Okno([&Bok](TFmHLVZdjecie* O) {
    Bok = O->Image->Width();
    EXPECT_FALSE(O->PanLista->Visible());
    // Even after OdswiezStan the OK button stays hidden.
    O->OdswiezStan();
    EXPECT_FALSE(O->StatBar->FindButton("OK")->Visible());
    EXPECT_FALSE(Klik(O, "OK"));
    EXPECT_EQ(O->StatBar->FindButton("Anuluj")->Text(), "Powrót");
    EXPECT_EQ(O->LblZdjecie->Caption(), "a.jpg");
    EXPECT_TRUE(O->Image->Visible());
    O->SetBounds(O->Left(), O->Top(), 500, 420);
    Application->ProcessMessages();
    EXPECT_TRUE(GrabToPng(O, "Fhlvzdje_podglad.png"));
    EXPECT_TRUE(Klik(O, "Anuluj"));
    return O->ModalResult();
  });
  // Preview returns false and leaves Plik unchanged.
  EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, false));
  EXPECT_EQ(Plik, "a.jpg");
  // At one size, the preview's picture is 158 pixels wider (while the
  // height leaves room for it).
  std::unique_ptr<TFmHLVZdjecie> Wybor(new TFmHLVZdjecie(nullptr, true, B.Wykazy())),
      Podglad(new TFmHLVZdjecie(nullptr, false, B.Wykazy()));
  // Both modes are sized to 400×600 and laid out by FormResize. The comparison shows the preview's
  // image is 158 pixels wider, while the chooser's list reaches 16 pixels from the right edge and
  // is 62 pixels shorter than the form.
  for (TFmHLVZdjecie* O : {Wybor.get(), Podglad.get()}) {
    O->SetBounds(0, 0, 400, 600);
    O->FormResize(O);
  }
  EXPECT_EQ(Podglad->Image->Width() - Wybor->Image->Width(), 158);
  EXPECT_EQ(Wybor->PanLista->Width(), Wybor->Width() - Wybor->PanLista->Left() - 16);
  EXPECT_EQ(Wybor->PanLista->Height(), Wybor->Height() - 62);
  // Bok was taken during the modal run and only proves the image had a width.
  EXPECT_GT(Bok, 0);
}

TEST_F(ZdjecieTowaru, WithoutAUsableFolderThereIsNoWindow) {
  std::string Plik = "a.jpg";
  // Both an empty path and a missing folder make WybierzZdjecie return false in both modes, with
  // no window queued, and Plik keeps its value.
  for (const std::string& Katalog : {std::string(), Zdjecia.Path() + "/brak"}) {
    B.KatalogZdjec(Katalog);
    EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, true));
    EXPECT_FALSE(WybierzZdjecie(B.Wykazy(), Plik, false));
  }
  EXPECT_EQ(Plik, "a.jpg");
  // A folder gone between the check and the listing is reported.
  std::unique_ptr<TFmHLVZdjecie> O(new TFmHLVZdjecie(nullptr, true, B.Wykazy()));
  Application->MessageBoxAnswers.push_back(IDOK);
  EXPECT_FALSE(O->WczytajListePlikow("a.jpg"));
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Application->MessageBoxes.back().Text, "Nie skonfigurowano poprawnie katalogu zdjęć.");
  EXPECT_EQ(Application->MessageBoxes.back().Caption, "Obsługa zdjęć wyłączona");
}

// NazwaPlikuBezSciezki keeps the text after the last backslash or slash and trims the outer
// spaces, while an inner space, as in "buty 1.jpg", stays.
TEST(NazwaPliku, TheNameAfterTheLastDelimiterTrimmed) {
  EXPECT_EQ(NazwaPlikuBezSciezki(" C:\\Zdjecia\\buty 1.jpg "), "buty 1.jpg");
  EXPECT_EQ(NazwaPlikuBezSciezki("/srv/zdjecia/a.jpg"), "a.jpg");
  EXPECT_EQ(NazwaPlikuBezSciezki("  a.jpg"), "a.jpg");
}

}  // namespace
