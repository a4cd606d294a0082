#include "tutorials/surfaceplot/Unit1.h"

int main(int argc, char** argv) {
    korvu::TApplication app(argc, argv);
    return app.Run<korvu::surfaceplot::TForm1>();
}
