// The exporter's generators: the dictionaries and the shop data, compared
// with what was last sent, and the contractors and products, read by their
// change times, all handed to the export formatter.
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvliar.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/basic/Dhlvlijm.h"
#include "backoffice/dictionaries/basic/Dhlvlimg.h"
#include "backoffice/dictionaries/basic/Dhlvliuz.h"
#include "backoffice/dictionaries/basic/Dhlvuzyt.h"
#include "backoffice/dictionaries/basic/Uhlvslpm.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/parameters/Dhlvgrup.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvligr.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Uhlvtbuf.h"
#include "backoffice/documents/Uhlvopcd.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvvat.h"
#include "exchange/Defpol.h"
#include "exchange/Eksport.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qeltools.h"
#include "library/data/PoleLub.h"
#include "library/data/Qelfield.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Runs a generator's work; an error is logged with the generator's warning
// (its message after " Exception: " when it carries one) and passed on.
template <class F>
void ZOstrzezeniem(SklIntEksporter& e, const std::string& tekst, const std::string& krotki, F&& praca) {
  try {
    praca();
  } catch (const std::exception& b) {
    e.Loguj(tekst + " Exception: " + b.what());
    throw;
  } catch (...) {
    e.Loguj(krotki);
    throw;
  }
}

// A list module of the dictionary, refreshed; wiersz sees it at each row.
template <class L, class F>
void PrzejdzListe(SklIntEksporter& e, F&& wiersz) {
  auto Lista = TDmHLVWDBase::Utworz<L>(false, e.ModulWykazow);
  Lista->Odswiez();
  for (int i = 0; i < Lista->GetLiczbaElementow(); ++i) {
    Lista->SetPozycja(i);
    wiersz(*Lista);
  }
}

// The warning of a failing generator: "UWAGA: Błąd podczas eksportu " and
// what it exports, the short form at times with a ";" of its own.
struct TOstrzezenie {
  const char* Co;
  const char* Koniec = "";
};

// The family of the dictionary generators: the current list read anew,
// reduced to what changed since it was last sent, and handed over.
template <class T, class F>
void GenerujSlownik(SklIntEksporter& e, ListaDanych<T>& aktualna, ListaDanych<T>& poprzednia, F&& wczytaj,
                    void (IFormaterEksportu::*dodaj)(const ListaDanych<T>&), const char* sufiks,
                    TOstrzezenie ostrzezenie) {
  const std::string Tekst = std::string("UWAGA: Błąd podczas eksportu ") + ostrzezenie.Co;
  ZOstrzezeniem(e, Tekst, Tekst + ostrzezenie.Koniec, [&] {
    WyczyscListe(aktualna);
    wczytaj();
    PorownajListy(aktualna, poprzednia, T::Rodzaj);
    if (aktualna.Pusta()) return;
    if (sufiks) e.Loguj("Generowanie danych: " + IntToStr(aktualna.Ilosc()) + sufiks);
    (e.Formater.get()->*dodaj)(aktualna);
  });
}

std::set<int32_t> Zbior(TQelSetOfIntegers& z) {
  std::set<int32_t> w;
  for (int i = 0; i < z.GetCount(); ++i) w.insert(z.GetValues(i));
  return w;
}

// The "in" list of ids, or nothing for 255 ids and more: then the whole
// table is read and the rows filtered here.
constexpr int MaksIdWZapytaniu = 255;

std::string ListaIdWSQL(TQelSetOfIntegers& ids) {
  std::string s;
  for (int i = 0; i < ids.GetCount(); ++i) s += (i ? ", " : "") + IntToStr(ids.GetValues(i));
  return s;
}

// A time as the reads' literal writes it, to the second.
std::string LiteralCzasu(TDateTime t) { return TdtTools(t).ToDBField(fmtSQLAnyDateTime); }

// A promotion's end before the bound as the reads compare it ("WaznyDo >="
// the bound's literal, cut to its second, runs): the promotion is over. An
// end not set (0, a null) is never over, as a null is never earlier in SQL.
bool PrzedGranica(TDateTime waznyDo, TDateTime granica) {
  if (static_cast<double>(waznyDo) == 0.0) return false;
  uint16_t R, M, D, G, Mi, S, Ms;
  DecodeDateTime(granica, R, M, D, G, Mi, S, Ms);
  const auto Milisekundy = [](TDateTime t) { return std::llround(static_cast<double>(t) * MSecsPerDay); };
  return Milisekundy(waznyDo) < Milisekundy(EncodeDateTime(R, M, D, G, Mi, S, 0));
}

}  // namespace

TDateTime SklIntEksporter::GranicaZmian(TDateTime& od, const std::string& stan, std::string& stanDoZapisu,
                                        const char* co) {
  THLVStanGranicy odczyt = THLVStanGranicy::ZTekstu(stan, od);
  // Without a stored bound there is nothing to know: the read is of all.
  const bool nieznany = odczyt.Nieznany && static_cast<double>(od) != 0.0;
  const TDateTime granica = ModulWykazow->BazaDanych->PobierzGraniceZmian(od, &odczyt);
  if (nieznany && !odczyt.Nieznany)
    Loguj(std::string("UWAGA: brak lub uszkodzony stan zapisany przy granicy zmian ") + co +
          " (StanGranicy w Konfig): nie wiadomo, które transakcje były wtedy otwarte, więc zmiany są czytane od "
          "początku.");
  od = odczyt.Od;
  stanDoZapisu = odczyt.Tekst(granica);
  if (odczyt.SesjeUkryte && !SesjeUkryte)
    Loguj("UWAGA: użytkownik wymiany nie widzi początku transakcji innych sesji bazy (brak roli pg_read_all_stats "
          "lub wyłączone track_activities): po zakończeniu każdej z nich zmiany od granicy sprzed jej początku są "
          "wysyłane jeszcze raz.");
  SesjeUkryte = odczyt.SesjeUkryte;
  if (!odczyt.Przygotowane.empty() && odczyt.Przygotowane != PrzygotowaneWLogu)
    Loguj("UWAGA: w bazie czeka transakcja przygotowana (" + odczyt.Przygotowane +
          "): dopóki nie zostanie zatwierdzona lub wycofana, zmiany są wysyłane od granicy sprzed jej początku.");
  PrzygotowaneWLogu = odczyt.Przygotowane;
  return granica;
}

