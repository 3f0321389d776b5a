#pragma once

#include "platform/Error.h"

#include <QString>

#include <exception>

#include <functional>

namespace LWDataManager {

// Where the schema build tells of a step that failed, with its cause; the build goes on
// after it. The program shows it through the prompt seam; tests keep a list.
using SchemaReporter = std::function<void(const QString& text, const QString& title)>;

// The reporter the program uses: an OK message through lw::Prompter.
SchemaReporter promptReporter();

// "Error <number> (<description>) in procedure <procedure> of Class Module <module>"
QString procedureErrorText(long number, const QString& description, const QString& procedure, const QString& module);

// The failure as a numbered error: an lw::Error as it is, anything else as a provider error
// of `source`.
lw::Error toError(const std::exception& e, const QString& source);

} // namespace LWDataManager
