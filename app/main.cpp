// Tessarune: shows the structure of a Paradox database in one window.
#include "ui/PasswordDialog.h"
#include "ui/StartUp.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

namespace {

void reportStartUpFailure(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Tessarune"), message);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarune"));

    const std::unique_ptr<TfrmMain> window =
        createMainWindow(application.arguments().mid(1), askTablePassword, reportStartUpFailure);
    if (!window)
        return 1;
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    return QApplication::exec();
}
