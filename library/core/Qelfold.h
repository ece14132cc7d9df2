// The folder dialog: the user picks a folder in the platform's folder
// browser, which opens at a given folder. Like every modal window it answers
// through the application's seams, so an unattended run never waits on it.
#pragma once

#include <string>

#include "platform/rtl/Classes.h"

class TMFolderDialog : public TComponent {
  HLV_CLASS(TMFolderDialog, TComponent)
 public:
  explicit TMFolderDialog(TComponent* AOwner);

  // True with the chosen folder written into AFolder; false, leaving it
  // unchanged, when the user cancels.
  bool Execute(std::string& AFolder);

  // The prompt shown above the folder tree; none when blank.
  std::string Caption;
};
