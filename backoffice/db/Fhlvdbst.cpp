/*
 * Edits the per-computer settings that live in the operating system's registry rather than in the
 * database. These are the workstation name; the cash server's and the agent's connection, user,
 * autostart and timings; and the device exchange folder. The constructor reads every value into
 * plain fields. DaneDoKontrolki shows one field in its control, and KontrolkaDoDanych takes a
 * control's value back. Picking another connection reloads its user and folder and refreshes the
 * controls that depend on it. An empty KvBaza or AgBaza means that program is unused, and its
 * controls are greyed. OK and "Uruchom" save through Zapisz, tell a running cash server over DDE,
 * and "Uruchom" may start the cash server.
 */
#include "backoffice/db/Fhlvdbst.h"

#include <memory>

#include "backoffice/db/Uhlvdb.h"
#include "library/controls/Hlvcbox.h"
#include "library/controls/Qeledit.h"
#include "library/core/Qeldde.h"
#include "library/core/Qelfold.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The cash-server program's own application type.
const int AplikacjaKolvane = 7;

// Index 0 is the "<nie używany>" entry inserted by the constructor, and -1 means nothing is
// selected. Both give an empty name, meaning not used.
std::string Wybrany(TComboBox* C) {
  const int I = C->ItemIndex();
  return I <= 0 ? std::string() : Trim(C->Items()->Get(I));
}

// Matching starts at index 1 and ignores case. An empty name, or one missing from the list,
// selects index 0, the "not used" entry.
void PokazPolaczenie(TComboBox* C, const std::string& Baza) {
  int Wybor = 0;
  for (int I = 1; I < C->Items()->Count(); ++I)
    if (AnsiSameText(Trim(C->Items()->Get(I)), Baza)) {
      Wybor = I;
      break;
    }
  C->SetItemIndex(Wybor);
}

// Disabled controls also get the button-face colour, so a greyed edit looks inactive and not
// merely read-only.
void Dostepna(TWinControl* K, bool Tak) {
  K->SetEnabled(Tak);
  K->SetColor(Tak ? clWindow : clBtnFace);
}

}  // namespace

