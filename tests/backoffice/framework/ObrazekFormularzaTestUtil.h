#pragma once
// The 32 x 32 picture in a card's top left corner, checked on the card as it
// shows.
#include <string>

class TFmHLVFormularzElementu;

namespace hlvtest {

// What is wrong with the card's picture as drawn: "" when it shows and
// nothing else is drawn where it lies (grabbed once without the picture:
// its place holds the card's colour alone), else what lies under it, by
// the controls whose rectangles meet the picture's.
std::string ObrazekFormularzaZakryty(TFmHLVFormularzElementu* F);

}  // namespace hlvtest
