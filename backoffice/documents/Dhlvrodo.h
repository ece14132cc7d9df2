#pragma once
// The settlement of one saved document's lines against warehouse lots: the
// module with its queries and working sets, and the steps that read what a
// settlement starts from (lines, stored allocations, press links, the
// transfer it follows, a shift's outgoing lots, earlier documents).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/documents/Uhlvprmg.h"
#include "backoffice/framework/Dhlvwdbs.h"
#include "library/core/Qellist.h"

class TDmHLVDokument;
class TDmHLVWDWykazy;
class TKMQuery;
class TMDataSet;

// A line link text "DokId;Kolejnosc": both parts trimmed whole numbers, true
// only when both are 0 or more.
bool RozbierzLaczePozycji(const std::string& tekst, int32_t& dokId, int32_t& kolejnosc);

class TDmHLVRozliczanieDokumentu : public TDmHLVWDBase {
  HLV_CLASS(TDmHLVRozliczanieDokumentu, TDmHLVWDBase)
 public:
  // tryb decides which products settle at once and which day the
  // allocations carry; the line save passes 3.
  TDmHLVRozliczanieDokumentu(const TKlucz& klucz, TComponent* owner, TDmHLVWDWykazy* wykazy, uint8_t tryb);
  ~TDmHLVRozliczanieDokumentu() override;

  TDmHLVWDWykazy* Wykazy;  // not owned
  uint8_t Tryb;

  // Queries and working sets, owned by the module.
  TKMQuery* QPoprz;
  TKMQuery* QTekstyPoz;
  TKMQuery* QPoz;
  TKMQuery* QRoz;
  TKMQuery* QRozMMW;
  TKMQuery* QPras;
  TKMQuery* QRozPrzec;
  TMDataSet* DSRozPrzec;
  TMDataSet* DSRec;
  TKMQuery* QFifo;
  TKMQuery* QLast;
  TKMQuery* QPartieDost;
  TKMQuery* QPartieOdb;
  TKMQuery* QFifoDok;
  TKMQuery* QFifoPoz;
  TKMQuery* QFifoRoz;

  // (DokId, Kolejnosc) of the lines the run settled, for the price rewrite.
  TQelSetOfCoords ZaznaczonePozycje{64};
  // Documents whose prices the rewrite changed.
  TQelSetOfIntegers ZmienioneDokumenty{64};
  // Line number to the first row of QRoz, QRozMMW and QPras (RozKolejnosc).
  TQelIntegerIndex IdxRoz{64};
  TQelIntegerIndex IdxRozMMW{64};
  TQelIntegerIndex IdxPras{64};
  // The document an incoming transfer follows, -1 when none.
  int32_t PoprzedniDokMM = -1;
  // Already settled quantities per (product, lot); nothing attaches one here.
  const THLVTabelaIlosciPar* TabelaRozliczonych = nullptr;
  // Set by a caller that has just inserted the document and written no link
  // of it: the run's first read of its links is known empty and not sent.
  bool BezZapisanychRozliczen = false;
  // Set by a save that marks the changed documents in its own transaction
  // right after the price recount: the recount stamps a document it values
  // with that transaction's time at once.
  bool CzasZapisu = false;
  // The header of a document the caller has just inserted, as stored: the
  // price recount does not read it back. DokId -1: none.
  struct TZapisanyNaglowek {
    int32_t DokId = -1;
    int32_t TypDok = 0;
    int32_t Opcja1 = 0;
    bool Aktywny = false;
    int32_t PoziomCen = 0;
  } ZapisanyNaglowek;

  void WyczyscZmiany();
  // Settles one stored document's lines against lots by its movement class;
  // false for class 0 (no lot effect, inactive, or no lot structure).
  bool RozliczDokument(int32_t dokId, int32_t magId, int16_t typDok, int32_t opcja1, int32_t kontrId, bool aktywny,
                       TDateTime data, int32_t kolejnyWDniu);
  // Made on first use; null when lots are not in use.
  THLVProfilePrtMag* GetProfilePrtMag();
  // Takes the profiles a caller has read in the same transaction instead of
  // reading them again; the caller keeps them alive for this object's life.
  void UzyjProfili(THLVProfilePrtMag* profile);
  // The stock-taking states, made on first use; every product tracked under Tryb 0.
  THLVStanyRemanentu* GetStanyRemanentu();

