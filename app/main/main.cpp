// Program entry: creates the application and shows the main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillex"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Quillex1"));
    window.setWindowTitle(QStringLiteral("Quillex Utility for Windows"));
    window.setGeometry(100, 100, 1350, 755);
    window.show();
    return app.exec();
}
