/*
 * Builds and runs the module of lists and system parameters. Its constructor draws every image
 * list in code, makes the parameter groups from their descriptions, binds their editors, and takes
 * the database, buffers and registry settings. Parameters live in the Konfig table by group:
 * WczytajParametry records the load bounds and calls WczytajWszystkieGrupy, which completes the
 * groups made at run time before WczytajGrupeParametrow lays stored values over each group;
 * ZapiszGrupeParametrow merges one group back in a transaction. Change markers in group
 * ZmianyKonfiguracji carry server-time stamps that CzyZmienionoParametry and
 * CzyZmienilySieAsortymenty compare with a caller's last load, and loading, saving and stamping
 * need a database or fail with error 2002.
 */
#include "backoffice/framework/Dhlvwdwy.h"

#include <cmath>
#include <functional>
#include <vector>

#include "backoffice/db/Uhlvdb.h"
#include "backoffice/db/Uhlvtrns.h"
#include "backoffice/framework/Uhlvwder.h"
#include "library/controls/Cfgparam.h"
#include "library/core/Qellist.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "library/data/Qellink.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/vcl/ImgList.h"

namespace {

// Read from HKEY_LOCAL_MACHINE for the line-verification switch and for the network role.
const char* const KluczInstalacji = "SOFTWARE\\DRAVIK\\HLVWin\\Instalacja";
// Read only for application types 3 and 5.
const char* const KluczStacjiPaliw = "SOFTWARE\\DRAVIK\\HLVWin\\StanStacjiPaliw";
// The Konfig group that holds change markers. StemplujZmiane, CzyZmienilySieAsortymenty and
// ZapiszZnacznikDzialania spell it as a literal in their SQL, so renaming it means changing those
// too.
const char* const GrupaZmian = "ZmianyKonfiguracji";

// TDateTime counts days, so one second is 1/86400 of a day.
constexpr TDateTime JednaSekunda = 1.0 / SecsPerDay;

TImageList* UtworzListeObrazow(TComponent* Wlasciciel, const char* Nazwa, int Szerokosc, int Wysokosc) {
  auto* L = new TImageList(Wlasciciel);
  L->SetName(Nazwa);
  // Only a positive width sets the size. ImLWykazy passes 0 and keeps the list's default size, and
  // its pictures scale to whatever that is.
  if (Szerokosc > 0) L->SetSize(Szerokosc, Wysokosc);
  return L;
}

// ----------------------------------------------------------------- pictures
//
// The pictures of the lists are drawn here when the module is made, so the
// program carries no picture files: plain shapes on a 16-unit grid, scaled to
// the list's size, on a key colour that the list leaves transparent.

constexpr TColor KolorKlucza = clFuchsia;

// A canvas drawing in units of a 16 x 16 grid.
struct TRysunek {
  TCanvas* C;
  // Screen pixels per grid unit. At 32 x 32 it is 2, so the grid point (5, 1) lands at (10, 2).
  int Skala;
  int J(int U) const { return U * Skala; }
  void Kolory(TColor Pioro, TColor Wypelnienie) const {
    C->Pen()->SetColor(Pioro);
    // The pen widens with the scale, so outlines stay one unit thick at every size.
    C->Pen()->SetWidth(Skala);
    C->Brush()->SetColor(Wypelnienie);
    C->Brush()->SetStyle(bsSolid);
  }
  void Prostokat(int X1, int Y1, int X2, int Y2) const { C->Rectangle(J(X1), J(Y1), J(X2), J(Y2)); }
  void Elipsa(int X1, int Y1, int X2, int Y2) const { C->Ellipse(J(X1), J(Y1), J(X2), J(Y2)); }
  void Wielokat(std::initializer_list<std::pair<int, int>> Punkty) const {
    std::vector<TPoint> P;
    // Each grid point is scaled before the polygon is drawn.
    for (const auto& [X, Y] : Punkty) P.push_back(TPoint(J(X), J(Y)));
    C->Polygon(P);
  }
  void Linia(int X1, int Y1, int X2, int Y2) const {
    C->MoveTo(J(X1), J(Y1));
    C->LineTo(J(X2), J(Y2));
  }
};

void Osoba(const TRysunek& R, TColor Kolor) {
  R.Kolory(clBlack, Kolor);
  R.Elipsa(5, 1, 11, 7);
  R.Wielokat({{2, 15}, {3, 10}, {6, 8}, {10, 8}, {13, 10}, {14, 15}});
}

void Teczka(const TRysunek& R, bool Otwarta) {
  R.Kolory(clOlive, RGB(240, 200, 80));
  // The closed folder is drawn in both cases; the open one lays its front flap over it.
  R.Wielokat({{1, 3}, {6, 3}, {7, 5}, {15, 5}, {15, 14}, {1, 14}});
  if (Otwarta) {
    R.Kolory(clOlive, RGB(255, 230, 140));
    R.Wielokat({{3, 8}, {16, 8}, {14, 14}, {1, 14}});
  }
}

void Kasa(const TRysunek& R, TColor Kolor) {
  R.Kolory(clBlack, Kolor);
  R.Prostokat(1, 7, 15, 15);
  R.Kolory(clBlack, RGB(160, 220, 160));
  R.Prostokat(3, 2, 13, 7);
  R.Kolory(clBlack, clWhite);
  for (int X : {3, 7, 11}) R.Prostokat(X, 10, X + 2, 12);
}

void Arkusz(const TRysunek& R, TColor Linie) {
  R.Kolory(clBlack, clWhite);
  R.Wielokat({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}});
  R.Kolory(Linie, clWhite);
  for (int Y : {6, 9, 12}) R.Linia(5, Y, 11, Y);
}

void Etykieta(const TRysunek& R, TColor Kolor, bool ZLista) {
  R.Kolory(clBlack, Kolor);
  R.Wielokat({{1, 8}, {6, 3}, {15, 3}, {15, 13}, {6, 13}});
  R.Kolory(clBlack, clWhite);
  R.Elipsa(5, 7, 8, 10);
  if (ZLista) {
    R.Kolory(clWhite, clWhite);
    for (int Y : {6, 8, 10}) R.Linia(10, Y, 14, Y);
  }
}

