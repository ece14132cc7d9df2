#pragma once
// The pair of schedule entries one entry form edits: the sale entry and the
// purchase entry of one change or promotion, with one common product order,
// the period rows, the read-only states, and the checks and saving of the
// pair. The window shows it; questions go through the application's message
// boxes.
#include <functional>
#include <memory>
#include <string>

#include "backoffice/documents/Dhlvharw.h"
#include "backoffice/documents/Dhlvpwpr.h"
#include "library/core/Qellist.h"

// Where the window puts the focus after a save was stopped.
enum THLVFokusWpisu { fwBrak, fwNazwa, fwDoDaty, fwSiatka, fwSklepy };

class THLVParaWpisowHarm {
 public:
  explicit THLVParaWpisowHarm(TDmHLVHarmWpis* wpis);
  ~THLVParaWpisowHarm();
  THLVParaWpisowHarm(const THLVParaWpisowHarm&) = delete;
  THLVParaWpisowHarm& operator=(const THLVParaWpisowHarm&) = delete;

  TDmHLVHarmWpis* GetWpis() { return Wpis; }
  TDmHLVHarmWpis* GetDrugiWpis();
  TDmHLVHarmWpis* GetWpisZakupu();
  TDmHLVHarmWpis* GetWpisSprzedazy();
  void UzgodnijTypyWpisow(bool zachowajRole);
  void OdbudujKolejnoscTowarow();
  void PrzenumerujTowary();
  // Item 0 a one-off change, 1 a promotion; roles stay.
  void UstawCharakter(bool promocja);
  bool CzyPromocja();
  // The purchase entry takes the text; the sale entry its stored name.
  void UstawNazwe(const std::string& nazwa);

  bool CzyPrawoEdycji();
  bool CzyMoznaEdytowacOkres();
  bool CzyMoznaEdytowacOkresSp();
  bool CzyMoznaEdytowac() { return CzyMoznaEdytowacOkres() || CzyMoznaEdytowacOkresSp(); }
  bool CzyMoznaEdytowacNaglowek();

  std::string Tytul();
  std::string TekstStatusu();
  int KolorStatusu();  // RGB
  // Ticks the sides that carry prices, or the opened entry's side.
  void UstawRodzajeCen();
  void UlozRodzajeCen();

  TDateTime PobierzCzasOkresu(bool poczatek, bool sprzedaz, bool& doZakupu, bool& doSprzedazy);
  // A new day (data), hour (godziny) or minute text for a bound of a row.
  void UstawCzasOkresu(bool poczatek, bool sprzedaz, TDateTime dzien, const std::string& tekst, bool minuty,
                       bool godziny, bool data);
  void PrzestawCzasOkresu(bool poczatek, bool sprzedaz, bool wDol, bool godziny);
  void UstawTakiSamOkresSp(bool takiSam);
  bool PrzesunPoczatekNaTeraz(bool sprzedaz);

  // Stops the save with Abort() after a message, with Fokus set.
  void PrzedZapisem();
  void SprawdzPowtorzonePromocje(bool zakupu, bool sprzedaz);
  // Inside the caller's transaction.
  void ZapiszElement();

  bool Zakupu = false;
  bool Sprzedazy = false;
  bool TakiSamOkresSp = false;
  bool PrawoEdycji = true;  // right 65, set by the window
  std::string TekstSklepow;  // as the shops field shows it, empty when hidden
  THLVKolejnoscTowarow Kolejnosc;
  TQelSetOfIntegers Zaznaczone{100};
  THLVFokusWpisu Fokus = fwBrak;

 private:
  TDmHLVHarmWpis* Wpis;  // the opened entry, not owned
  std::unique_ptr<TDmHLVHarmWpis> Drugi;
  bool OtwartySprzedazy = true;
  void UzupelnijZWzorca();
  void SprawdzOkresPromocji();
  bool Pytanie(const std::string& tekst, const std::string& tytul, bool domyslnieNie);
  bool UzupelnijTowary();
  [[noreturn]] void Przerwij(THLVFokusWpisu fokus);
};

// " wybrany: ", " wybrane: " or " wybranych: " after a count of shops.
std::string SlowoWybranychSklepow(int ile);
// The shops field's text: the count and the shops' descriptions, cut after
// 512 characters; a shop without a description shows as "???".
std::string TekstWybranychSklepow(TQelSetOfIntegers& sklepy, const std::function<std::string(int)>& opis);
