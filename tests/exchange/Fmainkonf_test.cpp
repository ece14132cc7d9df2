// The exchange's configuration pages on a real database: every control
// carries its key there and back, the checks before saving, the choosers,
// the FTP test against the local server, the 7-Zip checks, the limits and
// the removal of the state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "backoffice/dictionaries/articles/Fhlvwyax.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "exchange/Rejestracja.h"
#include "backoffice/framework/Fhlvwyk.h"
#include "exchange/Autostart.h"
#include "exchange/Fdirbox.h"
#include "exchange/Wymiana.h"
#include "library/core/Qellist.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "tests/exchange/OknoWymianyTestUtil.h"
#include "tests/platform/net/NetTestServers.h"
#include "tests/support/ScriptedWindows.h"

namespace fs = std::filesystem;

namespace {

// Helpers over the OknoWymiany base. Windows are built with database and user arguments, and keys
// are written to and read from the SklepInternetowy group of Konfig. The next modal window is
// worked by a function the test supplies.
class StronyKonfiguracji : public OknoWymiany {
protected:
  std::unique_ptr<TFrmMain> Okno() {
    // The arguments name the test database and user. AfterConstruction is called explicitly, and
    // only after it is Wymiana expected to be set.
    Argumenty({"Hlv2www", "BAZA=Test", "IDENT=ADMIN"});
    auto f = std::make_unique<TFrmMain>(nullptr);
    f->AfterConstruction();
    EXPECT_NE(f->Wymiana(), nullptr);
    return f;
  }
  // Shown as the user sees it, without hiding to the tray as autostart would.
  static void Pokaz(TFrmMain& f) {
    f.Show();
    f.TimerHide->SetEnabled(false);
  }
  void Ustaw(const std::string& klucz, const std::string& wartosc) {
    // Each test writes a key once, so Klucz's max() reads exactly that row.
    swiat.Sql("insert into Konfig values ('SklepInternetowy', '" + klucz + "', '" + wartosc + "')");
  }
  std::string Klucz(const std::string& klucz) {
    // A missing key reads as "<brak>" rather than an empty result, so an absent key and an empty
    // value stay distinct.
    return swiat.Wartosc(
        "select coalesce(max(ParWartosc), '<brak>') from Konfig where ParGrupa = 'SklepInternetowy' and ParNazwa = '" +
        klucz + "'");
  }
  std::string CalyKonfig() {
    // The whole table as one sorted "group.name=value;" string. A test compares it before and
    // after to show that nothing at all was written.
    return swiat.Wartosc(
        "select coalesce(string_agg(ParGrupa || '.' || ParNazwa || '=' || coalesce(ParWartosc, ''), ';' "
        "order by ParGrupa, ParNazwa), '') from Konfig");
  }
  int Kategoria(const std::string& nazwa) {
    swiat.Sql("insert into Kategoria (Nazwa) values ('" + nazwa + "')");
    // The new id is taken as the highest KatId after the insert.
    return std::stoi(swiat.Wartosc("select max(KatId) from Kategoria"));
  }
  std::string Log() {
    std::ifstream p(logi.Path() + "/Hlv2www.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(p), {});
  }
  static const TMessageBoxRecord& Ostatnie() { return Application->MessageBoxes.back(); }
  // Both folders filled, so that only the case's own check can refuse.
  void Wypelnij(TFrmMain& f) {
    f.EdImportDir->SetText(logi.Path());
    f.EdStany->SetText(logi.Path());
  }
  // The next modal window is worked by praca, which answers its result.
  template <class T>
  static void Modalne(std::function<int(T*)> praca) {
    // AnswerModal receives the next modal window. A window of another type is recorded as a
    // failure and answered mrCancel, so the caller still returns.
    hlvtest::AnswerModal([praca](TCustomForm* F) {
      auto* o = dynamic_cast<T*>(F);
      if (!o) {
        ADD_FAILURE() << "unexpected window " << F->Name();
        return static_cast<int>(mrCancel);
      }
      return praca(o);
    });
  }
};

// Text of only blanks counts as no folder. Both messages come in one box, nothing is saved, the
// record keeps the old host, exports are not started, and the box's text is logged with its breaks
// joined.
TEST_F(StronyKonfiguracji, OkWithEmptyFoldersShowsBothMessagesAndSavesNothing) {
  Ustaw("HostFTP", "ftp.sklep");
  auto f = Okno();
  Pokaz(*f);
  const std::string przed = CalyKonfig();
  f->EdHostFTP->SetText("inny");
  f->EdImportDir->SetText("   ");
  Application->MessageBoxAnswers.push_back(IDOK);
  // OK is pressed through the button bar, the same route a user's click takes.
  f->StatusButtonBar->DoButtonClick(f->StatusButtonBar->ButtonByName("OK"));
  ASSERT_FALSE(Application->MessageBoxes.empty());
  EXPECT_EQ(Ostatnie().Text, "Nie podano katalogu importu\nNie podano katalogu stanów\n");
  EXPECT_EQ(Ostatnie().Caption, "Brak danych");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK | MB_ICONWARNING));
  EXPECT_TRUE(f->Visible());
  EXPECT_FALSE(f->EksportTimer->Enabled());
  EXPECT_EQ(CalyKonfig(), przed);
  EXPECT_EQ(f->Wymiana()->Konfig()->HostFTP, "ftp.sklep");
  EXPECT_NE(Log().find("|Nie podano katalogu importu. Nie podano katalogu stanów\r\n"), std::string::npos) << Log();
}