// The picture of a list row or a form by its index; indexes without a
// meaning of their own get a plain coloured tile of their own hue.
void Piktogram(const TRysunek& R, int Indeks) {
  // Indexes without a case here, such as 10, 20 and 23 to 26, take the default tile.
  switch (Indeks) {
    case 0:  // removed: a red cross over another picture
      R.Kolory(clRed, clRed);
      // Kolory set the pen to one unit; the cross uses three.
      R.C->Pen()->SetWidth(R.J(3));
      R.Linia(3, 3, 13, 13);
      R.Linia(13, 3, 3, 13);
      return;
    case 1:  // a user
      return Osoba(R, RGB(120, 160, 230));
    case 2:  // the user logged in
      return Osoba(R, RGB(90, 190, 90));
    case 3:  // a right: a key
      R.Kolory(clBlack, RGB(230, 190, 40));
      R.Elipsa(1, 4, 8, 11);
      R.Prostokat(7, 6, 15, 9);
      R.Prostokat(12, 9, 14, 12);
      return;
    case 4:  // a tree node
      return Teczka(R, false);
    case 5:  // goods: a box
      R.Kolory(clBlack, RGB(200, 150, 90));
      R.Prostokat(2, 5, 14, 15);
      R.Wielokat({{2, 5}, {5, 2}, {15, 2}, {14, 5}});
      R.Linia(8, 5, 8, 9);
      return;
    case 6:  // packaging: a bottle
      R.Kolory(clBlack, RGB(80, 170, 110));
      R.Prostokat(6, 1, 10, 5);
      R.Wielokat({{6, 5}, {10, 5}, {12, 8}, {12, 15}, {4, 15}, {4, 8}});
      return;
    case 7:  // a service: a cog
      R.Kolory(clBlack, RGB(150, 150, 170));
      R.Prostokat(7, 1, 9, 15);
      R.Prostokat(1, 7, 15, 9);
      R.Elipsa(3, 3, 13, 13);
      R.Kolory(clBlack, clWhite);
      R.Elipsa(6, 6, 10, 10);
      return;
    case 8:  // a unit: a ruler
      R.Kolory(clBlack, RGB(240, 220, 120));
      R.Prostokat(1, 5, 15, 11);
      // Ticks at 5, 9 and 13 (X % 4 == 1) reach down to 9, and the others reach down to 7.
      for (int X : {3, 5, 7, 9, 11, 13}) R.Linia(X, 5, X, X % 4 == 1 ? 9 : 7);
      return;
    case 9:  // a warehouse or a shop: a house
      R.Kolory(clBlack, RGB(200, 80, 60));
      R.Wielokat({{1, 7}, {8, 1}, {15, 7}});
      R.Kolory(clBlack, RGB(230, 220, 190));
      R.Prostokat(3, 7, 13, 15);
      R.Kolory(clBlack, RGB(120, 80, 40));
      R.Prostokat(7, 10, 10, 15);
      return;
    case 11:  // a contractor
      return Osoba(R, RGB(230, 150, 70));
    case 12:  // a document
      return Arkusz(R, clNavy);
    case 13:  // tills of each kind
      return Kasa(R, RGB(170, 170, 170));
    case 14:
      return Kasa(R, RGB(120, 160, 230));
    case 15:
      return Kasa(R, RGB(230, 150, 70));
    case 21:
      return Kasa(R, RGB(90, 190, 90));
    case 16:  // a parameter, and one with a list of values
      return Etykieta(R, RGB(90, 140, 220), false);
    case 17:
      return Etykieta(R, RGB(90, 140, 220), true);
    case 18:  // a category: stacked tiles
      R.Kolory(clBlack, RGB(170, 120, 200));
      // Three squares of 8 units, each moved 3 units right and down.
      for (int K = 0; K < 3; ++K) R.Prostokat(1 + 3 * K, 1 + 3 * K, 9 + 3 * K, 9 + 3 * K);
      return;
    case 19:  // a group: rings
      R.Kolory(clBlack, RGB(100, 190, 200));
      R.Elipsa(1, 3, 11, 13);
      R.Elipsa(5, 3, 15, 13);
      return;
    case 22:  // a currency: a coin
      R.Kolory(clOlive, RGB(240, 200, 60));
      R.Elipsa(1, 1, 15, 15);
      R.Elipsa(4, 4, 12, 12);
      return;
    case 27:  // an expanded group
      return Teczka(R, true);
    case 28:  // a node still to be read
      R.Kolory(clGray, clSilver);
      R.Prostokat(5, 5, 11, 11);
      return;
    case 32:  // a lot: goods on a lift truck
      R.Kolory(clBlack, RGB(200, 150, 90));
      R.Prostokat(7, 3, 15, 10);
      R.Kolory(clBlack, RGB(240, 190, 40));
      R.Prostokat(1, 1, 4, 13);
      R.Linia(4, 10, 15, 10);
      R.Kolory(clBlack, clBlack);
      R.Elipsa(1, 12, 5, 16);
      R.Elipsa(10, 12, 14, 16);
      return;
    default: {
      // The hue steps 47 degrees per index. Index 10 gives 470 % 360 = 110, under 120, so the fill
      // is RGB(145, 230, 120); index 20 gives 220 and RGB(120, 140, 220).
      const int Odcien = Indeks * 47 % 360;
      R.Kolory(clBlack, Odcien < 120   ? RGB(255 - Odcien, 120 + Odcien, 120)
                         : Odcien < 240 ? RGB(120, 360 - Odcien, Odcien)
                                        : RGB(Odcien - 120, 120, 480 - Odcien));
      R.C->RoundRect(R.J(2), R.J(2), R.J(14), R.J(14), R.J(4), R.J(4));
    }
  }
}

// One picture of the list's size drawn by Rysuj on the key colour.
void DodajObrazek(TImageList* L, const std::function<void(TCanvas*)>& Rysuj) {
  // The bitmap takes the list's size and is filled with the key colour first. Whatever Rysuj
  // leaves unpainted then turns transparent when AddMasked uses that colour as the mask.
  TBitmap B(L->Width(), L->Height());
  B.Canvas()->Brush()->SetColor(KolorKlucza);
  B.Canvas()->FillRect(TRect(0, 0, L->Width(), L->Height()));
  Rysuj(B.Canvas());
  L->AddMasked(&B, KolorKlucza);
}

// The pictures of rows (16 x 16) and of forms (32 x 32), by the same
// indexes; 32 is the highest any window names.
void NarysujPiktogramy(TImageList* L) {
  // Pictures 0 to 32 are added in order, so a picture's place in the list equals its index in
  // Piktogram. The scale is width/16 but at least 1, so 16 gives 1 and 32 gives 2.
  for (int I = 0; I <= 32; ++I)
    DodajObrazek(L, [&](TCanvas* C) { Piktogram(TRysunek{C, std::max(1, L->Width() / 16)}, I); });
}

