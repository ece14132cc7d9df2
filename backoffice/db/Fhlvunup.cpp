#include "backoffice/db/Fhlvunup.h"

#include <memory>
#include <vector>

#include "backoffice/db/Fhlvnoup.h"
#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvupgr.h"
#include "platform/rtl/Process.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TextRoom.h"

const char* const StronaProducenta = "www.dravik.pl";

TFmHLVNieznanyUpgrade::TFmHLVNieznanyUpgrade(TComponent* AOwner, int ANumer, const std::string& ANazwa,
                                             const std::string& APolaczenie)
    : TFmHLVDBDlgBase(AOwner), numer(ANumer), nazwa(ANazwa), polaczenie(APolaczenie) {
  SetName("FmHLVNieznanyUpgrade");
  SetCaption("Wykryto upgrade nieznany tej wersji");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(432);
  SetClientHeight(275);
  const THLVNaglowekUpgrade N = UtworzNaglowekUpgrade(this);
  ImgUwaga = N.ImgUwaga;
  LblBaza = N.LblBaza;
  PanBaza = N.PanBaza;
  LblUwaga1 = UtworzLinieUpgrade(this, "LblUwaga1", 0, true,
                                 "W bazie danych jest wpis o przeprowadzeniu operacji upgrade:");
  LblUwaga2 = UtworzLinieUpgrade(this, "LblUwaga2", 1, true);
  LblUwaga3 = UtworzLinieUpgrade(this, "LblUwaga3", 2, true, "przez którąś z nowszych wersji programu.");
  LblUwaga4 = UtworzLinieUpgrade(this, "LblUwaga4", 3, true,
                                 "Używana teraz wersja nie potrafi pracować z taką bazą danych !");
  LblJakUpgradowac0 = UtworzLinieUpgrade(this, "LblJakUpgradowac0", 4, false,
                                         "Dla tej bazy zaleca się używanie najnowszej wersji programu !");
  LblJakUpgradowac0->Font()->SetStyle(fsBold);
  LblJakUpgradowac1 = UtworzLinieUpgrade(this, "LblJakUpgradowac1", 5, false,
                                         "Można też wycofać zmiany przy pomocy programu narzędziowego:");
  LblJakUpgradowac2 = UtworzLinieUpgrade(this, "LblJakUpgradowac2", 6, false);
  LblJakUpgradowac3 = UtworzLinieUpgrade(this, "LblJakUpgradowac3", 7, false,
                                         "Jest on dostępny począwszy od tej wersji programu, która pierwsza wy-");
  LblJakUpgradowac4 = UtworzLinieUpgrade(this, "LblJakUpgradowac4", 8, false,
                                         "magała upgrade'u. Można go ściągnąć z");
  LblJakUpgradowac4->SetWidth(230);
  WidenToCaption(LblJakUpgradowac4);
  LblWWW = UtworzLinieUpgrade(this, "LblWWW", 8, false, StronaProducenta);
  LblWWW->SetLeft(280);
  LblWWW->SetWidth(ClientWidth() - 288);
  LblWWW->SetAlignment(taCenter);
  LblWWW->Font()->SetStyle(fsBold | fsUnderline);
  LblWWW->SetCursor(crHandPoint);
  LblWWW->OnClick = [this](TObject* S) { LblWWWClick(S); };
  LblJakUpgradowac5 = UtworzLinieUpgrade(this, "LblJakUpgradowac5", 9, false,
                                         "Jeśli program znajduje się już w katalogu z programami Halvora 7, to");
  LblJakUpgradowac6 = UtworzLinieUpgrade(this, "LblJakUpgradowac6", 10, false, "można go uruchomić teraz.");
  LblJakUpgradowac7 = UtworzLinieUpgrade(this, "LblJakUpgradowac7", 11, false,
                                         "Downgrade jest dostępny tylko dla użytkowników uprawnionych do prze-");
  LblJakUpgradowac8 = UtworzLinieUpgrade(this, "LblJakUpgradowac8", 12, false, "prowadzania operacji serwisowych.");
  DodajPrzycisk(StatBar, "Wyjscie", "Wyjście", ShortCut(VK_ESCAPE, TShiftState()));
  DodajPrzycisk(StatBar, "WWW", "Eksploruj stronę Dravik", ShortCut(VK_F3, TShiftState()));
  DodajPrzycisk(StatBar, "Downgrade", "Wykonaj downgrade", ShortCut(VK_F5, TShiftState()));
}

void TFmHLVNieznanyUpgrade::UstawTeksty() {
  PanBaza->SetCaption(polaczenie);
  LblUwaga2->SetCaption(OpisUpgrade(numer, nazwa));
  LblJakUpgradowac2->SetCaption(THLVBazaDanych::NazwaProgramuUpgrade(numer));
  DopasujOknoDoEtykiet(this);
  PanBaza->SetWidth(ClientWidth() - 128);
}

bool TFmHLVNieznanyUpgrade::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("Wyjscie")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  if (Przycisk->HasName("WWW")) {
    if (!Dozwolony) return false;
    // The desktop's handler opens the page; the window stays.
    const std::string Adres = "http://" + LblWWW->Caption();
    TChildProcess P;
    if (!P.Start(std::vector<std::string>{"xdg-open", Adres}, std::string()))
      throw Exception("Nie można otworzyć strony " + Adres);
    return true;
  }
  if (Przycisk->HasName("Downgrade")) {
    if (!Dozwolony) return false;
    THLVBazaDanych::UruchomUpgradeLubDowngrade(numer, true, polaczenie, std::string());
    SetModalResult(mrOk);
    return true;
  }
  return TFmHLVDBDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

void TFmHLVNieznanyUpgrade::LblWWWClick(TObject*) {
  if (TMStatusButton* B = StatBar->FindButton("WWW")) B->DoClick();
}

bool PokazNieznanyUpgrade(int Numer, const std::string& Nazwa, const std::string& Polaczenie) {
  bool Wynik = false;
  RunInMainThread([&] {
    std::unique_ptr<TFmHLVNieznanyUpgrade> Okno(new TFmHLVNieznanyUpgrade(nullptr, Numer, Nazwa, Polaczenie));
    Okno->WczytajUstawienia("Okna\\NieznanyUpgrade", nullptr);
    Okno->UstawTeksty();
    Okno->DaneDoKontrolek();
    Wynik = Okno->ShowModal() == mrOk;
    Okno->ZapiszUstawienia("Okna\\NieznanyUpgrade", nullptr);
  });
  return Wynik;
}