// Each case starts from one baseline: both folders filled, no archive, all goods, no packing. It
// then changes a few controls. A refusal lists its lines in a fixed order, each ending with "\n",
// all in one box.
TEST_F(StronyKonfiguracji, ChecksBeforeSavingInTheirOrder) {
  auto f = Okno();
  const std::string bez7z = logi.Path() + "/bez7z";
  const std::string z7z = logi.Path() + "/z7z";
  fs::create_directories(bez7z);
  fs::create_directories(z7z);
  // A folder counts as holding 7-Zip once a file named 7z is in it, as the cases below show.
  std::ofstream(z7z + "/7z") << "#!/bin/sh\n";
  struct Przypadek {
    const char* opis;
    std::function<void(TFrmMain&)> ustaw;
    std::string komunikat;  // empty: saved
  };
  const Przypadek przypadki[] = {
      {"archive empty, no copies", [](TFrmMain& f) { f.CbKopiaDoArchiwum->SetChecked(false); }, ""},
      {"archive empty with copies", [](TFrmMain& f) { f.CbKopiaDoArchiwum->SetChecked(true); },
       "Nie podano katalogu archiwum\n"},
      {"groups without a group", [](TFrmMain& f) { f.RbGrupy->SetChecked(true); },
       "Wybrano wysyłanie towarów wg. grup ale nie wybrano żadnej grupy\n"},
      {"packing without a folder",
       [](TFrmMain& f) {
         f.CbZipEksport->SetChecked(true);
         // A folder of blanks counts as no folder, which gives the "not given" message.
         f.Ed7Zip->SetText("  ");
       },
       "Nie wskazano katalogu programu 7-Zip. Wyłącz pakowanie lub popraw katalog programu 7-Zip.\n"},
      {"unpacking from a folder without 7z",
       [&](TFrmMain& f) {
         f.CbZipImport->SetChecked(true);
         f.Ed7Zip->SetText(bez7z);
       },
       "We wskazanym katalogu programu 7-Zip nie ma pliku 7z.exe. Wyłącz pakowanie lub popraw katalog programu "
       "7-Zip.\n"},
      {"7z in a folder written with a trailing delimiter",
       [&](TFrmMain& f) {
         f.CbZipImport->SetChecked(true);
         // A trailing delimiter after the folder is accepted.
         f.Ed7Zip->SetText(z7z + "/");
       },
       ""},
      {"everything at once, in the list's order",
       [&](TFrmMain& f) {
         // The state folder is emptied here, so its line falls between the archive line and the
         // groups line. Because Ed7Zip is bez7z, the packing line is the one for a folder without
         // 7z.
         f.EdStany->SetText("");
         f.CbKopiaDoArchiwum->SetChecked(true);
         f.RbGrupy->SetChecked(true);
         f.CbZipEksport->SetChecked(true);
         f.Ed7Zip->SetText(bez7z);
       },
       "Nie podano katalogu archiwum\nNie podano katalogu stanów\nWybrano wysyłanie towarów wg. grup ale nie "
       "wybrano żadnej grupy\nWe wskazanym katalogu programu 7-Zip nie ma pliku 7z.exe. Wyłącz pakowanie lub popraw "
       "katalog programu 7-Zip.\n"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    Wypelnij(*f);
    f->EdArchiwumDir->SetText("");
    f->CbKopiaDoArchiwum->SetChecked(false);
    f->RbWszystkie->SetChecked(true);
    f->CbZipEksport->SetChecked(false);
    f->CbZipImport->SetChecked(false);
    p.ustaw(*f);
    // Boxes counted before the check, so that a passing case can prove it showed none.
    const size_t pudla = Application->MessageBoxes.size();
    if (!p.komunikat.empty()) Application->MessageBoxAnswers.push_back(IDOK);
    // KontrolkiDoKonfiguracji returns true exactly when it saves. A refusal shows one box.
    EXPECT_EQ(f->KontrolkiDoKonfiguracji(), p.komunikat.empty());
    if (p.komunikat.empty()) {
      EXPECT_EQ(Application->MessageBoxes.size(), pudla);
    } else {
      ASSERT_EQ(Application->MessageBoxes.size(), pudla + 1);
      EXPECT_EQ(Ostatnie().Text, p.komunikat);
    }
  }
}

// How a test reads and sets one control, as text.
struct Kontrola {
  // Stan reads a control as text and Zmien sets it from text. The builders below make such pairs
  // from a pointer to a form member, so one table can cover edits, boxes, lists, spinners and
  // radio groups.
  std::function<std::string(TFrmMain&)> Stan;
  std::function<void(TFrmMain&, const std::string&)> Zmien;
};

Kontrola Edycja(TEdit* TFrmMain::*e) {
  return {[e](TFrmMain& f) { return (f.*e)->GetText(); },
          [e](TFrmMain& f, const std::string& v) { (f.*e)->SetText(v); }};
}
// A box reads as "1" or "0". Setting it checks the box only for "1".
Kontrola Pole(TCheckBox* TFrmMain::*c) {
  return {[c](TFrmMain& f) { return std::string((f.*c)->Checked() ? "1" : "0"); },
          [c](TFrmMain& f, const std::string& v) { (f.*c)->SetChecked(v == "1"); }};
}
// Lists are read and set by item index, not by item text. std::stoi throws on text that is not a
// number.
Kontrola Lista(TComboBox* TFrmMain::*c) {
  return {[c](TFrmMain& f) { return std::to_string((f.*c)->ItemIndex()); },
          [c](TFrmMain& f, const std::string& v) { (f.*c)->SelectItem(std::stoi(v)); }};
}
Kontrola Licznik(TSpinEdit* TFrmMain::*s) {
  return {[s](TFrmMain& f) { return std::to_string((f.*s)->Value()); },
          [s](TFrmMain& f, const std::string& v) { (f.*s)->SetValue(std::stoi(v)); }};
}
// A radio group reads as the indices of its checked buttons: "2" when the third is checked, ""
// when none is. Setting it checks the button at the given index.
Kontrola Radio(std::vector<TRadioButton* TFrmMain::*> przyciski) {
  return {[przyciski](TFrmMain& f) {
            std::string stan;
            for (size_t i = 0; i < przyciski.size(); ++i)
              if ((f.*przyciski[i])->Checked()) stan += std::to_string(i);
            return stan;
          },
          [przyciski](TFrmMain& f, const std::string& v) { (f.*przyciski[std::stoi(v)])->SetChecked(true); }};
}

// Every key is stored, the window is built, and each control is checked for what it shows. Each
// control is then given a new value and saved through the button bar, and the table must follow.
TEST_F(StronyKonfiguracji, EveryControlCarriesItsKeyThereAndBack) {
  // Packing can be switched on only with the program in its folder.
  const std::string z7z = logi.Path() + "/z7z";
  fs::create_directories(z7z);
  std::ofstream(z7z + "/7z") << "#!/bin/sh\n";
  // Folders are taken only when they exist.
  const std::string wymiana = logi.Path() + "/wymiana 2", archiwum = logi.Path() + "/arch", stany = logi.Path() + "/st";
  // Folders are accepted only if they exist, so the new ones are created. "wymiana 2" carries a
  // blank.
  for (const std::string& k : {wymiana, archiwum, stany}) fs::create_directories(k);
  const auto towary = Radio({&TFrmMain::RbWszystkie, &TFrmMain::RbKategorie, &TFrmMain::RbAsortymenty,
                             &TFrmMain::RbGrupy});
  const auto potwierdzenia =
      Radio({&TFrmMain::RbPotwNieWysylaj, &TFrmMain::RbPotwWybrane, &TFrmMain::RbPotwWszystkie});
  struct Przypadek {
    const char* klucz;
    const char* zapisane;
    Kontrola kontrolka;
    const char* pokazane;
    const char* wpisane;
    const char* nowe;  // as saved
  };
  // Columns: key, stored value, control, shown value, typed value, saved value. Most rows save
  // what is typed. PolskieZnaki stored 7 shows item 4. SeparatorD "," shows item 1, and item 0
  // saves ".". Both price lists save 1 for item 0. For the limits, stored 0 and -1 both show an
  // empty edit, and an empty edit saves -1.
  const Przypadek przypadki[] = {
      {"KatImportu", "/wymiana", Edycja(&TFrmMain::EdImportDir), "/wymiana", wymiana.c_str(), wymiana.c_str()},
      {"KatArchiwum", "/archiwum", Edycja(&TFrmMain::EdArchiwumDir), "/archiwum", archiwum.c_str(), archiwum.c_str()},
      {"KatStanow", "/stany", Edycja(&TFrmMain::EdStany), "/stany", stany.c_str(), stany.c_str()},
      {"HostFTP", "ftp.sklep.pl", Edycja(&TFrmMain::EdHostFTP), "ftp.sklep.pl", "127.0.0.1", "127.0.0.1"},
      {"UserFTP", "sklep", Edycja(&TFrmMain::EdUserFTP), "sklep", "jan", "jan"},
      {"HasloFTP", "tajne", Edycja(&TFrmMain::EdHasloFTP), "tajne", "inne", "inne"},
      {"FolderFTP", "./in", Edycja(&TFrmMain::EdFolderFTP), "./in", "./out", "./out"},
      {"KatalogPSCP", "/pscp", Edycja(&TFrmMain::EdKatalogPscp), "/pscp", "/p", "/p"},
      {"DodKat", "/dod", Edycja(&TFrmMain::EdDodKat), "/dod", "/dodatki", "/dodatki"},
      {"DodKatFtp", "./dod", Edycja(&TFrmMain::EdDodKatFtp), "./dod", "./x", "./x"},
      {"ZipDir", "/usr/bin", Edycja(&TFrmMain::Ed7Zip), "/usr/bin", z7z.c_str(), z7z.c_str()},
      {"Strona", "www.sklep.pl", Edycja(&TFrmMain::EdStrona), "www.sklep.pl", "sklep.pl/x", "sklep.pl/x"},
      {"PortFTP", "2121", Edycja(&TFrmMain::EdPortFTP), "2121", "65535", "65535"},
      {"CoIle", "45", Licznik(&TFrmMain::CoIleSek), "45", "100", "100"},
      {"CoIleEksport", "15", Licznik(&TFrmMain::CoIleEksport), "15", "150000", "150000"},
      {"CoIleSprawdzWykazy", "7", Licznik(&TFrmMain::CoIleSprawdzWykazy), "7", "1", "1"},
      {"CoIleImport", "12", Licznik(&TFrmMain::CoIleImport), "12", "2", "2"},
      {"Rozlaczaj", "1", Pole(&TFrmMain::CbRozlacz), "1", "0", "0"},
      {"KopiaDoArchiwum", "0", Pole(&TFrmMain::CbKopiaDoArchiwum), "0", "1", "1"},
      {"UsunPlikiPoEksporcie", "1", Pole(&TFrmMain::CbUsunPoEksporcie), "1", "0", "0"},
      {"WyslijNaFTP", "1", Pole(&TFrmMain::CbWyslij), "1", "0", "0"},
      {"TrybPasywnyFTP", "1", Pole(&TFrmMain::CbTrybPasywny), "1", "0", "0"},
      {"WysylacDodKat", "1", Pole(&TFrmMain::CbWysylajDodKat), "1", "0", "0"},
      {"EksportTowarow", "1", Pole(&TFrmMain::CbETowary), "1", "0", "0"},
      {"EkspTowTylkoAktywne", "1", Pole(&TFrmMain::CbETowaryAktywne), "1", "0", "0"},
      {"EksportKontrahentow", "1", Pole(&TFrmMain::CbEKontr), "1", "0", "0"},
      {"EkspKontrTylkoAktywne", "1", Pole(&TFrmMain::CbEKontrTylkoAktywne), "1", "0", "0"},
      {"WysylacOdbiorcy", "0", Pole(&TFrmMain::CbOdbiorcy), "0", "1", "1"},
      {"WysylacStali", "0", Pole(&TFrmMain::CbStali), "0", "1", "1"},
      {"WysylacProducenci", "0", Pole(&TFrmMain::CbProducenci), "0", "1", "1"},
      {"WysylacDostawcy", "1", Pole(&TFrmMain::CbDostawcy), "1", "0", "0"},
      {"WysylacSklepy", "1", Pole(&TFrmMain::CbSklepy), "1", "0", "0"},
      {"WysylacPozostali", "1", Pole(&TFrmMain::CbPozostali), "1", "0", "0"},
      {"ZipEksport", "0", Pole(&TFrmMain::CbZipEksport), "0", "1", "1"},
      {"OdwiedzStrone", "1", Pole(&TFrmMain::CbStrona), "1", "0", "0"},
      {"WykonujImport", "1", Pole(&TFrmMain::CbImport), "1", "0", "0"},
      {"ZipImport", "0", Pole(&TFrmMain::CbZipImport), "0", "1", "1"},
      {"PolskieZnaki", "7", Lista(&TFrmMain::CBPolskieZnaki), "4", "2", "2"},
      {"SeparatorD", ",", Lista(&TFrmMain::CBSeparatorD), "1", "0", "."},
      {"EkspCenyNetto", "0", Lista(&TFrmMain::CBERodzajCen), "1", "0", "1"},
      {"EkspCeny2Miejsca", "0", Lista(&TFrmMain::CBEDokladnoscCen), "1", "0", "1"},
      {"EkspPromocjeZawsze", "1", Lista(&TFrmMain::CBEPromocje), "1", "0", "0"},
      {"RezerwacjaStanuZamOdb", "2", Lista(&TFrmMain::CbRezerwacjaStanu), "2", "1", "1"},
      {"LimitEksp", "25", Edycja(&TFrmMain::EdLimitEksp), "25", "", "-1"},
      {"LimitPotw", "0", Edycja(&TFrmMain::EdLimitPotw), "", "0", "0"},
      {"LimitImp", "-1", Edycja(&TFrmMain::EdLimitImp), "", "999999999", "999999999"},
      {"LimitImpErr", "3", Edycja(&TFrmMain::EdLimitImpErr), "3", "7", "7"},
      {"RodzajWysylanychT", "2", towary, "2", "0", "0"},
      {"RodzWysPotw", "1", potwierdzenia, "1", "2", "2"},
  };
  // All keys are stored before the window is built, so the window reads them while it loads.
  for (const Przypadek& p : przypadki) Ustaw(p.klucz, p.zapisane);
  auto f = Okno();
  for (const Przypadek& p : przypadki) EXPECT_EQ(p.kontrolka.Stan(*f), p.pokazane) << p.klucz;
  // A stored port of 2121 leaves the default-port box unchecked and the port edit enabled.
  EXPECT_FALSE(f->CbDomyslnyPortFTP->Checked());
  EXPECT_TRUE(f->EdPortFTP->Enabled());
  EXPECT_EQ(f->EdHasloFTP->PasswordChar(), '*');

  for (const Przypadek& p : przypadki) p.kontrolka.Zmien(*f, p.wpisane);
  // Saving writes KatExportu as well, with the same folder as KatImportu.
  f->StatusButtonBar->DoButtonClick(f->StatusButtonBar->ButtonByName("ZapiszKonfig"));
  for (const Przypadek& p : przypadki) EXPECT_EQ(Klucz(p.klucz), p.nowe) << p.klucz;
  // One exchange folder for both directions.
  EXPECT_EQ(Klucz("KatExportu"), wymiana);
  // Edits keep what was typed, blanks included, in the record.
  f->EdHostFTP->SetText(" ftp ");
  // Saving copies the edit's text, blanks included, into the in-memory record.
  EXPECT_TRUE(f->KontrolkiDoKonfiguracji());
  EXPECT_EQ(f->Wymiana()->Konfig()->HostFTP, " ftp ");
}

// Stored values that no control offers. The reservation falls back to item 0 and is saved as "0".
// The unknown coding shows no item, the goods mode shows no checked button, and both are saved
// unchanged. The forced-export boxes reach the record but never the table.
TEST_F(StronyKonfiguracji, ValuesOutsideTheListsAndTheForcedExports) {
  Ustaw("RezerwacjaStanuZamOdb", "5");
  // 4 shares its number with the list's place of UTF-8.
  Ustaw("PolskieZnaki", "4");
  Ustaw("RodzajWysylanychT", "9");
  auto f = Okno();
  SkIntHLVKonfig* k = f->Wymiana()->Konfig();
  // A reservation out of range shows "nie" and is 0 from then on.
  EXPECT_EQ(f->CbRezerwacjaStanu->ItemIndex(), 0);
  EXPECT_EQ(k->RezerwacjaStanuZamOdb, 0);
  // A coding the pages do not offer shows no item and is kept.
  EXPECT_EQ(f->CBPolskieZnaki->ItemIndex(), -1);
  // No radio button for 9: none checked, and the key is kept.
  EXPECT_FALSE(f->RbWszystkie->Checked() || f->RbKategorie->Checked() || f->RbAsortymenty->Checked() ||
               f->RbGrupy->Checked());
  Wypelnij(*f);
  f->CbEWymusTowary->SetChecked(true);
  f->CbWymusKontrahenci->SetChecked(true);
  ASSERT_TRUE(f->KontrolkiDoKonfiguracji());
  EXPECT_EQ(Klucz("PolskieZnaki"), "4");
  EXPECT_EQ(Klucz("RodzajWysylanychT"), "9");
  EXPECT_EQ(Klucz("RezerwacjaStanuZamOdb"), "0");
  // The forced exports live in memory only; "Przywróć" shows them again.
  EXPECT_TRUE(k->WymusEksportTowarow);
  EXPECT_TRUE(k->WymusEksportKontrahentow);
  // No row matches 'Wymus%', so the forced exports were not written to Konfig.
  EXPECT_EQ(swiat.Wartosc("select count(*) from Konfig where ParNazwa like 'Wymus%'"), "0");
  f->CbEWymusTowary->SetChecked(false);
  f->CbWymusKontrahenci->SetChecked(false);
  // PrzywrocClick fills the boxes from the in-memory record, which still has both forced exports
  // set.
  f->PrzywrocClick(nullptr);
  EXPECT_TRUE(f->CbEWymusTowary->Checked());
  EXPECT_TRUE(f->CbWymusKontrahenci->Checked());
}

// Unchecking the default-port box enables the port edit. Checking it again writes "21" over the
// typed port and disables the edit, and "21" is what gets saved.
TEST_F(StronyKonfiguracji, TheDefaultPortAndTheChoosersFollowTheirButtons) {
  auto f = Okno();
  EXPECT_TRUE(f->CbDomyslnyPortFTP->Checked());
  EXPECT_FALSE(f->EdPortFTP->Enabled());
  f->CbDomyslnyPortFTP->SetChecked(false);
  EXPECT_TRUE(f->EdPortFTP->Enabled());
  f->EdPortFTP->SetText("2121");
  f->CbDomyslnyPortFTP->SetChecked(true);
  EXPECT_EQ(f->EdPortFTP->GetText(), "21");
  EXPECT_FALSE(f->EdPortFTP->Enabled());
  Wypelnij(*f);
  ASSERT_TRUE(f->KontrolkiDoKonfiguracji());
  EXPECT_EQ(Klucz("PortFTP"), "21");

  // Each goods mode enables only its own edit and chooser button. The "all" mode enables none of
  // them.
  struct {
    TRadioButton* przycisk;
    std::vector<bool> wlaczone;  // categories, assortments, groups
  } przypadki[] = {{f->RbKategorie, {true, false, false}},
                   {f->RbAsortymenty, {false, true, false}},
                   {f->RbGrupy, {false, false, true}},
                   {f->RbWszystkie, {false, false, false}}};
  for (auto& p : przypadki) {
    p.przycisk->SetChecked(true);
    EXPECT_EQ((std::vector<bool>{f->EdKategoria->Enabled(), f->EdAsortyment->Enabled(), f->EdGrupa->Enabled()}),
              p.wlaczone)
        << p.przycisk->Name();
    EXPECT_EQ((std::vector<bool>{f->SbKategorie->Enabled(), f->SbAsortyment->Enabled(), f->SbGrupa->Enabled()}),
              p.wlaczone)
        << p.przycisk->Name();
  }
}

// A chooser writes to the record as soon as it closes with OK, before any save. The edit shows one
// chosen name, a count for several, and "<wszystkie>" when all three categories are chosen.
TEST_F(StronyKonfiguracji, TheCategoryChooserWritesTheRecordAtOnce) {
  const int alfa = Kategoria("Alfa"), beta = Kategoria("Beta"), gamma = Kategoria("Gamma");
  Ustaw("Kategorie_0", std::to_string(beta));
  auto f = Okno();
  SkIntHLVKonfig* k = f->Wymiana()->Konfig();
  EXPECT_EQ(f->EdKategoria->GetText(), "Beta");
  // The stored choice comes preselected; choosing two shows their count.
  Modalne<TFmHLVWykazElementow>([&](TFmHLVWykazElementow* o) {
    EXPECT_EQ(o->Tryb, 5);
    EXPECT_EQ(o->Zaznaczenie->GetCount(), 1);
    o->Zaznaczenie->Add(-1, gamma);
    return static_cast<int>(mrOk);
  });
  f->SbKategorieClick(f->SbKategorie);
  EXPECT_EQ(f->EdKategoria->GetText(), "wybranych kategorii: 2");
  EXPECT_EQ(k->Kategorie.GetCount(), 2);
  EXPECT_TRUE(k->Kategorie.Contains(beta) && k->Kategorie.Contains(gamma));
  // Cancel changes nothing.
  Modalne<TFmHLVWykazElementow>([](TFmHLVWykazElementow*) { return static_cast<int>(mrCancel); });
  f->SbKategorieClick(f->SbKategorie);
  EXPECT_EQ(f->EdKategoria->GetText(), "wybranych kategorii: 2");
  EXPECT_EQ(k->Kategorie.GetCount(), 2);
  // Every category chosen: shown as all, while the set keeps every id.
  Modalne<TFmHLVWykazElementow>([&](TFmHLVWykazElementow* o) {
    o->Zaznaczenie->Add(-1, alfa);
    return static_cast<int>(mrOk);
  });
  f->SbKategorieClick(f->SbKategorie);
  EXPECT_EQ(f->EdKategoria->GetText(), "<wszystkie>");
  EXPECT_EQ(k->Kategorie.GetCount(), 3);
  EXPECT_EQ(f->WybraneKategorie()->GetLiczbaElementow(), 0);
  // With nothing chosen before, the window opens with everything chosen.
  Modalne<TFmHLVWykazElementow>([&](TFmHLVWykazElementow* o) {
    EXPECT_EQ(o->Zaznaczenie->GetCount(), 3);
    o->Zaznaczenie->Clear();
    o->Zaznaczenie->Add(-1, alfa);
    return static_cast<int>(mrOk);
  });
  f->SbKategorieClick(f->SbKategorie);
  EXPECT_EQ(f->EdKategoria->GetText(), "Alfa");
  // Saved with the record, and read back as chosen.
  Wypelnij(*f);
  ASSERT_TRUE(f->KontrolkiDoKonfiguracji());
  EXPECT_EQ(Klucz("Kategorie_0"), std::to_string(alfa));
  // Destroying the window and building another reads Kategorie_0 back from the table.
  f.reset();
  auto g = Okno();
  EXPECT_EQ(g->EdKategoria->GetText(), "Alfa");
}

// Assortments have their own chooser with a tree and are stored as a ";"-separated id list under
// Asortymenty_0. A group is one id and one name, and the id is -1 while none is chosen.
TEST_F(StronyKonfiguracji, TheAssortmentAndGroupChoosersWriteTheRecordAtOnce) {
  // The windows as the program installs them: assortments are chosen in
  // the list window with the tree.
  HLVZarejestrujBiblioteki();
  swiat.Sql("insert into Asort (Nazwa) values ('Napoje'), ('Owoce'), ('Sery')");
  const int owoce = std::stoi(swiat.Wartosc("select AsId from Asort where Nazwa = 'Owoce'"));
  const int sery = std::stoi(swiat.Wartosc("select AsId from Asort where Nazwa = 'Sery'"));
  swiat.Sql("insert into GrupaTow (Nazwa) values ('Letnie')");
  const int letnie = std::stoi(swiat.Wartosc("select GrId from GrupaTow"));
  // Two ids joined by ";" make the edit show a count of 2.
  Ustaw("Asortymenty_0", std::to_string(owoce) + ";" + std::to_string(sery));
  auto f = Okno();
  SkIntHLVKonfig* k = f->Wymiana()->Konfig();
  EXPECT_EQ(f->EdAsortyment->GetText(), "wybranych asortymentów: 2");
  EXPECT_EQ(f->EdGrupa->GetText(), "<nie wybrano>");

  Modalne<TFmHLVWykazAsortymentowZDrzewkiem>([&](TFmHLVWykazAsortymentowZDrzewkiem* o) {
    EXPECT_EQ(o->Zaznaczenie->GetCount(), 2);
    o->Zaznaczenie->Clear();
    o->Zaznaczenie->Add(-1, sery);
    return static_cast<int>(mrOk);
  });
  f->SbAsortymentClick(f->SbAsortyment);
  EXPECT_EQ(f->EdAsortyment->GetText(), "Sery");
  EXPECT_EQ(k->Asortymenty.GetCount(), 1);
  EXPECT_TRUE(k->Asortymenty.Contains(sery));

  // A group cancelled changes nothing; one chosen is the record's at once.
  Modalne<TFmHLVWykazElementow>([](TFmHLVWykazElementow*) { return static_cast<int>(mrCancel); });
  f->SbGrupaClick(f->SbGrupa);
  EXPECT_EQ(k->FiltrGrupaId, -1);
  Modalne<TFmHLVWykazElementow>([](TFmHLVWykazElementow* o) {
    // SetPozycja(0) moves the list to its first row, which is the only group, Letnie.
    o->Lista->SetPozycja(0);
    return static_cast<int>(mrOk);
  });
  f->SbGrupaClick(f->SbGrupa);
  EXPECT_EQ(f->EdGrupa->GetText(), "Letnie");
  EXPECT_EQ(k->FiltrGrupaId, letnie);
  EXPECT_EQ(k->FiltrGrupaNazwa, "Letnie");
  // With a group chosen, sending by groups passes the checks.
  Wypelnij(*f);
  f->RbGrupy->SetChecked(true);
  ASSERT_TRUE(f->KontrolkiDoKonfiguracji());
  EXPECT_EQ(Klucz("FiltrGrupaId"), std::to_string(letnie));
  EXPECT_EQ(Klucz("FiltrGrupaNazwa"), "Letnie");
  EXPECT_EQ(Klucz("Asortymenty_0"), std::to_string(sery));
  // Choosing groups saves RodzajWysylanychT as 3, the index of RbGrupy in the radio order used by
  // the table test.
  EXPECT_EQ(Klucz("RodzajWysylanychT"), "3");
}

// Needs a running FTP server described by five HLV_TEST_FTP_ variables. Without them the test
// fails rather than skips. Each case types a host, port, password and folder, and FTPTestClick
// shows one box. A failure gives a fixed lead, then the server's or the library's text after
// "Szczegóły: ", and that text also goes to the log.
TEST_F(StronyKonfiguracji, TheFtpTestUsesThePagesValuesAgainstTheServer) {
  const char* host = std::getenv("HLV_TEST_FTP_HOST");
  const char* port = std::getenv("HLV_TEST_FTP_PORT");
  const char* user = std::getenv("HLV_TEST_FTP_USER");
  const char* haslo = std::getenv("HLV_TEST_FTP_PASSWORD");
  const char* korzen = std::getenv("HLV_TEST_FTP_ROOT");
  ASSERT_TRUE(host && port && user && haslo && korzen) << "the FTP server is not running (scripts/services.sh)";
  // The folder is created under the server's root, so the "konfig" case can change into it.
  fs::create_directories(std::string(korzen) + "/konfig");
  auto f = Okno();
  f->EdHostFTP->SetText(host);
  f->CbDomyslnyPortFTP->SetChecked(false);
  f->EdPortFTP->SetText(port);
  f->EdUserFTP->SetText(user);
  f->CbTrybPasywny->SetChecked(true);
  // The box says what failed in the program's words; the server's or the
  // transfer library's own (English) words come after them as details and
  // stand in the log too.
  const std::string zle = "Połączenie nie powiodło się:\n\n";
  struct Przypadek {
    const char* opis;
    std::string host, port, haslo, folder;
    std::string tekst;        // the whole box, or up to the details
    std::string szczegoly;    // the details exactly; "?" any (the library's words)
  };
  // zamkniety lives to the end of the test, and its Port serves the no-server case.
  nettest::ClosedPort zamkniety;
  const std::string wolny = std::to_string(zamkniety.Port);
  const Przypadek przypadki[] = {
      {"right password", host, port, haslo, "konfig", "Połączenie powiodło się", ""},
      {"missing folder", host, port, haslo, "brak",
       zle + "Błąd zmiany katalogu.\nNie znaleziono katalogu brak na serwerze ftp.\n", ""},
      {"wrong password", host, port, "zle", "konfig", zle + "Błąd połączenia z serwerem ftp.\nPołączenie nie udane.",
       "530 Authentication failed."},
      {"no server", "127.0.0.1", wolny, haslo, "konfig",
       zle + "Błąd połączenia z serwerem ftp.\nPołączenie nie udane.", "?"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    f->EdHostFTP->SetText(p.host);
    f->EdPortFTP->SetText(p.port);
    f->EdHasloFTP->SetText(p.haslo);
    f->EdFolderFTP->SetText(p.folder);
    Application->MessageBoxAnswers.push_back(IDOK);
    f->FTPTestClick(f->FTPTest);
    ASSERT_FALSE(Application->MessageBoxes.empty());
    const TMessageBoxRecord& pudlo = Ostatnie();
    // Only the first case succeeds. Its box has a different caption and the information icon.
    const bool udane = p.opis == std::string("right password");
    EXPECT_EQ(pudlo.Caption, udane ? "Test połączenia" : "UWAGA");
    EXPECT_EQ(pudlo.Flags, udane ? UINT(MB_OK | MB_ICONINFORMATION) : UINT(MB_OK | MB_ICONWARNING));
    if (p.szczegoly.empty()) {
      EXPECT_EQ(pudlo.Text, p.tekst);
    } else {
      const std::string przed = p.tekst + "\n\nSzczegóły: ";
      // rfind(prefix, 0) == 0 checks that the text starts with the lead followed by the details
      // marker.
      ASSERT_EQ(pudlo.Text.rfind(przed, 0), 0u) << pudlo.Text;
      const std::string slowa = pudlo.Text.substr(przed.size());
      // "?" accepts any non-empty details, because the library's wording is not fixed here.
      if (p.szczegoly == "?") {
        EXPECT_FALSE(slowa.empty());
      } else {
        EXPECT_EQ(slowa, p.szczegoly);
      }
      EXPECT_NE(Log().find(slowa), std::string::npos) << Log();
    }
    if (!udane) {
      EXPECT_NE(Log().find("|Błędy podczas testu połączenia z serwerem ftp: "), std::string::npos);
    }
  }
  EXPECT_NE(Log().find(std::string("|Test połączenia z serwerem ftp: ") + host + "\r\n"), std::string::npos);
  // The test changes nothing in the record.
  EXPECT_EQ(f->Wymiana()->Konfig()->HostFTP, "");
}

// Ed7ZipExit warns only for a non-empty folder with no 7z file in it. Empty or blank text and a
// trailing delimiter pass without a box.
TEST_F(StronyKonfiguracji, The7ZipFolderIsCheckedOnLeavingAndAfterPicking) {
  const std::string bez7z = logi.Path() + "/bez7z";
  const std::string z7z = logi.Path() + "/z7z";
  fs::create_directories(bez7z);
  fs::create_directories(z7z);
  std::ofstream(z7z + "/7z") << "#!/bin/sh\n";
  auto f = Okno();
  const std::string ostrzezenie =
      "W wybranym katalogu nie ma programu 7z.exe.\nAby można było używać opcji pakowania plików należy wskazać "
      "poprawny katalog.";
  struct {
    std::string katalog;
    bool ostrzega;
  } przypadki[] = {{"", false}, {"  ", false}, {bez7z, true}, {z7z, false}, {z7z + "/", false}};
  for (const auto& p : przypadki) {
    f->Ed7Zip->SetText(p.katalog);
    const size_t pudla = Application->MessageBoxes.size();
    if (p.ostrzega) Application->MessageBoxAnswers.push_back(IDOK);
    f->Ed7ZipExit(f->Ed7Zip);
    ASSERT_EQ(Application->MessageBoxes.size(), pudla + (p.ostrzega ? 1 : 0)) << p.katalog;
    if (p.ostrzega) {
      EXPECT_EQ(Ostatnie().Text, ostrzezenie);
      EXPECT_EQ(Ostatnie().Caption, "UWAGA");
      EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK | MB_ICONWARNING));
    }
  }
  // The picker starts at the edit; its answer goes there and is checked,
  // also when the picker was cancelled.
  f->Ed7Zip->SetText(z7z);
  // The picker opens on the edit's folder. Its OK result is written into the edit and then
  // checked, so bez7z gives the warning.
  Modalne<TFrmDirBox>([&](TFrmDirBox* d) {
    EXPECT_EQ(d->EdtDir->GetText(), z7z);
    d->EdtDir->SetText(bez7z);
    d->BtnOK->Click();
    return d->ModalResult();
  });
  Application->MessageBoxAnswers.push_back(IDOK);
  f->Sb7ZipClick(f->Sb7Zip);
  EXPECT_EQ(f->Ed7Zip->GetText(), bez7z);
  EXPECT_EQ(Ostatnie().Text, ostrzezenie);
  // After a cancel the edit keeps bez7z, but the check still runs and shows one more warning.
  Modalne<TFrmDirBox>([](TFrmDirBox* d) {
    d->BtnCancel->Click();
    return d->ModalResult();
  });
  const size_t pudla = Application->MessageBoxes.size();
  Application->MessageBoxAnswers.push_back(IDOK);
  f->Sb7ZipClick(f->Sb7Zip);
  EXPECT_EQ(f->Ed7Zip->GetText(), bez7z);
  EXPECT_EQ(Application->MessageBoxes.size(), pudla + 1);
}