// The sort list: the digits 0 to 9 of the columns' keys (Ctrl with the
// digit), then the marks of an ascending (10) and a descending (11) sort.
void NarysujSortowanie(TImageList* L) {
  // Segments of a digit: top, upper left, upper right, middle, lower left,
  // lower right, bottom.
  static const char* const Cyfry[] = {"1110111", "0010010", "1011101", "1011011", "0111010",
                                      "1101011", "1101111", "1010010", "1111111", "1111011"};
  // The ten digits take indexes 0 to 9 in the table's order. A '1' at position S draws segment S,
  // in the order the comment above lists.
  for (const char* Segmenty : Cyfry)
    DodajObrazek(L, [&](TCanvas* C) {
      C->Pen()->SetColor(clGray);
      C->Pen()->SetWidth(1);
      // The segments use fixed pixel coordinates, not the list's size, so each digit sits in a 5 x
      // 9 box near the top left.
      const int X1 = 2, X2 = 6, Y1 = 3, Y2 = 7, Y3 = 11;
      const int Odcinki[7][4] = {{X1, Y1, X2, Y1}, {X1, Y1, X1, Y2}, {X2, Y1, X2, Y2}, {X1, Y2, X2, Y2},
                                 {X1, Y2, X1, Y3}, {X2, Y2, X2, Y3}, {X1, Y3, X2, Y3}};
      for (int S = 0; S < 7; ++S)
        if (Segmenty[S] == '1') {
          C->MoveTo(Odcinki[S][0], Odcinki[S][1]);
          C->LineTo(Odcinki[S][2], Odcinki[S][3]);
          C->SetPixels(Odcinki[S][2], Odcinki[S][3], clGray);  // LineTo leaves out its end
        }
    });
  // The two sort marks follow the digits at 10 (ascending) and 11 (descending).
  for (const bool Rosnaco : {true, false})
    DodajObrazek(L, [&](TCanvas* C) {
      // For the 20 x 14 list, Srodek is 10 and Pol is 14/2 - 2 = 5, so Gora is 7 - 2 = 5 and Dol
      // is 7 + 2 + 1 = 10. The ascending mark has its point at (10, 5) and its base from 5 to 15
      // on row 10.
      const int W = L->Width(), H = L->Height(), Srodek = W / 2, Pol = std::min(W, H) / 2 - 2;
      C->Pen()->SetColor(clNavy);
      C->Brush()->SetColor(clNavy);
      const int Gora = H / 2 - Pol / 2, Dol = H / 2 + Pol / 2 + 1;
      if (Rosnaco)
        C->Polygon({TPoint(Srodek, Gora), TPoint(Srodek + Pol, Dol), TPoint(Srodek - Pol, Dol)});
      else
        C->Polygon({TPoint(Srodek - Pol, Gora), TPoint(Srodek + Pol, Gora), TPoint(Srodek, Dol)});
    });
}

// Nine frames of the progress window: a ring of dots with one lit, going round.
void NarysujPostep(TImageList* L) {
  // For the 61 x 45 list the ring radius is 45/2 - 6 = 16 pixels.
  const int W = L->Width(), H = L->Height(), R = std::min(W, H) / 2 - 6;
  for (int Klatka = 0; Klatka < 9; ++Klatka)
    DodajObrazek(L, [&](TCanvas* C) {
      for (int K = 0; K < 9; ++K) {
        // The angle starts at -pi/2. With y growing downward, dot 0 sits at the top and the
        // following dots go clockwise.
        const double Kat = 2 * M_PI * K / 9 - M_PI / 2;
        const int X = W / 2 + int(std::lround(R * std::cos(Kat))), Y = H / 2 + int(std::lround(R * std::sin(Kat)));
        // Frame k lights dot k and shades dot k-1 more lightly as the trail behind it. In frame 0
        // the trail is dot 8, since (8 + 1) % 9 == 0.
        const TColor Kolor = K == Klatka ? RGB(40, 90, 200) : (K + 1) % 9 == Klatka ? RGB(130, 160, 220) : clSilver;
        C->Pen()->SetColor(Kolor);
        C->Brush()->SetColor(Kolor);
        // Each dot is 9 pixels across around its centre.
        C->Ellipse(X - 4, Y - 4, X + 5, Y + 5);
      }
    });
}

// The text is split at each '\n' into drop lines: "a\nb" gives "a" and "b", and empty text gives
// an empty list.
void UstawListe(TMCfgParam* P, const char* Linie) {
  TStringList L;
  std::string Linia;
  for (const char* C = Linie; *C; ++C) {
    if (*C == '\n') {
      L.Add(Linia);
      Linia.clear();
    } else {
      Linia += *C;
    }
  }
  if (*Linie) L.Add(Linia);
  P->SetDropList(&L);
}

// Without a database this throws error 2002; otherwise it returns the database, so a call can
// chain on it.
THLVBazaDanych* WymaganaBaza(THLVBazaDanych* Baza) {
  if (!Baza) throw EHLVWDError(2002);
  return Baza;
}

// The value of the first row's first column of a forward-only query, or
// false when the query gives no row.
bool PierwszaWartosc(THLVBazaDanych* Baza, const std::string& SQL, std::string& Wartosc) {
  TKMQuery Q(nullptr);
  Baza->PowiazQuery(&Q);
  Q.SetForwardOnly(true);
  TStringList L;
  L.Add(SQL);
  Q.SetSQL(&L);
  Q.Open();
  bool Jest = false;
  {
    // The query is closed on leaving the block, also when reading throws.
    auto Sprzatanie = ScopeExit([&] { Q.Close(); });
    Q.First();
    if (!Q.Eof()) {
      // The value is read by the column name ParWartosc, so the query must select a column of that
      // name.
      Wartosc = Q.FieldByName("ParWartosc")->GetAsString();
      Jest = true;
    }
  }
  return Jest;
}

void StemplujZmiane(THLVBazaDanych* Baza, const char* Nazwa) {
  WymaganaBaza(Baza);
  // One name line serves both the select and the update.
  std::string LiniaNazwy = std::string("and   ParNazwa = '") + Nazwa + "'\r\n";
  WTransakcji(Baza, [&] {
    // Read in the transaction that writes it: a stamp older than its commit
    // would hide the change from a reader that looked in between, and a bound
    // read while it is open holds back to its start.
    const std::string Czas = TdtTools(Baza->PobierzCzasSerwera()).ToDBField(fmtDateTimeCompressed);
    std::string Wartosc;
    // The stamp row is updated when the select finds one, and inserted otherwise.
    if (PierwszaWartosc(Baza,
                        std::string("select ParWartosc from Konfig\r\n") +
                            "where ParGrupa = 'ZmianyKonfiguracji'\r\n" + LiniaNazwy,
                        Wartosc))
      Baza->ExecSQL("update Konfig set ParWartosc = " + Czas + "\r\n" + "where ParGrupa = 'ZmianyKonfiguracji'\r\n" +
                    LiniaNazwy);
    else
      Baza->ExecSQL(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\n") +
                    "values ('ZmianyKonfiguracji', '" + Nazwa + "', " + Czas + ")\r\n");
  });
}

}  // namespace

