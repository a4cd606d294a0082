#include "tutorials/gridwander/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::gridwander::TMainWnd form(nullptr);
    form.Show();
    return app.Run();
}
