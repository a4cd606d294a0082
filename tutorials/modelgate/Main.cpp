#include "tutorials/modelgate/Unit1.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    korvu::modelgate::TForm1 form(nullptr);
    form.Show();
    return app.Run();
}