TFmHLVNazwaStanowiska::TFmHLVNazwaStanowiska(TComponent* AOwner, THLVBazaDanych* ABaza)
    : TFmHLVDBDlgBase(AOwner), Baza(ABaza) {
  SetName("FmHLVNazwaStanowiska");
  SetCaption("Lokalna konfiguracja stanowiska");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(640);
  SetClientHeight(500);
  auto Zmiana = [this](TObject* S) { ZmianaKontrolki(S); };
  const TColor Fiolet = clPurple, Granat = clNavy, Bordo = clMaroon;
  auto* N1 = UtworzEtykiete(this, "LblNaglowek1",
                            "Te parametry są zapamiętywane w rejestrze systemu operacyjnego, a nie w bazie danych.", 0,
                            6, Fiolet, fsItalic);
  auto* N2 = UtworzEtykiete(this, "LblNaglowek2", "Powinny zostać poprawnie ustawione na każdym stanowisku.", 0, 22,
                            Fiolet, fsItalic);
  // Both header labels are stretched to the full 640-pixel width and centred.
  for (TLabel* L : {N1, N2}) {
    L->SetAutoSize(false);
    L->SetBounds(0, L->Top(), 640, 16);
    L->SetAlignment(taCenter);
  }
  UtworzEtykiete(this, "LblStanowisko", "Nazwa tego stanowiska:", 8, 50);
  EdStanowisko = UtworzKontrolke<TEdit>(this, "EdStanowisko", 170, 46, 160, 21);
  EdStanowisko->OnExit = Zmiana;
  int Y = 72;
  int N = 1;
  // Five lines, 15 pixels apart, starting at Y 72. This leaves the cash-server block free to start
  // at 154.
  for (const char* Tekst :
       {"Nazwa stanowiska pozwala rozróżnić pomiędzy sobą komputery łączące się do tej samej sieciowej bazy",
        "danych. Na każdym stanowisku powinna być wpisana inna nazwa !",
        "Programy Halvora i Kolvane uruchamiane na tym stanowisku komunikują się tylko z tymi urzą-",
        "dzeniami (drukarki i kasy fiskalne, wagi metkujące, sprawdzarki cen), które w swoich ustawieniach mają",
        "wpisaną nazwę tego stanowiska komputerowego."}) {
    UtworzEtykiete(this, "LblUwagaNazwy" + std::to_string(N++), Tekst, 8, Y, Granat, fsItalic);
    Y += 15;
  }
  // Builds one connection row: a combo box for the connection and an edit for the user. The
  // controls it creates come back through the reference parameters, so the caller's fields are
  // set. The combo box reports on change, on exit and on close-up, so a picked connection is taken
  // at once.
  auto Polaczenie = [this, &Zmiana](const char* Lbl, const char* Tekst, const char* Cb, const char* LblJako,
                                    const char* Ed, int Y, THLVComboBox*& C, TEdit*& E) {
    UtworzEtykiete(this, Lbl, Tekst, 8, Y + 4);
    C = UtworzKontrolke<THLVComboBox>(this, Cb, 170, Y, 200, 21);
    C->OnChange = Zmiana;
    C->OnExit = Zmiana;
    C->OnCloseUp = Zmiana;
    UtworzEtykiete(this, LblJako, "jako:", 380, Y + 4);
    E = UtworzKontrolke<TEdit>(this, Ed, 414, Y, 150, 21);
    E->OnExit = Zmiana;
  };
  auto Wybor = [this, &Zmiana](const char* Nazwa, const char* Tekst, int Y) {
    auto* C = UtworzKontrolke<TCheckBox>(this, Nazwa, 8, Y, 620, 20);
    C->SetCaption(Tekst);
    C->OnClick = Zmiana;
    C->OnExit = Zmiana;
    return C;
  };
  // The numeric editor sits between a leading and a trailing label. P is its button handler, which
  // steps the value through Krok.
  auto Liczba = [this](const char* Nazwa, const char* Przed, const char* Po, int Y, const TMGridButtonClickEvent& P) {
    UtworzEtykiete(this, std::string("LblPrzed") + Nazwa, Przed, 8, Y + 3);
    auto* E = UtworzEdytorLiczby(this, Nazwa, 250, Y, P);
    UtworzEtykiete(this, std::string("LblPo") + Nazwa, Po, 304, Y + 3);
    return E;
  };
  Y = 154;
  Polaczenie("LblKvBaza", "Kolvane łączy się do bazy:", "CbKvBaza", "LblKvJako", "EdKvUzytkownik", Y, CbKvBaza,
             EdKvUzytkownik);
  CbKvAutoStart = Wybor("CbKvAutoStart", "Automatycznie uruchamiać Serwer przy starcie systemu operacyjnego", Y + 26);
  MEdKvPonawianie = Liczba("MEdKvPonawianie", "Ponawianie prób łączenia z bazą przez", "sekund po starcie Kolvane.",
                           Y + 48, [this](TObject* S, int C, int R, bool& D) { MEdKvPonawianieButtonClick(S, C, R, D); });
  CbKvKolejkowanie =
      Wybor("CbKvKolejkowanie", "Kolejkowanie operacji (uniemożliwia równoległą komunikację z kilkoma urządzeniami)",
            Y + 74);
  Y = 262;
  UtworzEtykiete(this, "LblKatalog", "Katalog wymiany dla bazy danych:", 8, Y + 4);
  // Shows which connection the exchange folder below belongs to.
  StBaza = UtworzKontrolke<TPanel>(this, "StBaza", 214, Y, 120, 21);
  StBaza->SetBevelOuter(bvLowered);
  StBaza->SetAlignment(taLeftJustify);
  EdKatalog = UtworzKontrolke<TEdit>(this, "EdKatalog", 340, Y, 262, 21);
  EdKatalog->OnExit = Zmiana;
  SbKatalog = UtworzKontrolke<TSpeedButton>(this, "SbKatalog", 606, Y, 23, 22);
  SbKatalog->SetCaption("...");
  SbKatalog->OnClick = [this](TObject* S) { SbKatalogClick(S); };
  // These three warnings are shown only when the cash server uses a connection other than the one
  // whose folder is being edited.
  LblUwaga1 = UtworzEtykiete(
      this, "LblUwaga1",
      "UWAGA: Kolvane na tym stanowisku łączy się do innej bazy danych. Każde połączenie ma swoją", 8, Y + 26, Bordo,
      fsItalic);
  LblUwaga2 = UtworzEtykiete(
      this, "LblUwaga2",
      "własną ścieżkę katalogu komunikacyjnego. Aby ustawić ścieżkę dla Kolvane, należy wyjść z", 8, Y + 41, Bordo,
      fsItalic);
  LblUwaga3 = UtworzEtykiete(
      this, "LblUwaga3",
      "tego okna, przełączyć program na bazę Kolvane i ponownie wejść do konfiguracji stanowiska.", 8, Y + 56, Bordo,
      fsItalic);
  Y = 342;
  Polaczenie("LblAgBaza", "Agent łączy się do bazy:", "CbAgBaza", "LblAgJako", "EdAgUzytkownik", Y, CbAgBaza,
             EdAgUzytkownik);
  CbAgAutoStart = Wybor("CbAgAutoStart", "Automatycznie uruchamiać Agenta przy starcie systemu operacyjnego", Y + 26);
  MEdAgPrzerwa = Liczba("MEdAgPrzerwa", "Okresowe przerwy w połączeniu z bazą",
                        "minut, jeśli Agent nie ma nic do zrobnienia.", Y + 48,
                        [this](TObject* S, int C, int R, bool& D) { MEdAgPrzerwaButtonClick(S, C, R, D); });
  MEdAgPonawianie = Liczba("MEdAgPonawianie", "Ponawianie prób łączenia z bazą przez",
                           "sekund po starcie Agenta lub po zakończeniu przerwy.", Y + 74,
                           [this](TObject* S, int C, int R, bool& D) { MEdAgPonawianieButtonClick(S, C, R, D); });
  DodajPrzycisk(StatBar, "OK", "Zapisz", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Uruchom", "Zapisz i uruchom Kolvane", ShortCut(VK_F3, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Wyjście bez zapisu", ShortCut(VK_ESCAPE, TShiftState()));
  FoldDlg = new TMFolderDialog(this);
  FoldDlg->SetName("FoldDlg");
  FoldDlg->Caption = "Wskaż katalog roboczy urządzeń";
  DDEClient = new TMDDEClient(this);
  DDEClient->SetName("DDEClient");
  DDEClient->SetServiceName("KOLVANE");
  DDEClient->SetTopicName("KONTROLA_SERWERA");

  Baza->OdswiezNazweStanowiska();
  Stanowisko = Baza->GetNazwaStanowiska();
  // If the cash server's settings cannot be read, its connection is cleared, so its whole block
  // starts as unused. The agent's block below follows the same rule.
  if (THLVBazaDanych::OdczytajUstawieniaKolv(KvBaza, KvAutoStart, KvPonawianie, KvKolejkowanie))
    KvUzytkownik = THLVBazaDanych::OdczytajUzytkownikaKolv(KvBaza);
  else
    KvBaza.clear();
  // In the cash-server program, BazaKatalogu stays empty, so the folder read is the cash server's
  // connection's. Elsewhere it is the current connection's folder.
  BazaKatalogu = ProgramKasowy() ? std::string() : Trim(Baza->GetNazwaPolaczenia());
  Katalog = THLVBazaDanych::OdczytajKatalogUrzadzen(ProgramKasowy() ? KvBaza : BazaKatalogu);
  if (THLVBazaDanych::OdczytajUstawieniaAgenta(AgBaza, AgAutoStart, AgPonawianie, AgPrzerwa))
    AgUzytkownik = THLVBazaDanych::OdczytajUzytkownikaAgenta(AgBaza);
  else
    AgBaza.clear();
  // Each list gets the "not used" entry at index 0, which pushes the real connections to index 1
  // and up, as Wybrany and PokazPolaczenie expect.
  for (THLVComboBox* C : {CbKvBaza, CbAgBaza}) {
    THLVBazaDanych::WczytajPolaczenia(C->Items());
    C->Items()->Insert(0, "<nie używany>");
  }
}

