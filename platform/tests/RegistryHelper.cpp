// registry_helper get <hive> <path> <name>         prints "<type>:<text or hex>" or "missing"
// registry_helper set <hive> <path> <name> <text>  writes a plain string
// hive: HKCU or HKLM. Used by tests to see the registry from another process.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 2;
    const lw::RegistryHive hive =
        a[2] == QLatin1String("HKLM") ? lw::RegistryHive::LocalMachine : lw::RegistryHive::CurrentUser;
    QTextStream out(stdout);
    if (a[1] == QLatin1String("set") && a.size() == 6)
        return lw::Registry::setValue(hive, a[3], a[4], lw::RegistryValue::string(a[5])) ? 0 : 1;
    if (a[1] != QLatin1String("get"))
        return 2;
    const auto v = lw::Registry::value(hive, a[3], a[4]);
    if (!v)
        out << "missing";
    else if (lw::RegistryValue::isStringType(v->type))
        out << v->type << ':' << v->text;
    else
        out << v->type << ':' << QString::fromLatin1(v->data.toHex());
    return 0;
}