  // ---- reading steps ----
  void WczytajPozycje(int32_t dokId);
  void WczytajRozliczenia(int32_t dokId);
  void WczytajRozliczeniaPrasy(int32_t dokId);
  void WczytajRozliczeniaMM(int32_t dokId);
  // Adds what one outgoing line of a shift took from each lot to DSRozPrzec.
  void ZbierzRozchodyPrzesuniecia(int32_t dokId, int32_t kolejnosc);
  // A return to a supplier (kinds 4 and 26): the earlier receipts and each
  // line's link to an earlier line. Gives the list's count.
  int WczytajPoprzednieDostawy(std::vector<int32_t>& lista, int32_t dokId, int32_t magId, int16_t typDok,
                               TQelIntegerIndex& idxDok, TQelIntegerIndex& idxPoz);
  // A customer or receipt return (kinds 7, 80 and 8): the earlier issues.
  int WczytajPoprzednieDokumentyZTekstu(std::vector<int32_t>& lista, int32_t dokId, int32_t magId, int16_t typDok);

  // ---- issue steps ----
  // Each takes what it can of the line's remaining quantity (negative for
  // an issue), lowers it by that and leaves the rest to the next step.

  // Keeps, trims or deletes the line's stored links; true when it had any.
  bool ZachowajIstniejaceRozliczenia(int32_t dokId, int32_t kolejnosc, long double& pozostalo, uint8_t klasa,
                                     int32_t towId, int32_t magId, int16_t stawka, long double cena);
  // First in first out from the open lots delivered before the document;
  // lots of the line's lot text first.
  void WydajFifo(int32_t towId, int32_t magId, int32_t dokId, int32_t kolejnosc, int16_t stawka, long double cena,
                 long double& pozostalo, TDateTime dzien, uint8_t klasa, int32_t kontrId, const std::string& tekstPartii,
                 TDateTime data, int32_t kolejnyWDniu);
  // Everything still unplaced onto the newest lot delivered before the document.
  void RozliczNaOstatniejPartii(int32_t towId, int32_t magId, int32_t dokId, int32_t kolejnosc, int16_t stawka,
                                long double cena, long double& pozostalo, TDateTime dzien, uint8_t klasa,
                                int32_t kontrId, const std::string& tekstPartii, TDateTime data, int32_t kolejnyWDniu);
  // A return to the supplier from the lots of the receipts it corrects.
  void WydajZPoprzednichDostaw(const std::vector<int32_t>& lista, int32_t towId, int32_t magId, int32_t dokId,
                               int32_t kolejnosc, int16_t stawka, long double cena, long double& pozostalo,
                               TDateTime dzien, int16_t typDok, int32_t poprzDokId, int32_t poprzKolejnosc);
  // The press settlement's explicit links; true when the line had links or got one.
  bool RozliczPrase(int32_t towId, int32_t dokId, int32_t kolejnosc, long double& pozostalo, bool noweDozwolone,
                    TDateTime dzien);
  // A stock-taking line's links follow its lots' counted minus book states;
  // true when it wrote a link.
  bool RozliczRemanent(int32_t dokId, int32_t kolejnosc, int32_t towId, long double& pozostalo, TDateTime dzien);
  // True when both sums of the line's links are positive or both negative.
  bool SumaRozliczenPozycji(long double& ilosc, long double& wartosc, int32_t dokId, int32_t kolejnosc);

  // ---- receipt steps ----

