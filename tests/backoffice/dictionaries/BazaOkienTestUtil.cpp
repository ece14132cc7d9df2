#include "tests/backoffice/dictionaries/BazaOkienTestUtil.h"

#include "tests/backoffice/db/StanBazy.h"
#include "tests/backoffice/dictionaries/SlowTestUtil.h"

namespace hlvtest {

struct BazaDlaOkien::TDane : SlownikiNaBazie {};

BazaDlaOkien::BazaDlaOkien() : D(std::make_unique<TDane>()) { Prawo(7, true); }

BazaDlaOkien::~BazaDlaOkien() = default;

TDmHLVWDWykazy* BazaDlaOkien::Wykazy() const { return D->M.get(); }

void BazaDlaOkien::Sql(const std::string& Tekst) { D->W.Sql->Exec(Tekst); }

std::string BazaDlaOkien::Wartosc(const std::string& Zapytanie) { return D->W.Scalar(Zapytanie); }

int BazaDlaOkien::Liczba(const std::string& Zapytanie) { return D->W.Count(Zapytanie); }

void BazaDlaOkien::PrzegrywaPrzyZatwierdzeniu(const std::string& Tabela, int Ile, const std::string& Warunek) {
  D->PrzegrywaPrzyZatwierdzeniu(Tabela, Ile, Warunek);
}

void BazaDlaOkien::Towary() { D->WczytajTowary(); }

void BazaDlaOkien::KatalogZdjec(const std::string& Katalog) { D->W.SetParam("Zdjecia", Katalog); }

std::set<std::string>& BazaDlaOkien::FlagiCentrali() { return D->Centrala->Flagi; }

void BazaDlaOkien::Prawo(int Numer, bool Ma) { hlvtest::StanBazy(D->B).Uprawnienia().set(Numer, Ma); }

}  // namespace hlvtest
