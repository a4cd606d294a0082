#include "tutorials/Bounce/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::bounce::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