  // The lot for whatever the line still has unplaced: numbered from the lot
  // counter when the line names none; gives its PMId.
  int32_t UtworzPartieZReszty(int32_t towId, int32_t magId, TDateTime data, int32_t kolejnyWDniu, long double cena,
                              int16_t stawka, int32_t dokId, int32_t kolejnosc, long double ilosc, TDateTime dzien,
                              int32_t termWazn, const std::string& tekstPartii);
  // The newest open lot of that number, price and rate, or a new one, with
  // the source lot's expiry and descriptions.
  int32_t PrzyjmijDoPartiiWgNumeru(int32_t zrodloTowId, int32_t zrodloPMId, int32_t towId, const std::string& nrPartii,
                                   long double cenaZak, int16_t stawka, int32_t magId, TDateTime data,
                                   int32_t kolejnyWDniu, int32_t dokId, int32_t kolejnosc, long double ilosc,
                                   TDateTime dzien);
  // The newest copy of the source lot in the warehouse at the rate, or a new
  // copy marked "source;MM;DokId;earlier" (";VAT;DokId" without an earlier).
  int32_t PrzyjmijDoKopiiPartii(int32_t towId, int16_t stawka, int32_t zrodloPMId, int32_t magId, TDateTime data,
                                int32_t kolejnyWDniu, int32_t poprzDokId, int32_t dokId, int32_t kolejnosc,
                                long double ilosc, TDateTime dzien);
  bool PrzyjmijMM(int32_t towId, int16_t stawka, int32_t dokId, int32_t kolejnosc, long double& pozostalo,
                  bool noweDozwolone, int32_t magId, TDateTime data, int32_t kolejnyWDniu, TDateTime dzien);
  bool PrzeniesZmianeStawki(int32_t towId, int16_t stawka, int32_t dokId, int32_t kolejnosc, int32_t kolejnoscPary,
                            long double& pozostalo, bool noweDozwolone, int32_t magId, TDateTime data,
                            int32_t kolejnyWDniu, TDateTime dzien);
  bool PrzyjmijZPrzesuniecia(int32_t towId, int32_t dokId, int32_t kolejnosc, long double& pozostalo,
                             bool noweDozwolone, int32_t magId, TDateTime data, int32_t kolejnyWDniu, TDateTime dzien);
  // A customer or receipt return into the lots its earlier issues took from.
  void PrzyjmijZwrotDoPartii(const std::vector<int32_t>& lista, int32_t towId, int32_t magId, int32_t dokId,
                             int32_t kolejnosc, long double& pozostalo, TDateTime dzien, int16_t typDok);

  // ---- line prices from lots ----

  // Opens QFifoRoz with a document's allocations and their lots' prices and
  // rates (with the counted ones of a stock-taking document) and indexes
  // each line's first row.
  void WczytajRozliczeniaDoCen(int32_t dokId, int16_t typDok, TQelIntegerIndex& idx);
  // The lot-based values of one line from its QFifoRoz rows (pierwszy its
  // first row, -1 for none): the average lot price into cenaMag, the
  // counted-price candidate, the net and the VAT. False when neither the
  // line's own nor its counted allocations give a value.
  bool ObliczCenyPozycjiZPartii(int32_t kolejnosc, uint8_t podtryb, int16_t stawka, long double cenaReszty,
                                long double ilosc, long double ilosc2, int pierwszy, long double& cenaMag,
                                long double& cena, long double& netto, long double& podatek);
  // Rewrites CenaMag, Netto and Podatek (and a stock-taking line's counted
  // price) of every marked line from its lots, document by document, and
  // stores the changed documents' totals again; with cenySprzedazy the
  // sale prices of the kinds that take them follow too. zapisane receives
  // the documents saved again as a whole. wyceniony is shown each document
  // whose totals alone were stored again, loaded after its lines were written.
  void PrzeliczCenyZPartii(bool cenySprzedazy, TQelSetOfIntegers* zapisane, TDateTime teraz,
                           const std::function<void(TDmHLVDokument*)>& wyceniony = {});
  // Sets Dok.Zmiana of the changed documents, 255 ids a statement.
  void OznaczZmienioneDokumenty();

  // The statements of the two candidate queries (pass 1 with the lot text,
  // pass 2 without it), as every engine but the given kind's order of nulls.
  std::string SQLFifo(THLVRodzajBazyDanych rodzaj, int przebieg, int32_t towId, int32_t magId, int32_t dokId,
                      int32_t kolejnosc, int16_t stawka, long double cena, uint8_t klasa, int32_t kontrId,
                      const std::string& tekstPartii, TDateTime data, int32_t kolejnyWDniu) const;
  std::string SQLOstatnia(THLVRodzajBazyDanych rodzaj, int przebieg, int32_t towId, int32_t magId, int32_t dokId,
                          int32_t kolejnosc, int16_t stawka, long double cena, uint8_t klasa, int32_t kontrId,
                          bool dodatnia, const std::string& tekstPartii, TDateTime data, int32_t kolejnyWDniu) const;

