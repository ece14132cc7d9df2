#pragma once
// The status bar: a row of panels along the foot of a window, each with text
// or painted by its owner, and a size grip in the corner of a sizeable form.

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/vcl/Controls.h"

class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
    HLV_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* Collection);
    std::string Text() const { return FText; }
    void SetText(const std::string& Value);
    // The last panel takes the rest of the bar whatever its width.
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle Value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    std::string FText;
    int FWidth = 50;
    TStatusPanelStyle FStyle = psText;
    TStatusPanelBevel FBevel = pbLowered;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels : public TCollection {
    HLV_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* Bar);
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
    HLV_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    // Shown only while the parent form's border can be sized.
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);
    // Whether the grip shows now.
    bool SizeGripShowing() const;
    // The width the panels have: the bar beside its grip.
    int PartsRoom() const;
    // The part of the bar a panel takes, bevel included (empty when the
    // panel lies beyond the bar's right edge).
    TRect PanelRect(int Index) const;
    // Paints the owner-drawn panels: Rect is the panel inside its bevel; the
    // canvas holds the bar's font and a clBtnFace brush.
    TDrawPanelEvent OnDrawPanel;

    void Paint() override;
    // WM_NCHITTEST (LParam: a screen point) answers HTBOTTOMRIGHT on the grip.
    void Dispatch(TMessage& Message) override;
    void SetParent(TWinControl* AParent) override;

protected:
    virtual void DrawPanel(TStatusPanel* Panel, const TRect& Rect);
    void ApplyGeometry() override;

private:
    void UpdateGrip();
    TRect GripRect() const;
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSizeGrip = true;
    void* FGrip = nullptr;  // the grip widget
};
