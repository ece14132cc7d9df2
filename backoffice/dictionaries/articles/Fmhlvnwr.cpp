/*
 * A two-stage wizard adds size products to an article. TKreator::Uruchom finds a pattern size and
 * a producer among the existing sizes and fixes the category; with no category it opens one plain
 * product card. It then asks for a producer and prepares one new product per value of the
 * category's size parameter, filled from the assortment and the pattern. Stage one edits the
 * shared parameters on the first prepared product, together with a name fragment. NazwyIKody
 * spreads these and sets each size, name, shortcut and code, PokazEtapDrugi picks the sizes, and
 * Utworz saves them and returns how many were saved.
 */
#include "backoffice/dictionaries/articles/Fmhlvnwr.h"

#include <algorithm>
#include <set>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/dictionaries/articles/Dhlvart.h"
#include "backoffice/dictionaries/articles/Fhlvnwr2.h"
#include "backoffice/dictionaries/basic/Dhlvasor.h"
#include "backoffice/dictionaries/basic/Dhlvlias.h"
#include "backoffice/dictionaries/contractors/Dhlvkont.h"
#include "backoffice/dictionaries/contractors/Dhlvlikn.h"
#include "backoffice/dictionaries/parameters/Dhlvkat.h"
#include "backoffice/dictionaries/parameters/Dhlvlikt.h"
#include "backoffice/dictionaries/parameters/Dhlvlipa.h"
#include "backoffice/dictionaries/parameters/Dhlvpar.h"
#include "backoffice/dictionaries/parameters/Fhlvparm.h"
#include "backoffice/dictionaries/products/Dhlvlitw.h"
#include "backoffice/dictionaries/products/Dhlvskrt.h"
#include "backoffice/dictionaries/products/Dhlvtow.h"
#include "backoffice/dictionaries/products/Fhlvfmtw.h"
#include "backoffice/dictionaries/products/Dhlvtowrp.h"
#include "backoffice/framework/Dhlvwdwy.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/controls/Qelstbtn.h"
#include "library/core/Qelerror.h"
#include "library/core/Qellist.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A lowered panel, 22 pixels high, whose caption serves as a read-only field.
TPanel* PanelNazwy(TWinControl* rodzic, const char* nazwa, int x, int y, int w, const std::string& tekst) {
  auto* P = UtworzKontrolke<TPanel>(rodzic, nazwa, x, y, w, 22);
  P->SetBevelOuter(bvLowered);
  P->SetAlignment(taLeftJustify);
  P->SetCaption(tekst);
  return P;
}

// The hourglass shows while sizes are saved; every message and card puts
// the pointer back for its time.
struct TKursorPracy {
  TKursorPracy() { Screen->SetCursor(crHourGlass); }
  ~TKursorPracy() { Screen->SetCursor(crDefault); }
};

// Runs f under the default pointer and returns its result. The hourglass is restored by a
// destructor, so it also comes back when f throws.
template <class F>
auto ZeZwyklymKursorem(F f) -> decltype(f()) {
  Screen->SetCursor(crDefault);
  struct TPowrot {
    ~TPowrot() { Screen->SetCursor(crHourGlass); }
  } Powrot;
  return f();
}

}  // namespace