// ------------------------------------------------------------------ module

TDmHLVWDWykazy::TDmHLVWDWykazy(const TKlucz& klucz, TComponent* owner, THLVBibliotekiUrzadzen* sterowniki,
                               THLVBazaDanych* bazaDanych, THLVBuforTowarow* bufor)
    : TDmHLVWDBase(klucz, owner) {
  // A second module of one owner stays unnamed: names are unique per owner.
  if (!owner || !owner->FindComponent("DmHLVWDWykazy")) SetName("DmHLVWDWykazy");
  // The sort list is 20 x 14, the forms 32 x 32 and the progress frames 61 x 45; the drawing
  // functions read these sizes.
  ImLSort = UtworzListeObrazow(this, "ImLSort", 20, 14);
  ImLWykazy = UtworzListeObrazow(this, "ImLWykazy", 0, 0);
  ImLFormularze = UtworzListeObrazow(this, "ImLFormularze", 32, 32);
  ImLProgress = UtworzListeObrazow(this, "ImLProgress", 61, 45);
  NarysujSortowanie(ImLSort);
  NarysujPiktogramy(ImLWykazy);
  NarysujPiktogramy(ImLFormularze);
  NarysujPostep(ImLProgress);
  CfgWykazy = UtworzGrupe(gpWykazy);
  CfgZakupy = UtworzGrupe(gpZakupy);
  CfgSprzedaz = UtworzGrupe(gpSprzedaz);
  CfgFirma = UtworzGrupe(gpFirma);
  CfgInne = UtworzGrupe(gpInne);
  CfgKsiegowosc = UtworzGrupe(gpKsiegowosc);
  CfgCentrala = UtworzGrupe(gpCentrala);
  CfgVavaRare = UtworzGrupe(gpVavaRare);
  CfgUrzadzenia = UtworzGrupe(gpUrzadzenia);
  CfgReplKth = UtworzGrupe(gpReplKth);
  CfgReplTow = UtworzGrupe(gpReplTow);
  CfgArtPola = UtworzGrupe(gpArtPola);
  CfgPartie = UtworzGrupe(gpPartie);
  // Editors are bound by group index, so every group must exist before this loop, because
  // GetKomponent returns null for one that does not.
  for (int G = 0; G < HLVIleGrupParametrow; ++G) PowiazEdytory(GetKomponent(static_cast<THLVGrupaParametrow>(G)));
  OpisWczytany();

  Sterowniki = sterowniki;
  BazaDanych = bazaDanych;
  if (bufor) {
    // A buffer passed in is only borrowed, and the flag marks it so. Without one, the module makes
    // its own buffer if that class is registered.
    BuforTowarow.UstawZewnetrzny(bufor);
    BuforTowarowZewnetrzny = true;
  } else {
    BuforTowarow.UtworzJesliZarejestrowany();
  }
  BuforyStanowMag.UtworzJesliZarejestrowany();
  KontrolaCentralna.UtworzJesliZarejestrowany();
  // The count is taken before DodajParametryUrzadzen can add any, so it covers the described
  // device parameters only.
  IleParametrowUrzadzen = CfgUrzadzenia->Params()->Count();
  // Parameter 355 is required, so a description without a group or name makes construction fail
  // with error 2008.
  ParametrDataZmianyStawekVAT = ParametrKonfiguracji(355, true);
  // The registry is read after BazaDanych is set, because the fuel-station paths depend on the
  // application type.
  CzytajRejestr();
  ZerujZadanieOznaczeniaKontrahentow();
  ZerujZadanieOznaczeniaTowarow();
  ZerujZadanieReplikacjiStalychTekstow();
}

TDmHLVWDWykazy::~TDmHLVWDWykazy() {
  // BeforeDestruction runs first, while every member below is still alive.
  BeforeDestruction();
  // Objects held by raw pointer are deleted and nulled; the remaining members are released through
  // Zwolnij.
  delete ZapytanieZmianyStawekVat;
  ZapytanieZmianyStawekVat = nullptr;
  WspolnaListaAsortymentow.Zwolnij();
  WspolnyAsortymentId = -1;
  if (MutexLokalnychPlikow) {
    delete MutexLokalnychPlikow;
    MutexLokalnychPlikow = nullptr;
  }
  KontrolaCentralna.Zwolnij();
  UstawieniaTypowDokEDI.Zwolnij();
  Etykiety.Zwolnij();
  Kontrahent.Zwolnij();
  ListaKontrahentow.Zwolnij();
  ListaMagazynow.Zwolnij();
  FormyPlatnosci.Zwolnij();
  ListaAsortymentow.Zwolnij();
  ListaJednostek.Zwolnij();
  WyswietlaczKasowy.Zwolnij();
  delete KasyOperacji;
  KasyOperacji = nullptr;
  delete WynikiOperacji;
  WynikiOperacji = nullptr;
  NumeryDokumentow.Zwolnij();
  Drukarka.Zwolnij();
  Inwentaryzator.Zwolnij();
  KodyKreskowe.Zwolnij();
  BuforyStanowMag.Zwolnij();
  // A buffer given by the creator is only let go of.
  BuforTowarow.Zwolnij();
  DaneLogistyczne.Zwolnij();
}

// Throws error 2029 with the class name, the same code Lista in the editors uses when a member is
// not a list.
void ZglosBrakRejestracji(const char* klasa) { throw EHLVWDError(2029, klasa); }

// The group component is owned by the module, and each description becomes one parameter in the
// described order. The edit limit is set only when positive and the drop list only when text is
// given; the default value comes last.
TMConfig* TDmHLVWDWykazy::UtworzGrupe(THLVGrupaParametrow grupa) {
  const THLVOpisGrupy& O = OpisGrupyParametrow(grupa);
  auto* Cfg = new TMConfig(this);
  Cfg->SetName(O.Komponent);
  TMCfgParams* Ps = Cfg->Params();
  for (int I = 0; I < O.Ile; ++I) {
    const THLVOpisParametru& D = O.Parametry[I];
    TMCfgParam* P = Ps->Add();
    P->SetName(D.Nazwa);
    P->SetTitle(D.Tytul);
    P->SetEditStyle(D.Styl);
    P->SetAllowEdit(D.AllowEdit);
    if (D.Limit > 0) P->SetEditLimit(D.Limit);
    if (D.Lista) UstawListe(P, D.Lista);
    P->SetValue(D.Domyslna);
  }
  return Cfg;
}

