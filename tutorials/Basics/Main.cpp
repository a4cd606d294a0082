#include "tutorials/Basics/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::basics::TMainWnd form(nullptr);
    form.Show();
    return app.Run();
}
