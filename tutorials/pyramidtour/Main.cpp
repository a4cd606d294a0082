#include "tutorials/pyramidtour/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::pyramidtour::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