// The state picker starts at the archive folder and the extra-folder picker at the exchange
// folder. Each new path, created on Yes, ends up in the picker's own edit.
TEST_F(StronyKonfiguracji, ThePickersStartWhereTheTableSaysAndErrorsOfThreeAreLogged) {
  const std::string wymiana = logi.Path() + "/wymiana", archiwum = logi.Path() + "/archiwum";
  fs::create_directories(wymiana);
  fs::create_directories(archiwum);
  auto f = Okno();
  struct {
    void (TFrmMain::*klik)(TObject*);
    std::string start;
    TEdit* cel;
  } przypadki[] = {{&TFrmMain::SBKatalogImportuClick, wymiana, f->EdImportDir},
                   {&TFrmMain::SBKatalogArchiwalnyClick, archiwum, f->EdArchiwumDir},
                   {&TFrmMain::SBStanyClick, archiwum, f->EdStany},
                   {&TFrmMain::SbDodKatClick, wymiana, f->EdDodKat}};
  for (auto& p : przypadki) {
    f->EdImportDir->SetText(wymiana);
    f->EdArchiwumDir->SetText(archiwum);
    // Each picker gets its own new path under "nowy", named after its target edit, so every
    // creation starts from nothing.
    const std::string nowy = logi.Path() + "/nowy/" + p.cel->Name();
    Modalne<TFrmDirBox>([&](TFrmDirBox* d) {
      EXPECT_EQ(d->EdtDir->GetText(), p.start);
      EXPECT_EQ(d->DirListBox->Directory(), p.start);
      d->EdtDir->SetText(nowy);
      // The Yes answer is queued inside the modal handler, just before the picker's OK asks
      // whether to create the path.
      Application->MessageBoxAnswers.push_back(IDYES);
      d->BtnOK->Click();
      return d->ModalResult();
    });
    ((*f).*p.klik)(nullptr);
    EXPECT_EQ(p.cel->GetText(), nowy);
    EXPECT_TRUE(fs::is_directory(nowy));
  }
  // An error in the exchange folder's picker is logged, not raised.
  Modalne<TFrmDirBox>([](TFrmDirBox* d) -> int {
    // A list set to a missing folder makes the picker's handler fail. The import picker logs the
    // error, and the archive picker lets the exception out.
    d->DirListBox->SetDirectory("/nie/ma/takiego");
    return mrOk;
  });
  EXPECT_NO_THROW(f->SBKatalogImportuClick(f->SBKatalogImportu));
  EXPECT_NE(Log().find("|UWAGA: Nie udało się ustawić katalogu wymiany danych, Exception: Nie można otworzyć folderu "
                       "/nie/ma/takiego\r\n"),
            std::string::npos)
      << Log();
  Modalne<TFrmDirBox>([](TFrmDirBox* d) -> int {
    d->DirListBox->SetDirectory("/nie/ma/takiego");
    return mrOk;
  });
  EXPECT_THROW(f->SBKatalogArchiwalnyClick(f->SBKatalogArchiwalny), Exception);
}

