#pragma once
// XmlEksport: the export formatter that writes the catalogue export file, the
// state file and the order-confirmation file as indented XML lines, each
// element named by the field-definition tree of its format.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchange/Iformate.h"
#include "library/core/Qxml.h"

class GrupaPol;
class TMFile;

// What the export writes of one product, as the product element gives it.
struct TowarDoEksportu {
  struct KodDodatkowy {
    std::string Kod;
    long double IleWKodzie = 1;
    std::string Skrot;
    int PoziomCen = 1;
  };
  int Id = -1;
  bool Istnieje = true;  // false: the row is gone from the database
  std::string Kod, CKU, Nazwa, Skrot, Indeks1, Indeks2;
  bool Aktywny = true;
  int TypTowaru = 0;
  short Stawka = -1;
  int AsId = -1, JMId = -1, ArtId = -1, KatId = -1, Producent = -1, OpakId = -1;
  int Waga = 0, Wysokosc = 0, Szerokosc = 0, Glebokosc = 0;
  long double IleWZgrzewce = 0, IleNaPalecie = 0, IleWCalosci = 0, IleWOpak = 0;
  unsigned char Skladowanie = 0;
  long double CenaEw = 0, CenaDet = 0, CenaHurt = 0, CenaNoc = 0, CenaDod = 0;
  bool StareCeny = false;  // prices saved before a promotion
  long double StaraCenaDet = 0, StaraCenaHurt = 0, StaraCenaNoc = 0, StaraCenaDod = 0;
  long double Marza = 0, NocNarzut = 0, HurtRabat = 0, RabatNaKasach = 0;
  int CenaOtwarta = 0;
  bool Tandem = false;
  int SledzPartii = 0;
  std::string Opis[4];
  std::string Notatki, UwagiDoDostaw, Zdjecie;
  int NrDrukarki = 0;
  std::vector<KodDodatkowy> KodyDodatkowe;
  std::map<int, int> Parametry;  // parameter id -> value, those with a value
  TDateTime Zmiana = 0;
};

// What the export writes of one contractor, as the contractor element gives it.
struct KontrahentDoEksportu {
  int Id = -1;
  bool Aktywny = true, Dostawca = false, Producent = false, Odbiorca = false, JestSklepem = false;
  int Staly = 0, NrSklepu = 0, PoziomCen = 0, FormaPlatOdb = 0, TermPlatOdb = 0;
  std::string NrSeryjny, Nazwa, NaPrzelewie1, NaPrzelewie2, Skrot, Ulica, Kod, Miasto, NIP, Bank, Telefon, Fax, EMail,
      KodKontr, NrAnalityki, KodKarty;
  long double Punkty = 0, RabatOdb = 0;
  std::vector<std::string> Osoby;    // authorised persons, in the element's order
  std::map<int, std::string> Opisy;  // descriptions by meaning, trimmed
  TDateTime Zmiana = 0;

  std::string Opis(int znaczenie) const;
  // Item pozycja of the group grupa of additional descriptions.
  std::string DodatkowyOpis(int grupa, int pozycja) const;
};

// Reads the contractors of ids into kontrahenci, one record per id in the
// same order; a contractor that can no longer be read is an error.
using TCzytnikKontrahentow = std::function<void(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids,
                                                std::vector<KontrahentDoEksportu>& kontrahenci)>;
// The export's reader: the rows, descriptions and persons of all the ids in
// one statement each.
void CzytajKontrahentow(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids,
                        std::vector<KontrahentDoEksportu>& kontrahenci);

// Reads the products of ids (ascending) into towary, one record per id in
// the same order; a product whose row is gone gets Istnieje false.
using TCzytnikTowarow =
    std::function<void(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids, std::vector<TowarDoEksportu>& towary)>;
// The export's reader: one statement per kind (rows, notes, additional
// codes, parameter values) for all the ids at once.
void CzytajTowary(TDmHLVWDWykazy& wykazy, const std::vector<int>& ids, std::vector<TowarDoEksportu>& towary);

// The stamps last given to export and confirmation files, in whole seconds:
// kept by the exporter across its cycles, so that a later file never takes
// an earlier one's name, though the clock stand still or go back.
// The state file keeps them, so that a restart with the clock set back
// gives no name already sent either.
struct TZnacznikiPlikow {
  int64_t Eksportu = 0, Potwierdzen = 0;

  // "export;confirmation", each as yyyymmddhhmmss, empty for none given.
  std::string Tekst() const;
  // Keeps the later of each stamp and the text's; raises for a text that
  // Tekst does not give.
  void Dolacz(const std::string& tekst);
};