bool TFmHLVNazwaStanowiska::ProgramKasowy() const { return Baza->GetTypAplikacji() == AplikacjaKolvane; }

// The connection is set before any match. It is the cash server's for its retry editor and the
// agent's for every other control. Callers read it only when a non-null field pointer comes back.
int* TFmHLVNazwaStanowiska::LiczbaEdytora(TWinControl* Edytor, const std::string** ABaza) {
  *ABaza = Edytor == MEdKvPonawianie ? &KvBaza : &AgBaza;
  if (Edytor == MEdKvPonawianie) return &KvPonawianie;
  if (Edytor == MEdAgPonawianie) return &AgPonawianie;
  if (Edytor == MEdAgPrzerwa) return &AgPrzerwa;
  return nullptr;
}

// A numeric editor shows blank while its connection is unused. Otherwise it shows its field's
// value; for example, AgPrzerwa 10 shows "10".
void TFmHLVNazwaStanowiska::TekstEdytora(std::string& Tekst, TMEditor* Edytor, bool DoWyswietlenia) {
  const std::string* Polaczenie;
  if (int* Pole = LiczbaEdytora(Edytor, &Polaczenie)) {
    Tekst = Polaczenie->empty() ? std::string() : std::to_string(*Pole);
    return;
  }
  TFmHLVDBDlgBase::TekstEdytora(Tekst, Edytor, DoWyswietlenia);
}

