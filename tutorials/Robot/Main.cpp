#include "tutorials/Robot/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::robot::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
