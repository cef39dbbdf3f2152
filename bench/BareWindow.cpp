// The yardstick of the start-up benchmark (bench/startup.sh): a bare Qt window
// with a list in it, nothing else. Started with ORVEK_QUIT_WHEN_SHOWN set it
// prints, as the editor does, when its window is on screen, then quits.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

void QuitOnceShown(QWidget& window, const QElapsedTimer& clock)
{
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !handle->isExposed()) {
        QTimer::singleShot(1, &window, [&window, &clock] { QuitOnceShown(window, clock); });
        return;
    }
    std::printf("shown after %lld ms\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    QCoreApplication::quit();
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    for (int i = 1; i <= 11; ++i)
        list->addItem(QString::asprintf("%3.3d", i));
    layout->addWidget(list);
    window.resize(750, 241);
    window.show();
    if (std::getenv("ORVEK_QUIT_WHEN_SHOWN") != nullptr)
        QTimer::singleShot(0, &window, [&window, &clock] { QuitOnceShown(window, clock); });
    return app.exec();
}
