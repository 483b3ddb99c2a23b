#include "StartUp.h"

#include "ErrorBox.h"

#include "engine/EngineError.h"

#include <cstdio>

QString databaseNameFromArguments(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("UserData") : arguments.first();
}

std::unique_ptr<TfrmMain> createMainWindow(const QStringList& arguments, PasswordPrompt prompt,
                                           const FailureReport& report)
{
    try {
        return std::make_unique<TfrmMain>(databaseNameFromArguments(arguments), loadSettings(), std::move(prompt));
    } catch (const EngineError& error) {
        report(error.message());
    } catch (const std::exception& error) {
        report(QString::fromStdString(error.what()));
    }
    return nullptr;
}

void reportStartUpFailure(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    showErrorBox(message);
}
