#pragma once

#include <string>

#include "core/ZylView.h"
#include "exchange/ZylExchange.h"
#include "host/Dialogs.h"
#include "host/Forms.h"
#include "tutorials/tubeshow/Shapes.h"

namespace korvu::tubeshow {

/// Five things that are each a single tube of straight and bent sections, at three levels of detail. What is shown
/// can be saved as a scene document and loaded again.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner) : TForm(owner, Class(), "tubeshow.xml") { InitTube(); }

private:
    void ZylView1Render(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void MenuCupClick(TObject* sender);
    void Load1Click(TObject* sender);
    void Save1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    void InitTube();
    void EmptyTurntable();
    /// Those from that position to the end.
    void DeleteItemsFrom(int index);
    /// What made the last load fail, a line for each reason; empty when it did not.
    std::string CriticalMessages() const;

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylNode& scene_ = Find<TZylNode>("ZylNode1");
    TZylNode& turntable_ = Find<TZylNode>("ZylNode2");
    TZylTube& tube_ = Find<TZylTube>("ZylTube1");
    TZylExchange& exchange_ = Find<TZylExchange>("ZylExchange1");
    TOpenDialog& openDialog_ = Find<TOpenDialog>("OpenDialog1");
    TSaveDialog& saveDialog_ = Find<TSaveDialog>("SaveDialog1");

    TTubeShape shape_ = TTubeShape::Cup;
    /// In tens of slices.
    int detail_ = 3;
};

}  // namespace korvu::tubeshow