// ------------------------------------------------------------ shop data

void SklIntEksporter::GenerujDaneSklepu() {
  ZOstrzezeniem(*this, "UWAGA: Błąd podczas eksportu danych sklepu", "UWAGA: Błąd podczas eksportu danych sklepu", [&] {
    // The change stamp is the server's, so the server's time of the last
    // load is what it is compared with.
    if (CzyZmienionoParametry(ModulWykazow->BazaDanych, ModulWykazow->CzasSerweraWczytaniaParametrow)) {
      Konfiguracja->CzasWczytaniaParametrow = Now();
      ModulWykazow->WczytajParametry();
    }
    auto Tekst = [&](short numer) { return Trim(ModulWykazow->ParametrKonfiguracji(numer, true)->GetAsString()); };
    DaneSklepu& D = AktualneDaneSklepu;
    D.nazwa1 = Tekst(213) + " " + Tekst(214);
    D.ulica = Tekst(215);
    D.kod_pocztowy = Tekst(216);
    D.miasto = Tekst(217);
    D.email = Tekst(218);
    D.telefon = Tekst(219);
    D.fax = Tekst(220);
    D.bank1 = Tekst(221);
    D.konto1 = Tekst(222);
    D.nip = Tekst(223);
    const int32_t NrSklepu = ModulWykazow->ParametrKonfiguracji(224, true)->GetAsInteger();
    if (NrSklepu >= 0) D.nr_sklepu = NrSklepu;
    D.nr_seryjny = Konfiguracja->NrSeryjnyBazy;
    if (CzyInneDaneSklepu(AktualneDaneSklepu, PoprzednieDaneSklepu)) {
      Loguj("Generowanie danych sklepu");
      Formater->DodajDaneSklepu(AktualneDaneSklepu);
    }
  });
}

// ----------------------------------------------------------- dictionaries

void SklIntEksporter::GenerujJednostki() {
  GenerujSlownik(*this, AktualneJednostki, PoprzednieJednostki,
                 [&] {
                   PrzejdzListe<TDmHLVListaJednostek>(*this, [&](TDmHLVListaJednostek& L) {
                     const int32_t Id = L.GetBiezaceId();
                     AktualneJednostki.Dodaj(
                         Id, std::make_unique<DaneJednostki>(Id, false, Trim(L.GetNazwa()), L.GetPrecyzja()));
                   });
                 },
                 &IFormaterEksportu::DodajJednostkiMiary, " jednostek", {"jednostek miary"});
}

void SklIntEksporter::GenerujStawkiVat() {
  GenerujSlownik(*this, AktualneStawkiVat, PoprzednieStawkiVat,
                 [&] {
                   TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
                   Z.Otworz("select Stawka from Vat\r\n");
                   for (; !Z.Koniec(); Z.Dalej()) {
                     const int32_t Stawka = Z.Pole("Stawka")->GetAsInteger();
                     const bool Zwolniona = Stawka == -1;
                     AktualneStawkiVat.Dodaj(
                         Stawka,
                         std::make_unique<DaneStawki>(Stawka, false, StawkaVatNaTekst(static_cast<short>(Stawka), true),
                                                      Zwolniona ? 0.0 : Stawka * 0.01, Zwolniona));
                   }
                   Z.Zamknij();
                 },
                 &IFormaterEksportu::DodajStawkiVat, nullptr, {"stawek vat", ";"});
}

void SklIntEksporter::GenerujFormyPlatnosci() {
  GenerujSlownik(*this, AktualneFormyPlatnosci, PoprzednieFormyPlatnosci,
                 [&] {
                   THLVFormyPlatnosci Formy(ModulWykazow);
                   Formy.Wczytaj();
                   // Keyed by position: the fixed forms 0 to 4, the user's own
                   // after them.
                   for (int32_t n = 0; n < Formy.GetIlosc(); ++n)
                     AktualneFormyPlatnosci.Dodaj(n, std::make_unique<DanePlatnosci>(n, false, Formy.GetNazwa(n),
                                                                                     Formy.GetNazwaKrotka(n), true));
                 },
                 &IFormaterEksportu::DodajFormyPlatnosci, " form płatności", {"form płatności"});
}

void SklIntEksporter::GenerujWaluty() {
  GenerujSlownik(*this, AktualneWaluty, PoprzednieWaluty,
                 [&] {
                   TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
                   Z.Otworz(
                       "select WalId, Kod, Nazwa, Kurs from Waluta\r\n "
                       "where Aktywny <> 0  order by WalId");
                   for (; !Z.Koniec(); Z.Dalej()) {
                     const int32_t Id = Z.Pole("WalId")->GetAsInteger();
                     AktualneWaluty.Dodaj(
                         Id, std::make_unique<DaneWaluty>(Id, false, Z.Pole("Nazwa")->GetAsString(),
                                                          Z.Pole("Kod")->GetAsString(), Z.Pole("Kurs")->GetAsFloat()));
                   }
                   Z.Zamknij();
                 },
                 &IFormaterEksportu::DodajWaluty, " walut", {"walut", ";"});
}