void TDmHLVWDWykazy::CzytajRejestr() {
  try {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    int V = 0;
    // Any nonzero value turns the check on. A missing key or value, or an exception, keeps the
    // current setting.
    if (R.OpenKeyReadOnly(KluczInstalacji) && R.TryReadInteger("WeryfikacjaPozycji", V)) WeryfikacjaPozycji = V != 0;
  } catch (...) {
    // An unreadable setting keeps its default.
  }
  // The fuel-station paths are read only for application types 3 and 5, and not at all without a
  // database.
  if (!BazaDanych || (BazaDanych->GetTypAplikacji() != 3 && BazaDanych->GetTypAplikacji() != 5)) return;
  try {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    // A missing key leaves all four paths as they were, and each value found is trimmed.
    if (!R.OpenKeyReadOnly(KluczStacjiPaliw)) return;
    std::string S;
    if (R.TryReadString("CmdLine", S)) StacjaPaliwCmdLine = Trim(S);
    if (R.TryReadString("FilePath", S)) StacjaPaliwFilePath = Trim(S);
    if (R.TryReadString("BackupPath", S)) StacjaPaliwBackupPath = Trim(S);
    if (R.TryReadString("TablePath", S)) StacjaPaliwTablePath = Trim(S);
  } catch (...) {
    // An unreadable setting keeps its default.
  }
}

// The network role is a setting of the installation, kept beside the
// line-verification switch.
void TDmHLVWDWykazy::WczytajRoleWSieci() {
  int Ile = 0, Centrala = 0;
  try {
    TRegistry R;
    R.SetRootKey(HKEY_LOCAL_MACHINE);
    if (R.OpenKeyReadOnly(KluczInstalacji)) {
      // A value missing from an existing key counts as 0, and any exception resets both values to
      // 0.
      if (!R.TryReadInteger("IleSklepowWSieci", Ile)) Ile = 0;
      if (!R.TryReadInteger("CentralaSieci", Centrala)) Centrala = 0;
    }
  } catch (...) {
    Ile = 0;
    Centrala = 0;
  }
  // A negative count is stored as 0, so -2 becomes 0. Any nonzero CentralaSieci makes the role
  // true.
  IleSklepowWSieci = Ile < 0 ? 0 : Ile;
  CentralaSieci = Centrala != 0;
}

TDateTime TDmHLVWDWykazy::GetCzasWczytaniaParametrow() {
  TDateTime Teraz = Now();
  // A load time later than the clock is pulled back to now and kept, so the returned time is never
  // later than now. For example, with a load at 10:00 and the clock set back to 9:30, it returns
  // 9:30.
  if (CzasWczytaniaParametrow > Teraz) CzasWczytaniaParametrow = Teraz;
  return CzasWczytaniaParametrow;
}

TQelSetOfIntegers* TDmHLVWDWykazy::GetKasyOperacji() {
  // Made on first use and deleted in the destructor.
  if (!KasyOperacji) KasyOperacji = new TQelSetOfIntegers(100);
  return KasyOperacji;
}

TStringList* TDmHLVWDWykazy::GetWynikiOperacji() {
  if (!WynikiOperacji) WynikiOperacji = new TStringList();
  return WynikiOperacji;
}

int TDmHLVWDWykazy::UstawWynikiOperacjiNaKasach(TQelSetOfIntegers* kasy, TStringList* wyniki,
                                                const std::string& tytul) {
  // Nothing changes when either list is missing or empty, and the old results and title stay.
  if (!kasy || !wyniki) return 0;
  // Only as many pairs as both lists have are kept. Three tills with two results keep the first
  // two tills in set order, paired with results 0 and 1.
  int N = std::min(kasy->GetCount(), wyniki->Count());
  if (N <= 0) return 0;
  TQelSetOfIntegers* K = GetKasyOperacji();
  TStringList* W = GetWynikiOperacji();
  K->Clear();
  W->Clear();
  int Id = 0, I = 0;
  // The set is walked with GetFirst and GetNext, and the I-th till is paired with the I-th result.
  for (bool Jest = kasy->GetFirst(Id); Jest && I < N; Jest = kasy->GetNext(Id), ++I) {
    K->Add(Id);
    W->Add(wyniki->Get(I));
  }
  TytulOperacji = tytul;
  return N;
}

// ---------------------------------------------------------------- groups

TMConfig* TDmHLVWDWykazy::GetKomponent(THLVGrupaParametrow grupa) const {
  switch (grupa) {
    case gpWykazy: return CfgWykazy;
    case gpZakupy: return CfgZakupy;
    case gpSprzedaz: return CfgSprzedaz;
    case gpVavaRare: return CfgVavaRare;
    case gpFirma: return CfgFirma;
    case gpCentrala: return CfgCentrala;
    case gpInne: return CfgInne;
    case gpPartie: return CfgPartie;
    case gpKsiegowosc: return CfgKsiegowosc;
    case gpUrzadzenia: return CfgUrzadzenia;
    case gpReplKth: return CfgReplKth;
    case gpReplTow: return CfgReplTow;
    case gpArtPola: return CfgArtPola;
    // gpBrak, and any value not listed above, has no component.
    case gpBrak: break;
  }
  return nullptr;
}

std::string TDmHLVWDWykazy::GrupaKomponentu(const TMConfig* cfg) const {
  // A null cfg, or one that belongs to no group, gives empty text.
  for (int G = 0; G < HLVIleGrupParametrow; ++G)
    if (cfg && GetKomponent(static_cast<THLVGrupaParametrow>(G)) == cfg)
      return OpisGrupyParametrow(static_cast<THLVGrupaParametrow>(G)).Grupa;
  return std::string();
}

TMCfgParam* TDmHLVWDWykazy::ParametrKonfiguracji(short numer, bool wymagany) {
  THLVNumerParametru N = NumerParametru(numer);
  switch (numer) {
    // These four numbers are looked up by name in the sales group, whatever group their
    // description gives, and wymagany is not consulted.
    case 172:
    case 174:
    case 175:
    case 176:
      return CfgSprzedaz->ParamByName(N.Nazwa);
    default:
      break;
  }
  TMConfig* Cfg = GetKomponent(N.Grupa);
  bool MaNazwe = Cfg && N.Nazwa && !Trim(N.Nazwa).empty();
  if (wymagany) {
    // A required parameter throws 2008 when the group or the name is missing, before ParamByName
    // is asked.
    if (!MaNazwe) throw EHLVWDError(2008);
    return Cfg->ParamByName(N.Nazwa);
  }
  // An optional parameter gives null for a missing group, name or parameter.
  return MaNazwe ? Cfg->FindParam(N.Nazwa) : nullptr;
}

