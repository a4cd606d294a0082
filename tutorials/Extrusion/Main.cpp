#include "tutorials/Extrusion/Unit1.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::extrusion::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