void SklIntEksporter::GenerujMagazyny() {
  GenerujSlownik(*this, AktualneMagazyny, PoprzednieMagazyny,
                 [&] {
                   PrzejdzListe<TDmHLVListaMagazynow>(*this, [&](TDmHLVListaMagazynow& L) {
                     const int32_t Id = L.GetBiezaceId();
                     AktualneMagazyny.Dodaj(Id, std::make_unique<DaneMagazyn>(Id, false, L.GetOpisBiezacego()));
                   });
                 },
                 &IFormaterEksportu::DodajMagazyny, " magazynów", {"magazynow"});
}

void SklIntEksporter::GenerujUzytkownikow() {
  GenerujSlownik(*this, AktualneUzytkownicy, PoprzednieUzytkownicy,
                 [&] {
                   PrzejdzListe<TDmHLVListaUzytkownikow>(*this, [&](TDmHLVListaUzytkownikow& L) {
                     auto* U = static_cast<TDmHLVUzytkownik*>(L.GetElement());
                     const int32_t Id = U->GetId();
                     AktualneUzytkownicy.Dodaj(
                         Id, std::make_unique<DaneUzytkownika>(Id, false, U->GetIdentyfikator(), U->GetNazwisko(),
                                                               IntToStr(U->GetNrKasjera())));
                   });
                 },
                 &IFormaterEksportu::DodajUzytkownikow, " użytkowników", {"użytkowników"});
}

void SklIntEksporter::GenerujAsortymenty() {
  GenerujSlownik(*this, AktualneAsortymenty, PoprzednieAsortymenty,
                 [&] {
                   auto L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, ModulWykazow);
                   L->SetPoleSortowania("Nazwa");
                   L->ZBezPodasortymentow = true;
                   L->ZLicznikami = false;
                   L->Odswiez();
                   L->Korzen->UstawRozwiniecie(true);
                   THLVWierszeAs Wiersze;
                   ZbudujWiersze(&Wiersze, L->Korzen.get(), nullptr);
                   // Every assortment, group or leaf, is one record; a group lists its
                   // direct sub-assortments.
                   for (int i = 0; i < static_cast<int>(Wiersze.size()); ++i) {
                     THLVAsTreeNode* W = WezelWiersza(&Wiersze, i);
                     if (W->Rodzaj == THLVAsTreeNode::rKorzen || W->Rodzaj == THLVAsTreeNode::rBezPodasortymentow)
                       continue;
                     DaneAsortymentu::Podasortymenty Pod;
                     for (THLVAsTreeNode* D : W->Dzieci)
                       if (D->Rodzaj != THLVAsTreeNode::rBezPodasortymentow) Pod.emplace(D->AsId, D->Nazwa);
                     AktualneAsortymenty.Dodaj(
                         W->AsId, std::make_unique<DaneAsortymentu>(W->AsId, false, W->Nazwa, "", "", -1, &Pod));
                   }
                 },
                 &IFormaterEksportu::DodajAsortymenty, " asortymentów.", {"asortymentów"});
}

void SklIntEksporter::GenerujGrupy() {
  GenerujSlownik(*this, AktualneGrupy, PoprzednieGrupy,
                 [&] {
                   PrzejdzListe<TDmHLVListaGrup>(*this, [&](TDmHLVListaGrup& L) {
                     auto* G = static_cast<TDmHLVGrupa*>(L.GetElement());
                     TQelSetOfIntegers Kategorie(100), Parametry(100), Wartosci(100);
                     G->PobierzKategorie(&Kategorie);
                     G->PobierzParametryWarunkow(&Parametry);
                     const std::set<int32_t> ZbiorKategorii = Zbior(Kategorie);
                     DaneGrupy::ParametryGrupy ParametryGrupy;
                     for (int i = 0; i < Parametry.GetCount(); ++i) {
                       const int32_t ParId = Parametry.GetValues(i);
                       Wartosci.Clear();
                       G->PobierzWartosciWarunku(&Wartosci, ParId);
                       // A parameter without values keeps its id and no set.
                       ParametryGrupy[ParId] = Wartosci.GetCount() > 0
                                                   ? std::optional<DaneGrupy::ZbiorWartosci>(Zbior(Wartosci))
                                                   : std::nullopt;
                     }
                     const int32_t Id = G->GetId();
                     AktualneGrupy.Dodaj(Id, std::make_unique<DaneGrupy>(Id, false, G->GetNazwa(), G->GetOpis(),
                                                                         &ZbiorKategorii, &ParametryGrupy));
                   });
                 },
                 &IFormaterEksportu::DodajGrupyTowarowe, " grup towarowych", {"grup towarowych"});
}

void SklIntEksporter::GenerujParametry() {
  GenerujSlownik(*this, AktualneParametry, PoprzednieParametry,
                 [&] {
                   PrzejdzListe<TDmHLVListaParametrow>(*this, [&](TDmHLVListaParametrow& L) {
                     auto* P = static_cast<TDmHLVParametr*>(L.GetElement());
                     DaneParametru::ListyWartosci Listy;
                     for (int n = 0; n < P->GetIloscWartosci(); ++n)
                       Listy.emplace(n + 1, ListaWartosciParametru(n + 1, P->GetTekstWartosci(n), P->GetWartosc(n)));
                     const int32_t Id = P->GetId();
                     AktualneParametry.Dodaj(
                         Id, std::make_unique<DaneParametru>(Id, false, P->GetNazwa(), P->GetTypPar() ? 1 : 0,
                                                             P->GetWartMin(), P->GetWartMax(), &Listy));
                   });
                 },
                 &IFormaterEksportu::DodajParametry, " parametrów", {"parametrów"});
}

