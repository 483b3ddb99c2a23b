#include "StartUp.h"

#include "ErrorBox.h"
#include "ShownNames.h"

#include "catalogue/VisibleText.h"

#include "engine/EngineError.h"

#include <cstdio>

QString databaseNameFromArguments(const QStringList& arguments)
{
    return arguments.isEmpty() ? QStringLiteral("UserData") : arguments.first();
}

std::unique_ptr<TfrmMain> createMainWindow(const QStringList& arguments, PasswordPrompt prompt,
                                           const StartUpFailureReport& report)
{
    try {
        return std::make_unique<TfrmMain>(databaseNameFromArguments(arguments), loadSettings(), std::move(prompt));
    } catch (const EngineError& error) {
        report(error.message(), error.names());
    } catch (const std::exception& error) {
        report(QString::fromStdString(error.what()), {});
    }
    return nullptr;
}

void reportStartUpFailure(const QString& message, const QStringList& names)
{
    std::fprintf(stderr, "%s\n", visibleText(message).toUtf8().constData());
    showErrorBox(shownMessage(message, names));
}
