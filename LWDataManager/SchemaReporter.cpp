/*
 * Turns schema-build failures into reporter text: promptReporter shows it in an OK-only prompt
 * with no icon, titled LWDataManager when the title is empty. toError keeps an lw::Error as it is
 * and wraps any other exception as a provider error from source, reading its what() text as local
 * 8-bit.
 */
#include "LWDataManager/SchemaReporter.h"

#include "platform/Prompter.h"
#include "platform/ado/Errors.h"

namespace LWDataManager {

SchemaReporter promptReporter() {
    return [](const QString& text, const QString& title) {
        lw::Prompter::instance().message(text, title.isEmpty() ? QStringLiteral("LWDataManager") : title,
                                         lw::PromptButtons::Ok, lw::PromptIcon::None);
    };
}

QString procedureErrorText(long number, const QString& description, const QString& procedure, const QString& module) {
    return QStringLiteral("Error %1 (%2) in procedure %3 of Class Module %4")
        .arg(QString::number(number), description, procedure, module);
}

lw::Error toError(const std::exception& e, const QString& source) {
    if (const auto* error = dynamic_cast<const lw::Error*>(&e))
        return *error;
    return lw::Error(lw::ado::err::kProviderError, QString::fromLocal8Bit(e.what()), source);
}

} // namespace LWDataManager