void SklIntEksporter::GenerujKategorie() {
  GenerujSlownik(*this, AktualneKategorie, PoprzednieKategorie,
                 [&] {
                   PrzejdzListe<TDmHLVListaKategorii>(*this, [&](TDmHLVListaKategorii& L) {
                     auto* K = static_cast<TDmHLVKategoria*>(L.GetElement());
                     TDmHLVListaParametrow* Lp = K->GetListaParametrow();
                     DaneKategorii::ParametryKategorii Parametry;
                     for (int n = 0; n < Lp->GetLiczbaElementow(); ++n) {
                       Lp->SetPozycja(n);
                       Parametry.emplace(n + 1, Lp->GetBiezaceId());
                     }
                     const int32_t Id = K->GetId();
                     AktualneKategorie.Dodaj(
                         Id, std::make_unique<DaneKategorii>(Id, false, K->GetNazwa(), "", "", &Parametry));
                   });
                 },
                 &IFormaterEksportu::DodajKategorie, " kategorii.", {"kategorii"});
}

void SklIntEksporter::GenerujArtykuly() {
  GenerujSlownik(*this, AktualneArtykuly, PoprzednieArtykuly,
                 [&] {
                   PrzejdzListe<TDmHLVListaArtykulow>(*this, [&](TDmHLVListaArtykulow& L) {
                     const int32_t Id = L.GetBiezaceId();
                     AktualneArtykuly.Dodaj(Id, std::make_unique<DaneArtykulu>(Id, L.GetOpisBiezacego()));
                   });
                 },
                 &IFormaterEksportu::DodajArtykuly, " artykułów", {"artykulow"});
}

// -------------------------------------------------------------- contractors

void SklIntEksporter::GenerujKontrahentow() {
  ZOstrzezeniem(*this, "UWAGA: Błąd podczas eksportu kontrahentów", "UWAGA: Błąd podczas eksportu kontrahentów", [&] {
    SkIntHLVKonfig& K = *Konfiguracja;
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, ModulWykazow);
    // The change times are the server's, and a save still open now stamps
    // its rows earlier than now: the next cycle reads from there.
    K.DataCzasZmianyKontrDoZapisu =
        GranicaZmian(K.DataCzasOstatniejZmianyKontr, K.StanGranicyKontr, K.StanGranicyKontrDoZapisu, "kontrahentów");
    L->ZmienioneOd = K.DataCzasOstatniejZmianyKontr;
    if (K.WymusEksportKontrahentow || BrakStanu) {
      L->ZmienioneOd = 0;
      K.WymusEksportKontrahentow = false;
    }
    // Deactivated contractors go too, so that the shop learns of it.
    L->FiltrAktywnych = BrakStanu ? 0 : 2;
    L->PokazOdbiorcow = K.WysylacOdbiorcy;
    L->PokazStalychKlientow = K.WysylacStali;
    L->PokazProducentow = K.WysylacProducenci;
    L->PokazDostawcow = K.WysylacDostawcy;
    L->PokazSklepy = K.WysylacSklepy;
    L->PokazPozostalych = K.WysylacPozostali;
    // No kind chosen means no kind condition, as all six do; the list
    // itself would show nothing.
    if (!(K.WysylacOdbiorcy || K.WysylacStali || K.WysylacProducenci || K.WysylacDostawcy || K.WysylacSklepy ||
          K.WysylacPozostali))
      L->PokazOdbiorcow = L->PokazStalychKlientow = L->PokazProducentow = L->PokazDostawcow = L->PokazSklepy =
          L->PokazPozostalych = true;
    L->Odswiez();
    if (L->GetLiczbaElementow() > 0) {
      Loguj("Rozpoczęto generowanie danych: " + IntToStr(L->GetLiczbaElementow()) + " kontrahentów.");
      Formater->DodajKontrahentow(*L);
      Loguj("Zakończono generowanie danych kontrahentów.");
    }
  });
}

// ----------------------------------------------------------------- products

