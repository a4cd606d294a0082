#include "tutorials/Basics/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    return app.Run<korvu::basics::TMainWnd>();
}