TFmHLVNoweRozmiary::TFmHLVNoweRozmiary(TComponent* owner, TDmHLVArtykul* artykul, TDmHLVWDWykazy* wykazy)
    : TFmHLVWDDlgBase(owner), Wykazy(wykazy), Artykul(artykul) {
  SetName("FmHLVNoweRozmiary");
  SetCaption("Dodaj rozmiary artykułu (etap 1/2)");
  SetBorderStyle(bsSingle);
  SetBorderIcons(biSystemMenu);
  SetClientWidth(560);
  SetClientHeight(330);
  LblKategoria = UtworzEtykiete(this, "LblKategoria", "Kategoria:", 8, 12);
  PanKategoria = PanelNazwy(this, "PanKategoria", 128, 8, 424, "");
  LblProducent = UtworzEtykiete(this, "LblProducent", "Producent:", 8, 40);
  PanProducent = PanelNazwy(this, "PanProducent", 128, 36, 424, "");
  LblParametry = UtworzEtykiete(this, "LblParametry", "Parametry:", 8, 68);
  PanParametry = UtworzKontrolke<TPanel>(this, "PanParametry", 128, 64, 424, 200);
  PanParametry->SetBevelOuter(bvLowered);
  LblNazwa1 = UtworzEtykiete(this, "LblNazwa1", "Tworzenie nazwy:", 8, 276);
  EdArtNazwa = UtworzKontrolke<TEdit>(this, "EdArtNazwa", 128, 272, 150, 24);
  EdArtNazwa->SetReadOnly(true);
  EdArtNazwa->SetTabStop(false);
  LblNazwa2 = UtworzEtykiete(this, "LblNazwa2", "+", 282, 276);
  EdFragment = UtworzKontrolke<TEdit>(this, "EdFragment", 294, 272, 150, 24);
  EdFragment->SetMaxLength(120);
  EdFragment->OnChange = [this](TObject* S) { ZmianaKontrolki(S); };
  EdFragment->OnExit = [this](TObject* S) { ZmianaKontrolki(S); };
  LblNazwa3 = UtworzEtykiete(this, "LblNazwa3", "+", 448, 276);
  PanRozmiar = PanelNazwy(this, "PanRozmiar", 460, 272, 92, "<rozmiar>");
  // The parameter panel has no owner. The unique_ptr ends it, in the order the destructor sets.
  Parametry.reset(new TFmHLVParametry(nullptr));
  Parametry->SetParent(PanParametry);
  // Only a shown control takes its parent's alignment.
  Parametry->Show();
  Parametry->SetAlign(alClient);
  // Created empty. TKreator::Uruchom loads the chosen category into it.
  Kategoria = TDmHLVWDBase::Utworz<TDmHLVKategoria>(Wykazy);
  DodajPrzycisk(StatBar, "OK", "Dalej", ShortCut(VK_F2, TShiftState()));
  DodajPrzycisk(StatBar, "Anuluj", "Rezygnacja", ShortCut(VK_ESCAPE, TShiftState()));
  SetActiveControl(EdFragment);
}

TFmHLVNoweRozmiary::~TFmHLVNoweRozmiary() {
  // The panel's editors hand their last values over as they go: they must
  // not reach the products any more.
  Parametry->OnPobierzWartosc = nullptr;
  Parametry->OnUstawWartosc = nullptr;
  // The panel goes before Towary and Kategoria, because the callbacks set by
  // UstawEdytoryParametrow hold a raw pointer to the first product.
  Parametry.reset();
  Towary.clear();
  Kategoria.reset();
}

// The first prepared product carries the values edited in stage one. It is nullptr until Przygotuj
// has run.
TDmHLVTowar* TFmHLVNoweRozmiary::PobierzWzorzec() { return Towary.empty() ? nullptr : Towary.front().get(); }

void TFmHLVNoweRozmiary::KontrolkaDoDanych(TWinControl* Kontrolka) {
  if (Kontrolka == EdFragment) Fragment = Trim(EdFragment->Text());
  TFmHLVWDDlgBase::KontrolkaDoDanych(Kontrolka);
}

void TFmHLVNoweRozmiary::DaneDoKontrolki(TWinControl* Kontrolka) {
  if (Kontrolka == PanParametry && PobierzWzorzec()) {
    TDmHLVParametr* Rozmiar = Kategoria->GetParametrRozmiaru();
    // The size parameter gets no editor, since NazwyIKody gives each product its own size value.
    UstawEdytoryParametrow(Parametry.get(), Kategoria.get(), PobierzWzorzec(), Rozmiar ? Rozmiar->GetId() : -1);
  } else if (Kontrolka == EdFragment) {
    // The article's name is shown read-only before the fragment.
    EdArtNazwa->SetText(Artykul->GetNazwa());
    EdFragment->SetText(Fragment);
  }
  TFmHLVWDDlgBase::DaneDoKontrolki(Kontrolka);
}

bool TFmHLVNoweRozmiary::PrzyciskKlikniety(TMStatusButton* Przycisk, bool NawigacjaDozwolona, bool Dozwolony) {
  if (Przycisk->HasName("OK")) {
    if (!Dozwolony) return false;
    KontrolkiDoDanych();
    SetModalResult(mrOk);
    return true;
  }
  if (Przycisk->HasName("Anuluj")) {
    if (!Dozwolony) return false;
    SetModalResult(mrCancel);
    return true;
  }
  return TFmHLVWDDlgBase::PrzyciskKlikniety(Przycisk, NawigacjaDozwolona, Dozwolony);
}

