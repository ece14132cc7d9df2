/*
 * Declares a menu as a tree of items: each TMenuItem keeps a pointer to its parent and a vector of
 * child pointers, and TPopupMenu holds one root item whose children are its entries. A shortcut
 * packs a virtual key with modifier bits into one 16-bit value, and the free functions convert it
 * to and from a key with a shift state or display text. NewItem and NewLine build items for adding
 * to a tree.
 */
#pragma once
// Menu items, popup menus and keyboard shortcuts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

// A virtual key with modifier bits: Shift 0x2000, Ctrl 0x4000, Alt 0x8000.
using TShortCut = uint16_t;
// The modifiers are OR'd onto the key code, so Ctrl+F2 is 0x4000 | 0x71 = 0x4071; a value of 0
// means no shortcut, which is also TMenuItem's default.
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+Shift+F2" style text; "" for none.
std::string ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const std::string& Text);

class TImageList;
class TMenuItem;
using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected)>;

class TMenuItem : public TComponent {
    HLV_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "&" marks the accelerator; "-" makes a separator.
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool RadioItem = false;
    bool Default = false;
    int GroupIndex = 0;
    int ImageIndex = -1;
    std::string Hint;
    TShortCut ShortCut = 0;
    TNotifyEvent OnClick;
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;

    // Only the exact caption "-" counts as a separator, so "--" or " -" is drawn as an ordinary
    // item.
    bool IsLine() const { return Caption == "-"; }
    TMenuItem* Parent() const { return FParent; }
    int Count() const { return int(FItems.size()); }
    // Uses at(), so an index outside 0..Count()-1 throws std::out_of_range instead of reading past
    // the vector.
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    int IndexOf(const TMenuItem* Item) const;
    // A root item with no parent answers -1; otherwise the answer is its position among its
    // parent's children.
    int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Remove(TMenuItem* Item);
    // Removes and frees.
    void Delete(int Index);
    void Clear();
    TMenuItem* Find(const std::string& ACaption) const;
    virtual void Click();

private:
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
    HLV_CLASS(TPopupMenu, TComponent)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item itself is never shown; the menu's entries are its children.
    TMenuItem* Items() const { return FItems; }
    // Shows the menu at a screen point and runs the chosen item's click.
    virtual void Popup(int X, int Y);
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* C) { FPopupComponent = C; }
    TPoint PopupPoint() const { return FPopupPoint; }
    // Clicks the enabled, visible item with this shortcut; true when one did.
    bool IsShortCut(TShortCut ShortCut);
    bool AutoPopup = true;
    bool OwnerDraw = false;
    TPopupAlignment Alignment = paLeft;
    TImageList* Images = nullptr;
    TNotifyEvent OnPopup;

private:
    // A single root item rather than a list; the entries hang below it.
    TMenuItem* FItems;
    TComponent* FPopupComponent = nullptr;
    TPoint FPopupPoint{-1, -1};
};

TMenuItem* NewItem(const std::string& Caption, TShortCut ShortCut, bool Checked, bool Enabled,
                   TNotifyEvent OnClick, const std::string& Name);
TMenuItem* NewLine();