void TDmHLVWDWykazy::WczytajGrupeParametrow(TMConfig* cfg, const std::string& grupa) {
  WymaganaBaza(BazaDanych);
  auto Zapisane = std::make_unique<TMConfig>(nullptr);
  BazaDanych->WczytajKonfiguracje(Zapisane.get(), grupa);
  TMCfgParams* Ps = cfg->Params();
  for (int I = 0; I < Ps->Count(); ++I) {
    TMCfgParam* P = (*Ps)[I];
    // Only parameters present both in cfg and in storage change. Stored names cfg does not know
    // are ignored, and a parameter with no stored row keeps its current value rather than
    // returning to its default.
    if (TMCfgParam* Z = Zapisane->FindParam(P->Name())) P->SetValue(Z->Value());
  }
}

void TDmHLVWDWykazy::WczytajParametry() {
  // The date of the last BO is cleared so that it is read again after this load.
  DataOstatniegoBO = 0;
  DataOstatniegoBOWczytana = false;
  // Taken before loading, so a change made meanwhile is seen next time; a
  // load that fails must not count as one, so the old time comes back.
  TDateTime Poprzedni = CzasWczytaniaParametrow, PoprzedniSerwera = CzasSerweraWczytaniaParametrow;
  CzasWczytaniaParametrow = Now();
  auto Sprzatanie = ScopeFail([&] {
    CzasWczytaniaParametrow = Poprzedni;
    CzasSerweraWczytaniaParametrow = PoprzedniSerwera;
  });
  // The change stamps are the server's: a workstation clock ahead of it
  // would hide every change made meanwhile. And a save still open now
  // commits its stamp later, earlier than now: the bound holds back for it.
  if (!WymaganaBaza(BazaDanych)->GetPolaczenieAktywne()) throw EHLVDBError(1002);
  // The database computes the new bound from the previous one.
  CzasSerweraWczytaniaParametrow = BazaDanych->PobierzGraniceZmian(PoprzedniSerwera);
  WczytajWszystkieGrupy();
}

void TDmHLVWDWykazy::WczytajWszystkieGrupy() {
  WczytajRoleWSieci();
  KontrolaCentralna.Wczytaj();
  // The groups made at run time are completed before stored values are laid over them, so their
  // stored values reach the new parameters.
  DodajParametryUrzadzen();
  UtworzParametryReplKth();
  UtworzParametryReplTow();
  UtworzParametryArtPola();
  // Only what exists is refreshed; nothing is made here.
  Inwentaryzator.Wczytaj();
  KodyKreskowe.Wczytaj();
  Drukarka.Wczytaj();
  UstawieniaTypowDokEDI.Wczytaj();
  for (int G = 0; G < HLVIleGrupParametrow; ++G) {
    auto Grupa = static_cast<THLVGrupaParametrow>(G);
    WczytajGrupeParametrow(GetKomponent(Grupa), OpisGrupyParametrow(Grupa).Grupa);
  }
  // This runs after CfgInne is loaded, because it reads CenaFifoWCenieMag from that group.
  if (CfgInne->ParamByName("CenaFifoWCenieMag")->GetAsInteger() == 1) UstawPoczatkowePoziomyCen();
}

void TDmHLVWDWykazy::ZapiszGrupeParametrow(TMConfig* cfg) {
  std::string Grupa = GrupaKomponentu(cfg);
  // A component that is not a group of this module fails with 2008 and its name.
  if (Grupa.empty()) throw EHLVWDError(2008, cfg ? cfg->Name() : std::string());
  WymaganaBaza(BazaDanych);
  // The stored group is the base: rows of the component that shares it and
  // rows of names no component knows keep their stored values, only cfg's
  // own parameters are laid over them. Reading and writing in one
  // transaction keeps a row another program adds meanwhile.
  WTransakcji(BazaDanych, [&] {
    auto Zapis = std::make_unique<TMConfig>(nullptr);
    BazaDanych->WczytajKonfiguracje(Zapis.get(), Grupa);
    TMCfgParams* Ps = cfg->Params();
    for (int I = 0; I < Ps->Count(); ++I) {
      TMCfgParam* P = (*Ps)[I];
      TMCfgParam* Z = Zapis->FindParam(P->Name());
      // A parameter with no stored row gets one in the merged group.
      if (!Z) {
        Z = Zapis->Params()->Add();
        Z->SetName(P->Name());
      }
      Z->SetValue(P->Value());
    }
    BazaDanych->ZapiszKonfiguracje(Zapis.get(), Grupa);
  });
}

namespace {

struct TOpisGrupyRuntime {
  const THLVRodzajPola* Rodzaje;
  int Ile;
  // Fills the drop lines for the kind at index K.
  std::function<void(int Rodzaj, TStringList& Linie)> Linie;
};

void UtworzParametryRodzajow(TMConfig* Cfg, const TOpisGrupyRuntime& O) {
  for (int K = 0; K < O.Ile; ++K) {
    const THLVRodzajPola& R = O.Rodzaje[K];
    std::string Nazwa = Trim(R.Nazwa);
    // Blank names and names already present are skipped, so a repeated load adds nothing twice and
    // keeps values loaded earlier. Each new parameter is a drop list only, with its default stored
    // as decimal text.
    if (Nazwa.empty() || Cfg->FindParam(Nazwa)) continue;
    TMCfgParam* P = Cfg->Params()->Add();
    P->SetName(Nazwa);
    P->SetTitle(Trim(R.Tytul));
    P->SetAllowEdit(false);
    P->SetEditStyle(mesDrop);
    TStringList L;
    O.Linie(K, L);
    P->SetDropList(&L);
    P->SetValue(std::to_string(R.Domyslna));
  }
}

}  // namespace

void TDmHLVWDWykazy::UtworzParametryReplKth() {
  // Every contractor field kind gets the same two lines: 0 for the shop and 1 for the central.
  UtworzParametryRodzajow(CfgReplKth, {RodzajePolKontrahenta, 38, [](int, TStringList& L) {
                                         L.Add("w sklepie");
                                         L.Add("w centrali");
                                       }});
  // Editors are bound again after parameters may have been added.
  PowiazEdytory(CfgReplKth);
}

void TDmHLVWDWykazy::UtworzParametryReplTow() {
  UtworzParametryRodzajow(CfgReplTow, {RodzajePolTowaru, 23, [](int K, TStringList& L) {
                                         if (K == 0)
                                           L.Add("w sklepie (z wyj. towarów z którąś z blokad cen)");
                                         else if (K == 1)
                                           L.Add("w sklepie (z wyj. towarów z blokadą cen sprzedaży)");
                                         else
                                           L.Add("w sklepie");
                                         L.Add("w centrali dla towarów z blokadą zmian");
                                         L.Add("w centrali dla wszystkich towarów");
                                       }});
  PowiazEdytory(CfgReplTow);
}