void SklIntEksporter::GenerujTowary() {
  ZOstrzezeniem(*this, "UWAGA: Błąd podczas eksportu towarów", "UWAGA: Błąd podczas eksportu towarów", [&] {
    SkIntHLVKonfig& K = *Konfiguracja;
    StanyWMagazynie Stany;
    PointerIndexIndex Promocje;
    TQelSetOfIntegers Aktualne(100), DoWyslania(100), DoUsuniecia(100), Wylaczone(100), Pelne(100);
    StawkiTowarow Stawki;
    // A run that fails leaves nothing pending for the merge.
    TowaryWyslaneDodane.Clear();
    TowaryWyslaneUsuniete.Clear();
    PromocjeWyslaneDodane.clear();
    PromocjeWyslaneZakonczone.clear();
    PromocjeWyslaneUstalone = false;
    StawkiPromocjiDodane.clear();

    // A bound stored or a product sent: the shop may hold promotions.
    const bool Wysylano = static_cast<double>(K.DataCzasOstatniejZmianyTow) != 0.0 || !TowaryWyslane.GetIsEmpty();
    const TDateTime Zapisana = K.DataCzasOstatniejZmianyTow;
    // Taken before the buffer reads, as for the contractors: a save that
    // commits while the buffer reads is then within the next cycle's window.
    K.DataCzasZmianyTowDoZapisu =
        GranicaZmian(K.DataCzasOstatniejZmianyTow, K.StanGranicyTow, K.StanGranicyTowDoZapisu, "towarów");
    if (K.BuforTowarowWczytany) {
      ModulWykazow->OdswiezBuforTowarow(false);
    } else {
      ModulWykazow->WczytajBuforTowarow(false, sstTowId);
      K.BuforTowarowWczytany = true;
    }

    auto L = TDmHLVWDBase::Utworz<TDmHLVListaTowarow>(false, ModulWykazow);
    L->FZmienioneOd = TDateTime(0.0);
    L->FZbiorKolumn.reset();
    L->FZbiorKolumn.set(15);  // the change time
    L->FAsId = -1;
    // The list feeds only sets of ids, which keep an order of their own:
    // walked by id it needs no sort by name.
    L->SetPoleSortowania("TowId");
    L->SetSortowanieRosnace(true);
    L->FZbiorKategorii = L->FDozwoloneAsortymenty = L->FTylkoTowary = L->FPominTowary = nullptr;
    L->FTrybListy = 0;
    switch (K.RodzajWysylanychT) {
      case 1:
        L->FZbiorKategorii = &K.Kategorie;
        break;
      case 2:
        L->FDozwoloneAsortymenty = &K.Asortymenty;
        break;
      case 3:
        L->FGrupa->Wczytaj(K.FiltrGrupaId);
        break;
      default:
        break;
    }

    // Current products never sent go whatever their change time.
    L->Odswiez();
    TQelSetOfIntegers WyslaneWBuforze(100);
    L->DlaKazdegoId([&](int Id) {
      // A row found gone is no current product, though the buffer holds it.
      if (TowaryUsunieteZBazy.Contains(Id)) return;
      Aktualne.Add(Id);
      if (!TowaryWyslane.Contains(Id))
        DoWyslania.Add(Id);
      else
        WyslaneWBuforze.Add(Id);
    });
    // The buffer's refresh reads changed rows only and never learns of a row
    // deleted outright: the products it holds are looked up at once. One
    // never sent is not sent as deleted either: another copy on the database
    // may have sent its deletion already and dropped it from the sent set.
    TQelSetOfIntegers WBuforze(100), Usuniete(100);
    WBuforze.AddSet(WyslaneWBuforze);
    WBuforze.AddSet(DoWyslania);
    ZnajdzUsunieteZBazy(WBuforze, Usuniete);
    Aktualne.RemoveSet(Usuniete);
    DoWyslania.RemoveSet(Usuniete);
    TowaryUsunieteZBazy.AddSet(Usuniete);
    for (int i = 0; i < TowaryWyslane.GetCount(); ++i)
      if (!Aktualne.Contains(TowaryWyslane.GetValues(i))) DoUsuniecia.Add(TowaryWyslane.GetValues(i));

    // Then every product of the filter changed since the last sent time.
    // Without a state beside a stored bound the shop was sent products
    // before, and may hold any of the filter that is not current now: a
    // read from the beginning then tells it each of them deleted, as a
    // forced export does. Only a first export reads the current ones alone.
    const char TrybPierwszy = L->FTrybListy;
    if (!BrakStanu || static_cast<double>(Zapisana) != 0.0) L->FTrybListy = 10;
    L->FZmienioneOd = K.DataCzasOstatniejZmianyTow;
    if (K.WymusEksportTowarow || BrakStanu) {
      L->FZmienioneOd = TDateTime(0.0);
      K.WymusEksportTowarow = false;
    }
    const bool OdPoczatku = static_cast<double>(L->FZmienioneOd) == 0.0;
    if (L->FTrybListy == TrybPierwszy && OdPoczatku) {
      // The first pass's filter again (a run without state): its rows are
      // the current products.
      DoWyslania.AddSet(Aktualne);
    } else {
      L->Odswiez();
      L->DlaKazdegoId([&](int Id) {
        // Found gone just now: it goes as deleted, and only so.
        if (Usuniete.Contains(Id)) return;
        // Changed since, so read anew: a row that is back counts again.
        TowaryUsunieteZBazy.Remove(Id);
        // Not current and not held by the shop: it was told deleted, and a
        // change of it tells the shop nothing. A read from the beginning
        // tells it again.
        if (!OdPoczatku && !Aktualne.Contains(Id) && !TowaryWyslane.Contains(Id)) return;
        DoWyslania.Add(Id);
      });
    }
    // What goes and is not current goes as deleted, so the shop holds no
    // product the sent set leaves out (one read without its promotions).
    for (int i = 0; i < DoWyslania.GetCount(); ++i)
      if (!Aktualne.Contains(DoWyslania.GetValues(i))) DoUsuniecia.Add(DoWyslania.GetValues(i));
    // Given back before the stock and the records are read.
    L.reset();

    if (DefinicjeEksportu->ZnajdzGrupe(254)) {
      if (!Aktualne.GetIsEmpty()) {
        PointerIndexIndex Trwajace;
        SprawdzStawkiPromocji(Aktualne, DoWyslania, Pelne);
        WczytajPromocje(Aktualne, DoWyslania, Promocje, Trwajace, Wysylano, Pelne);
        WczytajKoncePromocji(Aktualne, DoWyslania, Promocje, Wysylano, Zapisana);
        // Only now is it known which products go: an end told sends one too.
        for (const auto& [TowId, Wewnetrzny] : Trwajace)
          if (DoWyslania.Contains(TowId))
            for (const auto& [HarmId, P] : Wewnetrzny) Promocje.Dodaj(TowId, HarmId, P);
      }
      // Once the file is written the shop holds what it tells of each pair;
      // a record with an end past the bound tells the end itself.
      for (const auto& [TowId, Wewnetrzny] : Promocje)
        for (const auto& [HarmId, P] : Wewnetrzny)
          (P.do_usuniecia || PrzedGranica(P.termin_prom_do, K.DataCzasZmianyTowDoZapisu) ? PromocjeWyslaneZakonczone
                                                                                          : PromocjeWyslaneDodane)[TowId]
              .insert(HarmId);
      PromocjeWyslaneUstalone = true;
    }
    if (DefinicjeEksportu->ZnajdzGrupe(236) && !DoWyslania.GetIsEmpty()) WczytajStany(DoWyslania, Stany);
    DoWyslania.AddSet(DoUsuniecia);

    if (!DoWyslania.GetIsEmpty()) {
      Loguj("Rozpoczęto generowanie danych: " + IntToStr(DoWyslania.GetCount()) +
            " towarów (w tym: " + IntToStr(DoUsuniecia.GetCount()) + " do usunięcia).");
      TQelSetOfIntegers Usuwane(100);
      Usuwane.AddSet(DoUsuniecia);
      Formater->DodajTowary(*ModulWykazow, DoWyslania, Stany, Promocje, DoUsuniecia, Wylaczone, Stawki);
      Loguj("Zakończono generowanie danych towarów.");
      // The shop's promotions of a product are at the rate of the record
      // that carried them all, or that carried the first of them. A record
      // at another rate than theirs (changed while the cycle ran, or without
      // a stamp) leaves it not known, so the next cycle sends them all.
      for (const auto& [TowId, Stawka] : Stawki) {
        const auto Jest = StawkiPromocji.find(TowId);
        if (Pelne.Contains(TowId) || (PromocjeWyslaneZnane && !PromocjeWyslane.contains(TowId)))
          StawkiPromocjiDodane[TowId] = Stawka;
        else if (Jest != StawkiPromocji.end() && Jest->second != Stawka)
          StawkiPromocjiDodane[TowId] = std::nullopt;
      }
      // What the formatter found gone it sent as deleted.
      for (int i = 0; i < DoUsuniecia.GetCount(); ++i)
        if (!Usuwane.Contains(DoUsuniecia.GetValues(i))) TowaryUsunieteZBazy.Add(DoUsuniecia.GetValues(i));
    }
    // The sent set changes only once the export file holding these is
    // written: the cycle applies the two sets with its merge. A record sent
    // as deleted, for whatever reason, leaves its product out.
    TowaryWyslaneDodane.AddSet(DoWyslania);
    TowaryWyslaneUsuniete.AddSet(DoUsuniecia);
    TowaryWyslaneUsuniete.AddSet(Wylaczone);
  });
}

