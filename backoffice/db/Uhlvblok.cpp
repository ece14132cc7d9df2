#include "backoffice/db/Uhlvblok.h"

#include <memory>

#include "backoffice/db/Uhlvklucz.h"
#include "backoffice/db/Uhlvtrns.h"
#include "library/core/Qeltools.h"
#include "library/data/Kmquery.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/rtl/SysUtils.h"

const TRodzajBlokady BlokadaImportu{KluczBlokadyImportu, "SklepInternetowy_Import"};
const TRodzajBlokady BlokadaEksportu{KluczBlokadyEksportu, "SklepInternetowy_Eksport"};
const TRodzajBlokady BlokadaZmianStruktury{KluczBlokadyZmianStruktury, "BazaDanych_ZmianyStruktury"};

namespace {

constexpr double GodzinyZywejBlokady = 1;

}  // namespace

TSqlBlokady SqlBlokady(const TRodzajBlokady& blokada, THLVRodzajBazyDanych rodzaj, const std::string& znacznik,
                       TDateTime teraz) {
  const std::string klucz = blokada.Klucz, grupa = blokada.Grupa;
  if (rodzaj == rbdPostgreSQL)
    return {{},
            "select case when pg_try_advisory_lock(" + klucz + ") then 1 else 0 end as Wzieta",
            "select pg_advisory_unlock(" + klucz + ") as Zwolniona"};
  const std::string gdzie = "where ParGrupa = '" + grupa + "' and ParNazwa = 'Blokada'";
  const std::string martwa = TdtTools(teraz - GodzinyZywejBlokady / 24).ToString(fmtDateTimeCompressed);
  // The count waits for another copy's insert not yet committed (these
  // engines lock what they read), so one row is made; under row versioning
  // two copies could each add and mark a row of their own.
  return {{"insert into Konfig (ParGrupa, ParNazwa, ParWartosc)\r\nselect '" + grupa + "', 'Blokada', ''\r\n"
           "from (select count(*) as Ile from Konfig " + gdzie + ") B\r\nwhere B.Ile = 0",
           "update Konfig set ParWartosc = " + TxTools(znacznik).ToDBField() + "\r\n" + gdzie +
               "\r\nand   (ParWartosc is null or ParWartosc = '' or ParWartosc < " + TxTools(martwa).ToDBField() + ")"},
          "select count(*) as Wzieta from Konfig " + gdzie + "\r\nand   ParWartosc = " + TxTools(znacznik).ToDBField(),
          "update Konfig set ParWartosc = ''\r\n" + gdzie + "\r\nand   ParWartosc = " + TxTools(znacznik).ToDBField()};
}

TBlokadaBazy::TBlokadaBazy(THLVBazaDanych* baza, const TRodzajBlokady& rodzaj) : Baza(baza), Rodzaj(rodzaj) {
  Wez();
}

bool TBlokadaBazy::Wez() {
  if (FWzieta) return true;
  // A mark of its own time each try: an older one of this copy is no
  // different from a dead copy's.
  const TDateTime teraz = Now();
  Znacznik = TdtTools(teraz).ToString(fmtDateTimeCompressed) + ";" + IntToStr(static_cast<int64_t>(GetCurrentProcessId()));
  const TSqlBlokady sql = SqlBlokady(Rodzaj, Baza->GetRodzajBazyDanych(), Znacznik, teraz);
  if (!sql.Wez.empty()) {
    THLVTransakcja Tr(Baza, THLVTransakcja::tLacze);
    for (const std::string& polecenie : sql.Wez) Baza->ExecSQL(polecenie);
    Tr.Zatwierdz();
  }
  auto q = std::make_unique<TKMQuery>(nullptr);
  Baza->PowiazQuery(q.get());
  q->SetForwardOnly(true);
  TStringList L;
  L.Add(sql.Sprawdz);
  q->SetSQL(&L);
  q->Open();
  FWzieta = !q->Eof() && q->FieldByName("Wzieta")->GetAsInteger() > 0;
  return FWzieta;
}

TBlokadaBazy::~TBlokadaBazy() {
  if (!FWzieta) return;
  try {
    // Giving back what this scope took is no write of the user's, also on a
    // connection its definition makes read-only.
    TNeutralizacja N(Baza);
    Baza->ExecSQL(SqlBlokady(Rodzaj, Baza->GetRodzajBazyDanych(), Znacznik, Now()).Zwolnij);
  } catch (const std::exception&) {
    // A lost link took the lock with it (the session's lock, or the mark
    // that turns stale within the hour).
  }
}