// A wrong limit is refused as the focus leaves it and the edit takes back
// the last value it accepted (stored or typed), never an empty "no limit":
// saved then, the stored limit stays.
TEST_F(StronyKonfiguracji, LimitEditsRefuseAWrongValueAndTakeBackTheLastAcceptedOne) {
  // All four limits start at 25.
  for (const char* klucz : {"LimitEksp", "LimitPotw", "LimitImp", "LimitImpErr"}) Ustaw(klucz, "25");
  auto f = Okno();
  Pokaz(*f);
  Wypelnij(*f);
  // In turn: what is typed, what the edit holds after the focus left it.
  const std::pair<const char*, const char*> kolejno[] = {
      {"1O0", "25"}, {"abc", "25"}, {"-5", "25"},   {"1000000000", "25"}, {"7", "7"},
      {"99999999999", "7"}, {"0", "0"}, {"-1", "0"}, {"", ""},            {"x", ""},
      {"999999999", "999999999"}, {"1 0", "999999999"}};
  // Each pair is typed and then OnExit is fired. A refused text is replaced by the last accepted
  // value: at first the stored 25, later 7 or 0. An accepted empty edit is itself the value to
  // return to, so after it "x" leaves "". Accepted numbers run from 0 to 999999999.
  for (TEdit* e : {f->EdLimitEksp, f->EdLimitPotw, f->EdLimitImp, f->EdLimitImpErr}) {
    EXPECT_EQ(e->GetText(), "25") << e->Name();
    for (const auto& [wpisane, zostaje] : kolejno) {
      e->SetText(wpisane);
      // A case is a refusal exactly when the text left after exit differs from what was typed.
      const bool odmowa = std::string(wpisane) != zostaje;
      const size_t pudla = Application->MessageBoxes.size();
      if (odmowa) Application->MessageBoxAnswers.push_back(IDOK);
      e->OnExit(e);
      EXPECT_EQ(e->GetText(), zostaje) << e->Name() << " " << wpisane;
      ASSERT_EQ(Application->MessageBoxes.size(), pudla + (odmowa ? 1 : 0)) << e->Name() << " " << wpisane;
      if (odmowa) {
        EXPECT_NE(Ostatnie().Text.find(std::string("\"") + wpisane + "\". Podaj liczbę od 0 do 999999999 albo "
                                       "zostaw pole puste."),
                  std::string::npos)
            << Ostatnie().Text;
      }
    }
  }
  // The user's case: the stored limit, a typo refused, and a save.
  f->EdLimitEksp->SetText("25");
  // Accepting 25 again makes it the value that the next refusal returns to.
  f->EdLimitEksp->OnExit(f->EdLimitEksp);
  f->StatusButtonBar->DoButtonClick(Przycisk(*f, "ZapiszKonfig"));
  ASSERT_EQ(Klucz("LimitEksp"), "25");
  f->EdLimitEksp->SetText("1O0");
  Application->MessageBoxAnswers.push_back(IDOK);
  f->EdLimitEksp->OnExit(f->EdLimitEksp);
  // The refused typo left 25 in the edit, so the save keeps 25 in both the table and the record.
  f->StatusButtonBar->DoButtonClick(Przycisk(*f, "ZapiszKonfig"));
  EXPECT_EQ(Klucz("LimitEksp"), "25");
  EXPECT_EQ(f->Wymiana()->Konfig()->LimitEksp, 25);
}