void TDmHLVWDWykazy::UtworzParametryArtPola() {
  UtworzParametryRodzajow(CfgArtPola, {RodzajePolArtykulu, 30, [](int, TStringList& L) {
                                         L.Add("nie");
                                         L.Add("tak");
                                       }});
  PowiazEdytory(CfgArtPola);
}

void TDmHLVWDWykazy::DodajParametryUrzadzen() {
  // Without a driver list (the exchange program) there is nothing to add;
  // the drivers' own parameters join CfgUrzadzenia with the device units.
}

// ------------------------------------------------ fields of module queries

const std::vector<THLVOpisPola>& TDmHLVWDWykazy::OpisPol(TKMQuery* zapytanie) {
  std::string SQL = zapytanie->SQLText();
  auto Jest = FOpisyPol.find(SQL);
  // Descriptions are cached by SQL text, so a query with the same text gets the stored description
  // without opening the database.
  if (Jest != FOpisyPol.end()) return Jest->second;
  WymaganaBaza(BazaDanych);
  TKMQuery Q(nullptr);
  BazaDanych->PowiazQuery(&Q);
  // A copy of the query, with its SQL and parameters, is opened for at most one row, only to read
  // its columns.
  Q.SetSQL(zapytanie->GetSQL());
  Q.SetParams(zapytanie->Params());
  Q.SetMaxRows(1);
  std::vector<THLVOpisPola> Opis;
  Q.Open();
  {
    auto Sprzatanie = ScopeExit([&] { Q.Close(); });
    TMCustomResultSet* R = Q.ResultSet();
    // A missing result set gives an empty description, which is cached like any other. A failed
    // open caches nothing, so the next call tries again.
    for (int I = 0; R && I < R->GetFieldCount(); ++I)
      Opis.push_back({R->GetFieldName(I), R->GetFieldType(I), R->GetFieldSize(I)});
  }
  return FOpisyPol.emplace(SQL, std::move(Opis)).first->second;
}

void TDmHLVWDWykazy::NadajPolaZOpisu(TKMQuery* zapytanie) {
  for (const THLVOpisPola& O : OpisPol(zapytanie)) {
    // Fields the query already has are kept as they are.
    if (zapytanie->FindField(O.Nazwa)) continue;
    TMField* F = zapytanie->Fields()->Add();
    {
      // The new field is deleted if naming it throws, so no nameless field stays in the query.
      auto Sprzatanie = ScopeFail([&] { delete F; });
      F->SetName(O.Nazwa);
    }
    F->SetType(O.Typ);
    // Only string fields take the described size as their edit limit.
    if (O.Typ == mftString) F->SetEditLimit(O.Rozmiar);
  }
}

// --------------------------------------------------------- change markers

void ZarejestrujZmianeParametrow(THLVBazaDanych* baza) {
  WymaganaBaza(baza);
  // The group is read and saved in one transaction: the save removes stored
  // rows the read did not see, so a marker another program writes between
  // the two would otherwise be lost.
  WTransakcji(baza, [&] {
    auto Cfg = std::make_unique<TMConfig>(nullptr);
    baza->WczytajKonfiguracje(Cfg.get(), GrupaZmian);
    TMCfgParam* P = Cfg->FindParam("Parametry");
    if (!P) {
      P = Cfg->Params()->Add();
      P->SetName("Parametry");
    }
    // The stamp is server time, so workstations with different clocks compare against one clock.
    P->SetAsDateTime(baza->PobierzCzasSerwera());
    baza->ZapiszKonfiguracje(Cfg.get(), GrupaZmian);
  });
}

bool CzyZmienionoParametry(THLVBazaDanych* baza, TDateTime od) {
  // A time of zero or below means nothing was loaded yet, which counts as a change.
  if (od <= 0) return true;
  WymaganaBaza(baza);
  auto Cfg = std::make_unique<TMConfig>(nullptr);
  baza->WczytajKonfiguracje(Cfg.get(), GrupaZmian);
  TMCfgParam* P = Cfg->FindParam("Parametry");
  // With no marker, nothing has changed.
  if (!P) return false;
  // An unreadable stamp would read as time 0 and hide every later change
  // until the next stamp; like the assortment marker it counts as a change.
  TDateTime Stempel = 0;
  try {
    Stempel = TdtTools().FromString(Trim(P->Value()), fmtDateTimeCompressed).Value();
  } catch (const std::exception&) {
    return true;
  }
  // A stamp equal to od counts as a change.
  return Stempel >= od;
}

void ZarejestrujZmianeKategoriiIParametrow(THLVBazaDanych* baza) { StemplujZmiane(baza, "KategorieIParametry"); }

void ZarejestrujZmianeAsortymentow(THLVBazaDanych* baza) { StemplujZmiane(baza, "Asortymenty"); }

bool TDmHLVWDWykazy::CzyZmienilySieAsortymenty(TDateTime& od) {
  // With parameter 62 at 0, every call reports a change and od goes back to 0.
  if (ParametrKonfiguracji(62, true)->GetAsInteger() == 0) {
    od = 0;
    return true;
  }
  WymaganaBaza(BazaDanych);
  TDateTime S = BazaDanych->PobierzCzasSerwera();
  TDateTime M = 0;
  std::string Wartosc;
  // With no marker, M stays 0, so only a first call (od below 0.1) reports a change. An unreadable
  // stamp takes the server time and so reads as a change.
  if (PierwszaWartosc(BazaDanych,
                      std::string("select ParWartosc from Konfig\r\n") + "where ParGrupa = 'ZmianyKonfiguracji'\r\n" +
                          "and   ParNazwa = 'Asortymenty'\r\n",
                      Wartosc)) {
    try {
      M = TdtTools().FromString(Trim(Wartosc), fmtDateTimeCompressed).Value();
    } catch (const std::exception&) {
      M = S;
    }
  }
  bool Odpowiedz = od < 0.1 || od <= M;
  // The next bound is one second before the server time now, so a stamp written in the same second
  // is still seen. With S at 12:00:05 the bound is 12:00:04, and a stamp written at 12:00:04.5
  // makes the next call return true.
  od = S - JednaSekunda;
  return Odpowiedz;
}