// The panel's reads and writes go straight to towar, which must outlive the panel or have these
// callbacks cleared first.
void UstawEdytoryParametrow(TFmHLVParametry* panel, TDmHLVKategoria* kategoria, TDmHLVTowar* towar,
                            int pominParId) {
  UstawEdytoryParametrowTowaru(panel, kategoria->GetListaParametrow(), towar, pominParId);
  panel->OnPobierzWartosc = [towar](TFmHLVParametry*, int id, int& w) { w = towar->GetWartoscParametru(id); };
  panel->OnUstawWartosc = [towar](TFmHLVParametry*, int id, int w) { towar->SetWartoscParametru(id, w); };
  panel->OdswiezParametry();
}

namespace {

struct TKreator {
  TDmHLVArtykul* Artykul;
  TDmHLVWDWykazy* W;
  std::unique_ptr<TFmHLVNoweRozmiary> Etap1;
  std::unique_ptr<TDmHLVTowar> Wzorzec;
  int Producent = -1;
  THLVPolaTowaru Wspolne;
  // Default-constructed, and passed as both field-set arguments that follow the pattern in the
  // copy.
  const THLVPolaTowaru BezBlokad;

  void KopiujWspolne(TDmHLVTowar* t, TDmHLVTowar* wzor) {
    bool Towar = false, Stare = false, StaraZak = false;
    // The three flags are outputs of the copy and are not used here.
    t->KopiujPolaWspolneArtykulu(Wspolne, wzor, BezBlokad, BezBlokad, Towar, Stare, StaraZak);
  }

  // The pattern: the highest-id size, unless a lower one has a category
  // the others lack; the producer of the pattern, else of the first size met.
  void ZnajdzWzorzecIProducenta() {
    TDmHLVListaTowarow* L = Artykul->GetListaRozmiarow();
    TQelSetOfIntegers Ids(100);
    L->PobierzWszystkieId(&Ids);
    std::vector<int> Kolejne;
    for (int I = 0; I < Ids.GetCount(); ++I) Kolejne.push_back(Ids.GetValues(I));
    // Ids go from the highest down, so the first size loaded becomes the pattern. Example: id 7
    // has no category and producer 3, then id 5 has category 2 and no producer. Id 5 becomes the
    // pattern, and Producent stays 3 because size 5 has none.
    std::sort(Kolejne.rbegin(), Kolejne.rend());
    int WzorId = -1, WzorKat = -1;
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
    for (int Id : Kolejne) {
      // Ids on which the list cannot position are skipped.
      if (!L->UstawSieNaElemencie(Id, -1)) continue;
      T->Wczytaj(Id);
      bool Wzor = false;
      if (WzorId < 0 || (WzorKat < 0 && T->GetKatId() >= 0)) {
        WzorId = Id;
        WzorKat = T->GetKatId();
        Wzor = true;
      }
      if (Producent < 0 || (Wzor && T->GetProducent() >= 0)) Producent = T->GetProducent();
    }
    if (WzorId >= 0) {
      // The pattern is read into its own object, since T is reused for every size.
      Wzorzec = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
      Wzorzec->Wczytaj(WzorId);
    }
  }

  // With no category, one plain product card is opened. The result is 1 when the card was saved,
  // else 0.
  int JednaKarta() {
    auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
    T->UtworzNowy();
    T->SetTypTowaru(0);
    T->SetArtId(Artykul->GetId());
    T->SetKatId(-1);
    T->SetProducent(Producent);
    if (Wzorzec) KopiujWspolne(T.get(), Wzorzec.get());
    T->MarzaZAsortymentu = false;
    return T->Edytuj() ? 1 : 0;
  }