// A value the exchange would fail on later is refused where it is typed:
// leaving the control says why (a spin box's text then comes within its
// limits, a limit edit takes back its last accepted value), and saving with it still there refuses the
// whole page with the same line.
TEST_F(StronyKonfiguracji, ValuesThatWouldFailLaterAreRefusedWhereTyped) {
  // A folder with a blank in its name that is never created.
  const std::string brak = logi.Path() + "/nie ma";
  struct Przypadek {
    const char* opis;
    const char* kontrolka;
    std::function<void(TFrmMain&)> ustaw;
    std::string wpisane;
    std::string komunikat;  // empty: taken
    std::string zostaje;    // the text after the focus left
  };
  const auto kopie = [](TFrmMain& f) { f.CbKopiaDoArchiwum->SetChecked(true); };
  const auto port = [](TFrmMain& f) { f.CbDomyslnyPortFTP->SetChecked(false); };
  const auto dodatkowe = [](TFrmMain& f) { f.CbWysylajDodKat->SetChecked(true); };
  const auto nic = [](TFrmMain&) {};
  // Missing folders are refused only where they are used: the archive only with copies, the extra
  // folder only while it is sent. Spin boxes are pulled into range on exit, so 1001 steps becomes
  // 1000 and 0 minutes becomes 1. A refused limit returns to its last accepted value, which is
  // empty here.
  const Przypadek przypadki[] = {
      {"missing exchange folder", "EdImportDir", nic, brak,
       "Nie istnieje katalog importu: " + brak, brak},
      {"missing archive with copies", "EdArchiwumDir", kopie, brak,
       "Nie istnieje katalog archiwum: " + brak, brak},
      {"missing archive without copies", "EdArchiwumDir", nic, brak, "", brak},
      {"missing state folder", "EdStany", nic, brak, "Nie istnieje katalog stanów: " + brak, brak},
      {"missing extra folder while sending it", "EdDodKat", dodatkowe, brak,
       "Nie istnieje katalog dodatkowych plików: " + brak, brak},
      {"missing extra folder not sent", "EdDodKat", nic, brak, "", brak},
      {"port above the range", "EdPortFTP", port, "99999",
       "Niepoprawny numer portu FTP: \"99999\". Podaj liczbę od 1 do 65535.", "99999"},
      {"port zero", "EdPortFTP", port, "0",
       "Niepoprawny numer portu FTP: \"0\". Podaj liczbę od 1 do 65535.", "0"},
      {"port with a letter", "EdPortFTP", port, "2l21",
       "Niepoprawny numer portu FTP: \"2l21\". Podaj liczbę od 1 do 65535.", "2l21"},
      {"highest port", "EdPortFTP", port, "65535", "", "65535"},
      {"export every 0 minutes", "CoIleEksport", nic, "0",
       "Niepoprawny odstęp eksportu: \"0\". Podaj liczbę minut od 1 do 150000.", "1"},
      {"export every -5 minutes", "CoIleEksport", nic, "-5",
       "Niepoprawny odstęp eksportu: \"-5\". Podaj liczbę minut od 1 do 150000.", "1"},
      {"export every minute", "CoIleEksport", nic, "1", "", "1"},
      {"import every minute", "CoIleImport", nic, "1",
       "Niepoprawny odstęp importu: \"1\". Podaj liczbę minut od 2 do 150000.", "2"},
      {"too many steps", "CoIleSprawdzWykazy", nic, "1001",
       "Niepoprawna liczba kroków sprawdzania zmian wykazów: \"1001\". Podaj liczbę od 1 do 1000.", "1000"},
      {"no start delay", "IleCzekac", nic, "0",
       "Niepoprawne opóźnienie startu: \"0\". Podaj liczbę sekund od 5 do 6000.", "5"},
      {"letter in a limit", "EdLimitEksp", nic, "1O",
       "Niepoprawny limit plików archiwum eksportowych: \"1O\". Podaj liczbę od 0 do 999999999 albo zostaw pole "
       "puste.",
       ""},
      {"negative import limit", "EdLimitImpErr", nic, "-3",
       "Niepoprawny limit plików błędnych importów archiwum: \"-3\". Podaj liczbę od 0 do 999999999 albo zostaw "
       "pole puste.",
       ""},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    auto f = Okno();
    Pokaz(*f);
    Wypelnij(*f);
    p.ustaw(*f);
    // Controls are looked up by name, so one table can name edits and spin boxes alike.
    auto* k = dynamic_cast<TWinControl*>(f->FindComponent(p.kontrolka));
    ASSERT_NE(k, nullptr);
    const std::string przed = CalyKonfig();
    // Typed over what the control showed, as a user types.
    const auto wpisz = [&] {
      // The page holding the control is made active before the control takes focus. Ctrl+A
      // followed by the text then replaces what the control showed.
      for (TTabSheet* strona : {f->TabKonfig, f->TabEksport, f->TabImport})
        if (strona->ContainsControl(k)) f->PageControl->SetActivePage(strona);
      k->SetFocus();
      SendKey(k, 'A', TShiftState() << ssCtrl);
      SendText(k, p.wpisane);
      ASSERT_EQ(k->GetText(), p.wpisane);
    };
    wpisz();
    const size_t pudla = Application->MessageBoxes.size();
    if (!p.komunikat.empty()) Application->MessageBoxAnswers.push_back(IDOK);
    // Moving the focus to the page control is what runs the control's exit check.
    f->PageControl->SetFocus();
    ASSERT_EQ(Application->MessageBoxes.size(), pudla + (p.komunikat.empty() ? 0 : 1));
    if (!p.komunikat.empty()) {
      EXPECT_EQ(Ostatnie().Text, p.komunikat);
      EXPECT_EQ(Ostatnie().Caption, "UWAGA");
      EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK | MB_ICONWARNING));
    }
    EXPECT_EQ(k->GetText(), p.zostaje);
    // Typed again and saved without leaving the control.
    wpisz();
    if (!p.komunikat.empty()) Application->MessageBoxAnswers.push_back(IDOK);
    // The save sees the same text without the focus leaving the control. It refuses with the same
    // line plus "\n" under the "Brak danych" caption and leaves the table unchanged.
    Przycisk(*f, "ZapiszKonfig")->DoClick();
    if (p.komunikat.empty()) {
      // An accepted value makes the saved pages differ from what was stored.
      EXPECT_NE(CalyKonfig(), przed);
    } else {
      EXPECT_EQ(Ostatnie().Text, p.komunikat + "\n");
      EXPECT_EQ(Ostatnie().Caption, "Brak danych");
      EXPECT_EQ(CalyKonfig(), przed);
    }
  }
}