// A positive sekund stores a marker under nazwa holding server time plus sekund; zero or less
// removes the marker.
void TDmHLVWDWykazy::ZapiszZnacznikDzialania(int sekund, const std::string& nazwa) {
  TDateTime Wartosc = 0;
  if (sekund > 0) {
    TDateTime N = Now();
    TDateTime Odstep = N - OstatniZnacznikDzialaniaCzas;
    // A repeat within 3 seconds of the last write, whose seconds differ by less than 5, is
    // skipped. After writing 60, a call with 62 two seconds later writes nothing, while a call
    // with 70 writes.
    if (OstatniZnacznikDzialaniaCzas > 0 && Odstep >= 0 && Odstep < 3 * JednaSekunda &&
        std::abs(OstatniZnacznikDzialaniaSekund - sekund) < 5)
      return;
    OstatniZnacznikDzialaniaCzas = N;
    OstatniZnacznikDzialaniaSekund = sekund;
  } else {
    OstatniZnacznikDzialaniaCzas = 0;
    OstatniZnacznikDzialaniaSekund = 0;
  }
  try {
    WymaganaBaza(BazaDanych);
    // The name is formatted as a database text once and used in both statements.
    std::string Nazwa = TxTools(nazwa).ToDBField();
    WTransakcji(BazaDanych, [&] {
      // The expiry comes from the server clock inside the transaction that writes it.
      if (sekund > 0) Wartosc = BazaDanych->PobierzCzasSerwera() + sekund * JednaSekunda;
      BazaDanych->ExecSQL(std::string("delete from Konfig\r\n") +
                          "where ParGrupa = 'ZmianyKonfiguracji' and ParNazwa = " + Nazwa);
      if (sekund > 0)
        BazaDanych->ExecSQL(std::string("insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\n") +
                            "values ('ZmianyKonfiguracji', " + Nazwa + ", " +
                            TdtTools(Wartosc).ToDBField(fmtDateTimeCompressed) + ")");
    });
  } catch (...) {
    // A marker that was not written must not hold back the next attempt.
    OstatniZnacznikDzialaniaCzas = 0;
    OstatniZnacznikDzialaniaSekund = 0;
    // A failed removal is swallowed after the reset, while a failed write goes on to the caller.
    if (sekund > 0) throw;
  }
}

// ---------------------------------------------------------- free functions

TDateTime MinutyNaCzas(int minuty) {
  if (minuty < 0) minuty = 0;
  // Negative minutes count as 0. For example, 90 minutes give 1/24 + 30/1440 = 0.0625 of a day.
  return (minuty / 60) / static_cast<double>(HoursPerDay) + (minuty % 60) / static_cast<double>(MinsPerDay);
}

TDateTime SekundyNaCzas(int sekundy) {
  if (sekundy < 0) sekundy = 0;
  // 3725 seconds split into 1 hour, 2 minutes and 5 seconds before each part is turned into days.
  return (sekundy / 3600) / static_cast<double>(HoursPerDay) +
         ((sekundy / 60) % 60) / static_cast<double>(MinsPerDay) + (sekundy % 60) / static_cast<double>(SecsPerDay);
}

std::string PrzytnijTekst(const std::string& tekst, int maxDlugosc) {
  std::string T = Trim(tekst);
  if (maxDlugosc < 0) maxDlugosc = 0;
  // The cut text is trimmed again: "abc def" cut to 4 gives "abc " and then "abc". A negative
  // length gives empty text.
  if (T.size() > static_cast<size_t>(maxDlugosc)) T = Trim(T.substr(0, static_cast<size_t>(maxDlugosc)));
  return T;
}

std::string ListaLiczbNaTekst(TQelSetOfIntegers* zbior, int wciecie, int naLinie) {
  // The indent is held to 0 to 80 and the count per line to 1 to 64.
  if (wciecie < 0) wciecie = 0;
  if (wciecie > 80) wciecie = 80;
  if (naLinie < 1) naLinie = 1;
  if (naLinie > 64) naLinie = 64;
  std::string Wciecie(static_cast<size_t>(wciecie), ' ');
  std::string Wynik;
  // A null set gives empty text.
  if (!zbior) return Wynik;
  int V = 0, I = 0;
  for (bool Jest = zbior->GetFirst(V); Jest; Jest = zbior->GetNext(V), ++I) {
    // Each naLinie-th value starts a new indented line. Values 1 to 5, with indent 2 and 2 per
    // line, give "  1, 2," then "  3, 4," then "  5".
    if (I == 0)
      Wynik += Wciecie;
    else if (I % naLinie == 0)
      Wynik += ",\r\n" + Wciecie;
    else
      Wynik += ", ";
    Wynik += std::to_string(V);
  }
  return Wynik;
}

// ----------------------------------------------------------------- escaping

namespace {

// Letters, digits and the listed byte values pass unchanged; every other byte is escaped.
bool Bezpieczny(unsigned char C) {
  if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) return true;
  switch (C) {
    case 0x21: case 0x23: case 0x24: case 0x25: case 0x26:
    case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F:
    case 0x3A: case 0x3C: case 0x3D: case 0x3E: case 0x3F: case 0x40:
    case 0x5B: case 0x5D: case 0x5E: case 0x5F:
    case 0x7B: case 0x7C: case 0x7D:
    // Polish letters of code page 1250
    case 0xA5: case 0xC6: case 0xCA: case 0xA3: case 0xD1: case 0xD3: case 0x8C: case 0x8F: case 0xAF:
    case 0xB9: case 0xE6: case 0xEA: case 0xB3: case 0xF1: case 0xF3: case 0x9C: case 0x9F: case 0xBF:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ZakodujZnakiSpecjalne(const std::string& tekst) {
  std::string Wynik;
  Wynik.reserve(tekst.size());
  for (char C : tekst) {
    auto B = static_cast<unsigned char>(C);
    // Any other byte becomes a backslash followed by two hex digits, three characters in place of
    // one.
    if (Bezpieczny(B))
      Wynik += C;
    else
      Wynik += "\\" + TxTools::FromHexN(B, 2, true);
  }
  return Wynik;
}

std::string OdkodujZnakiSpecjalne(const std::string& tekst) {
  std::string Wynik;
  Wynik.reserve(tekst.size());
  for (size_t I = 0; I < tekst.size(); ++I) {
    // An escape needs two characters after the backslash: "\41" is read at position 0 because 0 +
    // 2 < 3. A backslash with fewer than two characters after it is copied as it is.
    if (tekst[I] == '\\' && I + 2 < tekst.size()) {
      bool Ok1 = true, Ok2 = true;
      int H = TxTools::Char2Hex(tekst[I + 1], Ok1);
      int L = TxTools::Char2Hex(tekst[I + 2], Ok2);
      // When either character is not a hex digit, the backslash is copied as itself and decoding
      // goes on with the next character.
      if (Ok1 && Ok2) {
        // The two digits give the byte as high * 16 + low.
        Wynik += static_cast<char>(H * 16 + L);
        I += 2;
        continue;
      }
    }
    Wynik += tekst[I];
  }
  return Wynik;
}
