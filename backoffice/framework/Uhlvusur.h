#pragma once
// What the framework asks of the devices library, kept apart from the
// window types so the program's registration can name it.
#include <functional>
#include <string>

#include "backoffice/framework/Dhlvdrwy.h"
#include "backoffice/framework/Dhlvwdwy.h"

class TMCfgParam;
class TObject;

// The devices' windows and print settings, which the devices library
// registers at the program's start.
struct THLVUslugiUrzadzen : THLVUslugaWymagana {
  static constexpr const char* Nazwa = "THLVUslugiUrzadzen";
  // The operation-status window: shows the caption and, modally, the text
  // the closure gives on each refresh.
  virtual void PokazStatusOperacji(const std::string& tytul, std::function<void(TObject*, std::string&)> tekst) = 0;
  // A printout through the print settings of the module (preview, printer
  // choice, PDF export).
  virtual void DrukujWydruk(TDmHLVWDWykazy* wykazy, TMPrintOptions opcje, const std::string& tytulPodgladu,
                            THLVBudujWydruk budujDokument, const std::string& tytulZadania, int kopie) = 0;
  // The work-mode dialog of the stations that communicate through files:
  // edits the parameter itself, true when closed with OK.
  virtual bool EdytujTrybPracyTorsk7(TDmHLVWDWykazy* wykazy, TMCfgParam* parametr) = 0;
};