// The connection test does not start with a port no server can have.
TEST_F(StronyKonfiguracji, TheFtpTestRefusesAPortOutOfRange) {
  // A port outside 1 to 65535 is refused with one box before any connection is tried, and nothing
  // about the test reaches the log.
  auto f = Okno();
  f->EdHostFTP->SetText("127.0.0.1");
  f->CbDomyslnyPortFTP->SetChecked(false);
  f->EdPortFTP->SetText("99999");
  Application->MessageBoxAnswers.push_back(IDOK);
  f->FTPTestClick(f->FTPTest);
  ASSERT_EQ(Application->MessageBoxes.size(), 1u);
  EXPECT_EQ(Ostatnie().Text, "Niepoprawny numer portu FTP: \"99999\". Podaj liczbę od 1 do 65535.");
  EXPECT_EQ(Log().find("Test połączenia z serwerem ftp"), std::string::npos) << Log();
}

// Esc and "Tak" to the closing question: pages changed since they were
// filled or saved are the user's to save, drop or go back to.
TEST_F(StronyKonfiguracji, ClosingWithUnsavedChangesAsksWhetherToSaveThem) {
  // Both required folders are stored, so a save from the pages can pass the checks.
  Ustaw("HostFTP", "ftp.sklep");
  Ustaw("KatImportu", logi.Path());
  Ustaw("KatStanow", logi.Path());
  const std::string pytanie = "Konfiguracja została zmieniona.\nCzy zapisać zmiany?";
  struct Przypadek {
    const char* opis;
    std::function<void(TFrmMain&)> zmien;
    std::vector<int> odpowiedzi;  // to the closing question, then to the saving one, then to a refusal
    bool zamknieto;
    std::string host;  // in the database afterwards
  };
  // Closing first asks whether to close. Only when the pages differ from what was loaded or last
  // saved does it then ask whether to save. A chooser's change to the record counts as a change.
  // Editing back to the saved value does not.
  const Przypadek przypadki[] = {
      {"nothing changed", [](TFrmMain&) {}, {IDYES}, true, "ftp.sklep"},
      {"saved", [](TFrmMain& f) { f.EdHostFTP->SetText("inny"); }, {IDYES, IDYES}, true, "inny"},
      {"dropped", [](TFrmMain& f) { f.EdHostFTP->SetText("inny"); }, {IDYES, IDNO}, true, "ftp.sklep"},
      {"back to the pages", [](TFrmMain& f) { f.EdHostFTP->SetText("inny"); }, {IDYES, IDCANCEL}, false,
       "ftp.sklep"},
      {"a chooser's choice", [](TFrmMain& f) { f.Wymiana()->Konfig()->FiltrGrupaId = 7; }, {IDYES, IDNO}, true,
       "ftp.sklep"},
      {"saving refused", [](TFrmMain& f) { f.EdHostFTP->SetText("inny"); f.EdStany->SetText(""); },
       {IDYES, IDYES, IDOK}, false, "ftp.sklep"},
      {"saved, then changed back", [](TFrmMain& f) {
         f.EdHostFTP->SetText("inny");
         ASSERT_TRUE(f.KontrolkiDoKonfiguracji());
         f.EdHostFTP->SetText("jeszcze inny");
         f.EdHostFTP->SetText("inny");
       },
       {IDYES}, true, "inny"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case starts from the same stored host, because an earlier case may have saved "inny".
    swiat.Sql("update Konfig set ParWartosc = 'ftp.sklep' where ParNazwa = 'HostFTP'");
    auto f = Okno();
    Pokaz(*f);
    p.zmien(*f);
    const size_t pudla = Application->MessageBoxes.size();
    for (int o : p.odpowiedzi) Application->MessageBoxAnswers.push_back(o);
    f->EdHostFTP->SetFocus();
    // Esc in the edit starts the close.
    SendKey(f->EdHostFTP, VK_ESCAPE);
    ASSERT_EQ(Application->MessageBoxes.size(), pudla + p.odpowiedzi.size());
    EXPECT_EQ(Application->MessageBoxes[pudla].Text, "Czy rzeczywiście zamknąć program?");
    if (p.odpowiedzi.size() > 1) {
      EXPECT_EQ(Application->MessageBoxes[pudla + 1].Text, pytanie);
      EXPECT_EQ(Application->MessageBoxes[pudla + 1].Flags, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
    }
    // Cancel at the save question and a refused save both keep the window open. The other answers
    // close it.
    EXPECT_EQ(!f->Visible(), p.zamknieto);
    EXPECT_EQ(Klucz("HostFTP"), p.host);
  }
  // The tray's "Zakończ" over the pages asks the same.
  auto f = Okno();
  Pokaz(*f);
  f->EdHostFTP->SetText("zmieniony");
  Application->MessageBoxAnswers.push_back(IDYES);
  Application->MessageBoxAnswers.push_back(IDCANCEL);
  // Yes to closing, then Cancel to saving, keeps the window shown.
  f->ZakonczClick(f->Zakoncz);
  EXPECT_EQ(Ostatnie().Text, pytanie);
  EXPECT_TRUE(f->Visible());
}

// The question has No as its default button. No keeps the file. Yes removes it and logs its full
// path.
TEST_F(StronyKonfiguracji, RemovingTheStateFileAsksFirst) {
  Ustaw("KatStanow", logi.Path());
  auto f = Okno();
  const std::string plik = logi.Path() + "/Stan.xml";
  std::ofstream(plik) << "<stan/>";
  Application->MessageBoxAnswers.push_back(IDNO);
  f->BEksportWszystkiegoClick(f->BEksportWszystkiego);
  EXPECT_EQ(Ostatnie().Text,
            "Ta operacja spowoduje, że program usunie plik stan.xml\ni wykona ponowną wysyłke wszystkich wykazów z "
            "bazy Halvora7.\n\nCzy jesteś pewnien?");
  EXPECT_EQ(Ostatnie().Caption, "Uwaga!");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
  EXPECT_TRUE(fs::exists(plik));
  Application->MessageBoxAnswers.push_back(IDYES);
  f->BEksportWszystkiegoClick(f->BEksportWszystkiego);
  EXPECT_FALSE(fs::exists(plik));
  EXPECT_NE(Log().find("|Usunięto plik stan - w celu wykonania ponownej wysyłki wykazów. (" + plik + ")\r\n"),
            std::string::npos);
}

// By default autostart is off with a delay of 30. A save writes both the box and the delay, which
// CzyAutostart then reads from the record. A new window shows them again, and unchecking and
// saving turns CzyAutostart false.
TEST_F(StronyKonfiguracji, AutostartFollowsTheBoxWhenSaved) {
  auto f = Okno();
  EXPECT_FALSE(f->CbAutoStart->Checked());
  EXPECT_EQ(f->IleCzekac->Value(), 30);
  Wypelnij(*f);
  f->CbAutoStart->SetChecked(true);
  f->IleCzekac->SetValue(45);
  ASSERT_TRUE(f->KontrolkiDoKonfiguracji());
  int czekaj = 0;
  ASSERT_TRUE(CzyAutostart(*f->Wymiana()->Konfig(), czekaj));
  EXPECT_EQ(czekaj, 45);
  // Read back at the next start, with its delay.
  f.reset();
  auto g = Okno();
  EXPECT_TRUE(g->CbAutoStart->Checked());
  EXPECT_EQ(g->IleCzekac->Value(), 45);
  Wypelnij(*g);
  g->CbAutoStart->SetChecked(false);
  ASSERT_TRUE(g->KontrolkiDoKonfiguracji());
  EXPECT_FALSE(CzyAutostart(*g->Wymiana()->Konfig(), czekaj));
}

TEST_F(StronyKonfiguracji, TheInformationBoxOfZippedImports) {
  auto f = Okno();
  Application->MessageBoxAnswers.push_back(IDOK);
  f->SBInfoZipImportClick(f->SBInfoZipImport);
  // The box explains the zipped-import option and carries the information icon.
  EXPECT_EQ(Ostatnie().Text, "Gdy wybrana ta opcja to z serwera ftp ściągane są tylko pliki z rozszerzeniem *.zip");
  EXPECT_EQ(Ostatnie().Caption, "Informacja");
  EXPECT_EQ(Ostatnie().Flags, UINT(MB_OK | MB_ICONINFORMATION));
}

TEST_F(StronyKonfiguracji, PicturesOfThePages) {
  Ustaw("KatImportu", "/home/sklep/wymiana");
  Ustaw("HostFTP", "ftp.sklep.pl");
  Ustaw("RodzajWysylanychT", "1");
  auto f = Okno();
  Pokaz(*f);
  // Each page is made active before its picture is taken, one file per page.
  for (auto [strona, plik] : {std::pair{f->TabKonfig, "Hlv2www_strona_konfiguracja.png"},
                              std::pair{f->TabEksport, "Hlv2www_strona_eksport.png"},
                              std::pair{f->TabImport, "Hlv2www_strona_import.png"}}) {
    f->PageControl->SetActivePage(strona);
    EXPECT_TRUE(GrabToPng(f.get(), plik)) << plik;
  }
}

}  // namespace
