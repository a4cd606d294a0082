// A view in a plain Qt layout. Succeeds when the screen shows the ball in the middle of the room that it was given.

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "core/ZylCam.h"
#include "core/ZylView.h"
#include "objects/ZylShape.h"

int main(int argc, char** argv) {
    const QApplication app(argc, argv);

    korvu::TZylPerspectiveCamera camera(nullptr);
    korvu::TZylSphere ball(nullptr);
    ball.SetRadius(0.2);
    ball.Color().SetColor(korvu::clLime);
    korvu::TZylView view(nullptr);
    view.SetCamera(&camera);
    view.OnRender = [&](korvu::TZylView* sender) { ball.Render(sender); };

    QWidget window;
    auto* const layout = new QHBoxLayout(&window);
    layout->addWidget(new QLabel("A label that takes its share"));
    layout->addWidget(view.NativeWidget());
    window.resize(900, 400);
    window.show();

    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QWidget* const widget = view.NativeWidget();
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        const QImage pixel = window.screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        if (view.Width() > 500 && pixel.pixelColor(0, 0) == Qt::green) QApplication::quit();
    });
    look.start(50);
    return QApplication::exec();
}