  // ---- the issue side of several lines at once ----

  // A line whose issue may come from its candidate lots.
  struct TLiniaFifo {
    int32_t TowId, Kolejnosc;
    int16_t Stawka;
    long double Cena;
    std::string Tekst;
  };
  // Reads the candidate lots of the lines in one query; WydajFifo then takes
  // a read line's lots from memory, counting what earlier read lines took,
  // and keeps its writes back until WyslijFifo. The lines settle as if each
  // had read its lots after the ones before it had written theirs, as long
  // as nothing else writes lots meanwhile: every other step ends the read
  // first (ZakonczFifo).
  void CzytajFifo(const std::vector<TLiniaFifo>& linie, int32_t magId, int32_t dokId, uint8_t klasa,
                  int32_t kontrId, TDateTime data, int32_t kolejnyWDniu);
  // Sends the kept-back links and lot recounts in one go.
  void WyslijFifo();
  // Sends what is kept back and forgets the lines read.
  void ZakonczFifo();
  bool CzytaneFifo(int32_t kolejnosc) const { return FFifo.count({kolejnosc, 2}) != 0; }
  // The statement CzytajFifo sends.
  std::string SQLFifoLinii(THLVRodzajBazyDanych rodzaj, const std::vector<TLiniaFifo>& linie, int32_t magId,
                           int32_t dokId, uint8_t klasa, int32_t kontrId, TDateTime data, int32_t kolejnyWDniu) const;

  // One stored link of a line as the allocation rows show it.
  struct TLinkLinii {
    int32_t TowId, PMId;
    long double Ilosc;
    std::string NrPartii, KopiaPartii;
    long double CenaZak;
    int16_t Stawka;
  };

 private:
  // Whether the line may take lots beyond its stored links, and the day its
  // new links carry, by Tryb and the product's profile.
  void NoweIDzien(int32_t obslugaPartii, TDateTime data, bool& nowe, TDateTime& dzien);
  void Otworz(TKMQuery* q, const std::string& sql, bool wszystkie);
  void Indeksuj(TKMQuery* q, const char* pole, TQelIntegerIndex& idx);
  void PrzyjmijDoLinku(const TLinkLinii& link, long double kwota, long double& pozostalo, int32_t dokId,
                       int32_t kolejnosc);
  // What other return documents of the issue poprzedni already put back
  // into each of its lots of the product, by PMId.
  std::map<int32_t, long double> ZwrotyInnychDokumentow(int32_t poprzedni, int32_t towId, int32_t dokId);
  std::unique_ptr<THLVProfilePrtMag> FProfile;
  THLVProfilePrtMag* FProfileCudze = nullptr;
  bool FProfileWczytane = false;
  // What SQLFifo selects and where, without its select and order.
  std::string KandydaciFifo(int przebieg, int32_t towId, int32_t magId, int32_t dokId, int32_t kolejnosc,
                            int16_t stawka, long double cena, uint8_t klasa, int32_t kontrId,
                            const std::string& tekstPartii, TDateTime data, int32_t kolejnyWDniu) const;
  void WydajFifoZOdczytu(int32_t towId, int32_t dokId, int32_t kolejnosc, long double& pozostalo, TDateTime dzien,
                         const std::string& tekstPartii);
  // Forgets the read lines and the kept-back writes without sending them.
  void PorzucFifo();
  struct TKandydatFifo {
    int32_t PMId;
    long double Pozostalo, Suma, PoprzPozycje, Ruch;
    bool BezRuchu;
  };
  // The candidates of each read line by (Kolejnosc, pass).
  std::map<std::pair<int32_t, int>, std::vector<TKandydatFifo>> FFifo;
  // Per lot (TowId, PMId): what the read lines took since the read.
  std::map<std::pair<int32_t, int32_t>, long double> FFifoWziete;
  struct TRuchFifo {
    int32_t TowId, PMId, Kolejnosc;
    long double Ilosc;
  };
  std::vector<TRuchFifo> FFifoRuchy;
  std::vector<std::string> FFifoWiersze, FFifoZmiany;
  std::vector<std::pair<int32_t, int32_t>> FFifoPrzeliczenia;
  std::unique_ptr<THLVStanyRemanentu> FStanyRemanentu;
};