void TFmHLVNazwaStanowiska::DaneDoKontrolki(TWinControl* K) {
  // Each branch shows one control's data and enables it only while its connection is in use. The
  // base call at the end runs for every control.
  const bool Kv = !KvBaza.empty(), Ag = !AgBaza.empty();
  const std::string* Polaczenie;
  if (K == EdStanowisko) {
    EdStanowisko->SetText(Stanowisko);
  } else if (K == CbKvBaza) {
    PokazPolaczenie(CbKvBaza, KvBaza);
  } else if (K == CbAgBaza) {
    PokazPolaczenie(CbAgBaza, AgBaza);
  } else if (K == EdKvUzytkownik || K == EdAgUzytkownik) {
    const bool Jest = K == EdKvUzytkownik ? Kv : Ag;
    static_cast<TEdit*>(K)->SetText(Jest ? (K == EdKvUzytkownik ? KvUzytkownik : AgUzytkownik) : std::string());
    Dostepna(K, Jest);
  } else if (K == CbKvAutoStart || K == CbAgAutoStart) {
    const bool Jest = K == CbKvAutoStart ? Kv : Ag;
    auto* C = static_cast<TCheckBox*>(K);
    C->SetChecked(Jest && (K == CbKvAutoStart ? KvAutoStart : AgAutoStart));
    C->SetEnabled(Jest);
  } else if (LiczbaEdytora(K, &Polaczenie)) {
    // CancelEditor drops any pending typing, and Invalidate repaints the editor, so it shows the
    // field's value again through TekstEdytora.
    auto* E = static_cast<TMEditor*>(K);
    E->CancelEditor();
    E->Invalidate();
    Dostepna(E, !Polaczenie->empty());
  } else if (K == CbKvKolejkowanie) {
    CbKvKolejkowanie->SetChecked(KvKolejkowanie);
  } else if (K == EdKatalog) {
    // In the cash-server program, the folder follows the cash server's connection and is disabled
    // while that connection is unused, and the warnings stay hidden. Elsewhere the folder belongs
    // to the current connection and is always editable. The warnings appear when the cash server's
    // connection differs from it, compared trimmed and ignoring case.
    if (BazaKatalogu.empty()) {
      StBaza->SetCaption(KvBaza);
      EdKatalog->SetText(Kv ? Katalog : std::string());
      Dostepna(EdKatalog, Kv);
      SbKatalog->SetEnabled(Kv);
      for (TLabel* L : {LblUwaga1, LblUwaga2, LblUwaga3}) L->SetVisible(false);
    } else {
      StBaza->SetCaption(BazaKatalogu);
      EdKatalog->SetText(Katalog);
      Dostepna(EdKatalog, true);
      SbKatalog->SetEnabled(true);
      const bool Inna = !AnsiSameText(Trim(KvBaza), Trim(BazaKatalogu));
      for (TLabel* L : {LblUwaga1, LblUwaga2, LblUwaga3}) L->SetVisible(Inna);
    }
  }
  TFmHLVDBDlgBase::DaneDoKontrolki(K);
}

