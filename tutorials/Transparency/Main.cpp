#include "tutorials/Transparency/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::transparency::TMainWnd form(nullptr);
    form.Show();
    return app.Run();
}