void SklIntEksporter::WczytajPromocje(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania,
                                      PointerIndexIndex& promocje, PointerIndexIndex& trwajace, bool wysylano,
                                      TQelSetOfIntegers& pelne) {
  const SkIntHLVKonfig& K = *Konfiguracja;
  // The products going that the shop does not hold (never sent, sent as
  // deleted, or the state that told them lost or not exact), and those
  // whose promotions it holds at another rate: each goes with every
  // promotion not over, as a first export sends it, whatever its stamp. So
  // does every product going in a read from the beginning.
  const bool OdPoczatku = static_cast<int>(static_cast<double>(K.DataCzasOstatniejZmianyTow)) == 0;
  TQelSetOfIntegers& Nowe = pelne;
  for (int i = 0; i < doWyslania.GetCount(); ++i) {
    const int32_t Id = doWyslania.GetValues(i);
    if (aktualne.Contains(Id) && (OdPoczatku || !TowaryWyslaneDokladne || !TowaryWyslane.Contains(Id))) Nowe.Add(Id);
  }
  // The statement reads those too, beside the changed rows.
  bool ZNowymi = false;
  std::string Sql =
      "select HW.HarmId, HW.HarmTyp, HW.Nazwa, HW.Aktywny, HW.Zmiana, "
      "HW.WaznyOd, HW.WaznyDo,\r\n"
      " HC.CenaDet, HC.CenaHurt, HC.CenaDod, HC.CenaNoc, HC.TowId\r\n"
      " from HarmWpis HW, HarmCeny HC\r\n"
      " where HW.HarmId = HC.HarmId \r\n";
  if (aktualne.GetCount() < MaksIdWZapytaniu) Sql += " and HC.TowId in (" + ListaIdWSQL(aktualne) + " )\r\n";
  const std::string Wazne = "HW.WaznyDo >= " + LiteralCzasu(K.DataCzasZmianyTowDoZapisu);
  const std::string Zmienione = "HW.Zmiana >= " + LiteralCzasu(K.DataCzasOstatniejZmianyTow);
  if (OdPoczatku) {
    // Read from the beginning: a first export leaves out what has ended.
    // Otherwise which version of a promotion the shop holds is not known,
    // nor when a save hidden from the last reads stamped its end: each goes,
    // ended or not.
    if (!wysylano) Sql += " and " + Wazne;
  } else if (K.EkspPromocjeZawsze) {
    // The running ones, and an end set since.
    Sql += " and (" + Wazne + " or " + Zmienione + ")";
  } else if (Nowe.GetIsEmpty()) {
    Sql += " and " + Zmienione;
  } else {
    ZNowymi = true;
    Sql += " and (" + Zmienione + " or " + Wazne;
    if (Nowe.GetCount() < MaksIdWZapytaniu) Sql += " and HC.TowId in (" + ListaIdWSQL(Nowe) + " )";
    Sql += ")";
  }
  Sql += " order by HC.TowId";

  TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
  Z.Otworz(Sql);
  // The fields are looked up once: a catalogue reads thousands of rows.
  TMField *PTowId = Z.Pole("TowId"), *PZmiana = Z.Pole("Zmiana"), *PWaznyOd = Z.Pole("WaznyOd"),
          *PWaznyDo = Z.Pole("WaznyDo"), *PHarmId = Z.Pole("HarmId"), *PAktywny = Z.Pole("Aktywny"),
          *PHarmTyp = Z.Pole("HarmTyp"), *PNazwa = Z.Pole("Nazwa"), *PCenaDet = Z.Pole("CenaDet"),
          *PCenaHurt = Z.Pole("CenaHurt"), *PCenaNoc = Z.Pole("CenaNoc"), *PCenaDod = Z.Pole("CenaDod");
  for (; !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = PTowId->GetAsInteger();
    if (!aktualne.Contains(TowId)) continue;
    const TDateTime Zmiana = AsDateTimeOr(PZmiana, 0);
    const TDateTime WaznyOd = AsDateTimeOr(PWaznyOd, 0);
    const bool Zmieniona = Zmiana >= K.DataCzasOstatniejZmianyTow;
    const bool Nowy = Nowe.Contains(TowId);
    // Of a product the shop holds, a row the change clause ("Zmiana >=" the
    // literal, cut to its second) does not take: read for the new products
    // alone (every row not over, from 255 of them on).
    if (ZNowymi && !Nowy && (PZmiana->GetIsNull() || PrzedGranica(Zmiana, K.DataCzasOstatniejZmianyTow))) continue;
    // An unchanged promotion that has not started yet.
    if (K.EkspPromocjeZawsze && !Zmieniona && !Nowy && WaznyOd > K.DataCzasZmianyTowDoZapisu) continue;
    const int HarmId = PHarmId->GetAsInteger();
    const DanePromocji P(HarmId, PAktywny->GetAsInteger() != 1, PHarmTyp->GetAsInteger(), PNazwa->GetAsString(),
                         WaznyOd, AsDateTimeOr(PWaznyDo, 0), PCenaDet->GetAsFloat(), PCenaHurt->GetAsFloat(),
                         PCenaNoc->GetAsFloat(), PCenaDod->GetAsFloat(), Zmiana);
    if (!doWyslania.Contains(TowId)) {
      // Running and unchanged: it goes with the product if the product goes
      // for another reason, a later row of it or an end told.
      if (K.EkspPromocjeZawsze && !Zmieniona) {
        trwajace.Dodaj(TowId, HarmId, P);
        continue;
      }
      doWyslania.Add(TowId);  // its promotion changed: the product goes again
    }
    promocje.Dodaj(TowId, HarmId, P);
  }
  Z.Zamknij();
}