void TFmHLVNazwaStanowiska::KontrolkaDoDanych(TWinControl* K) {
  const std::string* Polaczenie;
  if (K == EdStanowisko) {
    Stanowisko = EdStanowisko->GetText();
    THLVBazaDanych::FiltrujNazweStanowiska(Stanowisko);
  } else if (K == CbKvBaza) {
    // The same connection again leaves its controls as typed.
    const std::string Nowa = Wybrany(CbKvBaza);
    if (!Nowa.empty() && AnsiSameText(Nowa, KvBaza)) return TFmHLVDBDlgBase::KontrolkaDoDanych(K);
    // A new or cleared connection reloads its user and, in the cash-server program, its folder.
    // The dependent controls are then refreshed so they show the new values and the new enabled
    // state.
    KvBaza = Nowa;
    KvUzytkownik = Nowa.empty() ? std::string() : THLVBazaDanych::OdczytajUzytkownikaKolv(KvBaza);
    if (BazaKatalogu.empty()) Katalog = Nowa.empty() ? std::string() : THLVBazaDanych::OdczytajKatalogUrzadzen(KvBaza);
    for (TWinControl* D : {static_cast<TWinControl*>(EdKvUzytkownik), static_cast<TWinControl*>(EdKatalog),
                           static_cast<TWinControl*>(CbKvAutoStart), static_cast<TWinControl*>(MEdKvPonawianie)})
      DaneDoKontrolki(D);
  } else if (K == CbAgBaza) {
    const std::string Nowa = Wybrany(CbAgBaza);
    if (!Nowa.empty() && AnsiSameText(Nowa, AgBaza)) return TFmHLVDBDlgBase::KontrolkaDoDanych(K);
    AgBaza = Nowa;
    AgUzytkownik = Nowa.empty() ? std::string() : THLVBazaDanych::OdczytajUzytkownikaAgenta(AgBaza);
    for (TWinControl* D : {static_cast<TWinControl*>(EdAgUzytkownik), static_cast<TWinControl*>(CbAgAutoStart),
                           static_cast<TWinControl*>(MEdAgPonawianie), static_cast<TWinControl*>(MEdAgPrzerwa)})
      DaneDoKontrolki(D);
  } else if (K == EdKvUzytkownik) {
    // Values are taken only while the connection is in use, so greyed controls never overwrite the
    // kept values.
    if (!KvBaza.empty()) KvUzytkownik = Trim(EdKvUzytkownik->GetText());
  } else if (K == CbKvAutoStart) {
    if (!KvBaza.empty()) KvAutoStart = CbKvAutoStart->Checked();
  } else if (K == EdAgUzytkownik) {
    if (!AgBaza.empty()) AgUzytkownik = Trim(EdAgUzytkownik->GetText());
  } else if (K == CbAgAutoStart) {
    if (!AgBaza.empty()) AgAutoStart = CbAgAutoStart->Checked();
  } else if (K == CbKvKolejkowanie) {
    KvKolejkowanie = CbKvKolejkowanie->Checked();
  } else if (K == EdKatalog) {
    if (!KvBaza.empty() || !BazaKatalogu.empty()) Katalog = Trim(EdKatalog->GetText());
  } else if (int* Pole = LiczbaEdytora(K, &Polaczenie)) {
    if (!Polaczenie->empty()) {
      const std::string Tekst = Trim(static_cast<TMEditor*>(K)->GetText());
      int Wartosc = 0;
      if (Tekst.empty())
        *Pole = K == MEdAgPrzerwa ? 10 : 60;
      else if (TryStrToInt(Tekst, Wartosc) && Wartosc >= 0)
        *Pole = Wartosc > 999 ? 999 : Wartosc;
    }
  }
  TFmHLVDBDlgBase::KontrolkaDoDanych(K);
}