class XmlEksport : public IFormaterEksportu {
public:
  XmlEksport();
  ~XmlEksport() override;
  XmlEksport(const XmlEksport&) = delete;
  XmlEksport& operator=(const XmlEksport&) = delete;

  void Inicjuj(DefinicjePol* drzewoEksportu, SkIntHLVKonfig* konfig, DefinicjePol* drzewoPotwierdzen) override;
  bool ZapiszPlikEksportu(TStringList* pliki) override;
  bool ZapiszPlikStanu(const std::string& dodatkowaLinia) override;
  bool ZbudujDokument() override;
  void DodajDaneSklepu(const DaneSklepu& dane) override;
  void DodajJednostkiMiary(const ListaDanych<DaneJednostki>& lista) override;
  void DodajStawkiVat(const ListaDanych<DaneStawki>& lista) override;
  void DodajFormyPlatnosci(const ListaDanych<DanePlatnosci>& lista) override;
  void DodajWaluty(const ListaDanych<DaneWaluty>& lista) override;
  void DodajMagazyny(const ListaDanych<DaneMagazyn>& lista) override;
  void DodajUzytkownikow(const ListaDanych<DaneUzytkownika>& lista) override;
  void DodajAsortymenty(const ListaDanych<DaneAsortymentu>& lista) override;
  void DodajGrupyTowarowe(const ListaDanych<DaneGrupy>& lista) override;
  void DodajParametry(const ListaDanych<DaneParametru>& lista) override;
  void DodajKategorie(const ListaDanych<DaneKategorii>& lista) override;
  void DodajArtykuly(const ListaDanych<DaneArtykulu>& lista) override;
  void DodajKontrahentow(TDmHLVListaKontrahentow& lista) override;
  void DodajTowary(TDmHLVWDWykazy& wykazy, TQelSetOfIntegers& doWyslania, const StanyWMagazynie& stany,
                   const PointerIndexIndex& promocje, TQelSetOfIntegers& doUsuniecia,
                   TQelSetOfIntegers& wylaczone, StawkiTowarow& stawki) override;
  bool ZapiszPlikPotwierdzen(TStringList* pliki) override;
  void DodajPotwierdzenia(const MapaPotwierdzen& potwierdzenia) override;

  // The readers, CzytajTowary and CzytajKontrahentow; tests compare them
  // with the modules read element by element.
  TCzytnikTowarow CzytnikTowarow;
  TCzytnikKontrahentow CzytnikKontrahentow;
  // Where the stamps given so far are kept; none: only the files on disk
  // tell which names are taken.
  TZnacznikiPlikow* Znaczniki = nullptr;

  // Fills one leaf of a record: its text or its sub-elements. False leaves
  // the element out.
  using WypelnijElement = std::function<bool(int32_t id, TQXmlNode& element)>;

private:
  // The twelve list nodes, in the order the document holds them.
  enum Lista {
    lJednostki,
    lStawki,
    lPlatnosci,
    lWaluty,
    lMagazyny,
    lUzytkownicy,
    lAsortymenty,
    lGrupy,
    lParametry,
    lKategorie,
    lArtykuly,
    lKontrahenci,
    IloscList
  };

  // Products follow the twelve lists.
  static constexpr int lTowary = IloscList;
  struct ElementRekordu;

  // The stamp of a new export or confirmation file: the present second, or
  // the first later one whose name no file of the export or archive folder
  // holds and no earlier file of its kind was given.
  std::string ZnacznikCzasu(bool potwierdzenia);
  void UstawTransmisjaId(bool potwierdzenia);
  std::string NaglowekXml() const;
  std::string KodujLinie(const std::string& linia) const;

  // A file written under its name + "." + a name of the writer's own +
  // ".temp" and moved to ".xml" when whole; one left unfinished is deleted.
  struct PlikXml;
  std::unique_ptr<PlikXml> OtworzPlik(const std::string& sciezka, bool koduj) const;
  void ZapiszWezel(const TQXmlNode& wezel, PlikXml& plik, int glebokosc) const;
  void ZapiszZnacznik(PlikXml& plik, const std::string& znacznik, int glebokosc) const;
  // Opens base name's file in the export folder and writes its declaration.
  std::unique_ptr<PlikXml> OtworzPlikEksportu(const std::string& nazwaBazowa) const;
  static bool ZamknijPlik(PlikXml& plik, TStringList* lista);
  // Writes root under a temporary name, then moves it to base name + ".xml".
  bool ZapiszPlik(TQXmlNode& korzen, const std::string& nazwaBazowa, TStringList* pliki);