void SklIntEksporter::SprawdzStawkiPromocji(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania,
                                            TQelSetOfIntegers& pelne) {
  TQelSetOfIntegers Sprawdzane(100);
  for (const auto& Para : PromocjeWyslane) {
    const int32_t TowId = Para.first;
    if (!aktualne.Contains(TowId) || !TowaryWyslane.Contains(TowId)) continue;
    if (!StawkiPromocji.contains(TowId)) {
      // Not known (sent by an earlier release, which did not send them again
      // when the rate changed, or the last record went at another rate):
      // they go again, once, at the rate the product has now.
      pelne.Add(TowId);
      doWyslania.Add(TowId);
    } else if (doWyslania.Contains(TowId)) {
      Sprawdzane.Add(TowId);
    }
  }
  if (Sprawdzane.GetIsEmpty()) return;
  std::string Sql = "select TowId, Stawka from Towar";
  if (Sprawdzane.GetCount() < MaksIdWZapytaniu) Sql += " where TowId in (" + ListaIdWSQL(Sprawdzane) + " )";
  TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
  Z.Otworz(Sql);
  TMField *PTowId = Z.Pole("TowId"), *PStawka = Z.Pole("Stawka");
  for (; !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = PTowId->GetAsInteger();
    if (Sprawdzane.Contains(TowId) && StawkaVatZPola(PStawka) != StawkiPromocji.at(TowId)) pelne.Add(TowId);
  }
  Z.Zamknij();
}

