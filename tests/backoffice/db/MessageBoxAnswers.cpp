/*
 * Keeps answers for message boxes in the Application's queue, and reads back the boxes it
 * recorded. AnswerModalForm records the next modal form's caption and closes it with mrCancel.
 */
#include "tests/backoffice/db/MessageBoxAnswers.h"

#include "platform/vcl/Forms.h"
#include "tests/support/ScriptedWindows.h"

namespace hlvtest {

void AnswerMessageBox(int Answer) { Application->MessageBoxAnswers.push_back(Answer); }

size_t MessageBoxCount() { return Application->MessageBoxes.size(); }

std::string LastMessageBoxText()
{
    // An empty string when no box has been shown yet.
    return Application->MessageBoxes.empty() ? std::string() : Application->MessageBoxes.back().Text;
}

void AnswerModalForm(std::vector<std::string>* Captions)
{
    hlvtest::AnswerModal([Captions](TCustomForm* F) {
        Captions->push_back(F->Caption());
        return mrCancel;
    });
}

}  // namespace hlvtest