void TFmHLVNazwaStanowiska::ObsluzEnter(TWinControl* K, bool& Dalej, bool CtrlEnter) {
  // While the folder is editable, Enter in its edit opens the folder dialog instead of moving to
  // the next control.
  if (K == EdKatalog && (!KvBaza.empty() || !BazaKatalogu.empty())) {
    Dalej = false;
    KliknijPrzycisk(SbKatalog);
    return;
  }
  TFmHLVDBDlgBase::ObsluzEnter(K, Dalej, CtrlEnter);
}

void TFmHLVNazwaStanowiska::SbKatalogClick(TObject*) {
  if (BazaKatalogu.empty() && KvBaza.empty()) return;
  // The dialog starts at the current folder. Cancelling it leaves the folder as it was.
  std::string Folder = Katalog;
  if (!FoldDlg->Execute(Folder)) return;
  Katalog = Folder;
  DaneDoKontrolki(EdKatalog);
}

void TFmHLVNazwaStanowiska::Krok(TMEditor* Edytor, bool Down) {
  const std::string* Polaczenie;
  int* Pole = LiczbaEdytora(Edytor, &Polaczenie);
  *Pole = std::max(0, std::min(999, *Pole + (Down ? -1 : 1)));
  DaneDoKontrolki(Edytor);
}

void TFmHLVNazwaStanowiska::MEdKvPonawianieButtonClick(TObject*, int, int, bool& Down) {
  Krok(MEdKvPonawianie, Down);
}

void TFmHLVNazwaStanowiska::MEdAgPonawianieButtonClick(TObject*, int, int, bool& Down) {
  Krok(MEdAgPonawianie, Down);
}

void TFmHLVNazwaStanowiska::MEdAgPrzerwaButtonClick(TObject*, int, int, bool& Down) { Krok(MEdAgPrzerwa, Down); }

void TFmHLVNazwaStanowiska::UstawPrzyciski(TMStatusButtonBar* Pasek) {
  // The start button is hidden in the cash-server program itself. Elsewhere it is enabled only
  // once a cash-server connection is chosen.
  if (TMStatusButton* U = Pasek->FindButton("Uruchom")) {
    U->SetVisible(!ProgramKasowy());
    U->SetEnabled(!ProgramKasowy() && !Trim(KvBaza).empty());
  }
  TFmHLVDBDlgBase::UstawPrzyciski(Pasek);
}

void TFmHLVNazwaStanowiska::Zapisz() {
  THLVBazaDanych::FiltrujNazweStanowiska(Stanowisko);
  Baza->ZmienNazweStanowiska(Stanowisko);
  // Each program's settings are written even when its connection is empty, so clearing a
  // connection is stored too. A user is written only for a connection in use. The cash-server
  // program stores the folder under the cash server's connection; any other program stores it
  // under BazaKatalogu.
  THLVBazaDanych::ZapiszUstawieniaKolv(KvBaza, KvAutoStart, KvPonawianie, KvKolejkowanie);
  if (!KvBaza.empty()) {
    THLVBazaDanych::ZapiszUzytkownikaKolv(KvBaza, KvUzytkownik);
    if (ProgramKasowy()) THLVBazaDanych::ZapiszKatalogUrzadzen(KvBaza, Katalog);
  }
  THLVBazaDanych::ZapiszUstawieniaAgenta(AgBaza, AgAutoStart, AgPonawianie, AgPrzerwa);
  if (!AgBaza.empty()) THLVBazaDanych::ZapiszUzytkownikaAgenta(AgBaza, AgUzytkownik);
  if (!BazaKatalogu.empty()) THLVBazaDanych::ZapiszKatalogUrzadzen(BazaKatalogu, Katalog);
}