  // False when the user gave up.
  bool WybierzProducenta() {
    // A producer taken from the existing sizes skips the choice.
    if (Producent >= 0) return true;
    auto L = TDmHLVWDBase::Utworz<TDmHLVListaKontrahentow>(false, W);
    L->UstawRodzajKontrahentow(4);
    bool Pominiety = false;
    int Id = -1;
    // Only a real choice sets Producent; the skip option sets Pominiety instead.
    if (L->WybierzJedenLubWszystkie(&Pominiety, "Pomiń wybór producenta", nullptr, &Id) && !Pominiety && Id >= 0)
      Producent = Id;
    if (Producent >= 0) return true;
    // An '@' in the category's code format adds a warning. A skip without it goes on silently,
    // while a cancelled list, or a skip with it, asks the question with No as the default.
    const bool Malpa = Etap1->Kategoria->GetFormatKodu().find('@') != std::string::npos;
    if (Pominiety && !Malpa) return true;
    std::string Tekst = "Nowe towary nie będą miały przypisanego producenta.\r\nCzy kontynuować ?\r\n";
    if (Malpa)
      Tekst += "\r\nUwaga: format kodu automatycznego wpisany dla wybranej kategorii\r\n"
               "przewiduje użycie kodu kontrahenta z karty producenta artykułu.";
    return Application->MessageBox(Tekst, "Pominięto wybór producenta", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
  }

  std::unique_ptr<TDmHLVAsortyment> WczytajAsortyment() {
    // The pattern's assortment is used; otherwise the user picks one from a list opened on
    // configuration parameter 31. With no choice the assortment stays new and empty, and it gives
    // no defaults.
    int AsId = Wzorzec ? Wzorzec->GetAsId() : -1;
    if (AsId < 0) {
      auto L = TDmHLVWDBase::Utworz<TDmHLVListaAsortymentow>(false, W);
      L->IdDoUstawienia = W->ParametrKonfiguracji(31, true)->GetAsInteger();
      int Id = -1;
      if (L->WybierzJeden(nullptr, &Id) && Id >= 0) AsId = Id;
    }
    auto A = TDmHLVWDBase::Utworz<TDmHLVAsortyment>(W);
    A->UtworzNowy();
    if (AsId >= 0) {
      try {
        A->Wczytaj(AsId);
      } catch (const Exception&) {
        A->UtworzNowy();  // an assortment that cannot be read gives no defaults
      }
    }
    return A;
  }

  void Przygotuj(int ile, TDmHLVAsortyment* a) {
    const int KatId = Etap1->Kategoria->GetId();
    for (int S = 0; S < ile; ++S) {
      auto T = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
      T->UtworzNowy();
      T->SetTypTowaru(0);
      T->SetArtId(Artykul->GetId());
      T->SetKatId(KatId);
      if (!a->CzyNowy()) T->SetAsId(a->GetId());
      T->SetProducent(Producent);
      // Assortment values are set only when positive. The modifiers go either as margins or as
      // discount and markup, according to ModyfikatoryJakoMarze. The pattern's common fields are
      // copied afterwards, so for the fields they cover they override the assortment.
      if (!a->CzyNowy()) {
        if (a->GetMarza() > 0) T->SetMarza(a->GetMarza());
        if (a->ModyfikatoryJakoMarze) {
          if (a->GetHurtRabatJakoMarza() > 0) T->SetMarzaHurt(a->GetHurtRabatJakoMarza());
          if (a->GetNocNarzutJakoMarza() > 0) T->SetMarzaNoc(a->GetNocNarzutJakoMarza());
        } else {
          if (a->GetHurtRabat() > 0) T->SetHurtRabat(a->GetHurtRabat());
          if (a->GetNocNarzut() > 0) T->SetNocNarzut(a->GetNocNarzut());
        }
      }
      if (Wzorzec) KopiujWspolne(T.get(), Wzorzec.get());
      Etap1->Towary.push_back(std::move(T));
    }
  }

  // Products after the first copy every category parameter except the size from the first product,
  // whose values stage one edited. Product S gets the S-th size value, a name made of the article
  // name plus the fragment and the size text, a shortcut that no earlier product of the batch
  // uses, and a code. Example: the fragment "biała" with the size text "M" gives the fragment
  // "biała M". With both empty, the article name is used as it is.
  void NazwyIKody(TDmHLVParametr* rozmiar) {
    TDmHLVKategoria* K = Etap1->Kategoria.get();
    THLVPrzygotowaneRozmiary& Towary = Etap1->Towary;
    TDmHLVTowar* Pierwszy = Towary.front().get();
    TDmHLVListaParametrow* Lp = K->GetListaParametrow();
    const int RozmiarId = rozmiar ? rozmiar->GetId() : -1;
    TStringList Zajete;
    std::string KodProducenta;
    int IdProducenta = -1;
    const std::string Nazwa = Artykul->GetNazwa();
    for (size_t S = 0; S < Towary.size(); ++S) {
      TDmHLVTowar* T = Towary[S].get();
      if (S > 0)
        for (int I = 0; I < Lp->GetLiczbaElementow(); ++I) {
          Lp->SetPozycja(I);
          const int Id = Lp->GetBiezaceId();
          if (Id != RozmiarId) T->SetWartoscParametru(Id, Pierwszy->GetWartoscParametru(Id));
        }
      std::string Rozmiar;
      // Only a size parameter with no values leaves the single prepared product without a size.
      if (rozmiar && int(S) < rozmiar->GetIloscWartosci()) {
        T->SetWartoscParametru(RozmiarId, rozmiar->GetWartosc(int(S)));
        Rozmiar = Trim(rozmiar->GetTekstWartosci(int(S)));
      }
      std::string Fragment = Trim(Etap1->Fragment);
      if (!Rozmiar.empty()) Fragment += (Fragment.empty() ? "" : " ") + Rozmiar;
      const std::string NazwaTowaru = Fragment.empty() ? Nazwa : NazwaTowaruRozmiaru(Nazwa, Fragment);
      const std::string Skrot = T->GetNazwySkrocone()->GenerujSkrot(NazwaTowaru, T, -1, true, -1, &Zajete);
      T->SetSkrot(Skrot);
      // Each shortcut joins Zajete, so the later ones differ from it.
      Zajete.Add(Skrot);
      T->SetNazwa(NazwaTowaru);
      T->SetKod(K->GenerujKod(T, Artykul->GetNumerWProducencie(), KodProducenta, IdProducenta));
    }
  }

  // True when the product was saved as prepared.
  bool Zapisz(TDmHLVTowar* t) {
    // Validation errors are shown and nothing is saved; exceptions from the save are shown too.
    // Both give false, and both messages appear under the default pointer.
    std::string Tekst;
    const int Blad = t->SprawdzDane(Tekst);
    if (Blad != 0) {
      ZeZwyklymKursorem([&] {
        const EHLVWDError E(Blad, Tekst);
        EMException::ShowExceptionNow(&E);
      });
      return false;
    }
    try {
      t->Zapisz();
    } catch (const std::exception& E) {
      ZeZwyklymKursorem([&] { EMException::ShowExceptionNow(&E); });
      return false;
    }
    return true;
  }

  int Utworz(TQelSetOfIntegers& zaznaczone) {
    TKursorPracy Kursor;
    // From here on, Wzorzec holds only a product saved through its card during this loop. Its
    // common fields are copied to every later size.
    Wzorzec.reset();
    int Ile = 0;
    const int KatId = Etap1->Kategoria->GetId();
    THLVPrzygotowaneRozmiary& Towary = Etap1->Towary;
    int Centrala = 0;
    const bool WCentrali = W->CzyCentralaSieci(Centrala, false);
    for (size_t S = 0; S < Towary.size(); ++S) {
      // Zaznaczone holds indices into Towary.
      if (!zaznaczone.Contains(int(S))) continue;
      TDmHLVTowar* T = Towary[S].get();
      if (Wzorzec) KopiujWspolne(T, Wzorzec.get());
      // When CzyCentralaSieci is true, each product gets a free CKU code before it is saved.
      if (WCentrali) T->SetCKU(T->ZnajdzWolnyKodCKU());
      bool Zapisany = Zapisz(T);
      if (!Zapisany) {
        T->MarzaZAsortymentu = false;
        // A product that failed to save is opened in its card; if it is saved there, it counts.
        if (ZeZwyklymKursorem([&] { return T->Edytuj(); })) {
          Zapisany = true;
          // A saved product that still belongs to this article becomes the pattern. Otherwise, if
          // its category was changed, the run stops and still counts that product.
          if (!T->CzyNowy() && T->GetArtId() == Artykul->GetId()) {
            Wzorzec = TDmHLVWDBase::Utworz<TDmHLVTowar>(W);
            Wzorzec->Wczytaj(T->GetId());
          } else if (T->GetKatId() != KatId) {
            ZeZwyklymKursorem([] {
              Application->MessageBox(std::string("W karcie towaru zmieniono kategorię...\r\n") +
                                          "Towar zapisano. Ale nawet jeśli do wpisania było więcej rozmiarów,\r\n" +
                                          "to kontynuowanie tego zadania mogło stracić sens. Program przerywa operację.",
                                      "Zmiana kategorii", MB_OK | MB_ICONWARNING);
            });
            return Ile + 1;
          }
        }
      }
      if (Zapisany) {
        ++Ile;
        continue;
      }
      // When neither the save nor the card succeeded, the user decides whether to go on. No, the
      // default, stops and returns the count so far.
      if (ZeZwyklymKursorem([] {
            return Application->MessageBox("Czy kontynuować zakładanie pozostałych wybranych rozmiarów ?",
                                           "Nie zapisano jednego z rozmiarów",
                                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
          }) != IDYES)
        break;
    }
    return Ile;
  }

  int Uruchom() {
    // The stage-one form comes first, because WybierzProducenta reads its Kategoria.
    Etap1.reset(new TFmHLVNoweRozmiary(nullptr, Artykul, W));
    ZnajdzWzorzecIProducenta();
    int KatId = Wzorzec ? Wzorzec->GetKatId() : -1;
    if (KatId < 0) {
      auto L = TDmHLVWDBase::Utworz<TDmHLVListaKategorii>(false, W);
      int Id = -1;
      if (L->WybierzJeden(nullptr, &Id) && Id >= 0) KatId = Id;
    }
    // Read before JednaKarta, whose copy from the pattern uses it.
    Wspolne = WczytajPolaWspolneArtykulu(W);
    if (KatId < 0) return JednaKarta();

    TDmHLVKategoria* K = Etap1->Kategoria.get();
    K->Wczytaj(KatId);
    Etap1->PanKategoria->SetCaption(Trim(K->GetNazwa()));
    // The user gave up the producer choice, so nothing is created.
    if (!WybierzProducenta()) return 0;
    std::string NazwaProducenta;
    if (Producent >= 0) {
      auto Kt = TDmHLVWDBase::Utworz<TDmHLVKontrahent>(W);
      Kt->Wczytaj(Producent);
      NazwaProducenta = Trim(Kt->PobierzNazwe());
    }
    Etap1->PanProducent->SetCaption(NazwaProducenta);
    Artykul->NumerujWProducencie(Producent);
    TDmHLVParametr* Rozmiar = K->GetParametrRozmiaru();
    // One product per size value, and at least one: 5 values give 5 products. No size parameter,
    // or one without values, gives 1.
    const int Ile = Rozmiar ? std::max(Rozmiar->GetIloscWartosci(), 1) : 1;
    std::unique_ptr<TDmHLVAsortyment> A = WczytajAsortyment();
    Przygotuj(Ile, A.get());

    const std::string Klucz = "Okna\\NoweRozmiary1";
    Etap1->WczytajUstawienia(Klucz, nullptr);
    Etap1->DaneDoKontrolek();
    const int Wynik = Etap1->ShowModal();
    // The settings are saved whatever the answer.
    Etap1->ZapiszUstawienia(Klucz, nullptr);
    if (Wynik != mrOk) return 0;

    TQelSetOfIntegers Zaznaczone(100);
    NazwyIKody(Rozmiar);
    // A cancelled stage two empties the set, so Utworz saves nothing and returns 0.
    if (!PokazEtapDrugi(Artykul, &Etap1->Towary, Rozmiar, &Zaznaczone)) Zaznaczone.Clear();
    return Utworz(Zaznaczone);
  }
};

}  // namespace

int DodajNoweRozmiary(TDmHLVArtykul* artykul) {
  // No stage form or pattern yet and no producer (-1); Wspolne and BezBlokad start
  // default-constructed.
  TKreator K{artykul, artykul->Wykazy, nullptr, nullptr, -1, {}, {}};
  return K.Uruchom();
}
