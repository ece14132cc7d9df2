#pragma once
// What the group changes of selected products share: the id list of their
// statements, the analysis of the head office's locks and the change of one
// column in committed groups of products, all run as steps of the progress
// window's worker.
#include <memory>
#include <string>
#include <vector>

class TDmHLVWDWykazy;
class TFmHLVProgress;
class TKMQuery;
class TQelSetOfIntegers;

// The progress window's lines at the start of a step: the operation's
// title, the second line, an empty third, no bar.
void PoczatekKroku(TFmHLVProgress* okno, const std::string& tytul, const std::string& drugi);

// "(", the ids ascending, 16 to a line, ")\r\n".
std::string ListaIdTowarowSql(TQelSetOfIntegers* ids);

// "select TowId, " the column of the products, all rows fetched: of the
// ids only below 256 of them, else of the whole table; in id order. A
// pending abort request then ends the step.
std::unique_ptr<TKMQuery> CzytajKolumneTowarow(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, const std::string& kolumna,
                                               TQelSetOfIntegers* ids);

// One replicated field (its index in the table of replicated product
// fields): the products whose field the head office locks leave Robocze and
// are counted in Zablokowane.
struct THLVBlokadaPolaTowaru {
  int Pole;
  TQelSetOfIntegers* Robocze;
  int* Zablokowane;
};
// Each working set starts as the selection. Only in a shop of a network the
// selection's centrally managed products are read; a pending abort request
// ends the step (by the abort exception) before every 250th row.
void AnalizujBlokadyCentrali(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, TQelSetOfIntegers* zaznaczone,
                             const std::vector<THLVBlokadaPolaTowaru>& pola);

// The change of one integer column of the working set's products to
// NowaWartosc (a null reads as 0): the current values
// are read, and the products whose value differs are updated 100 at a time,
// each group in its own transaction. An abort request is honoured after the
// read and after each group; the groups committed stay, and so do the
// counts of changed and skipped products reached.
struct THLVZmianaKolumnyTowarow {
  std::string Kolumna;
  int NowaWartosc = 0;
  bool ZeroJakoNull = true;  // 0 stands for none and is written as null
  std::string TekstOdczytu;
  std::string TekstAktualizacji;
};
void ZmienKolumneTowarow(TDmHLVWDWykazy* wykazy, TFmHLVProgress* okno, TQelSetOfIntegers& robocze,
                         const THLVZmianaKolumnyTowarow& zmiana, int& zmienione, int& pominiete);