  // The long lists (contractors, products) go to the export file record by
  // record as they are made, written straight as text: a catalogue never sits
  // whole in memory, nor does one of its records become nodes. The file is
  // begun at the first record, with all that precedes that list.
  class ZapisRekordu;
  // The writer of the next record of list lista, named nazwaListy.
  ZapisRekordu& NastepnyRekord(int lista, const std::string& nazwaListy);
  void ZakonczRekord();
  void RozpocznijStrumien(int lista);
  void ZamknijListe();
  void ZapiszElementKorzenia(const ElementRekordu& e);
  void PorzucStrumien();
  const TQXmlNode& WezelListy(int lista) const;

  // Value texts of the exchange files.
  const std::string& TakNie(bool b) const;
  std::string Data(TDateTime dt) const;
  // Data of a record of a long list; the settings stay as they are while a
  // list is written.
  const std::string& DataRekordu(TDateTime dt) const;
  // A group's children in position order, worked out once per group.
  struct ElementRekordu {
    int32_t Id = 0;
    std::string Znacznik;
    std::string Otwarcie, Zamkniecie;  // its tags, the closing one with the line's end
    // The opening tag after the indent of depth Wciecie, as last written.
    mutable std::string OtwarcieWiersza;
    mutable size_t Wciecie = SIZE_MAX;
  };
  using UkladRekordu = std::vector<ElementRekordu>;
  const UkladRekordu& Uklad(const GrupaPol& grupa) const;
  // An element named nazwa holding the children of uklad that wypelnij
  // fills, appended to cel.
  static void DodajRekord(TQXmlNode& cel, const std::string& nazwa, const UkladRekordu& uklad,
                          const WypelnijElement& wypelnij);
  template <class F>
  static void DodajRekord(ZapisRekordu& cel, const std::string& nazwa, const UkladRekordu& uklad, F&& wypelnij);
  // The same for group id of tree drzewo, into a node or a written record;
  // nothing when the group is absent.
  template <class Cel, class F>
  void DodajGrupe(Cel& cel, DefinicjePol* drzewo, int32_t id, F&& wypelnij) const;
  template <class T, class F>
  void DodajListe(Lista lista, int32_t idListy, int32_t idRekordu, const ListaDanych<T>& rekordy, F pole);
  // Sub-elements: one per value, named with the tag of field id.
  void DodajWartosci(TQXmlNode& cel, int32_t id, const std::set<int32_t>& wartosci) const;

  void DodajKontrahenta(ZapisRekordu& lista, const std::string& nazwa, const UkladRekordu& uklad,
                        const UkladRekordu& ukladDostawy, const UkladRekordu& ukladFaktury,
                        const KontrahentDoEksportu& k) const;
  void DodajTowar(ZapisRekordu& towary, const std::string& nazwa, const UkladRekordu& uklad, const TowarDoEksportu& t,
                  bool usuwany, const std::vector<int>& magazyny, const StanyWMagazynie& stany,
                  const PointerIndexIndex& promocje) const;
  void CenaSprzedazy(ZapisRekordu& el, long double netto, short stawka) const;

  DefinicjePol* FDrzewo = nullptr;
  DefinicjePol* FDrzewoPotwierdzen = nullptr;
  SkIntHLVKonfig* FKonfig = nullptr;
  TQXmlNode FDokument;
  TQXmlNode FTransmisjaId;
  TQXmlNode FDaneSklepu;
  std::array<TQXmlNode, IloscList> FListy;
  std::unique_ptr<TQXmlNode> FTowary;
  std::unique_ptr<TQXmlNode> FWykazy;
  TQXmlNode FPotwierdzeniaDokument;
  TQXmlNode FPotwierdzenia;
  std::string FZnacznikCzasu;
  mutable std::map<const GrupaPol*, UkladRekordu> FUklady;
  mutable bool FJestDataRekordu = false;
  mutable TDateTime FDataRekordu = 0;
  mutable std::string FTekstDatyRekordu;
  std::unique_ptr<PlikXml> FStrumien;
  std::unique_ptr<ZapisRekordu> FZapis;
  // A record in another code page, or one no document can hold.
  std::string FRekord;
  bool FStrumienZakonczony = false;
  int FOtwartaLista = -1;   // the list whose records are being written
  int FZapisaneListy = 0;   // the lists before this one are in the file
};