bool TFmHLVNazwaStanowiska::KolvaneOdpowiada(const char* APolecenie) {
  // Disconnecting first means only a fresh connection counts as an answer. A failed connection
  // throws, the exception is swallowed, and the conversation is closed again in either case.
  DDEClient->SetConnected(false);
  try {
    DDEClient->SetConnected(true);
  } catch (const std::exception&) {
    // No answer means the cash server does not run here.
  }
  const bool Odpowiada = DDEClient->GetConnected();
  if (Odpowiada && APolecenie) DDEClient->Execute(APolecenie);
  DDEClient->SetConnected(false);
  return Odpowiada;
}

bool TFmHLVNazwaStanowiska::UruchomKolvane() {
  // The drivers path is tried first. The binaries path is tried only if it differs, ignoring case.
  // The message lists each path that failed and notes that the settings were already saved.
  const std::string Pierwsza = THLVBazaDanych::OkreslSciezkeDoSterownikow() + HLVPlikKolvane;
  const std::string Druga = THLVBazaDanych::WczytajSciezkeDoBinariow() + HLVPlikKolvane;
  auto Uruchom = [](const std::string& Sciezka) {
    TChildProcess P;
    return P.Start(std::vector<std::string>{Sciezka}, std::string(), true);
  };
  std::string Komunikat = "Nie można uruchomić programu:\r\n" + Pierwsza;
  bool Uruchomiony = Uruchom(Pierwsza);
  if (!Uruchomiony && !AnsiSameText(Pierwsza, Druga)) {
    Uruchomiony = Uruchom(Druga);
    Komunikat += "\r\nNie powiodła się również próba uruchomienia:\r\n" + Druga;
  }
  if (Uruchomiony) return true;
  Komunikat += "\r\n(natomiast konfiguracja została zapisana)";
  Application->MessageBox(Komunikat, "Błąd uruchamiania Kolvane", MB_OK | MB_ICONWARNING);
  return false;
}

bool TFmHLVNazwaStanowiska::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  const bool OK = Przycisk->HasName("OK");
  if (OK || Przycisk->HasName("Uruchom")) {
    if (!Dozwolony) return false;
    // Controls are copied to the fields first. If "Uruchom" finds the cash server already running,
    // the user is asked whether to save, and any answer but Yes calls Abort before anything is
    // written. After saving, a running cash server is sent "ZmianaKonfiguracji" instead of being
    // started. The window stays open only when a start fails.
    KontrolkiDoDanych();
    bool Uruchom = !OK && !ProgramKasowy();
    if (Uruchom && KolvaneOdpowiada()) {
      Uruchom = false;
      if (Application->MessageBox("Kolvane jest już uruchomiony na tym stanowisku.\r\nCzy zapisać ustawienia ?",
                                  "Wykryto obecność Kolvane",
                                  MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        Abort();
    }
    Zapisz();
    if (!ProgramKasowy() && KolvaneOdpowiada("ZmianaKonfiguracji")) Uruchom = false;
    if (!Uruchom || UruchomKolvane()) SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) return Anuluj(Dozwolony);
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

bool PokazKonfiguracjeStanowiska(THLVBazaDanych* Baza) {
  std::unique_ptr<TFmHLVNazwaStanowiska> Okno(new TFmHLVNazwaStanowiska(nullptr, Baza));
  return UruchomDialog(Okno.get(), "Okna\\Stanowisko");
}
