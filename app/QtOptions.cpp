#include "QtOptions.h"

namespace {

enum class Value {
    None,
    Next, // the next argument, whatever it looks like
    NextOrEquals, // or after "=" in the same argument: -style=fusion
};

struct QtOption {
    const char* name;
    Value value;
};

// The X11 platform's options are taken out whichever platform runs: only
// there does Qt read them, and elsewhere it leaves them unused.
constexpr QtOption kQtOptions[] = {
    {"-platform", Value::Next},
    {"-platformpluginpath", Value::Next},
    {"-platformtheme", Value::Next},
    {"-plugin", Value::Next},
    {"-qwindowgeometry", Value::Next},
    {"-qwindowtitle", Value::Next},
    {"-qwindowicon", Value::Next},
    {"-session", Value::Next},
    {"-style", Value::NextOrEquals},
    {"-stylesheet", Value::NextOrEquals},
    {"-qmljsdebugger", Value::NextOrEquals},
    {"-reverse", Value::None},
    {"-testability", Value::None},
    {"-widgetcount", Value::None},
    {"-qdevel", Value::None},
    {"-qdebug", Value::None},
    // X11
    {"-display", Value::Next},
    {"-geometry", Value::Next},
    {"-title", Value::Next},
    {"-icon", Value::Next},
    {"-name", Value::Next},
    {"-visual", Value::Next},
    {"-nograb", Value::None},
    {"-dograb", Value::None},
};

// How many arguments, from this one on, Qt takes as one of its options: the
// option and its value; none where the argument is no option of Qt's.
int takenByQt(const QString& argument)
{
    // Qt reads "--style" as "-style".
    const QString word = argument.startsWith(QLatin1String("--")) ? argument.sliced(1) : argument;
    for (const QtOption& option : kQtOptions) {
        const QLatin1String name(option.name);
        if (word == name)
            return option.value == Value::None ? 1 : 2;
        if (option.value == Value::NextOrEquals && word.startsWith(name) && word.sliced(name.size()).startsWith(u'='))
            return 1;
    }
    return 0;
}

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size();) {
        const int taken = takenByQt(arguments[i]);
        if (taken == 0)
            rest << arguments[i++];
        else
            i += taken;
    }
    return rest;
}