void SklIntEksporter::WczytajKoncePromocji(TQelSetOfIntegers& aktualne, TQelSetOfIntegers& doWyslania,
                                           PointerIndexIndex& promocje, bool wysylano, TDateTime zapisana) {
  const SkIntHLVKonfig& K = *Konfiguracja;
  const bool Znane = PromocjeWyslaneZnane || !wysylano;
  const std::string Granica = LiteralCzasu(K.DataCzasZmianyTowDoZapisu);
  // The current products the shop may hold promotions of.
  TQelSetOfIntegers Towary(100);
  // Where the state tells them, the promotions to look at: those of its
  // pairs that still need an end told.
  TQelSetOfIntegers Sprawdzane(100);
  if (Znane) {
    // Over by the bound and unchanged since this read's start (a promotion
    // never stamped counts as unchanged, as the reads take it): the shop was
    // sent the end date by an earlier cycle and needs no end told. A change
    // since goes with this cycle, and the record it sends decides.
    TQelSetOfIntegers Harmy(100), Minione(100);
    for (const auto& [TowId, Ids] : PromocjeWyslane)
      if (aktualne.Contains(TowId))
        for (const int32_t HarmId : Ids) Harmy.Add(HarmId);
    if (Harmy.GetIsEmpty()) return;
    if (static_cast<int>(static_cast<double>(K.DataCzasOstatniejZmianyTow)) != 0) {
      std::string Sql = "select HarmId from HarmWpis where WaznyDo < " + Granica + " and (Zmiana is null or Zmiana < " +
                        LiteralCzasu(K.DataCzasOstatniejZmianyTow) + ")";
      if (Harmy.GetCount() < MaksIdWZapytaniu) Sql += " and HarmId in (" + ListaIdWSQL(Harmy) + " )";
      TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
      Z.Otworz(Sql);
      TMField* PHarmId = Z.Pole("HarmId");
      for (; !Z.Koniec(); Z.Dalej())
        if (Harmy.Contains(PHarmId->GetAsInteger())) Minione.Add(PHarmId->GetAsInteger());
      Z.Zamknij();
    }
    for (const auto& [TowId, Ids] : PromocjeWyslane) {
      if (!aktualne.Contains(TowId)) continue;
      const PointerIndexIndex::Wewnetrzny* Wyslane = promocje.Znajdz(TowId);
      for (const int32_t HarmId : Ids) {
        if (!Minione.Contains(HarmId)) {
          Towary.Add(TowId);
          Sprawdzane.Add(HarmId);
        } else if (Wyslane == nullptr || !Wyslane->contains(HarmId)) {
          PromocjeWyslaneZakonczone[TowId].insert(HarmId);
        }
      }
    }
  } else {
    for (int i = 0; i < aktualne.GetCount(); ++i)
      if (BrakStanu || TowaryWyslane.Contains(aktualne.GetValues(i))) Towary.Add(aktualne.GetValues(i));
  }
  if (Towary.GetIsEmpty()) return;

  // Not told what was sent: a save that took a product out of a promotion
  // stamped the promotion, and one that is over sells nothing more. The
  // stored bound's value stands even where its state does not read.
  std::set<int32_t> Mozliwe;
  if (!Znane) {
    std::string Sql = "select HarmId from HarmWpis where WaznyDo >= " + Granica;
    if (static_cast<double>(zapisana) != 0.0) Sql += " and Zmiana >= " + LiteralCzasu(zapisana);
    TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
    Z.Otworz(Sql);
    TMField* PHarmId = Z.Pole("HarmId");
    for (; !Z.Koniec(); Z.Dalej()) Mozliwe.insert(PHarmId->GetAsInteger());
    Z.Zamknij();
  }

  // The rows of active promotions: a promotion switched off ends too. Where
  // the state tells the pairs, only the rows of the promotions looked at.
  PromocjeTowarow Teraz;
  const bool ListaWSQL = Towary.GetCount() < MaksIdWZapytaniu;
  const bool HarmyWSQL = Znane && Sprawdzane.GetCount() < MaksIdWZapytaniu;
  std::string Sql =
      "select HC.TowId, HC.HarmId from HarmWpis HW, HarmCeny HC where HW.HarmId = HC.HarmId and HW.Aktywny = 1";
  if (HarmyWSQL) Sql += " and HC.HarmId in (" + ListaIdWSQL(Sprawdzane) + " )";
  if (ListaWSQL) Sql += " and HC.TowId in (" + ListaIdWSQL(Towary) + " )";
  TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
  Z.Otworz(Sql);
  TMField *PTowId = Z.Pole("TowId"), *PHarmId = Z.Pole("HarmId");
  for (; !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = PTowId->GetAsInteger();
    if (Towary.Contains(TowId)) Teraz[TowId].insert(PHarmId->GetAsInteger());
  }
  Z.Zamknij();

  for (int i = 0; i < Towary.GetCount(); ++i) {
    const int32_t TowId = Towary.GetValues(i);
    const std::set<int32_t>& Ma = Teraz[TowId];
    for (const int32_t HarmId : Znane ? PromocjeWyslane.at(TowId) : Mozliwe)
      // A row the promotions' read found stands: the save came between.
      if ((!Znane || Sprawdzane.Contains(HarmId)) && !Ma.contains(HarmId) &&
          promocje.Dodaj(TowId, HarmId, DanePromocji::Koniec(HarmId)))
        doWyslania.Add(TowId);
    // From now on what it has is what the shop holds.
    if (!Znane) PromocjeWyslaneDodane[TowId].insert(Ma.begin(), Ma.end());
  }
}

void SklIntEksporter::ZnajdzUsunieteZBazy(TQelSetOfIntegers& towary, TQelSetOfIntegers& usuniete) {
  usuniete.Clear();
  if (towary.GetIsEmpty()) return;
  const bool ListaWSQL = towary.GetCount() < MaksIdWZapytaniu;
  std::string Sql = "select TowId from Towar";
  if (ListaWSQL) Sql += " where TowId in (" + ListaIdWSQL(towary) + " )";
  usuniete.CopySet(towary);
  TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
  Z.Otworz(Sql);
  TMField* PTowId = Z.Pole("TowId");
  for (; !Z.Koniec(); Z.Dalej()) usuniete.Remove(PTowId->GetAsInteger());
  Z.Zamknij();
}

void SklIntEksporter::WczytajStany(TQelSetOfIntegers& doWyslania, StanyWMagazynie& stany) {
  const bool ListaWSQL = doWyslania.GetCount() < MaksIdWZapytaniu;
  std::string Sql =
      "select TowId, MagId, StanMag, BlokadaMag, CenaMag, "
      "StanMin, StanMax, RezerwacjaMag from Istw\r\n";
  if (ListaWSQL) Sql += " where TowId in (" + ListaIdWSQL(doWyslania) + " )\r\n";
  Sql += " order by TowId, MagId";

  TZapytanieSlownika Z(ModulWykazow->BazaDanych, true);
  Z.Otworz(Sql);
  // The fields are looked up once: a catalogue reads a row per product and store.
  TMField *PTowId = Z.Pole("TowId"), *PMagId = Z.Pole("MagId"), *PStanMag = Z.Pole("StanMag"),
          *PBlokadaMag = Z.Pole("BlokadaMag"), *PCenaMag = Z.Pole("CenaMag"), *PStanMin = Z.Pole("StanMin"),
          *PStanMax = Z.Pole("StanMax"), *PRezerwacjaMag = Z.Pole("RezerwacjaMag");
  for (; !Z.Koniec(); Z.Dalej()) {
    const int32_t TowId = PTowId->GetAsInteger();
    if (!ListaWSQL && !doWyslania.Contains(TowId)) continue;
    stany.Dodaj(TowId, PMagId->GetAsInteger(),
                DaneStanuMagazynu(PStanMag->GetAsFloat(), PBlokadaMag->GetAsFloat(), PCenaMag->GetAsFloat(),
                                  PStanMin->GetAsFloat(), PStanMax->GetAsFloat(), PRezerwacjaMag->GetAsFloat()));
  }
  Z.Zamknij();
}
