#pragma once
// The look of a custom control's flat scroll bars (FlatSB.h), kept on the
// control so that a bar made later, when it comes into view, takes it.

#include <QtWidgets/QScrollBar>

#include "platform/vcl/Controls.h"

struct TCustomControl::TFlatBars {
    struct TBar {
        int Style = 0;   // FSB_ mode
        int Button = 0;  // arrow-button length; 0: the system size
        int Thumb = 0;   // least thumb length; 0: the system size
        int Size = 0;    // thickness; 0: the system size
        TColor Color = clScrollBar;
    };
    TBar Bars[2];  // SB_HORZ, SB_VERT
};

namespace vclqt {
// The control's own scroll bar (SB_HORZ or SB_VERT); null while not shown.
QScrollBar* OwnScrollBar(const TCustomControl* C, int Which);
// The bar (SB_HORZ or SB_VERT) takes the look: drawn by a style of its own,
// repainted now when Redraw.
void StyleFlatBar(QScrollBar* Bar, int Which, const TCustomControl::TFlatBars::TBar& Look, bool Redraw);
// The thickness of a bar drawn with the look.
int FlatBarThickness(int Which, const TCustomControl::TFlatBars::TBar& Look);
}  // namespace vclqt
