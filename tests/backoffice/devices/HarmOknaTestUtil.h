#pragma once
// The schedule entry form as the user meets it, for the tests of the hooks
// it calls, kept apart from the ODBC headers (both name HWND).
#include <memory>
#include <string>
#include <utility>

class TDmHLVHarmWpis;
class TFmHLVFormularzHarmWpisu;

namespace hlvtest {

class OknoHarmWpisu {
 public:
  // Shown on the entry with the price grid active.
  explicit OknoHarmWpisu(TDmHLVHarmWpis* wpis);
  ~OknoHarmWpisu();
  OknoHarmWpisu(const OknoHarmWpisu&) = delete;
  OknoHarmWpisu& operator=(const OknoHarmWpisu&) = delete;

  bool Widoczny(const std::string& przycisk);
  std::string Tekst(const std::string& przycisk);
  // The bar's button clicked; whether the form handled it.
  bool Kliknij(const std::string& przycisk);

 private:
  std::unique_ptr<TFmHLVFormularzHarmWpisu> F;
};

// The next printout runs its progress windows to their end; its preview
// prints the graphic document to Pdf through the platform's PDF printer,
// exports the text document to Txt and closes. Strony gets both page counts.
void PodgladDoPDF(const std::string& Pdf, const std::string& Txt, std::pair<int, int>* Strony);
// Drops the modal answers nobody used.
void BezOdpowiedziOkien();

// Takes out the services the registration put behind the form.
void OdinstalujUslugiHarm();

}  // namespace hlvtest
