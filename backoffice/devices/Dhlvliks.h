#pragma once
// The list of the shop's devices in its fourteen uses: browsing and picking,
// setting up a till-server operation (optionally as a schedule entry) and
// picking a receipt. The mode decides the kinds shown, the capability filter
// after opening and what OK does.
#include <bitset>
#include <string>

#include "backoffice/framework/Dhlvlist.h"
#include "platform/rtl/DateTime.h"

class TDmHLVDokument;
class TDmHLVKasa;
class THLVBibliotekaSterownika;
class TDmHLVHarmonogramKolv;
class TMCfgGrid;
class TMConfig;
class TQelSetOfCoords;
class TQelSetOfIntegers;

// A set of device kinds 1..6.
class THLVRodzajeUrzadzen {
 public:
  void Wyczysc() { FRodzaje.reset(); }
  void Dodaj(int rodzaj) {
    if (rodzaj >= 1 && rodzaj <= 6) FRodzaje.set(static_cast<size_t>(rodzaj));
  }
  void Usun(int rodzaj) {
    if (rodzaj >= 1 && rodzaj <= 6) FRodzaje.reset(static_cast<size_t>(rodzaj));
  }
  bool Zawiera(int rodzaj) const { return rodzaj >= 1 && rodzaj <= 6 && FRodzaje.test(static_cast<size_t>(rodzaj)); }
  bool operator==(const THLVRodzajeUrzadzen& inne) const { return FRodzaje == inne.FRodzaje; }

 private:
  std::bitset<7> FRodzaje;
};

class TDmHLVListaKas : public TDmHLVListaElementow {
  HLV_CLASS(TDmHLVListaKas, TDmHLVListaElementow)
 public:
  TDmHLVListaKas(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, char tryb,
                 TDmHLVHarmonogramKolv* harmonogram, TDmHLVDokument* dokument, TQelSetOfIntegers* wybraneParagony);
  ~TDmHLVListaKas() override;

  TMConfig* CfgKontekst = nullptr;  // owned

  char Tryb = 0;
  THLVRodzajeUrzadzen FiltrRodzajow;
  unsigned char FiltrAktywnych = 0;
  bool FiltrAktywnychDostepny = true;
  bool TylkoTegoStanowiska = false;
  TDmHLVDokument* Dokument = nullptr;             // not owned
  TQelSetOfIntegers* WybraneParagony = nullptr;  // not owned
  TDmHLVHarmonogramKolv* Harmonogram = nullptr;   // not owned
  int DzienTygodnia = 0, Godzina = 0, Minuta = 0;
  unsigned char StanWpisu = 0;
  int PoprzedniDzienTygodnia = -1, PoprzedniaGodzina = 0, PoprzedniaMinuta = 0;
  TDateTime DataWybranegoParagonu = 0;

  void SetDzienTygodnia(int v);
  void SetGodzina(int v);
  void SetMinuta(int v);
  void UstawTryb(char tryb, TDmHLVHarmonogramKolv* h);
  THLVRodzajeUrzadzen DozwoloneRodzaje();
  int GetRodzaj();
  bool CzyZmienionoTermin(int& dzien, int& godzina, int& minuta);

  bool ZatwierdzWybor(TFmHLVWykazElementow* okno, TQelSetOfCoords* wybor) override;
  bool CzyPoleSortowania(std::string& pole) override;
  TFmHLVWykazElementow* UtworzOknoWykazu(int tryb) override;
  void ZbudujSQL() override;
  void NazwaTypu(std::string& nazwa) override { nazwa = "Kasa"; }
  void NazwaPolaKlucza(std::string& nazwa) override { nazwa = "KasaId"; }
  void OpisWiersza(std::string& opis) override;
  void KopiujZElementu(TDmHLVElement* element) override;
  std::unique_ptr<TDmHLVElement> UtworzElement(TDmHLVElement* wzor) override;
  bool UsunElement(int id) override;
  bool PrzywrocElement(int id) override;

  void ZapiszKontekstJakoDomyslny(TQelSetOfIntegers* urzadzenia);
  // The day's fiscal receipts of a printer by its system number, and by
  // receipt number.
  void ZnajdzParagonyPoNumerzeSystemowym(int nrSystemowy, TQelSetOfIntegers* wynik, TDateTime dzien, int nrKasy);
  void ZnajdzParagonyPoNumerze(int numer, TQelSetOfIntegers* wynik, TDateTime dzien);
  // The summary that OK asks to confirm in modes 7, 9, 12 and 13 with the
  // marked devices; false with no summary for the other modes.
  bool Podsumowanie(int ileUrzadzen, std::string& tekst, std::string& tytul);
  // Writes the edited schedule entry for the marked devices: a new one, the
  // same one changed, or a move to another time (one transaction).
  void ZapiszWpisHarmonogramu(TQelSetOfIntegers* urzadzenia);

 protected:
  void PoOtwarciu(bool pelne) override;
  bool PolaZOpisuSQL() const override { return false; }

 private:
  // OK of the receipt pick: false keeps the window open.
  bool WybierzParagon(TQelSetOfCoords* wybor);
  bool ParagonZDrukarki(TDmHLVKasa* kasa, TDateTime dzien);
  bool ParagonZKasy(TDmHLVKasa* kasa, TDateTime dzien);
  // The receipt found by id or number may be pulled onto the document:
  // false, after the user was told or asked, when it may not.
  bool SprawdzParagon(int id, bool poNumerze, int kasaId, TDateTime dzien);
  void WypelnijIdParagonow(const std::string& sql, TQelSetOfIntegers* wynik);
  void PoprawRodzajeWag();
  bool CzyZostaje(THLVBibliotekaSterownika* d, int rodzaj, const std::string& stanowisko, bool p);
  bool ParametrPrzelacznika();
};

void UstawWidocznoscParametrowKontekstu(TDmHLVListaKas* lista, TMCfgGrid* siatka, TQelSetOfIntegers* zaznaczone);
bool CzyJestUrzadzenieOTypie(TDmHLVListaKas* lista, const std::string& typ, TQelSetOfIntegers* tylkoTe);
// " sekundę", " sekundy" or " sekund" after v, by the Polish plural rule.
std::string SlowoSekund(int v);
std::string SlowoMinut(int v);
