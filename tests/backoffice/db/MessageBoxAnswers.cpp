#include "tests/backoffice/db/MessageBoxAnswers.h"

#include "platform/vcl/Forms.h"

namespace hlvtest {

void AnswerMessageBox(int Answer) { Application->MessageBoxAnswers.push_back(Answer); }

size_t MessageBoxCount() { return Application->MessageBoxes.size(); }

std::string LastMessageBoxText()
{
    return Application->MessageBoxes.empty() ? std::string() : Application->MessageBoxes.back().Text;
}

void AnswerModalForm(std::vector<std::string>* Captions)
{
    Application->ModalAnswers.push_back([Captions](TCustomForm* F) {
        Captions->push_back(F->Caption());
        return mrCancel;
    });
}

}  // namespace hlvtest
