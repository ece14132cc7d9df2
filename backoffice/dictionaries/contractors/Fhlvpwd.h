#pragma once
// The password of a contractor's FTP account, typed twice. The dialog
// behaves as the framework's password dialog; only its texts differ.
#include <string>

#include "backoffice/framework/Fhlv1has.h"

class TFmHLVPWD : public TFmHLVPierwszeHaslo {
  HLV_CLASS(TFmHLVPWD, TFmHLVPierwszeHaslo)
 public:
  explicit TFmHLVPWD(TComponent* owner);
};

// The dialog behind the FTP password question: true on OK, haslo then holds
// the password without blanks around it; cancelled, it keeps the old one.
bool PodajHasloFTPWOknie(std::string& haslo);
