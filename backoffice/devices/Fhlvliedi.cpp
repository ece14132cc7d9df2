#include "backoffice/devices/Fhlvliedi.h"

#include "backoffice/devices/Dhlvedi.h"
#include "library/data/Mdataset.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

std::function<int(TDmHLVEDI*, bool, uint8_t, int)> HLVOknoListyEDI;

bool WybierzPlikZListyEDI(TDmHLVEDI* modul, TQelSetOfIntegers* sklepy, uint8_t typ, int filtr) {
  TMDataSet* L = modul->DSLista;
  const bool ZeSklepow = sklepy != nullptr;
  int Wynik;
  if (L->GetCount() == 0) {
    if (!modul->WskazPlik || filtr == 2) {
      Application->MessageBox("Brak plików do importu", "Import dokumentu z EDI", MB_OK | MB_ICONWARNING);
      return false;
    }
    if (ZeSklepow &&
        Application->MessageBox("Brak plików ze sklepów w liście dostarczonej przez sterownik.\r\n"
                                "Możliwe że odpowiedni parametr w konfiguracji EDI nie został poprawnie ustawiony.\r\n"
                                "Czy chcesz ręcznie wskazać plik na dysku ?",
                                "Lista wyboru plików EDI", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    Wynik = mrRetry;
  } else {
    if (!HLVOknoListyEDI) throw Exception("Brak okna listy plików EDI");
    Wynik = HLVOknoListyEDI(modul, ZeSklepow, typ, filtr);
  }
  if (Wynik != mrOk)
    for (int I = 0; I < L->GetCount(); ++I) {
      L->SetPosition(I);
      L->FieldByName("Wybrany")->SetAsInteger(0);
    }
  if (Wynik == mrRetry && modul->WskazPlik) {
    modul->OpenDlg->FileName.clear();
    if (modul->OpenDlg->Execute()) {
      L->Append();
      L->FieldByName("Sciezka")->SetAsString(modul->OpenDlg->FileName);
      L->FieldByName("Wybrany")->SetAsInteger(1);
      Wynik = mrOk;
    } else {
      Wynik = mrCancel;
    }
  }
  return Wynik == mrOk;
}
