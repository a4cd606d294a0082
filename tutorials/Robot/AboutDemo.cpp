#include "tutorials/Robot/AboutDemo.h"

#include "host/StdCtrls.h"

namespace korvu::robot {

const TClass& TForm2::Class() {
    static const TClass info = Describe<TForm2, TForm>("TForm2");
    return info;
}

TForm2::TForm2(TComponent* owner) : TForm(owner, Class(), "AboutDemo.xml") {
    Find<TMemo>("Memo1").SetLines({
        "This demonstration shows how to perform",
        "environmental measurements to simulate realistic ",
        "sensor input. For instance this can be used to test ",
        "controlling software in artificial environments.",
        "",
        "The vehicle in this demo is controlled only based on ",
        "the distance information from the three scanning points ",
        "that are shown in the screen center. No other ",
        "information about the environment is known to the ",
        "robot. ",
        "",
        "There are also some texture mapping, relief and ",
        "fog effects included in this demo. If your ",
        "frame rate is too low try to disable these features by ",
        "using the options menu. It is also possible to change ",
        "the viewpoint from which the scene is displayed.",
    });
}

}  // namespace korvu::robot
