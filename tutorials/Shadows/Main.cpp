#include "tutorials/Shadows/MainWindow.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::shadows::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
